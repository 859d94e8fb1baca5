/*
 * Rebuilds the ETF, REIT, Nikkei and margin list files from fetched pages, a saved page and a
 * downloaded workbook, and starts the corporate-action checks. Page readers walk the text forward
 * with Cut, which consumes what it matches, so the calls must follow the order of the cells in the
 * markup. Rows collect as comma-joined lines in memory and go to disk through SaveList once
 * reading is over. The Nikkei and margin tools also set marks in MeigaraInfo, which shares its
 * index with MeigaraList, and the margin tool borrows the global KigyoRec buffer to change trading
 * units.
 */
#include "download/maker_list_tools.h"

#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/text_lines.h"
#include "download/acquisition_sites.h"
#include "download/corporate_actions.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/file_chooser.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/xls_sheet.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QDateTime>
#include <QFileInfo>

#include <filesystem>
#include <limits>

namespace {

constexpr TColor kBlack = 0x000000;
// Upper bounds for the page and row loops. The loops also end earlier, at a missing marker or at a
// cell that holds no table code.
constexpr int32_t kMaxEtfPages = 9;
constexpr int32_t kMaxRowsPerPage = 300;
constexpr int32_t kMaxTableRows = 4000;
constexpr int32_t kReitSector = 37;

constexpr char kEtfHeader[] = "Code,市場,取引単位,連動対象,運用会社,報酬,銘柄名";
constexpr char kReitHeader[] = "Code,REIT,Adrs,銘柄名,株価,予想利回,決算期,運用資産";
constexpr char kNikkeiHeader[] = "Code,225/300,銘柄名";
constexpr char kMarginBookPath[] = "/rules/shinyo/meigara/b7gje60000006019-att/b7gje60000006031.xls";

void Prompt(const std::string& text) { ShowRunStatus(kBlack, text); }
void ConnectLine(const std::string& text) { ShowConnectStatus(kBlack, text); }

// The value between two markers after the current place; false (text unchanged) when the
// start marker is missing.
bool Cut(const char* start, const char* end, std::string& text, std::string& value) {
    // The text shrinks past each value found, so one call's end is the next call's start. Swapping
    // two calls would make the later one search beyond its cell.
    return CutBetweenMarkers("", start, value, end, text);
}
// Skips one cell from its start marker to "</td>".
bool SkipCell(const char* start, std::string& text) {
    std::string ignored;
    return Cut(start, "</td>", text, ignored);
}

// Codes of the tables: four digits 1001..9998; anything else ends a table.
bool IsTableCode(const std::string& code) {
    if (code.size() != 4) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    // The digits are checked first, so the conversion only sees four plain digits. Both ends are
    // exclusive of the round numbers: "1000" and "9999" are refused.
    const int32_t n = TextToInt(code);
    return n >= 1001 && n <= 9998;
}

// Index of a listed issue with the code, or 0.
int32_t ListedIndex(const std::string& code) {
    // Slots of the issue list start at 1, which leaves 0 free to mean "not listed". Callers must
    // test for 0 before they index MeigaraList or MeigaraInfo with the result.
    int32_t index = 0;
    if (!IsTableCode(code) || !MeigaraCodeToIndex(code, index)) return 0;
    return index >= 1 && index <= MaxMeigaraCount ? index : 0;
}

// Puts "," between fields and keeps empty ones, so the columns stay in place: {"1301", "ETF", ""}
// gives "1301,ETF,". Nothing is escaped here; text from outside has to pass through ListFieldText
// first.
std::string Join(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        // The first field is recognised by its address, not its value. This needs the loop to run
        // by reference, and it still works when the first field is empty or equals a later one.
        if (&field != fields.begin()) line += ',';
        line += field;
    }
    return line;
}

// Writes the lines whole; false when the file could not be replaced.
bool SaveList(const std::string& path, const std::vector<std::string>& lines) {
    return WriteFileAtomically(SysPath(path), JoinTextLines(lines));
}

std::string DataFile(const char* name) { return JoinPath(Settings.DataDir.View(), name); }

