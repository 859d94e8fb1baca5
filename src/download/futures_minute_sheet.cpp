#include "download/futures_minute_sheet.h"

#include "core/message_box.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "download/acquisition_sites.h"
#include "download/archive_unpack.h"
#include "download/futures_minute_daily.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/xls_sheet.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr TColor kBlack = 0x000000;
// A conversion writes at most this many rows: the newest of the sheet.
constexpr int kMaxSheetRows = 4999;
constexpr int kFirstDataRow = 3;

// The bar lengths in the order of the tab's check boxes, with their worksheets.
struct TBarLength {
    const char* Minutes;
    const char* Sheet;
};
constexpr TBarLength kBarLengths[8] = {{"1", "1分①"},  {"3", "3分"},   {"5", "5分"},   {"10", "10分"},
                                       {"15", "15分"}, {"20", "20分"}, {"30", "30分"}, {"60", "60分"}};

std::string TextFolder() { return Settings.TextDir.Str(); }

// The tab's futures kind, 0 "２２５" or 1 "２２５mini"; any other index is put back to 0.
bool MiniKindChosen() {
    int32_t& kind = KabukaDataView.NikkeiDataKind;
    if (kind != 0 && kind != 1) kind = 0;
    return kind == 1;
}

std::string BookName(bool mini) { return mini ? "nikkei_mini" : "nikkei_225"; }

std::string SeriesName(const TBarLength& bar, bool mini) {
    return std::string("NKS") + bar.Minutes + (mini ? "Mm.csv" : "M.csv");
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(SysPath(path), ec);
}

// The download folder pointed at another folder for one call, and put back.
class TScopedDayFolder {
public:
    explicit TScopedDayFolder(const std::string& folder) : saved_(KabukaDataState.DayFolder) {
        KabukaDataState.DayFolder = folder;
    }
    ~TScopedDayFolder() { KabukaDataState.DayFolder = saved_; }
    TScopedDayFolder(const TScopedDayFolder&) = delete;
    TScopedDayFolder& operator=(const TScopedDayFolder&) = delete;

private:
    std::string saved_;
};

std::string TwoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// The time of a sheet row as "HH:MM": from the value of a time, date-time or number cell
// (the fraction of a day), or from a text "H:MM" or "HH:MM:SS". False for anything else.
bool SheetTimeText(const TSheetCell& cell, std::string& out) {
    if (cell.kind == TSheetCell::Kind::Text) return HourMinuteText(cell.text, out);
    if (cell.kind != TSheetCell::Kind::Time && cell.kind != TSheetCell::Kind::DateTime &&
        cell.kind != TSheetCell::Kind::Number)
        return false;
    if (!std::isfinite(cell.number)) return false;
    const double fraction = cell.number - std::floor(cell.number);
    const long minutes = std::lround(fraction * 1440.0) % 1440;
    out = TwoDigits(static_cast<int>(minutes / 60)) + ":" + TwoDigits(static_cast<int>(minutes % 60));
    return true;
}

}  // namespace

void Nikkei225DLBtnClick(const std::string& todayYYYYMMDD) {
    TKabukaDataView& v = KabukaDataView;
    const std::string year = todayYYYYMMDD.substr(0, 4);
    if (v.NKSYear.empty()) v.NKSYear = year;
    const std::string archive = BookName(MiniKindChosen()) + ".lzh";
    const std::string folder = TextFolder();
    const std::string path = JoinPath(folder, archive);
    const std::string url = SiteUrl(SiteSetting(kFuturesMinuteSiteKey), "/k_data/" + year + "/" + archive);
    if (url.empty() || !HttpGetFile(url, path)) {
        KabukaDataServices().ShowView();
        return;
    }
    if (!FileExists(path)) {
        ShowRunStatus(kBlack, "指定のファイルをＤＬ出来ませんでした。");
    } else {
        bool unpacked = false;
        {
            // The archive unpacks where it lies: the text folder.
            TScopedDayFolder into(folder);
            unpacked = UnpackDayArchive(folder, archive);
        }
        if (unpacked) {
            ShowRunStatus(kBlack, "終り。");
            std::error_code ec;
            fs::remove(SysPath(path), ec);
        } else {
            ShowRunStatus(kBlack, "解凍できませんでした。");
        }
    }
    KabukaDataServices().ShowView();
}

void ChangeCSVBtnClick() {
    const bool mini = MiniKindChosen();
    const std::string book = BookName(mini);
    const std::string folder = TextFolder();
    if (!FileExists(JoinPath(folder, book + ".xls"))) {
        ShowRunStatus(kBlack, "指定のファイルがありません。");
        return;
    }
    for (int i = 0; i < 8; ++i) {
        if (!KabukaDataView.chkCSV[i]) continue;
        const TBarLength& bar = kBarLengths[i];
        // The message names the 225 series for both kinds.
        ShowRunStatus(kBlack, std::string("変換中 ") + bar.Minutes + "分足(" + SeriesName(bar, false) + ")．．．");
        XlsSheetToMinuteCsv(folder, book, bar.Sheet, SeriesName(bar, mini));
    }
    ShowRunStatus(kBlack, "終り。");
}

bool XlsSheetToMinuteCsv(const std::string& folder, const std::string& book, const std::string& sheetName,
                         const std::string& fileName) {
    const std::string workbook = book + ".xls";
    std::string why;
    std::unique_ptr<TSheetReader> sheet;
    try {
        sheet = OpenXlsSheet(JoinPath(folder, workbook), sheetName, &why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!sheet) {
        ShowMsgBox("ワークブック " + workbook + " のシート「" + sheetName + "」を開けません(" + why + ")。", "",
                   1);
        return false;
    }
    ShowConnectStatus(kBlack, book);
    return XlsSheetToMinuteCsv(*sheet, JoinPath(folder, fileName));
}

bool XlsSheetToMinuteCsv(const TSheetReader& sheet, const std::string& seriesPath) {
    try {
        // Value columns: 3 up to the last of the run of filled cells of row 3 from column 2.
        int lastCol = 1;
        while (!sheet.Cell(kFirstDataRow, lastCol + 1).IsEmpty()) ++lastCol;
        // Rows run until column 1 is empty; only the newest rows are taken.
        int end = kFirstDataRow;
        while (!sheet.Cell(end, 1).IsEmpty()) ++end;
        const int first = std::max(kFirstDataRow, end - kMaxSheetRows);

        std::vector<std::string> lines{"F:DTSHLEK"};
        bool complete = true;
        for (int r = first; r < end; ++r) {
            std::string date = sheet.CellText(r, 1);
            if (date.size() == 10)
                date = date.substr(2);  // yyyy/mm/dd
            else if (date.size() != 8) {
                complete = false;
                break;
            }
            std::string time;
            if (!SheetTimeText(sheet.Cell(r, 2), time)) {
                complete = false;
                break;
            }
            std::string line = date + "," + time;
            for (int c = 3; c <= lastCol; ++c) line += "," + sheet.CellText(r, c);
            lines.push_back(std::move(line));
        }
        if (!WriteFileAtomically(SysPath(seriesPath), JoinTextLines(lines))) {
            ShowMsgBox("テキストデータファイルに書き込めませんでした(" + seriesPath + ")。", "ファイル・エラー", 1);
            return false;
        }
        return complete;
    } catch (...) {
        return false;
    }
}
