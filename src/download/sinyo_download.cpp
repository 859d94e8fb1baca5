/*
 * Runs the margin-data download and its hand-over to the management form. RunSinyoDownload checks
 * the tab's date, lets DownloadMarginFile fetch a file when the vendor's item is selected, and
 * passes the file name on through MainState and SelectedFolder. The date in KabukaDataView is
 * shared state: the download moves it forward, and a change of source proposes a new one. The
 * exchange button goes through the window's run slot with the source switched for the duration and
 * put back afterwards.
 */
#include "download/sinyo_download.h"

#include "core/message_box.h"
#include "core/selected_folder.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/date_weekday.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_handlers.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMarginRecordBytes = 128;
// Compared after whole-number division by 128: 6,399 bytes count as 49 records and are too few,
// 6,400 bytes count as 50 and are enough.
constexpr std::uintmax_t kMinMarginRecords = 50;
constexpr std::uintmax_t kEmptyMarginRecords = 10;
constexpr int32_t kMaxEmptyRetries = 8;
constexpr int32_t kVendorItem = 2;
constexpr int32_t kToshoSourceNo = 4;
constexpr int32_t kFriday = 5;
constexpr int32_t kTuesday = 2;
constexpr int32_t kMaxProposalSteps = 13;

void Error(bool interactive, const std::string& text) {
    if (interactive) ShowMsgBox(text, "", 1);
}

// An empty setting is filled in, not just replaced for this call, so later readers of
// Settings.ChokanDir get the same folder.
std::string SaveFolder() {
    if (Settings.ChokanDir.View().empty()) Settings.ChokanDir = ProgramFolder() + "chokan";
    return Settings.ChokanDir.Str();
}

// The error code is dropped on purpose of use: callers remove files that may not exist, and a
// failed removal does not stop them.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(SysPath(path), ec);
}

// Records of 128 bytes in the file; -1 when it cannot be opened.
std::intmax_t RecordCount(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(SysPath(path), ec);
    if (ec) return -1;
    return static_cast<std::intmax_t>(size / kMarginRecordBytes);
}

// The name after the last folder separator.
std::string BareName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// text is assigned first because NextDateStr changes its argument in place; date itself stays
// untouched.
void NextDayText(const std::string& date, std::string& text) {
    text = date;
    NextDateStr(text);
}

// Each pass builds the name from v.SinyoDate, so moving that date forward is what makes the next
// pass ask for another file. Both outputs are cleared at the start, and fileName again whenever a
// file is thrown away, so a name left in it belongs to a kept zip.
bool DownloadMarginFile(std::string& fileName, std::string& message, bool interactive) {
    TKabukaDataState& st = KabukaDataState;
    TKabukaDataView& v = KabukaDataView;
    bool result = false;
    int32_t tries = 0;
    message.clear();
    fileName.clear();
    const std::string folder = SaveFolder();
    for (;;) {
        // SinyoDate has a two-digit year, and the "20" completes it: "020726" gives "z20020726".
        st.CurrentFileBase = "z20" + v.SinyoDate;
        const std::string url =
            SiteUrl(Settings.DataDotComAds.View(), "/data/sinyou/" + st.CurrentFileBase + ".php");
        ShowConnectStatus(0, "");
        ShowRunStatus(0, "接続中...");
        const std::string php = JoinPath(folder, st.CurrentFileBase + ".php");
        const std::string zip = JoinPath(folder, st.CurrentFileBase + ".zip");
        std::string answer;
        // The client leaves no file after a failed request.
        HttpsGetFileAuth(url, php, Settings.DataDotComUserId.Str(), answer,
                         Settings.DataDotComPassword.Str());
        std::error_code ec;
        // Success is judged by the file on disk; the text in answer is not looked at.
        if (!fs::is_regular_file(SysPath(php), ec)) {
            Error(interactive, "信用データを取得出来ませんでした。");
            return false;
        }
        // Clears an earlier zip of the same date before the new file takes its name.
        RemoveFile(zip);
        fs::rename(SysPath(php), SysPath(zip), ec);
        if (ec) {
            RemoveFile(php);
            message = "信用データを取得出来ませんでした。";
            return false;
        }
        fileName = st.CurrentFileBase + ".zip";
        result = true;
        const std::intmax_t records = RecordCount(zip);
        // A size that could not be read comes back as -1 and is not treated as too few records, so
        // such a file is kept.
        if (records >= 0 && records < static_cast<std::intmax_t>(kMinMarginRecords)) {
            std::string next;
            NextDayText(v.SinyoDate, next);
            v.SinyoDate = next;
            ++tries;
            RemoveFile(zip);
            fileName.clear();
            result = false;
            KabukaDataServices().ShowView();
            // tries is already raised here: the first eight short files lead to another pass, the
            // ninth ends the loop. The date has then moved nine days from where it began.
            if (tries <= kMaxEmptyRetries) continue;
            Error(interactive, "信用データがありません。");
        } else if (records >= 0 && records < static_cast<std::intmax_t>(kEmptyMarginRecords)) {
            RemoveFile(zip);
        }
        break;
    }
    EndOfConnectionStep();
    return result;
}