// The page at the address a setting holds (scheme, host and path); empty when the setting
// is no usable address or the request failed.
std::string FetchSettingPage(const char* key, bool fromUtf8) {
    // The setting already holds the whole address, so no path is added.
    const std::string url = SiteUrl(SiteSetting(key), "");
    std::string page;
    if (url.empty()) return page;
    // A failed request yields an empty page, whatever the call left in it. The callers'
    // CutAfterMarker then finds nothing and they return without a check of their own.
    if (!(fromUtf8 ? HttpGetUtf8Text(url, page) : HttpGetText(url, page))) page.clear();
    return page;
}

// ---- ETF list ---------------------------------------------------------------------

constexpr char kEtfTableMarker[] =
    "<th width=\"9%\" nowrap>信託報酬等（税抜）<span class=\"yjXS\">※</span></th>";

// Reads the rows of one page into lines; false when the page ends the run.
bool ReadEtfPage(int32_t pageNo, std::vector<std::string>& lines) {
    std::string page;
    const std::string url = SiteUrl(Settings.YahooSiteAds.View(), "/etf/list/?p=" + std::to_string(pageNo));
    if (url.empty() || !HttpGetUtf8Text(url, page) || page.empty()) return false;
    // Moves past the last heading of the table, so that the row markers below cannot match earlier
    // parts of the page. A page without this heading ends the run over the pages.
    if (!CutAfterMarker(kEtfTableMarker, page)) return false;
    ConnectLine("ETF銘柄リスト(ETF.lst)の更新");
    for (int32_t row = 1; row <= kMaxRowsPerPage; ++row) {
        std::string code, market, name, index, unit, company, fee;
        if (!Cut("<strong>", "</strong></a></td>", page, code)) break;
        code = ListFieldText(code);
        // The first strong cell that holds no code marks the end of the table; the page still
        // counts as read.
        if (!IsTableCode(code)) break;
        Prompt(std::to_string(pageNo) + "ページ " + std::to_string(row) + "行");
        if (!Cut("<td nowrap class=\"center\">", "</td><td class=\"left\"><strong class=", page, market)) break;
        // From here on a missing cell does not end the row: its field stays empty and the text
        // stays where it was. Only a missing name drops the row, below.
        Cut("\">", "</strong></td>", page, name);
        Cut("<td class=\"left\">", "</td>", page, index);
        // These four cells are not kept, but they must be consumed. The unit cell after them
        // starts with the same "<td nowrap>" and would otherwise be taken from the first of them.
        for (const char* cell : {"<td nowrap>", "<td nowrap><strong>", "<td nowrap>", "<td nowrap>"})
            SkipCell(cell, page);
        Cut("<td nowrap>", "</td>", page, unit);
        Cut("<td nowrap class=\"left\">", "</td>", page, company);
        Cut("<td nowrap class=\"left\">", "</td>", page, fee);
        name = ListFieldText(name);
        if (name.empty()) continue;
        lines.push_back(Join({code, "ETF", ListFieldText(market), ListFieldText(unit), ListFieldText(index),
                              ListFieldText(company), ListFieldText(fee), name}));
    }
    return true;
}

// ---- REIT list --------------------------------------------------------------------

bool FileDatedToday(const std::string& path) {
    // Compares the local date of the last change as text, so this format must stay equal to the
    // one TodayYYYYMMDD returns. A file without a valid time gives an empty text and counts as not
    // from today.
    const QFileInfo info(QString::fromStdString(SysPath(path).string()));
    return FromQt(info.lastModified().date().toString(QStringLiteral("yyyy/MM/dd"))) == TodayYYYYMMDD();
}

