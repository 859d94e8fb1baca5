/*
 * Fetches the day files of one source for the dates in KabukaDataState and imports them, one pass
 * per call of RunDayAcquisition. A download pass fetches the dated rows, cuts the date count back
 * to the newest day that arrived, then takes the files row by row; a re-import pass works from
 * files already in the folder. TRun carries what lasts for one pass, KabukaDataState what the
 * caller shares. The day folder must be set and the downloads done before the newest file is
 * looked for, and the error list opened before the first import.
 */
#include "download/day_acquisition.h"

#include "core/message_box.h"
#include "data/archive_extract.h"
#include "data/data_paths.h"
#include "data/rankings.h"
#include "data/text_lines.h"
#include "download/acquisition_sites.h"
#include "download/archive_unpack.h"
#include "download/corporate_actions.h"
#include "download/day_import.h"
#include "download/kabuka_data_handlers.h"
#include "download/kabuka_data_state.h"
#include "download/market_indicators.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "download/yahoo_prices.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/http_client.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr TColor kBlack = 0x000000;
// TColor keeps blue in the high byte and red in the low one, so 0x0000FF is red.
constexpr TColor kRed = 0x0000FF;
// 65,536 bytes, set on the request for the holiday list before it is sent.
constexpr int64_t kMaxHolidayBytes = 64 * 1024;
// A day of every listed issue is a few hundred kilobytes; far more is not a day file.
constexpr uint64_t kMaxRarUnpackedBytes = 64ull * 1024 * 1024;

const char* const kSource7Path =
    "/stocks/download/csv/japan-all-stock-data/daily/japan-all-stock-data.csv";

// What a run works with besides the window's state.
struct TRun {
    // A TRun is built anew for each pass, so nothing stored here, such as the date of the price
    // file, reaches the re-import pass.
    bool DownloadPass = false;
    int32_t Source = 0;
    int32_t FirstRow = 1;
    TAcquisitionSites Sites;
    std::vector<std::string> Holidays;
    // Starts true and can only drop to false, through MissingDay or DamagedDay. One such day is
    // enough to leave the rankings unsaved.
    bool SaveRank = true;
    bool Ended = false;       // a failed fetch ended the run at once
    std::string YahooDate;    // yymmdd of the current-price file written by source 5
};

// A date row yyyymmdd; anything else is an empty row.
bool IsDateRow(const std::string& d) {
    // Only the shape is tested, so 20241399 passes. The cutting helpers below rely on it, because
    // substr(4, 2) throws on a text shorter than 4 characters. From 20240305 they cut 2024, 24, 03
    // and 240305.
    if (d.size() != 8) return false;
    for (char c : d)
        if (c < '0' || c > '9') return false;
    return true;
}
std::string Yyyy(const std::string& d) { return d.substr(0, 4); }
std::string Yy(const std::string& d) { return d.substr(2, 2); }
std::string Mm(const std::string& d) { return d.substr(4, 2); }
std::string Yymmdd(const std::string& d) { return d.substr(2, 6); }

bool Exists(const std::string& folder, const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(SysPath(JoinPath(folder, name)), ec);
}

long long SizeOf(const std::string& folder, const std::string& name) {
    std::error_code ec;
    // A file that is missing or cannot be measured gives -1, which keeps it apart from an empty
    // file with size 0.
    const auto size = fs::file_size(SysPath(JoinPath(folder, name)), ec);
    return ec ? -1 : static_cast<long long>(size);
}

bool IsShort(const std::string& folder, const std::string& name) {
    // A missing file is not short, so callers test Exists separately. A file of exactly
    // MinDayFileBytes is long enough.
    const long long size = SizeOf(folder, name);
    return size >= 0 && size < MinDayFileBytes;
}

void Remove(const std::string& folder, const std::string& name) {
    std::error_code ec;
    fs::remove(SysPath(JoinPath(folder, name)), ec);
}

// The folder a source keeps its day files in, in both passes: the paid vendor and the two
// archive sites use the vendor folder, the others the day-file folder.
std::string FolderOfSource(int32_t source) {
    return source <= 3 ? Settings.DataDotComDir.Str() : Settings.ChokanDir.Str();
}

