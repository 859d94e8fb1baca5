/*
 * Converts a numbered range of DPAC files into QPAC files and checks the input of the re-add page.
 * Creation fills the shared state: it splits the pack-list setting into first and last number and
 * makes sure of a QPAC folder. The conversion depends on that state, since it takes the range from
 * it and refuses to start when the first number is 0. The two re-add commands only check, ask and
 * then finish at the digit file.
 */
#include "packs/make_qpac_actions.h"

#include "core/field_split.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/pack_reader.h"
#include "data/pack_series.h"
#include "data/price_model.h"
#include "packs/dpac_to_qpac.h"
#include "packs/keta_files.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/settings_record.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The error-code overload makes a missing or unreadable path give false instead of an exception.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(SysPath(path), ec);
}

// Characters 2-3 of a pack name ("K05" gives "05").
std::string NumberPart(std::string_view name) { return std::string(name.substr(std::min<std::size_t>(1, name.size()), 2)); }

// Pads to two digits, so 5 gives "05" and 12 gives "12", as the file names need.
std::string TwoDigits(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The digit file of the text day files, which is never read: both re-add commands end here.
void EndAtDigitFile() {
    if (!ReadKetaFile(JoinPath(ProgramFolder(), "pcvan.Ket"))) ShowMessage("桁情報ﾌｧｲﾙをｵｰﾌﾟﾝできません。1");
}

}  // namespace

bool ParseDpacRange(std::string_view setting, TMakeQpacState& s) {
    std::vector<std::string_view> parts;
    SplitFieldViews('-', setting, parts);
    // The parts are views into setting, so setting must not itself refer to s.DpacFolder, which is
    // replaced here.
    s.DpacFolder = std::string(setting);
    // Cleared before the parts are looked at, so a text of three parts leaves 0 and 0, which
    // ConvertDpacRange turns away.
    s.First = s.Last = 0;
    if (parts.size() == 1) {
        s.First = s.Last = TextToInt(NumberPart(parts[0]));
        s.QpacFolder = "Q" + NumberPart(parts[0]);
        return true;
    }
    if (parts.size() == 2) {
        // For "K01-K12" this reads "01" and "12", giving 1 and 12, and the box shows "Q01-Q12".
        s.First = TextToInt(NumberPart(parts[0]));
        s.Last = TextToInt(NumberPart(parts[1]));
        s.QpacFolder = "Q" + NumberPart(parts[0]) + "-Q" + NumberPart(parts[1]);
        return true;
    }
    s.QpacFolder.clear();
    return false;
}

void MakeQpacFormCreate(TMakeQpacState& s) {
    try {
        LoadPackList();
    } catch (const EQuelbaFault&) {
        // A broken pack list leaves the table as it was; the conversion does not use it.
    }
    if (!ParseDpacRange(Settings.DpacDayFile.View(), s)) s.Prompt1 = "Dpac File Error !";

    if (!IsFolder(Settings.QpacDir.Str())) {
        const std::string folder = JoinPath(ProgramFolder(), "QPAC");
        if (AskOkCancel("QPAC用フォルダーありません。\r\n作成しますか(" + folder + ")？")) {
            // The setting takes at most 100 characters. Creating and checking both use the stored
            // text, so what is kept is the folder that was really made.
            Settings.QpacDir = folder.substr(0, 100);
            std::error_code ec;
            fs::create_directories(SysPath(Settings.QpacDir.Str()), ec);
            // An empty setting after a failed creation makes the conversion stop at its folder
            // check.
            if (!IsFolder(Settings.QpacDir.Str())) Settings.QpacDir = "";
        } else {
            Settings.QpacDir = "";
        }
    }
    // The upper-case copies are for the labels; the conversion reads the folders from Settings.
    s.DpacDir = UpperShortStr(Settings.DpacDir.View());
    s.QpacDir = UpperShortStr(Settings.QpacDir.View());
}

