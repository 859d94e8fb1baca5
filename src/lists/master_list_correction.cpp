/*
 * Leads the user through a correction of the issue master list: a numbered menu, confirmations,
 * the input file, and a message with the outcome. ShuseiOfListClick sends choice 2 to
 * Nikkei225Choice, which uses a fixed file in the data folder, and choices 1 and 3 to
 * VendorChoice, which lets the user pick a file. The correcting itself is done by
 * CorrectFromVendorFile and CorrectNikkei225, called only after the last confirmation and the file
 * check, so a cancel before that leaves the list as it was.
 */
#include "lists/master_list_correction.h"

#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/record_files.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <filesystem>

namespace {

constexpr char kNikkei225File[] = "日経225.txt";
constexpr char kLogFile[] = "change.txt";
constexpr char kDone[] = "Kabu.lstの更新を終了しました。";

std::string DataFile(const char* name) { return JoinPath(Settings.DataDir.View(), name); }

// The issue-information files lie in their own folder below the day files.
std::string IssueInfoFolder() {
    const std::string folder = JoinPath(Settings.ChokanDir.View(), "銘柄情報");
    std::error_code ec;
    // The error code overload does not throw; a missing or unreadable folder falls back to the day
    // file folder itself.
    return std::filesystem::is_directory(SysPath(folder), ec) ? folder : Settings.ChokanDir.Str();
}

// Serves two menu items: anything but kCorrectNames is treated as the delisting correction, so the
// caller must filter out the Nikkei 225 choice.
void VendorChoice(TListCorrection choice) {
    const bool names = choice == kCorrectNames;
    TFileRequest request;
    if (names) {
        if (!AskOkCancel("データ会社の銘柄情報ファイル(ex. i20170810.txt)で、\r\nKabu.lstの銘柄名、業種を修正します。"))
            return;
        request.Caption = ToQt(std::string("銘柄情報ファイル"));
        request.Folder = ToQt(IssueInfoFolder());
        request.Filter = ToQt(std::string("銘柄情報ファイル(ex. i20060608.txt) (i????????.txt)"));
    } else {
        if (!AskOkCancel("データ会社の日足データ(ex. 20040315.txt)で、Kabu.lstを修正します。")) return;
        if (!AskOkCancel("上場廃止銘柄のみを修正します。")) return;
        request.Caption = ToQt(std::string("日足データファイル"));
        request.Folder = ToQt(Settings.ChokanDir.Str());
        request.Filter = ToQt(std::string("日足データファイル(ex. 20040315.txt) (*.txt)"));
    }
    const std::string path = ChooseFile(request);
    // An empty path means no file was chosen and ends the correction without a message.
    if (path.empty()) return;
    const char* what = names ? "Kabu.lstの銘柄名、業種を修正します。" : "Kabu.lstの上場廃止銘柄を修正します。";
    if (!AskOkCancel(std::string(what) + "\r\nファイル : " + path + "\r\nいいですか？")) return;
    if (!RecordFileExists(path)) {
        ShowMessage("指定のファイルがありません。");
        return;
    }
    const TCorrectionOutcome out = CorrectFromVendorFile(choice, path, DataFile(kLogFile));
    if (!out.Ok) {
        ShowMessage(out.Error);
        return;
    }
    // Reads the shown issue's company data again once the list has been corrected; a failed
    // correction returns before this.
    ReadKigyoData(MainState.MeigaraIndex, 1);
    // A log that could not be written is reported separately and does not turn the correction into
    // a failure.
    if (!out.LogWritten) ShowMessage(DataFile(kLogFile) + "を書き込めませんでした。");
    ShowMessage(names ? std::string(kDone) : std::string(kDone) + "\r\n\r\n上場廃止銘柄のみです。");
}

void Nikkei225Choice() {
    const std::string path = DataFile(kNikkei225File);
    if (!AskOkCancel("日経225.txtで、Kabu.lstの日経225銘柄を修正します。")) return;
    if (!AskOkCancel("Kabu.lstの日経２２５銘柄をチェックします。\r\nファイル : " + path + "\r\nいいですか？")) return;
    if (!RecordFileExists(path)) {
        ShowMessage("指定のファイル(" + path + ")がありません。");
        return;
    }
    const TCorrectionOutcome out = CorrectNikkei225(path);
    ShowMessage(out.Ok ? "日経２２５銘柄のチェックを終了(銘柄数=" + std::to_string(out.Count) + ")" : out.Error);
}

}  // namespace

void ShuseiOfListClick() {
    bool confirmed = false;
    const std::string answer = InputBox("修正項目No.を入力",
                                        "1: 銘柄情報ファイルで銘柄名、業種を修正\r\n"
                                        "2: 日経225.txtで日経225銘柄を修正\r\n"
                                        "3: 日足データで上場廃止銘柄のみ修正",
                                        "1", &confirmed);
    // The flag tells a cancel from an answer; a cancel ends silently, while an unusable answer
    // gets the message below.
    if (!confirmed) return;
    const int32_t choice = TextToInt(answer);
    // The menu numbers are the enumerator values, with kCorrectNames lowest and kCorrectDelisted
    // highest. A new correction must keep to that order, as the cast below relies on this test.
    if (choice < kCorrectNames || choice > kCorrectDelisted) {
        ShowMessage("1-3のみです。");
        return;
    }
    if (choice == kCorrectNikkei225)
        Nikkei225Choice();
    else
        VendorChoice(static_cast<TListCorrection>(choice));
}