// Reads rows from the current place, which Button4Click has set behind the last table heading.
// Only issues found in the loaded issue list under sector 37 are kept.
void ReadReitRows(std::string& text, std::vector<std::string>& lines) {
    for (int32_t row = 0; row < kMaxTableRows; ++row) {
        std::string code, address, name, price, yield, period, assets;
        if (!Cut("<td align=\"center\">", "</td>", text, code)) break;
        code = ListFieldText(code);
        if (!IsTableCode(code)) break;
        Cut("<td><a href=\"", "\"", text, address);
        // The address was cut up to its closing quote, so the next ">" ends the link's opening tag
        // and the name follows it.
        Cut(">", "</a></td>", text, name);
        Cut("<td style=\"font-weight:bold\" align=\"right\">", "</td>", text, price);
        // The end marker includes the percent sign, so a cell "4.5%" is stored as "4.5".
        Cut("font-weight:bold\" align=\"right\">", "%</td>", text, yield);
        Cut("<td align=\"center\">", "</td>", text, period);
        Cut("<td>", "</td></tr>", text, assets);
        name = ListFieldText(name);
        const int32_t index = ListedIndex(code);
        // The test for 0 must stay ahead of the sector test, which uses the index. By now all
        // cells of the row are consumed, so skipping it leaves the text at the next row.
        if (name.empty() || index == 0 || MeigaraList->Rec[index].GyoshuCode != kReitSector) continue;
        lines.push_back(Join({code, "REIT", ListFieldText(address), name, ListFieldText(price),
                              ListFieldText(yield), ListFieldText(period), ListFieldText(assets)}));
    }
}

// ---- Nikkei 225 / 300 list ---------------------------------------------------------

constexpr char kFont[] = "<font size=\"+1\" color=\"#000000\">";
// Begins with the whole of kFont, so a bold cell also matches the plain marker; ReadNikkei225Page
// relies on trying both.
constexpr char kFontBold[] = "<font size=\"+1\" color=\"#000000\"><b>";
constexpr char kFontEnd[] = "</font></td>";

// Adds a line "code,1," for each member. It has to run before ReadNikkei300Page, which looks up
// these lines to tell members of both indexes.
void ReadNikkei225Page(std::vector<std::string>& lines) {
    std::string page = FetchSettingPage(kNikkei225PageKey, false);
    if (!CutAfterMarker("日経平均 日経平均225採用銘柄一覧", page)) return;
    ConnectLine("日経225銘柄リストの確認");
    for (int32_t row = 0; row < kMaxTableRows; ++row) {
        // For a bold cell the plain marker matches too, but the value then starts with "<b>" and
        // is no code. The saved text lets the same cell be read again with the longer marker;
        // without it that cell would already be consumed.
        const std::string before = page;
        std::string code;
        const bool cut = Cut(kFont, kFontEnd, page, code);
        code = std::string(TrimBlanks(code));
        if (!cut || !IsTableCode(code)) {
            page = before;
            if (!Cut(kFontBold, kFontEnd, page, code)) break;
            code = std::string(TrimBlanks(code));
            if (!IsTableCode(code)) break;
        }
        lines.push_back(code + ",1,");
    }
}

// Merges the second index into the lines of the first. A code already there becomes kind 3 and a
// new one is added with kind 2: after "7203,1," the code 7203 gives "7203,3,", while a code not
// yet in the list gives "code,2,".
void ReadNikkei300Page(std::vector<std::string>& lines) {
    std::string page = FetchSettingPage(kNikkei300PageKey, true);
    if (!CutAfterMarker("日経300採用上場銘柄一覧", page)) return;
    ConnectLine("日経300銘柄リストの確認");
    for (int32_t row = 0; row < kMaxTableRows; ++row) {
        std::string code;
        if (!Cut("height=\"40\" width=\"45\">",
                 "</td><td class=\"hpb-cnt-tb-cell1\" height=\"40\" width=\"50\">", page, code))
            break;
        code = std::string(TrimBlanks(code));
        if (!IsTableCode(code)) break;
        int32_t line = 0;
        if (FindListCode(code, line, lines)) {
            std::string name;
            // The search starts just behind the first comma, so it finds the one after the kind.
            // In "7203,1," it starts at position 5 and finds position 6, and the name is the rest
            // from position 7, here empty.
            const std::size_t second = lines[line].find(',', code.size() + 1);
            if (second != std::string::npos) name = lines[line].substr(second + 1);
            lines[line] = code + ",3," + name;
        } else {
            lines.push_back(code + ",2,");
        }
    }
}