void RunSinyoDownload(bool fromTosho, bool interactive) {
    TKabukaDataView& v = KabukaDataView;
    if (interactive) {
        // The date checks belong to the interactive run; an unattended run uses v.SinyoDate as it
        // stands.
        if (TrimBlanks(v.LastSinyoDate).empty()) {
            WarningBeep();
            ShowMsgBox("信用ﾃﾞｰﾀが読めないため、この実行は出来ません。\r\n信用銘柄を表示してから実行して下さい。", "", 1);
            return;
        }
        const std::string date(TrimBlanks(v.SinyoDate));
        if (date.size() != 6) {
            ShowMsgBox("信用ﾃﾞｰﾀ期日が不正です(日付のみ ex. 020721)。", "", 1);
            return;
        }
        // Stored back without blanks, since the download builds its file name from this field.
        v.SinyoDate = date;
    }
    std::string message;
    if (!fromTosho && v.SinyoSourceItem == kVendorItem) {
        std::string fileName;
        if (DownloadMarginFile(fileName, message, interactive) && !fileName.empty()) {
            // Page and file name are the hand-over to the form, so both are set before it opens.
            MainState.DpacFormPage = 3;
            SelectedFolder = BareName(fileName);
            ShowModalForm("TDpacForm");
        }
    }
    if (fromTosho) {
        MainState.DpacFormPage = 3;
        SelectedFolder = BareName(KabukaDataState.LastFetchName);
        ShowModalForm("TDpacForm");
    }
    if (interactive && !message.empty()) ShowMsgBox(message, "", 1);
}

void AddKabuSinyoDataSourceChange(int32_t item) {
    TKabukaDataView& v = KabukaDataView;
    // With 020719, a Friday, as the last date, items 0 and 1 propose 020726 after seven steps, the
    // other items Tuesday 020723 after four.
    const int32_t wanted = item == 0 || item == 1 ? kFriday : kTuesday;
    std::string date(TrimBlanks(v.LastSinyoDate));
    for (int32_t i = 0; i < kMaxProposalSteps; ++i) {
        // Steps before testing, so a last date that already falls on the wanted weekday is not
        // proposed again.
        NextDateStr(date);
        if (DateWeekdayNo(date) == wanted) break;
    }
    v.SinyoDate = date;
    v.SinyoSourceItem = item;
    // The setting counts sources from 1, the combo from 0; GetSinyoFromToshoClick relies on the
    // same offset when it restores the item.
    Settings.SinyoDataSourceNo = item + 1;
}

void GetSinyoFromToshoClick() {
    TKabukaDataView& v = KabukaDataView;
    const int32_t saved = Settings.SinyoDataSourceNo;
    // Holds the old source number by value, because Settings is overwritten before this runs.
    auto restore = [&v, saved] {
        Settings.SinyoDataSourceNo = saved;
        v.SinyoSourceItem = saved - 1;
        KabukaDataServices().ShowView();
    };
    Settings.SinyoDataSourceNo = kToshoSourceNo;
    v.SinyoSourceItem = -1;  // no item stands for the exchange's files
    KabukaDataServices().ShowView();
    // The source must be put back on both ways out; otherwise a failed run would leave the
    // exchange's number in the settings.
    try {
        RunKabukaSlot(TKabukaRunSlot::DoKabuBtnClick, "GetSinyoFromTosho");
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