int32_t ConvertDpacRange(TMakeQpacState& s, const std::function<void()>& showPrompt) {
    // Zero stands both for a setting that could not be split and for K00, so one test covers the
    // two cases.
    if (s.First == 0) {
        ShowMessage("Kファイルは、K01から指定してください。\r\nK00のDPACファイルは使用していません。");
        return 0;
    }
    const std::string dpac = Settings.DpacDir.Str(), qpac = Settings.QpacDir.Str();
    if (!IsFolder(dpac)) {
        ShowMessage("DPACフォルダー[" + dpac + "]がありません。");
        return 0;
    }
    if (!IsFolder(qpac)) {
        ShowMessage("QPACフォルダー[" + qpac + "]がありません。");
        return 0;
    }
    if (!AskOkCancel("DPACデータファイルからQPACデータファイルを作成します。\r\nいいですか？")) return 0;
    int32_t converted = 0;
    try {
        // First 1 and last 3 turn K01, K02 and K03 into Q01, Q02 and Q03. A last number below the
        // first converts nothing.
        for (int32_t n = s.First; n <= s.Last; ++n) {
            const std::string destination = JoinPath(qpac, "Q" + TwoDigits(n));
            s.Prompt1 = destination + " ﾌｧｲﾙを作成中...";
            if (showPrompt) showPrompt();
            // A false result just leaves the file out of the count and the loop goes on, while a
            // fault leaves the loop for the handler below.
            if (ConvertDpacFileToQpac(JoinPath(dpac, "K" + TwoDigits(n)), destination)) ++converted;
        }
    } catch (const EQuelbaFault&) {
        // A pack file that cannot be opened ends the command, as the framework's error did.
        ShowMessage(CurrentFaultText());
    }
    // Loads must not reuse tables kept from a file that was replaced.
    ForgetSharedPackFiles();
    // Files converted before a fault are still counted.
    return converted;
}

void ReAddTextDayFiles(TMakeQpacState& s) {
    if (!s.AddCode.empty()) {
        // The box is optional and checked only when filled; a code must lie between 1 and 9999.
        const int32_t code = TextToInt(s.AddCode);
        if (code < 1 || code > 9999) {
            WarningBeep();
            ShowMessage("ｺｰﾄﾞ指定に誤りがあります");
            return;
        }
    }
    if (!s.AddSijo.empty()) {
        // Market codes are single digits, and 0 is a valid one.
        const int32_t market = TextToInt(s.AddSijo);
        if (market < 0 || market > 9) {
            WarningBeep();
            ShowMessage("市場指定に誤りがあります");
            return;
        }
    }
    // Kind 3 is QPAC, the one kind this command accepts.
    if (Settings.DataKind != 3) {
        WarningBeep();
        ShowMessage("この機能はQPACでしか使用出来ません。");
        return;
    }
    if (!IsFolder(s.TextDir)) {
        WarningBeep();
        ShowMessage("指定のﾃｷｽﾄﾌｫﾙﾀﾞｰはありません。");
        return;
    }
    if (s.StartDate.size() != 6) {
        WarningBeep();
        ShowMessage("日付のﾌｫｰﾏｯﾄが間違っています。\r\nex 980101など");
        return;
    }
    const std::string folder = JoinPath(ProgramFolder(), "chokan/tempdate");
    if (!AskOkCancel(s.StartDate + "以降のﾃﾞｰﾀを再読込します。\r\n読みこみフォルダー[" + folder + "]\r\nいいですか？"))
        return;
    s.Lbl = "QPACﾌｧｲﾙへH*.DAT/N*.DATからﾃﾞｰﾀを再読込。";
    EndAtDigitFile();
}

void MakeQ00FromOldData(TMakeQpacState& s) {
    // Overwrites the folder chosen on the page, so the folder shown in the question is this fixed
    // one.
    s.TextDir = JoinPath(ProgramFolder(), "株価ﾃﾞｰﾀ(重要)/81-91ﾃﾞｰﾀ(810105-910430)");
    if (!IsFolder(s.TextDir)) {
        ShowMessage("読込みﾃｷｽﾄﾌｫﾙﾀﾞｰの指定がないか不正です。");
        return;
    }
    if (!AskOkCancel("870904以降のﾃﾞｰﾀをQ00へ新規追加します。\r\n読みこみフォルダー[" + s.TextDir + "]\r\nいいですか？"))
        return;
    s.Lbl = "870904以前のﾃﾞｰﾀで,Q00を作成。";
    EndAtDigitFile();
}

void MakeQpacFormDestroy() { NowMeigaraNo = 0; }
