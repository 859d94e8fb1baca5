/*
 * Tools that bring the issue list and some text series up to date from outside files. The checks
 * correct the list from vendor or index files after a confirmation, and one of them builds a
 * sector's price series from a year of day files. Another tool downloads a workbook, turns a
 * single row of it into a line of 投資家別.csv and deletes the book again. The inputs come from
 * KabukaDataView, which must be filled before a handler is called; refusals and results are
 * reported in message boxes or the status line.
 */
#include "download/list_check_tools.h"

#include "core/field_split.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/master_list_checks.h"
#include "data/meigara_list.h"
#include "data/sector_names.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "download/acquisition_sites.h"
#include "download/kabuka_data_state.h"
#include "download/maker_list_tools.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "download/yahoo_detail_quote.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/xls_sheet.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr TColor kBlack = 0x000000;
constexpr char kBumonBookFolder[] = "/market/data/sector/b7gje6000000jkrj-att/";
// A workbook of 100 records of 128 bytes or less is the site's error page, not the book.
constexpr std::uintmax_t kMinBookSize = 100 * 128;
constexpr int kBumonRow = 25;
constexpr int kBumonDateCol = 8;
constexpr int kBumonValueCols[8] = {20, 32, 44, 56, 68, 80, 92, 104};
// The vendor's name in the checks' messages.
constexpr char kVendor[] = "ﾃﾞｰﾀ･ﾄﾞｯﾄｺﾑ";
// The portal fetch takes every listed issue, in its day-file layout 2.
constexpr int32_t kAllIssues = 5;
constexpr int32_t kYahooLayout = 2;

void Prompt(const std::string& text) { ShowRunStatus(kBlack, text); }

std::string DataFile(const char* name) { return JoinPath(Settings.DataDir.View(), name); }

// An empty path, a folder and a path that cannot be queried all count as no file; nothing is
// thrown.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(SysPath(path), ec);
}