// Step 2: the source's folders, "chokan" of the program folder when unset, created.
bool PrepareFolders(int32_t source) {
    const std::string fallback = JoinPath(ProgramFolder(), "chokan");
    // Only empty settings are filled in, and the fallback stays in Settings after the run.
    if (Settings.ChokanDir.View().empty()) Settings.ChokanDir = fallback;
    if (Settings.DataDotComDir.View().empty()) Settings.DataDotComDir = fallback;
    if (source == 3 && Settings.KabukaJohoDir.View().empty()) Settings.KabukaJohoDir = fallback;
    KabukaDataState.DayFolder = FolderOfSource(source);
    for (const std::string& folder : {Settings.ChokanDir.Str(), FolderOfSource(source)}) {
        std::error_code ec;
        // The result of the creation is not looked at; the directory test decides, so a folder
        // that already exists passes and a plain file of that name fails. For sources above 3 both
        // entries are the same folder.
        fs::create_directories(SysPath(folder), ec);
        if (!fs::is_directory(SysPath(folder), ec)) return false;
    }
    return true;
}

// Step 6: "holiday.txt" of the update server, over https only, kept small and installed
// whole; any failure leaves the list empty (an empty list excuses no day).
void LoadHolidays(TRun& run) {
    const std::string url = SiteUrl(run.Sites.UpdateServer, "/data/holiday.txt");
    const std::string path = JoinPath(ProgramFolder(), "holiday.txt");
    if (IsHttpsAddress(url)) {
        THttpRequest request = KabukaRequest(url);
        request.MaxBytes = kMaxHolidayBytes;
        std::string body;
        if (HttpGetToString(request, body).Ok) WriteFileAtomically(SysPath(path), body);
        else if (IsDeveloperRun()) ShowMsgBox("qorvamp : Holiday.txt取得エラー", "", 1);
    }
    std::vector<std::string> lines;
    // The file is read from disk whether or not the fetch worked, so a copy saved by an earlier
    // run serves when the server gives nothing.
    if (ReadTextLines(path, lines)) run.Holidays = std::move(lines);
}

bool IsHoliday(const TRun& run, const std::string& date) {
    // The first 8 characters are compared, so a line may carry more text after its date. A blank
    // or shorter line does not match an 8-digit date.
    for (const std::string& line : run.Holidays)
        if (line.compare(0, 8, date) == 0) return true;
    return false;
}

// The missing-day message of a user who is watching; it keeps the rankings unsaved.
void MissingDay(TRun& run, const std::string& archive) {
    // The unattended run leaves before the flag is touched, so a missing day does not hold back
    // its rankings. DamagedDay drops the flag in both modes.
    if (MainState.AutoDataGetMode != 0) return;
    ShowMsgBox(archive + "の日本株データをＨＰから取得出来ませんでした。", "", 2);
    run.SaveRank = false;
}

// A day that could not be unpacked: said once, the archive kept for a later look.
void DamagedDay(TRun& run, const std::string& archive) {
    if (MainState.AutoDataGetMode == 0) ShowMsgBox(archive + "を解凍出来ませんでした。", "", 1);
    run.SaveRank = false;
}

// A GET into folder/name, telling a server that answered (with any status) from one that
// could not be reached.
THttpResult FetchInto(const std::string& url, const std::string& folder, const std::string& name,
                      const std::string& user = "", const std::string& password = "") {
    KabukaDataState.CurrentFileBase = name;
    KabukaHttpConnect();
    THttpRequest request = KabukaRequest(url);
    request.User = user;
    request.Password = password;
    const std::string path = JoinPath(folder, name);
    THttpResult result = HttpGetToFile(request, path);
    // The request holds its own copy of the password, so it is cleared here in addition to the
    // copy the caller clears.
    ClearSecret(request.Password);
    if (!result.Ok) KabukaHttpFailure(path);
    return result;
}

