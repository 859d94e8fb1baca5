#pragma once
// What the window "DPACファイルからQPACファイルを作成します。" does, apart from the window:
// converting the DPAC files of the DPAC pack list into QPAC files of the same numbers, and
// its re-add page, which ends at the digit file that is never read.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TMakeQpacState {
    int32_t First = 0, Last = 0;  // numbers of the DPAC range, fixed at creation; 0 = none
    std::string DpacFolder;       // box: the DPAC pack-list setting
    std::string QpacFolder;       // box: the QPAC names of the range ("Q01-Q12")
    std::string DpacDir, QpacDir;  // labels: the two folders in upper case
    std::string Prompt1;           // progress and errors of the conversion
    std::string Prompt2, Lbl;      // the re-add page
    std::string StartDate;         // re-add from this day on (yymmdd)
    std::string TextDir;           // folder of the text day files
    std::string AddCode, AddSijo;  // optional issue code and market of the re-add
};

// The range of a DPAC pack-list text split at "-": one part ("K05") gives first = last =
// the number in its characters 2-3, two parts ("K01-K12") the first and last number; the
// boxes show the text and the QPAC names. False, with 0 and 0, for anything else.
bool ParseDpacRange(std::string_view setting, TMakeQpacState& s);

// Creation: the pack list is read again, the range taken from Settings.DpacDayFile
// ("Dpac File Error !" in Prompt1 when it has neither one nor two parts), the QPAC folder
// made sure of (asking to create the program folder's "QPAC" when Settings.QpacDir is not
// an existing folder) and the folder labels filled.
void MakeQpacFormCreate(TMakeQpacState& s);

// "実行" on the conversion page: after the checks and the question, each number of the
// range is converted from Settings.DpacDir's "Knn" into Settings.QpacDir's "Qnn";
// showPrompt gets Prompt1 before each file. A file that fails does not stop the others.
// Returns the number of files converted.
int32_t ConvertDpacRange(TMakeQpacState& s, const std::function<void()>& showPrompt);

// "実行" on the re-add page: checks the boxes, asks, and ends at the digit file
// "pcvan.Ket", which is never read ("桁情報ﾌｧｲﾙをｵｰﾌﾟﾝできません。1").
void ReAddTextDayFiles(TMakeQpacState& s);

// "Q00" (developer runs): the old-data text folder of the program folder, the question,
// and the same end at the digit file.
void MakeQ00FromOldData(TMakeQpacState& s);

// The window goes: the conversion may have replaced the shown issue's file.
void MakeQpacFormDestroy();