// Pads to two digits, 7 to "07", as the day files' names and the sector marks need.
std::string TwoDigits(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "MM/DD" of the date cell; a cell the sheet holds as a date gives its month and day.
std::string WeekText(const TSheetCell& cell) {
    // A date cell's ten-character text, such as "2024/03/15", is cut to "03/15". Other text passes
    // through as it is and is tested by BumonbetuRow.
    const std::string text = cell.text;
    if (cell.kind == TSheetCell::Kind::Date && text.size() == 10) return text.substr(5, 5);
    return text;
}

// A finished download is not enough: the file must also be larger than 12800 bytes. A file that is
// too small stays on disk, and the caller has to remove it.
bool FetchBumonBook(const std::string& name, const std::string& path) {
    const std::string url = SiteUrl(ReadAcquisitionSites().ExchangeSite, kBumonBookFolder + name);
    if (url.empty() || !HttpGetFile(url, path)) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(SysPath(path), ec);
    return !ec && size > kMinBookSize;
}

// A file name part of the user's box: letters and digits only.
bool IsPlainName(const std::string& text) {
    // The text becomes part of a web address and of a file path, so separators and dots must not
    // get through. The cast is needed because isalnum is undefined for negative values.
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// ---- The checks of tab 3 ---------------------------------------------------------------

void FinishVendorCheck(TListCorrection choice, const std::string& path) {
    // Shared end of both vendor checks. The file is tested again here, since a chosen path need
    // not name an existing file.
    if (!IsFile(path)) {
        ShowMessage("指定のファイルがありません。");
        return;
    }
    const std::string log = DataFile("change.txt");
    const TCorrectionOutcome out = CorrectFromVendorFile(choice, path, log);
    if (!out.Ok) {
        ShowMessage(out.Error);
        return;
    }
    // The corrected list may no longer match the records in memory, so those of the current issue
    // are read again before any message appears.
    ReadKigyoData(MainState.MeigaraIndex, 1);
    // A log that could not be written is reported but does not undo the correction.
    if (!out.LogWritten) ShowMessage(log + "を書き込めませんでした。");
    ShowMessage(choice == kCorrectNames ? "Kabu.lstの更新を終了しました。"
                                        : "Kabu.lstの更新を終了しました。\r\n\r\n上場廃止銘柄のみです。");
}

void CheckNamesAndSectors() {
    TFileRequest request;
    request.Folder = ToQt(JoinPath(JoinPath(Settings.ChokanDir.View(), "DataDotCom"), "銘柄情報"));
    request.Filter = ToQt(std::string("銘柄情報ファイル(ex. i20060608.txt) (i????????.txt)"));
    const std::string path = ChooseFile(request);
    // An empty path means that no file was chosen, and the check ends without a message.
    if (path.empty()) return;
    if (!AskOkCancel(std::string(kVendor) +
                     "社の銘柄情報ファイル(i20060608.txt)でKabu.lstを修正します。\r\n"
                     "修正項目は、銘柄名、業種情報、取引単位の２つです。\r\nファイル名:" +
                     path + "\r\nいいですか？"))
        return;
    FinishVendorCheck(kCorrectNames, path);
}

void CheckDelisted() {
    ShowMessage(std::string(kVendor) +
                "社の銘柄情報ファイル(i20060608.txt)で\r\nKabu.lstを修正します。\r\n修正項目は、上場廃止のみです。");
    TFileRequest request;
    request.Folder = ToQt(Settings.ChokanDir.Str());
    request.Filter = ToQt(std::string(kVendor) + "(ex. 20040315.txt) (*.txt)");
    const std::string path = ChooseFile(request);
    if (path.empty()) return;
    if (!AskOkCancel("Kabu.lstを" + std::string(kVendor) + "の株データのﾘｽﾄで更新します。\r\nファイル名:" + path +
                     "\r\nいいですか？"))
        return;
    FinishVendorCheck(kCorrectDelisted, path);
}

void CheckNikkei225() {
    // The file name is fixed, so the user is shown the path and asked first; whether the file
    // exists is tested only after that.
    const std::string path = DataFile("日経225.txt");
    if (!AskOkCancel("Kabu.lstの日経２２５銘柄をチェックします。\r\nファイル : " + path + "\r\nいいですか？")) return;
    if (!IsFile(path)) {
        ShowMessage("指定のファイル(" + path + ")がありません。");
        return;
    }
    const TCorrectionOutcome out = CorrectNikkei225(path);
    ShowMessage(out.Ok ? "日経２２５銘柄のチェックを終了(銘柄数=" + std::to_string(out.Count) + ")" : out.Error);
}

// The sector-index rows of one vendor day file ("I1" + the sector as two digits) into the
// sector's series.
void AddSectorRows(const std::string& dayFile, const std::string& mark, const std::string& series) {
    std::vector<std::string> lines;
    // A day file that cannot be read is passed over, so one bad day does not stop the year.
    if (!ReadTextLines(dayFile, lines)) return;
    std::vector<std::string_view> fields;
    for (const std::string& line : lines) {
        SplitFieldViews(',', line, fields);
        // The size tests come before the fields are used: the code below takes characters 3 to 8
        // of field 0 and reads up to field 7.
        if (fields.size() < 8 || fields[1] != mark || fields[0].size() < 8) continue;
        // "20060608" becomes "060608". Fields 3 to 7 follow, trimmed, so a row is the date and
        // five values; field 2 is left out.
        std::string row(fields[0].substr(2, 6));
        for (std::size_t f = 3; f < 8; ++f) row += "," + std::string(TrimBlanks(fields[f]));
        InsertTextDataRow(Settings.TextDir.Str(), series, row);
    }
}

void BuildSectorSeries() {
    const TKabukaDataView& v = KabukaDataView;
    const std::string folder = JoinPath(v.InFolder, v.SelectYear);
    std::error_code ec;
    if (v.InFolder.empty() || v.SelectYear.empty() || !std::filesystem::is_directory(SysPath(folder), ec)) {
        ShowMessage("入力フォルダーがありません。");
        return;
    }
    const int32_t sector = v.SelectGyoshuItem;
    // The selection is used as an index into GyoshuNames below, so it has to be in range first.
    if (sector < 0 || sector > MaxGyoshuCode) {
        ShowMessage("業種の選択がありません。");
        return;
    }
    const std::string year = v.SelectYear.substr(0, 4);
    const std::string mark = "I1" + TwoDigits(sector);
    const std::string series = GyoshuNames[sector].Str() + ".csv";
    // Every month is run to day 31. Dates that do not exist, like holidays, simply have no file,
    // so no calendar is needed. The rows are added in date order.
    for (int32_t month = 1; month <= 12; ++month)
        for (int32_t day = 1; day <= 31; ++day) {
            // The name is the year's first four characters with month and day, for example
            // "20060608.txt" in the folder of that year.
            const std::string dayFile = JoinPath(folder, year + TwoDigits(month) + TwoDigits(day) + ".txt");
            if (IsFile(dayFile)) AddSectorRows(dayFile, mark, series);
            // Progress is shown on days 10, 20 and 30 only, whether or not those days have a file.
            if (day % 10 == 0)
                Prompt(v.SelectYear + "/" + std::to_string(month) + "/" + std::to_string(day));
        }
}

}  // namespace

bool ThousandsText(const std::string& text, std::string& result) {
    std::string digits;
    for (char c : TrimBlanks(text))
        if (c != ',') digits += c;
    char* end = nullptr;
    // strtod is not called for an empty text, which would leave end null; the test below therefore
    // looks at digits.empty() first.
    const double value = digits.empty() ? 0 : std::strtod(digits.c_str(), &end);
    // The whole text must be a number, so trailing characters refuse it, and isfinite refuses
    // "inf" and "nan". On false, result is untouched.
    if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(value)) return false;
    // Rounded to the nearest thousand, halves away from zero: "1,234,567" gives "1235" and
    // "-1,500" gives "-2".
    result = std::to_string(std::llround(value / 1000));
    return true;
}