// Source 4: the RAR unpacks into a private folder under the temp folder, with the entry
// checks and a size cap; only the day's CSV is taken, into the day-file folder.
void TakeRarDay(const std::string& folder, const std::string& rar, const std::string& csv) {
    const std::string tempRoot = AcquisitionTempFolder();
    std::error_code ec;
    // The name joins process number and day, for example rar-4711-20240305.csv, so two running
    // programs do not share a folder. Leftovers of the same name are removed first, or an old CSV
    // could be taken for the new one.
    const fs::path work = SysPath(tempRoot) / ("rar-" + std::to_string(::getpid()) + "-" + csv);
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    bool unpacked = false;
    if (!ec) {
        try {
            TExtractOptions options{TArchiveKinds::Any};
            options.MaxBytes = kMaxRarUnpackedBytes;
            ExtractArchive(JoinPath(folder, rar), PathText(work), options);
            unpacked = true;
        } catch (const std::exception&) {
        }
    }
    // The archive goes whether or not it could be unpacked.
    Remove(folder, rar);
    const std::string chokan = Settings.ChokanDir.Str();
    // A CSV of that day already in the day-file folder is kept, and the unpacked one is dropped.
    // Otherwise the tests run left to right, so the work folder is not searched after a failed
    // extraction; any failure ends in the same message.
    if (!Exists(chokan, csv)) {
        std::string body;
        const fs::path unpackedCsv = work / csv;
        if (!unpacked || !fs::is_regular_file(unpackedCsv, ec) || !ReadWholeFile(unpackedCsv, body) ||
            !WriteFileAtomically(SysPath(JoinPath(chokan, csv)), body))
            ShowMsgBox(rar + "を取得できませんでした。", "", 2);
    }
    fs::remove_all(work, ec);
}

// The site setting of a fetching source; sources with a login need https.
bool SourceSiteUsable(const TRun& run) {
    // Asked once before the rows, so a bad setting gives one message and not one per date. Source
    // 5 has no address to test here and passes.
    switch (run.Source) {
    case 1: return IsHttpsAddress(SiteUrl(Settings.DataDotComAds.View(), "/"));
    case 2: return !SiteUrl(run.Sites.ZipDaySite, "/").empty();
    case 3: return !SiteUrl(run.Sites.LzhDaySite, "/").empty();
    case 4: return !SiteUrl(run.Sites.RarDaySite, "/").empty();
    case 7: return IsHttpsAddress(SiteUrl(run.Sites.AllStockCsvSite, "/"));
    default: return true;
    }
}