// Every listed issue's membership cleared, then set from the lines after the first.
void ApplyNikkeiKinds(const std::vector<std::string>& lines) {
    // Clearing comes first so that an issue which has left an index loses its mark; the lines only
    // name current members.
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code != 0) MeigaraInfo->Rec[i].NikkeiKind = 0;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::size_t comma = lines[n].find(',');
        if (comma == std::string::npos) continue;
        const int32_t index = ListedIndex(lines[n].substr(0, comma));
        if (index == 0) continue;
        // Only the one character after the comma is the kind: "7203,3,name" gives 3. Values
        // outside 0 to 3 leave the cleared mark.
        const int32_t kind = TextToInt(lines[n].substr(comma + 1, 1));
        if (kind >= 0 && kind <= 3) MeigaraInfo->Rec[index].NikkeiKind = static_cast<int8_t>(kind);
    }
}

// ---- Margin-issue list -------------------------------------------------------------

struct TMarginKindName {
    const char* BookKind;  // column 5 of the workbook
    const char* ListKind;  // the list file's kind field
    int16_t Kind;          // TaishakuKind
};
// The book's wording must match exactly, since ReadMarginBook skips rows with any other kind.
// Kinds 1 and 3 are also passed as plain numbers to ReadOsakaTable, so a change here has to be
// made there too.
const TMarginKindName kMarginKinds[] = {
    {"制度信用銘柄", "制度信用", 1},
    {"非制度信用銘柄", "非制度信用", 2},
    {"貸借銘柄", "貸借", 3},
};

// One pending change for a listed issue. Changes are collected while the workbook is read and
// applied only after the whole book has passed, so a bad unit halfway through leaves the issue
// data as it was.
struct TUnitChange {
    int32_t Index;
    int16_t Kind;
    int16_t Unit;
};

// The workbook's rows into lines and changes; false (with the message) when a trading
// unit does not fit the company record.
bool ReadMarginBook(const TSheetReader& sheet, std::vector<std::string>& lines,
                    std::vector<TUnitChange>& changes, std::string& error) {
    // Row 1 is skipped, and the first row with an empty code cell ends the table even if more rows
    // follow.
    for (int row = 2; row <= sheet.RowCount() && !sheet.Cell(row, 1).IsEmpty(); ++row) {
        const std::string code = ListFieldText(sheet.CellText(row, 1));
        // ListFieldText also removes a thousands separator here, so "1,000" becomes "1000" before
        // it is converted.
        const std::string unit = ListFieldText(sheet.CellText(row, 4));
        const std::string kind = ListFieldText(sheet.CellText(row, 5));
        Prompt(code + " " + unit + " " + kind);
        const TMarginKindName* known = nullptr;
        for (const TMarginKindName& k : kMarginKinds)
            if (kind == k.BookKind) known = &k;
        if (known == nullptr) continue;
        lines.push_back(Join({code, "東証", unit, known->ListKind, ListFieldText(sheet.CellText(row, 2))}));
        // The line above is kept for codes outside the issue list as well; only the marks and
        // units need a listed issue.
        const int32_t index = ListedIndex(code);
        if (index == 0) continue;
        const double value = TextToFloat(unit);
        // The record's unit is a 16-bit number, so a value such as 50000 stops the whole run
        // instead of being cut down by the cast. Written as a negated range, the test also refuses
        // a NaN.
        if (!(value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max())) {
            error = "取引単位が範囲外です。(" + code + " " + unit + ")";
            return false;
        }
        changes.push_back({index, known->Kind, static_cast<int16_t>(value)});
    }
    return true;
}