std::string ThousandsText(const std::string& text) {
    // The "0" set here is what a text that is not a number returns, because the other overload
    // leaves it alone on failure.
    std::string result = "0";
    ThousandsText(text, result);
    return result;
}

bool BumonbetuRow(const TSheetReader& sheet, const std::string& getDate, std::string& row) {
    const std::string week = WeekText(sheet.Cell(kBumonRow, kBumonDateCol));
    // The date must look like "MM/DD" before it is cut up. The sheet gives no year, so its two
    // digits come from getDate: "24" and "03/15" make "240315".
    if (week.size() != 5 || week[2] != '/' || getDate.size() < 2) return false;
    row = getDate.substr(0, 2) + week.substr(0, 2) + week.substr(3, 2);
    for (int col : kBumonValueCols) {
        std::string value;
        // One bad cell refuses the whole row. row is then only partly built, so the caller must
        // use it on true only.
        if (!ThousandsText(sheet.CellText(kBumonRow, col), value)) return false;
        row += "," + value;
    }
    return true;
}

namespace KabukaDataTools {

void BumonbetuDataClick() {
    const std::string getDate = KabukaDataView.BumonGetDate;
    const std::string name = "J_stk2_" + getDate + ".xls";
    const std::string book = JoinPath(Settings.TextDir.View(), name);
    Prompt(name + "DL中。");
    // The name test comes first, so a text that fails it never reaches the address or the
    // download.
    if (!IsPlainName(getDate) || !FetchBumonBook(name, book)) {
        std::error_code ec;
        // A partial or too small download is deleted, but only under a tested name; otherwise the
        // path could point at some other file.
        if (IsPlainName(getDate)) std::filesystem::remove(SysPath(book), ec);
        ShowMessage("指定のファイルをDLできませんでした。");
        Prompt("終り");
        return;
    }
    std::string row, error;
    bool ok = false;
    // The reader lives only inside this if statement, so it is released before the book is removed
    // below.
    if (const std::unique_ptr<TSheetReader> sheet = OpenXlsSheet(book, "東証1部", &error))
        ok = BumonbetuRow(*sheet, getDate, row);
    std::error_code ec;
    // The book is only a working copy and goes whether or not its row could be read.
    std::filesystem::remove(SysPath(book), ec);
    if (ok) {
        InsertTextDataRow(Settings.TextDir.Str(), "投資家別.csv", row);
        Prompt("投資家別.csvへ追加");
    } else {
        Prompt("Error");
    }
    Prompt("終り");
}

void JpxIndexClick() {
    const std::string path = KabukaDataView.JpxIndexGetDate;
    if (!IsFile(path)) {
        ShowMessage("指定のファイルがありません。");
        return;
    }
    if (!AskOkCancel("指定のファイルからJPX日経インデックス400銘柄を取得します。\r\nいいですか？")) return;
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines)) {
        ShowMessage("JPX日経400の取得にエラーがありました。");
    } else if (!lines.empty()) {
        // Old marks are cleared only once the file has been read and has lines, so an empty or
        // unreadable file leaves them standing.
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) MeigaraInfo->Rec[i].Jpx400 = 0;
        // The code index is built once, ahead of the loop, and serves every line.
        const TMeigaraCodeIndex codes;
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            int32_t index = 0;
            // A line counts by its first four characters. Shorter lines, unknown codes and entries
            // outside the list are skipped; a code listed twice just sets the same mark again.
            if (line->size() >= 4 && codes.Find(std::string_view(*line).substr(0, 4), index) && index >= 1 &&
                index <= MaxMeigaraCount)
                MeigaraInfo->Rec[index].Jpx400 = 1;
        }
    }
    ShowMessage("JPX日経400の取得を終了しました。");
}

bool Label84Click() {
    // Fills the path that JpxIndexClick reads, so it comes before that button.
    return ChooseToolFile("JPX日経インデックス400銘柄ファイル (*.txt)", KabukaDataView.JpxIndexGetDate);
}

void CheckJojoHaisiClick(const std::string& sender) {
    // sender selects the check and must match one of these names exactly; any other text only
    // beeps.
    if (sender == "CheckMeigaraName")
        CheckNamesAndSectors();
    else if (sender == "CheckNikkei225list")
        CheckNikkei225();
    else if (sender == "CheckJojoHaisi")
        CheckDelisted();
    else if (sender == "CheckGyoshubetuData")
        BuildSectorSeries();
    else
        MessageHandler().Beep();
}

void GetFromYahooAtEachPageClick() {
    DownloadYahooDetailPrices(kAllIssues, KabukaDataView.SaveFolderYahoo, kYahooLayout);
}

}  // namespace KabukaDataTools