// Step 8 for one row; false ends the run at once.
bool DownloadRow(TRun& run, int32_t row) {
    TKabukaDataState& st = KabukaDataState;
    const std::string d = st.DateRows[row];
    const std::string vendor = Settings.DataDotComDir.Str();
    // True means go on with the next date, even if this one brought no file; Run looks later for
    // what arrived. Only sources 2 and 5 can answer false.
    switch (run.Source) {
    case 1: {
        const std::string name = d + ".php";
        // For 20240305 the path is /data/2024/20240305.php. The answer keeps that name until Run
        // renames it to .zip.
        const std::string url = SiteUrl(Settings.DataDotComAds.View(), "/data/" + Yyyy(d) + "/" + name);
        // The login goes over https only; an error leaves no file (step 12 decides).
        if (IsHttpsAddress(url)) {
            std::string password = Settings.DataDotComPassword.Str();
            FetchInto(url, vendor, name, Settings.DataDotComUserId.Str(), password);
            ClearSecret(password);
        }
        return true;
    }
    case 2: {
        const std::string name = "T" + Yymmdd(d) + ".zip";
        // For 20240305 the path is /data_day/2024d/24_03d/T240305.zip.
        const std::string url = SiteUrl(run.Sites.ZipDaySite, "/data_day/" + Yyyy(d) + "d/" + Yy(d) +
                                                                  "_" + Mm(d) + "d/" + name);
        ShowRunStatus(kBlack, run.Sites.ZipDaySiteName + "データＤＬ中...");
        ShowConnectStatus(kBlack, "");
        if (url.empty()) return true;
        // A date not yet published is an error answer: no file, the run goes on. Only a
        // server that cannot be reached ends it.
        return FetchInto(url, vendor, name).Status != 0;
    }
    case 3: {
        const std::string name = "D" + Yymmdd(d) + ".LZH";
        // For 20240305 the path is /kabu/data2024/D240305.LZH. The result is not looked at, so,
        // unlike source 2, an unreachable server does not end the run.
        const std::string url = SiteUrl(run.Sites.LzhDaySite, "/kabu/data" + Yyyy(d) + "/" + name);
        if (!url.empty()) FetchInto(url, vendor, name);
        return true;
    }
    case 4: {
        const std::string name = d + ".rar";
        // For 20240305 the path is /stockdata/2024/202403/20240305.rar.
        const std::string url = SiteUrl(run.Sites.RarDaySite, "/stockdata/" + Yyyy(d) + "/" + Yyyy(d) +
                                                                  Mm(d) + "/" + name);
        ShowRunStatus(kBlack, run.Sites.RarDaySiteName + "(" + name + ")データＤＬ中...");
        ShowConnectStatus(kBlack, "");
        if (url.empty() || !InetGet(url, JoinPath(vendor, name))) {
            ShowMsgBox("not get data", "", 2);
            return true;
        }
        if (!Exists(vendor, name)) {
            ShowMsgBox("指定のファイル(" + name + ")を" + run.Sites.RarDaySiteName + "から取得できません。",
                       "", 2);
            return true;
        }
        // Too short for a day file: it is dropped without a message, before any unpacking is
        // tried.
        if (IsShort(vendor, name)) {
            Remove(vendor, name);
            return true;
        }
        TakeRarDay(vendor, name, d + ".csv");
        return true;
    }
    case 5: {
        std::string dateText;
        const bool ok = DownloadYahooPrices(2, run.Source, Settings.ChokanDir.Str(), dateText,
                                            Settings.YahooFormatNo, 0);
        // YahooDayFile builds the file name from this date in place of the row's. A text that is
        // not 6 characters long is ignored and the row's date stays in use.
        if (dateText.size() == 6) run.YahooDate = dateText;
        return ok;
    }
    case 7: {
        // One address serves the newest day only: fetched for the last row alone.
        if (row != st.DateRowCount) return true;
        const std::string url = SiteUrl(run.Sites.AllStockCsvSite, kSource7Path);
        std::string text;
        if (IsHttpsAddress(url)) {
            st.CurrentFileBase = d + ".csv";
            HttpsGetFileAuth(url, JoinPath(Settings.ChokanDir.Str(), d + ".csv"),
                             run.Sites.AllStockCsvUser, text, run.Sites.AllStockCsvPassword);
        }
        return true;
    }
    default:
        return true;
    }
}

// The day file of a row that step 10 looks for, and that the import reads.
std::string YahooDayFile(const TRun& run, const std::string& d) {
    // A re-import pass downloads nothing, so YahooDate is empty there and the row's own date is
    // taken. For 240305, format 2 gives T240305.csv and the other formats give Y240305.csv.
    const std::string yymmdd = run.YahooDate.empty() ? Yymmdd(d) : run.YahooDate;
    return (Settings.YahooFormatNo == 2 ? "T" : "Y") + yymmdd + ".csv";
}

std::string ExpectedFile(const TRun& run, const std::string& d) {
    // For sources 1 to 3 a download pass looks for the archive as it arrived, a re-import pass for
    // the file unpacked from it. Source 4 expects the CSV in both, because TakeRarDay has already
    // unpacked it. For source 1 the renaming from .php must have been done.
    switch (run.Source) {
    case 1: return run.DownloadPass ? d + ".zip" : d + ".txt";
    case 2: return "T" + Yymmdd(d) + (run.DownloadPass ? ".zip" : ".csv");
    case 3: return "D" + Yymmdd(d) + (run.DownloadPass ? ".LZH" : ".csv");
    case 5: return YahooDayFile(run, d);
    default: return d + ".csv";
    }
}

void Import(const std::string& name, bool lastRow) {
    std::string errorText;
    // The status line changes only when the import succeeded and left a message.
    if (ImportDayFile(name, errorText, lastRow) && !KabukaDataState.RunMessage.empty())
        ShowRunStatus(kBlack, KabukaDataState.RunMessage);
}

