#pragma once
// The digit-scale files (".ket") of the local price sources: by which power of ten an issue's
// prices and volume from a source are to be scaled. The exponents live in the issues'
// details (TMeigaraInfoRec.KabukaKeta, DekidakaKeta) and are always reset before an import:
// the files are kept, edited and produced by a developer tool, but no import reads them.
#include "platform/shell_launch.h"
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstdint>
#include <string>
#include <string_view>

// Digit file of each local source 1..5 (Settings.KabukaSourceNo) in the program folder.
extern const TRangeArray<ShortString<30>, 1, 5> KetaFileNames;

// Resets both exponents of every listed issue (code not 0) and leaves empty entries alone.
// The file at path is not opened. Always false: nothing was read.
bool ReadKetaFile(const std::string& path);

// The launch for the digit file of local source: Settings.EditorName when it names an
// installed program (the file as its one argument, the program folder as working folder),
// else the desktop's viewer.
TShellLaunch KetaEditorLaunch(int32_t source);
// The button "桁編集": without a local source (Settings.KabukaSourceNo outside 1..5) nothing
// happens and the result is false; otherwise the editor is started on the source's digit
// file, MainState.ListsChanged is set and the result is true (the window then notes that the
// digit file was edited).
bool EditKetaFile();

// The exponent differences of one issue between a day file of local source 4 (line A: close
// in field 8, volume in field 9) and one of the paid vendor (line B: close 7, volume 8):
// -n when A's value divided by 10^n is B's (prices n = 4..1, volumes n = 3..1, the largest
// first), 0 otherwise or when A's value is 0.
void DeriveKetaDelta(std::string_view lineA, std::string_view lineB, int32_t& priceDelta,
                     int32_t& volumeDelta);

// Input files of the comparison tool in the program's temporary folder (the "temp" folder of
// the program folder), and its output there.
constexpr const char* KetaCompareLocalFile = "keta_local4.csv";
constexpr const char* KetaCompareVendorFile = "keta_vendor.txt";
constexpr const char* KetaCompareOutputFile = "keta.txt";

// The developer comparison tool: after an OK/Cancel question, resets the exponents
// (ReadKetaFile with "datadot.ket"), compares the two input day files issue by issue and
// writes "code,price exponent,volume exponent" to keta.txt for every listed issue whose
// scales differ. showLabel gets the progress texts and "終了" at the end. False when the
// user cancels or a file cannot be read or written (then with a message).
bool RunKetaComparison(const std::function<void(const std::string&)>& showLabel);
