/*
 * Maps each local price source to its digit file, opens that file in an editor, and works out by
 * how many powers of ten two sources' figures for the same issue differ. The comparison first
 * resets the exponents held in MeigaraInfo, then loads both input files whole and matches their
 * lines by issue code. Each matched pair goes through DeriveKetaDelta, and issues with a
 * difference are gathered into one text written at the end. The computed exponents go to that
 * output file alone, not back into MeigaraInfo.
 */
#include "packs/keta_files.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/shell_launch.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"


#include <unordered_map>
#include <vector>

const TRangeArray<ShortString<30>, 1, 5> KetaFileNames = {{
    "DataDot.ket", "AllIssuesCsv.ket", "Yahoo.ket", "DayFileSite.ket", "kabujoho.ket"}};

namespace {

// Tries 10^maxDigits down to 10^1 and returns the negated exponent at which a / 10^n equals b.
// With a = 12340, b = 1234 and maxDigits = 4, the quotients 1.234, 12.34 and 123.4 miss and 1234
// matches, giving -1. Dividing as double keeps the fraction, so 12345 against 1234 gives 0, where
// an integer division would match.
int32_t DigitShift(int32_t a, int32_t b, int32_t maxDigits) {
    if (a == 0) return 0;
    double scale = 1;
    for (int32_t n = 1; n <= maxDigits; ++n) scale *= 10;
    for (int32_t n = maxDigits; n >= 1; --n, scale /= 10)
        if (static_cast<double>(a) / scale == static_cast<double>(b)) return -n;
    return 0;
}

// k counts from 1, as file columns do; a column the line lacks gives an empty view instead of a
// read past the vector.
std::string_view Field(const std::vector<std::string_view>& f, std::size_t k) {
    return k >= 1 && k <= f.size() ? f[k - 1] : std::string_view();
}

std::string CompareFolder() { return JoinPath(ProgramFolder(), "temp"); }

}  // namespace

bool ReadKetaFile(const std::string&) {
    if (!MeigaraList || !MeigaraInfo) return false;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (MeigaraList->Rec[i].Code == 0) continue;
        MeigaraInfo->Rec[i].KabukaKeta = 0;
        MeigaraInfo->Rec[i].DekidakaKeta = 0;
    }
    return false;
}

TShellLaunch KetaEditorLaunch(int32_t source) {
    TShellLaunch launch;
    const std::string folder = ProgramFolder();
    // A source outside 1..5 would index past KetaFileNames, so it gets an empty file name;
    // EditKetaFile turns such sources away before calling.
    const std::string fileName =
        source >= 1 && source <= 5 ? KetaFileNames[source].Str() : std::string();
    launch.File = SysPath(JoinPath(folder, fileName)).u8string();
    launch.WorkDir = ProgramFolderPath().u8string();
    launch.Program = InstalledProgramPath(Settings.EditorName.Str());
    return launch;
}

bool EditKetaFile() {
    const int32_t source = Settings.KabukaSourceNo;
    if (source < 1 || source > 5) return false;
    const TShellLaunch launch = KetaEditorLaunch(source);
    ShellLaunch(launch);
    MainState.ListsChanged = true;
    return true;
}

void DeriveKetaDelta(std::string_view lineA, std::string_view lineB, int32_t& priceDelta,
                     int32_t& volumeDelta) {
    std::vector<std::string_view> a, b;
    SplitFieldViews(',', lineA, a);
    SplitFieldViews(',', lineB, b);
    // The close and volume sit one column later in line A than in line B. A close of 5000 against
    // 500 gives priceDelta -1.
    priceDelta = DigitShift(TextToInt(Field(a, 8)), TextToInt(Field(b, 7)), 4);
    volumeDelta = DigitShift(TextToInt(Field(a, 9)), TextToInt(Field(b, 8)), 3);
}

bool RunKetaComparison(const std::function<void(const std::string&)>& showLabel) {
    TMsgRequest question;
    question.Text = "ローカルソース4とデータドットコムの株価ファイルを比べて、株価と出来高の桁を調べます。よろしいですか？";
    question.Caption = "確認";
    question.Buttons = TMsgButtons::OkCancel;
    question.Icon = TMsgIcon::Question;
    if (ShowMessageRequest(question) != TMsgAnswer::Ok) return false;

    ReadKetaFile(JoinPath(ProgramFolder(), "datadot.ket"));
    const std::string folder = CompareFolder();
    std::vector<std::string> local, vendor;
    for (const auto& [name, lines] : {std::pair{KetaCompareLocalFile, &local},
                                      std::pair{KetaCompareVendorFile, &vendor}}) {
        const std::string path = JoinPath(folder, name);
        if (!ReadTextLines(path, *lines)) {
            ShowMsgBox(path + " を読めません。", "桁比較", 1);
            return false;
        }
    }

    // The first vendor line of each code.
    std::unordered_map<std::string, std::size_t> vendorLine;
    std::vector<std::string_view> f;
    for (std::size_t i = 0; i < vendor.size(); ++i) {
        SplitFieldViews(',', vendor[i], f);
        vendorLine.emplace(std::string(Field(f, 2)), i);
    }

    std::string out;
    for (const std::string& line : local) {
        SplitFieldViews(',', line, f);
        const std::string code(Field(f, 2));
        const auto found = vendorLine.find(code);
        int32_t index = 0;
        // Skips codes the vendor file lacks and codes without a valid slot, because index is used
        // below to read MeigaraList and MeigaraInfo.
        if (found == vendorLine.end() || !MeigaraCodeToIndex(code, index) || index < 1 ||
            index > MaxMeigaraCount)
            continue;
        int32_t price = 0, volume = 0;
        DeriveKetaDelta(line, vendor[found->second], price, volume);
        const std::string label = code + ":" + MeigaraList->Rec[index].Name.Str();
        if (price == 0 && volume == 0) {
            showLabel(label);
            continue;
        }
        const std::string p = NumToText(static_cast<float>(MeigaraInfo->Rec[index].KabukaKeta + price));
        const std::string v = NumToText(static_cast<float>(MeigaraInfo->Rec[index].DekidakaKeta + volume));
        out += code + "," + p + "," + v + "\r\n";
        showLabel(label + "  " + p + "," + v);
    }
    showLabel("終了");
    const std::string outPath = JoinPath(folder, KetaCompareOutputFile);
    // Written in one go after the loop, so a failed read above leaves an existing output file
    // untouched.
    if (!WriteFileAtomically(SysPath(outPath), out)) {
        ShowMsgBox(outPath + " に書き込めません。", "桁比較", 1);
        return false;
    }
    return true;
}