// Step 12 for the two archive sites.
void ImportArchiveRow(TRun& run, const std::string& archive, const std::string& day, bool lastRow) {
    const std::string folder = KabukaDataState.DayFolder;
    if (run.DownloadPass || run.Source == 3) ShowRunStatus(kBlack, archive + " 変換中...");
    // Only a download pass has an archive to open. A short one is removed and reported, and the
    // Exists test then ends the row. The others are removed only after they were unpacked, so a
    // damaged archive stays in the folder.
    if (run.DownloadPass) {
        if (IsShort(folder, archive)) {
            Remove(folder, archive);
            MissingDay(run, archive);
        }
        if (!Exists(folder, archive)) return;
        if (!UnpackDayArchive(folder, archive)) {
            DamagedDay(run, archive);
            return;
        }
        Remove(folder, archive);
    }
    ShowRunStatus(kBlack, archive + " 追加中...");
    if (Exists(folder, day)) Import(day, lastRow);
}

void ImportRow(TRun& run, int32_t row) {
    TKabukaDataState& st = KabukaDataState;
    const std::string d = st.DateRows[row];
    const std::string folder = st.DayFolder;
    const bool isLast = row == st.DateRowCount;
    // The last-row mark handed to the import. In a re-import pass only sources 4 and 5 get it.
    // DateRowCount has been cut back by now, so the last row is the newest day that arrived.
    const bool lastOfPass = isLast && (run.DownloadPass || run.Source == 4 || run.Source == 5);
    std::string imported;
    switch (run.Source) {
    case 1: {
        const std::string zip = d + ".zip";
        bool unpacked = false;
        if (run.DownloadPass) {
            // A short file on a listed holiday is removed without a message; on other days it is
            // reported as missing. Either way the Exists test below then finds nothing to unpack.
            if (IsShort(folder, zip)) {
                Remove(folder, zip);
                if (!IsHoliday(run, d)) MissingDay(run, zip);
            }
            if (Exists(folder, zip)) {
                try {
                    ExtractZipToFolder(JoinPath(folder, zip), folder);
                    unpacked = true;
                } catch (const EInOutError&) {
                    DamagedDay(run, zip);
                }
            }
        }
        // A re-import pass needs no zip and reads the text file left in the folder. In a download
        // pass the zip is removed only once it was unpacked.
        if (unpacked || !run.DownloadPass) {
            if (run.DownloadPass) Remove(folder, zip);
            ShowRunStatus(kBlack, zip + " 追加中...");
            if (Exists(folder, d + ".txt")) {
                Import(d + ".txt", lastOfPass);
                // Stays empty when no text file was there, and the clean-up at the end then has
                // nothing to remove.
                imported = d + ".txt";
            }
        }
        break;
    }
    case 2:
        ImportArchiveRow(run, "T" + Yymmdd(d) + ".zip", "T" + Yymmdd(d) + ".csv", lastOfPass);
        imported = "T" + Yymmdd(d) + ".csv";
        break;
    case 3:
        ImportArchiveRow(run, "D" + Yymmdd(d) + ".lzh", "D" + Yymmdd(d) + ".csv", lastOfPass);
        imported = "D" + Yymmdd(d) + ".csv";
        break;
    case 4:
    case 5: {
        const std::string day = run.Source == 4 ? d + ".csv" : YahooDayFile(run, d);
        if (Exists(folder, day)) {
            ShowRunStatus(kBlack, day + " 追加中...");
            Import(day, lastOfPass);
        }
        break;
    }
    case 7: {
        const std::string day = d + ".csv";
        ShowRunStatus(kBlack, day + " 取得中...");
        if (run.DownloadPass) {
            // Kept for the re-import pass; a short answer holds no day.
            if (IsShort(folder, day)) Remove(folder, day);
            break;
        }
        ShowRunStatus(kBlack, day + " 追加中...");
        if (Exists(folder, day)) Import(day, lastOfPass);
        break;
    }
    default:
        break;
    }
    // This has to follow the import, which reads the file. Sources 1 to 3 leave their day file on
    // disk after a download pass only when SaveKabukaJohoDataFlag is set; files of the other
    // sources are not touched here.
    if (run.DownloadPass && run.Source <= 3 && !imported.empty() && !Settings.SaveKabukaJohoDataFlag)
        Remove(folder, imported);
}