// Sets the margin mark for every change, but the unit only where a company record exists and can
// be read. Each record goes through the shared KigyoRec buffer: it must be read, changed and
// written before the next one is loaded.
void ApplyUnitChanges(const std::vector<TUnitChange>& changes) {
    bool written = false;
    for (const TUnitChange& c : changes) {
        MeigaraInfo->Rec[c.Index].TaishakuKind = c.Kind;
        // Issues without a company record keep none: a new record is the company tools' job.
        if (MeigaraInfo->Rec[c.Index].KigyoRecNo <= 0 || !ReadKigyoRecords(c.Index, 0)) continue;
        KigyoRec.TorihikiTani = c.Unit;
        // The write stands first in the "or" on purpose. With the operands swapped, the first
        // success would short-circuit the later writes and their units would be lost.
        written = WriteKigyoData(c.Index) || written;
    }
    // The record buffer holds the shown issue's record again.
    if (written) ReadKigyoData(MainState.MeigaraIndex, 1);
}

// One table of the second exchange: lines "code,大証,0,<kind>,name", and the kind set on
// the listed issues.
void ReadOsakaTable(const char* path, const char* marker, const char* prompt, const char* listKind,
                    int16_t kind, std::vector<std::string>& lines) {
    const std::string url = SiteUrl(SiteSetting(kOsakaExchangeKey), path);
    std::string page;
    if (url.empty() || !HttpGetUtf8Text(url, page) || !CutAfterMarker(marker, page)) return;
    ConnectLine("大証");
    Prompt(prompt);
    for (int32_t row = 0; row < kMaxTableRows; ++row) {
        std::string code, name;
        // The row's first cell is consumed unread, because it has the same "<td>" marker as the
        // code cell after it.
        if (!SkipCell("<td>", page) || !Cut("<td>", "</td>", page, code) ||
            !Cut("<td class=\"td_brand\">", "</td>", page, name))
            break;
        SkipCell("<td class=\"last\">", page);
        code = ListFieldText(code);
        // The link text contains the row's own code, so this list is built anew per row and only
        // after the code has been cleaned.
        for (const std::string& noise :
             {"<a href=\"/listed_company_info/description/company_outline?security_code=" + code + "\">",
              std::string("</a>"), std::string("（株）")}) {
            // Searches again after each removal until nothing is left, so repeated occurrences go
            // too.
            for (std::size_t p; (p = FindMarker(name, noise)) != std::string::npos;) name.erase(p, noise.size());
        }
        name = ListFieldText(name);
        if (!IsTableCode(code) || name.empty()) break;
        lines.push_back(Join({code, "大証", "0", listKind, name}));
        // Runs after the workbook's changes and therefore overrides their mark for the same issue.
        if (const int32_t index = ListedIndex(code)) MeigaraInfo->Rec[index].TaishakuKind = kind;
    }
}

// ---- Corporate-action checks --------------------------------------------------------

struct TCheckTexts {
    const char* AskAll;
    const char* AskDate;
    const char* BadDate;
};

// Shared course of the dated check buttons. An empty date offers the check of all issues;
// otherwise the date must have eight characters, as in "20120925", or only the message appears.
// The window is closed on every path, also after a refused question.
void RunDatedCheck(int32_t kind, const std::string& date, const TCheckTexts& texts) {
    if (date.empty()) {
        if (AskOkCancel(texts.AskAll)) CheckCorporateActions(kind, std::string(), true);
    } else if (AskOkCancel(texts.AskDate)) {
        if (date.size() == 8)
            CheckCorporateActions(kind, date, false);
        else
            ShowMessage(texts.BadDate);
    }
    KabukaDataServices().PostCloseWindow();
}

}  // namespace

std::string ToolDownloadFolder() {
    const std::string folder = SiteSetting(kToolDownloadFolderKey);
    return folder.empty() ? Settings.ChokanDir.Str() : folder;
}

bool ChooseToolFile(const std::string& filter, std::string& target) {
    TFileRequest request;
    request.Folder = ToQt(ToolDownloadFolder());
    request.Filter = ToQt(filter);
    const std::string path = ChooseFile(request);
    if (path.empty()) return false;
    target = path;
    return true;
}