// Step 11: the error list of the issues the pack lacks, created empty.
void OpenErrorList() {
    TKabukaDataState& st = KabukaDataState;
    const int32_t kind = Settings.DataKind;
    // Only data kinds 3 and 5 have an error list. For other kinds the path is empty and no file is
    // opened.
    st.ErrListPath = kind == 3   ? JoinPath(Settings.DataDir.View(), "QPACERR.LST")
                     : kind == 5 ? JoinPath(Settings.DataDir.View(), "DPACERR.LST")
                                 : std::string();
    if (st.ErrListPath.empty()) return;
    // Mode wb empties the file, so after a second pass the list holds what that pass wrote and
    // nothing of the first.
    st.ErrListFile = std::fopen(SysPathOfMissing(st.ErrListPath).c_str(), "wb");
    // A failed open does not stop the import: the file pointer stays null and the path is emptied.
    if (!st.ErrListFile) {
        st.RunMessage = "ｴﾗ-出力用ﾌｨｱﾙをｵ-ﾌﾟﾝ出来ません。\r\n" + st.ErrListPath + "ﾌｧｲﾙにｴﾗｰ";
        st.ErrListPath.clear();
    }
}

void CloseErrorList() {
    TKabukaDataState& st = KabukaDataState;
    // fclose writes out what is still buffered, so the caller can read the list afterwards. The
    // null test covers passes that ended before the list was opened.
    if (st.ErrListFile) std::fclose(st.ErrListFile);
    st.ErrListFile = nullptr;
}

bool TextStepRuns(const TRun& run, bool sharesOnly) {
    const auto& params = CommandLineParams();
    // Either word as the first start-up parameter switches the text step off; further parameters
    // are not looked at.
    const bool otherClient = !params.empty() && (params.front() == "wininet" || params.front() == "indy");
    return !sharesOnly && run.Source != 5 && run.Source != 6 && !otherClient && run.DownloadPass &&
           Settings.DLTextDataFlag && KabukaDataState.TextDateCount > 0;
}

void Run(TRun& run, bool sharesOnly) {
    TKabukaDataState& st = KabukaDataState;
    ShowConnectStatus(kBlack, "");
    ShowRunStatus(kBlack, "接続中...");
    // Results and the new-issue count start afresh, because the caller decides on the second pass,
    // and on the message after it, from the count of the pass just done.
    for (int32_t i = 1; i <= 32; ++i) st.RowResults[i] = TKabukaDataState::TRowResult{};
    st.NewIssueCount = 0;

    if (TextStepRuns(run, sharesOnly)) {
        ShowRunStatus(kBlack, "");
        // Cleared and read again in each pass that takes this step, whereas FetchTextSide keeps a
        // list that is already filled.
        st.TextSeriesList.Clear();
        std::vector<std::string> lines;
        if (ReadTextLines(JoinPath(ProgramFolder(), "textfile.lst"), lines))
            for (const std::string& line : lines) st.TextSeriesList.Add(line);
        FetchMarketIndicatorPage();
        ShowRunStatus(kBlack, "");
        WriteIndicatorTextSeries();
    }
    ShowRunStatus(kBlack, "");
    LoadHolidays(run);

    // n is a reference, so the clamp here and the cut below change DateRowCount itself. ImportRow
    // finds the last row by it, a second pass starts from it, and the rankings take their date
    // from it.
    int32_t& n = st.DateRowCount;
    n = std::max(0, std::min(n, 32));
    if (n == 0) return;
    // Source 5 brings current prices only, so just the last row is worked on.
    run.FirstRow = run.Source == 5 ? n : 1;
    st.DayFolder = FolderOfSource(run.Source);

    if (run.DownloadPass) {
        if (!SourceSiteUsable(run)) {
            if (MainState.AutoDataGetMode == 0)
                ShowMsgBox("取得先のアドレスが設定されていないか、正しくありません。\r\n"
                           "(http:// 又は https:// で始まるアドレス。ログインのある取得先は https://)",
                           "", 1);
            run.Ended = true;
            return;
        }
        for (int32_t row = run.FirstRow; row <= n; ++row) {
            // Rows that are not eight digits are skipped without a message, here and in the later
            // loops, so the cutting helpers do not meet them.
            if (!IsDateRow(st.DateRows[row])) continue;
            if (!DownloadRow(run, row)) {
                run.Ended = true;
                return;
            }
        }
    }
    // The renaming must come before the search below, which looks for .zip in a download pass. Its
    // error is not looked at; a file that keeps the .php name is simply not found.
    if (run.Source == 1) {
        for (int32_t row = run.FirstRow; row <= n; ++row) {
            const std::string& d = st.DateRows[row];
            if (!IsDateRow(d) || !Exists(st.DayFolder, d + ".php")) continue;
            std::error_code ec;
            fs::rename(SysPath(JoinPath(st.DayFolder, d + ".php")),
                       SysPath(JoinPath(st.DayFolder, (d + ".zip"))), ec);
        }
    }

    // Dates after the newest day that arrived are left out of this run.
    int32_t found = 0;
    // Walks back from the newest row and stops at the first file. With 4 rows and files for rows 1
    // and 3, found is 3: row 4 is cut off, while row 2 stays in range and is passed over by the
    // file tests of the import.
    for (int32_t row = n; row >= run.FirstRow && found == 0; --row)
        if (IsDateRow(st.DateRows[row]) && Exists(st.DayFolder, ExpectedFile(run, st.DateRows[row])))
            found = row;
    // Without a single file a download pass stops before the error list is opened, so a list
    // already on disk is left as it was.
    if (found == 0 && run.DownloadPass) {
        run.Ended = true;
        return;
    }
    // Only a re-import pass gets here with nothing found; it is cut to the first row.
    n = found == 0 ? run.FirstRow : found;

    OpenErrorList();
    for (int32_t row = run.FirstRow; row <= n; ++row)
        if (IsDateRow(st.DateRows[row])) ImportRow(run, row);
    // Done after the day imports and in the download pass only, so a second pass does not repeat
    // it.
    if (run.DownloadPass && !sharesOnly) CheckCorporateActions(0, "", false);
    EndOfConnectionStep();
}