std::string ListFieldText(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    // Steps through Shift_JIS text character by character. A lead byte is copied together with its
    // trail byte, and the extra i++ moves past the pair. A lead byte at the very end has no
    // partner and is kept as a single byte.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            clean.append(text, i++, 2);  // a trail byte is never one of the separators
        } else if (c != ',' && c != '\r' && c != '\n') {
            clean += c;
        }
    }
    return std::string(TrimBlanks(clean));
}

bool FindListCode(const std::string& code, int32_t& lineIndex, const std::vector<std::string>& lines) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // A line without a comma is compared whole, since find then returns npos and substr takes
        // everything. The comparison is exact, so a heading line starting with "Code" never
        // matches a table code.
        if (lines[n].substr(0, lines[n].find(',')) == code) {
            lineIndex = static_cast<int32_t>(n);
            return true;
        }
    }
    return false;
}

namespace KabukaDataTools {

// Reads the list pages in order from 1 and stops at the first one that cannot be fetched or has no
// table.
void ETFJohouCheckBtnClick() {
    if (!AskOkCancel("YahooからETF銘柄情報を取得し、ETF.lstを更新します。\r\nいいですか？")) return;
    std::vector<std::string> lines{kEtfHeader};
    for (int32_t p = 1; p <= kMaxEtfPages; ++p)
        if (!ReadEtfPage(p, lines)) break;
    // With no row read the old list stays: a list of the header alone helps no one.
    if (lines.size() > 1 && !SaveList(JoinPath(ProgramFolder(), "ETF.lst"), lines))
        ShowMessage("ETF.lstを保存出来ませんでした。");
    Prompt("終り");
}

void Button4Click() {
    const std::string path = KabukaDataView.ReitMeigaraFile;
    if (path.empty() || !std::filesystem::is_regular_file(SysPath(path))) {
        ShowMessage("指定のファイルがありません。");
        return;
    }
    // The question doubles as a warning: a file not changed today gets the text about its date
    // instead of the usual one.
    if (!AskOkCancel(FileDatedToday(path) ? "指定のファイルから、REIT.lstを更新します。\r\nいいですか？"
                                          : "ファイルの日付が今日ではありません。\r\n実行しますか？"))
        return;
    std::string text;
    if (!ReadWholeFile(SysPath(path), text)) {
        ShowMessage("指定のファイルが読めません。");
        return;
    }
    // The first marker identifies the page by the folder name a browser gives its saved images,
    // the second moves behind the last heading cell. If either is missing, the tool ends without a
    // message and REIT.lst stays untouched.
    if (!CutAfterMarker("src=\"./J-REIT一覧 - JAPAN-REIT_files", text) ||
        !CutAfterMarker("<th class=\"header\">運用資産<br>", text))
        return;
    std::vector<std::string> lines{kReitHeader};
    ReadReitRows(text, lines);
    if (lines.size() > 1 && !SaveList(JoinPath(ProgramFolder(), "REIT.lst"), lines))
        ShowMessage("REIT.lstを保存出来ませんでした。");
    Prompt("終り");
}

bool Button5Click() { return ChooseToolFile("REIT銘柄ファイル (*.htm)", KabukaDataView.ReitMeigaraFile); }

std::string ReitURLText() {
    const std::string url = SiteUrl(SiteSetting(kReitListPageKey), "");
    return IsWebAddress(url) ? url : std::string();
}

void ReitURLClick() {
    const std::string url = ReitURLText();
    if (!url.empty()) OpenWebAddress(url);
}

void nikkei225meigaraClick() {
    if (!AskOkCancel("日経225､300銘柄情報を取得し、nikkei.lstを更新します。\r\nいいですか？")) return;
    std::vector<std::string> lines{kNikkeiHeader};
    ReadNikkei225Page(lines);
    ReadNikkei300Page(lines);
    // The marks are set from the merged lines whether or not the list file is wanted;
    // SaveNikkei225List decides only about the file.
    ApplyNikkeiKinds(lines);
    if (KabukaDataView.SaveNikkei225List && lines.size() > 1 && !SaveList(DataFile("日経225.lst"), lines))
        ShowMessage("日経225.lstを保存出来ませんでした。");
    Prompt("日経225.lstのＤＬ終了。");
    SaveMeigaraList(false);
}

// Downloads the exchange's workbook, reads it, deletes it, and then adds the second exchange's two
// tables. Any error from the workbook ends the run before a mark, a unit or the list file is
// changed.
void SinyoTaishakuClick() {
    const std::string book = DataFile("信用貸借.xls");
    const std::string url = SiteUrl(ReadAcquisitionSites().ExchangeSite, kMarginBookPath);
    if (url.empty() || !HttpGetFile(url, book)) {
        Prompt("信用貸借.xlsをDL出来ませんでした。");
        return;
    }
    std::vector<std::string> lines;
    std::vector<TUnitChange> changes;
    std::string error;
    {
        // The inner block ends the reader's life before the file is removed below; Windows refuses
        // to delete a file that is still held open.
        const std::unique_ptr<TSheetReader> sheet = OpenXlsSheet(book, "一覧", &error);
        if (sheet) {
            ConnectLine("東証、信用銘柄");
            if (ReadMarginBook(*sheet, lines, changes, error)) error.clear();
        } else {
            error = "信用貸借.xlsを読めません。(" + error + ")";
        }
    }
    std::error_code ec;
    // The workbook is only a temporary copy and goes away after success and failure alike. With
    // the error code given, a failed removal does not throw and is ignored.
    std::filesystem::remove(SysPath(book), ec);
    if (!error.empty()) {
        ShowMessage(error);
        return;
    }
    ApplyUnitChanges(changes);
    ReadOsakaTable("/market/trading_data/margin_trading_margin_stocks",
                   "「制度信用銘柄及び貸借銘柄の選定に関する規則」に基づき選定された制度信用銘柄の選定履歴です。",
                   "制度信用銘柄", "制度信用", 1, lines);
    // Read second on purpose of the marks: an issue found in both tables ends with kind 3, since
    // the later call overwrites the 1 of the earlier one.
    ReadOsakaTable("/market/trading_data/margin_trading_debt_credit",
                   "「制度信用銘柄及び貸借銘柄の選定に関する規則」に基づき選定された貸借銘柄の選定履歴です。",
                   "貸借銘柄", "貸借", 3, lines);
    // This list has no heading line, so one line is already content, unlike the other lists, which
    // need more than one.
    if (KabukaDataView.SaveSinyoList && !lines.empty() && !SaveList(DataFile("信用銘柄.lst"), lines))
        ShowMessage("信用銘柄.lstを保存出来ませんでした。");
    ConnectLine(std::string());
    Prompt("終り");
}

void Button6Click() {
    RunDatedCheck(6, KabukaDataView.IPOYYMMDD,
                  {"ダウンロード\\tempの日経IPOファイルから株式IPOの全銘柄をチェックします。\r\nいいですか？",
                   "指定日のIPO銘柄をチェックします。\r\nいいですか？",
                   "IPOの年月日指定が不正です(ex. 20120925)。"});
}

void Button7Click() {
    if (!KabukaDataView.IPOYYMMDD.empty() || AskOkCancel("ETF_IPOの全銘柄をチェックします。\r\nいいですか？"))
        CheckCorporateActions(7, std::string(), true);
    KabukaDataServices().PostCloseWindow();
}

void CheckKabusikiBunkatuClick() {
    RunDatedCheck(2, KabukaDataView.bunkatuYYMMDD,
                  {"株式分割全ページ銘柄をチェックします。\r\nいいですか？",
                   "指定日の株式分割銘柄をチェックします。\r\nいいですか？",
                   "株式分割の年月日指定が不正です(ex. 20120925)。"});
}

void CheckKabusikiHeigoClick() {
    RunDatedCheck(1, KabukaDataView.HeigoYYMMDD,
                  {"株式併合全ページの銘柄をチェックします。\r\nいいですか？",
                   "指定日の株式併合銘柄をチェックします。\r\nいいですか？",
                   "株式併合の年月日指定が不正です(ex. 20120925)。"});
}

}  // namespace KabukaDataTools