void ReportFault(const char* kind) {
    // In other runs the fault passes without a sign. RunDayAcquisition then returns normally, and
    // the caller carries on as after a finished pass.
    if (MainState.AutoDataGetMode == 0 && IsDeveloperRun())
        ShowMsgBox(std::string("データ追加でエラー(") + kind + ")", "", 1);
}

}  // namespace

void RunDayAcquisition(bool downloadPass, bool sharesOnly) {
    TKabukaDataState& st = KabukaDataState;
    if (MainState.YahooThreadRunning) {
        ShowRunStatus(kRed, "株価の自動取得中です。終了してから実行してください。");
        return;
    }
    TRun run;
    run.DownloadPass = downloadPass;
    run.Source = st.SourceNo;
    if (run.Source == 6) {
        WarningBeep();
        return;
    }
    if (run.Source < 1 || run.Source > 7) return;
    if (!PrepareFolders(run.Source)) {
        ShowMsgBox("株価保存用フォルダーを作成出来ません。", "", 1);
        return;
    }
    run.Sites = ReadAcquisitionSites();
    try {
        Run(run, sharesOnly);
        // The date saved is that of the last row left after the cut, not the last one asked for.
        // With rows to the 6th and files to the 5th, the rankings are stored for the 5th.
        if (!run.Ended && run.SaveRank && downloadPass && st.DateRowCount > 0 &&
            IsDateRow(st.DateRows[st.DateRowCount]))
            SaveRankIni(st.DateRows[st.DateRowCount]);
    } catch (const EDivByZero&) {
        ReportFault("0で除算エラー");
    } catch (const EInOutError&) {
        ReportFault("ファイル入出力エラー");
    } catch (const ERangeError&) {
        ReportFault("変数範囲エラー");
    } catch (const EIntOverflow&) {
        ReportFault("整数オーバーフロー");
    } catch (const std::exception&) {
        ReportFault("その他エラー");
    }
    // Placed after the handlers, so the list is closed and the site password cleared even when one
    // of the exceptions above broke the pass off.
    CloseErrorList();
    ClearSecret(run.Sites.AllStockCsvPassword);
}
