/*
 * Turns the tables of corporate-action pages into rights records and new-listing lines. Each check
 * gets its page, skips to the table header, cuts the cells in page order and drops rows whose
 * code, date or ratio cannot be used. Splits and consolidations go through StoreRecord and are
 * saved together at the end; listings gather in KabukaDataState.NewListingList, which
 * AddNewListings writes to files and hands to the registered adder. The adder must be set before a
 * listing check for that last step to run. CheckCorporateActions picks the checks by kind and
 * absorbs their exceptions.
 */
#include "download/corporate_actions.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_code_conversion.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/issue_lookup.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "download/acquisition_sites.h"
#include "download/kabuka_data_state.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// Caps every page loop, so a page whose text stops shrinking still ends.
constexpr int32_t kMaxRows = 500;
constexpr std::size_t kMaxNameBytes = 60;  // the master list's formal name

// The alignment class is part of each marker, so a table's columns are recognised by their
// sequence of alignments; a changed class on the page ends the reading.
const char* const kCenter = "<td class=\"al-c\">";
const char* const kLeft = "<td class=\"al-l\">";
const char* const kRight = "<td class=\"al-r\">";

// A local static is built on first use, so the adder can be registered from another file's static
// initialiser regardless of order.
TNewListingAdder& Adder() {
    static TNewListingAdder adder;
    return adder;
}

void SetPrompt(const std::string& text) { ShowRunStatus(0, text); }

// The first bytes of text up to limit, never half of a double-byte character.
std::string CutBytes(const std::string& text, std::size_t limit) {
    // With limit 10, nine single-byte characters followed by a double-byte one stop at 9, since 9
    // + 2 passes the limit. A lone lead byte at the end of text is dropped by the second test.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + width > limit || i + width > text.size()) break;
        i += width;
    }
    return text.substr(0, i);
}

// A page's name as the lists may hold it: no field or record separators, no line breaks,
// at most the master list's length.
std::string CleanName(const std::string& text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte takes the next byte along untested, so the pair stays whole and the scan
        // stays on character boundaries. A lone lead byte at the end goes through the branch below
        // and is then removed by CutBytes.
        if (IsSjisLeadByte(c) && i + 1 < text.size()) {
            name.append(text, i, 2);
            ++i;
        } else if (c >= 0x20 && c != ',' && c != ':') {
            name += static_cast<char>(c);
        }
    }
    return CutBytes(std::string(TrimBlanks(name)), kMaxNameBytes);
}

// Four digits 1000..9999, and the index when it is listed.
bool IsStockCode(const std::string& code) {
    // Also used by CheckHeigoPage as a test for a four-digit year, which "2024" passes and an
    // empty or short cell does not.
    if (code.size() != 4) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    return code[0] != '0';
}
bool ListedIndex(const std::string& code, int32_t& index) {
    // Set first because a malformed code skips the lookup; index is then 0, which counts as not
    // listed.
    index = 0;
    return IsStockCode(code) && MeigaraCodeToIndex(code, index) && index > 0;
}

// The short name of a listed issue, or the first 10 bytes of its formal name.
std::string ListName(int32_t index) {
    // The record is read without a range check, so index must come from a ListedIndex call that
    // returned true.
    const std::string name(TrimBlanks(MeigaraList->Rec[index].Name.View()));
    return !name.empty() ? name : CutBytes(MeigaraList->Rec[index].FormalName.Str(), 10);
}

// The padding makes row dates comparable as plain text: month 4 and day 1 join as "0401".
std::string TwoDigits(int32_t n) { return ZeroPadNumber(2, static_cast<float>(n)); }

std::string BrokerUrl(const char* path) { return SiteUrl(ReadAcquisitionSites().BrokerSite, path); }

// The fetch result is not passed on: callers see an empty or unusable page as one without the
// table header they look for.
std::string FetchHttpsPage(const std::string& url) {
    std::string page;
    if (IsHttpsAddress(url)) HttpsGetText(url, page);
    return page;
}

// Cuts the cells of one table row, each from its start marker to "</td>"; false when a
// start marker is missing.
bool CutCells(const std::vector<const char*>& markers, std::string& text,
              std::vector<std::string>& cells) {
    // One element more than there are markers, so cells[1] is the first column and cells[0] stays
    // empty.
    cells.assign(markers.size() + 1, std::string());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // A missing marker means the rows are used up. The cells cut so far remain in the vector,
        // so callers must stop on false and not read them.
        if (FindMarker(text, markers[i]) == std::string::npos) return false;
        CutField(markers[i], "</td>", text, cells[i + 1]);
        cells[i + 1] = TrimCellText(cells[i + 1]);
    }
    return true;
}

// An empty date lets every row through; otherwise the texts must be equal, so date has to be in
// the eight-digit form of rowDate.
bool PassesDateFilter(const std::string& rowDate, const std::string& date, bool force) {
    return date.empty() || force || rowDate == date;
}

// Stores one record and writes its result line; true when stored.
bool StoreRecord(const std::string& code, int32_t index, const std::string& date, float kind,
                 float rate, int32_t& count, int32_t rowsRead) {
    // A result of 0 means nothing was stored, and the row is then neither counted nor listed. The
    // value 1 differs from the others just by a blank before the date in the result line.
    const int32_t how = StoreKenriRecord(code, date, kind, rate);
    if (how == 0) return false;
    ++count;
    const std::string name = ListName(index);
    const std::string tail = date + " : " + NumToText(kind) + ":" + NumToText(rate);
    KabukaDataState.ResultList.Add(code + " " + name + (how == 1 ? " " : "") + tail);
    SetPrompt(code + " " + name + "  " + std::to_string(count) + "/" + std::to_string(rowsRead));
    return true;
}

// "a:b" as two numbers; false without the colon.
bool Ratio(const std::string& text, float& a, float& b) {
    // Without a colon a and b are left untouched, which is why callers start them at 0 and skip
    // the row on false.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    a = TextToFloat(std::string(TrimBlanks(text.substr(0, colon))));
    b = TextToFloat(std::string(TrimBlanks(text.substr(colon + 1))));
    return true;
}

// Splits date text at "/" into its numbers.
std::vector<int32_t> SlashParts(const std::string& text) {
    // "3/28" gives {3, 28}. Text without a slash still gives one part, so callers tell the date
    // forms apart by the number of parts.
    std::vector<int32_t> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        // For the last part slash is npos and the length becomes huge, which substr cuts to the
        // rest of the text.
        parts.push_back(TextToInt(std::string(TrimBlanks(text.substr(start, slash - start)))));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

std::string CurrentYear() { return TodayYYYYMMDD().substr(0, 4); }
// Picks the digits by position, skipping the separators at 4 and 7.
std::string TodayDigits() {
    const std::string t = TodayYYYYMMDD();
    return t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2);
}

// Rule of the new-listing checks: rows of the set date, of today, or all with force;
// past rows never, future rows only when the code is not listed yet.
bool TakesListing(const std::string& rowDate, const std::string& code, bool force) {
    // With today 20240401, a row of 20240401 is taken even for a listed code, while one of
    // 20240410 needs the set date or force and a code not yet listed. IPOYYMMDD is compared with
    // rowDate as text, so it must hold eight digits.
    const std::string today = TodayDigits();
    if (!(rowDate == KabukaDataView.IPOYYMMDD || rowDate == today || force)) return false;
    const int cmp = CompareDateStr(rowDate, today);
    if (cmp == -99 || cmp < 0) return false;
    int32_t index = 0;
    return !(cmp > 0 && ListedIndex(code, index));
}

// The tests run in order of precedence: a place that names both 大証１部 and 名証１部 gives 1. Tests with
// has accept the name anywhere in the text, those with == need the whole text to match. An unknown
// place gives 0, the same as 東証１部.
int32_t MarketOfPlace(const std::string& place) {
    const auto has = [&place](const char* text) { return FindMarker(place, text) != std::string::npos; };
    if (has("東証１部")) return 0;
    if (has("大証１部")) return 1;
    if (place == "名証1部" || place == "名証１部") return 2;
    if (has("ジャスダック")) return 3;
    if (has("東証マザーズ")) return 4;
    if (place == "名証2部" || place == "名証２部") return 8;
    if (has("東証２部")) return 6;
    if (place == "福岡" || place == "札証アンビシャス") return 11;
    return 0;
}

// Code 1234, date 20240401, market 4 and name ABC give "1234,20240401,1,4,100,ABC,ABC". Fields are
// not quoted, so name must have gone through CleanName, which removes commas.
void AddListingLine(const std::string& code, const std::string& date, int32_t market,
                    const std::string& name) {
    KabukaDataState.NewListingList.Add(code + "," + date + ",1," + std::to_string(market) + ",100," +
                                       CutBytes(name, 10) + "," + name);
}

// The new listings into "QpacError.lst" and "AutoErr.lst" of the data folder and, through
// the registered adder, into the issue list and the last QPAC file.
void AddNewListings() {
    TKabukaDataState& st = KabukaDataState;
    // Without new lines the two files keep what an earlier check wrote.
    if (st.NewListingList.Empty()) return;
    const std::string text = JoinTextLines(st.NewListingList.Lines);
    const std::string folder = Settings.DataDir.Str();
    const std::string listFile = JoinPath(folder, "QpacError.lst");
    // Both files must be written before the adder runs, as it is given the path of the first. If
    // the second write fails, the first file already has the new text.
    if (!WriteFileAtomically(SysPath(JoinPath(folder, "QpacError.lst")), text) ||
        !WriteFileAtomically(SysPath(JoinPath(folder, "AutoErr.lst")), text)) {
        ShowMsgBox("新規銘柄を追加出来ませんでした（Err1）。", "", 2);
        return;
    }
    if (Adder())
        Adder()(listFile, st.NewListingList.Count(), st.NewListingNumP, st.NewListingNumQ,
                st.NewListingNumW);
}

// The start of the two new-listing checks.
TKabukaDataState& StartListingCheck() {
    // NewListingList is not cleared here; each check does that once its page has proved to hold
    // the table, so a failed check leaves the earlier lines in place.
    TKabukaDataState& st = KabukaDataState;
    st.TaskName = "IPO";
    st.CheckDate = TodayYYYYMMDD();
    SetPrompt("");
    return st;
}

// kenri.ini written whole after a rights-off check that stored records.
void SaveKenriAfterCheck(int32_t count) {
    // With nothing stored the file is left alone. A failed write shows a message but does not
    // change the count the check returns.
    if (count > 0 && !SaveKenriIni()) ShowMsgBox("[kenri.ini]ファイルを作成できません。", "", 1);
}

}  // namespace

// Replaces the adder set before; an empty one leaves writing the list files as the last step of a
// listing check.
void SetNewListingAdder(TNewListingAdder adder) { Adder() = std::move(adder); }

std::string TrimCellText(std::string text) {
    const std::size_t cr = text.find("\r\n");
    if (cr != std::string::npos) text.erase(cr, 1);
    // Every byte up to the blank is trimmed, tabs and line breaks included, so a cell of mere
    // white space becomes empty, as the callers' empty() tests expect. The unsigned cast matters
    // for double-byte text: as signed char its high bytes would compare below the blank and be cut
    // off.
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

int32_t CheckHeigoPage(const std::string& date, bool force) {
    TKabukaDataState& st = KabukaDataState;
    st.TaskName = "株式併合";
    SetPrompt("株式併合 チェック中...");
    std::string url = BrokerUrl("/mst/servlet/ITS/info/CorporateAction");
    const std::string& year = KabukaDataView.GetYear;
    // The year is added to the address just when it is four digits without a leading zero;
    // otherwise the page is asked for without a year.
    if (!url.empty() && year.size() == 4 && IsStockCode(year)) url += "?searchYear=" + year;
    std::string text = FetchHttpsPage(url);
    int32_t count = 0;
    // This is the header the rows follow; without it nothing is stored and kenri.ini is not
    // written.
    if (!CutAfterMarker("<th class=\"al-c\">お客様の最終決済日</th>", text)) return 0;
    // One marker per column, twelve to a row. Used are 1 (year), 6 (code), 7 (name), 9 (ratio) and
    // 11 (month/day); the others are cut as well to keep the position in step.
    const std::vector<const char*> markers = {kCenter, kCenter, kCenter, kLeft,   kRight,  kCenter,
                                              kLeft,   kRight,  kCenter, kCenter, kCenter, kCenter};
    std::vector<std::string> cells;
    int32_t rows = 0;
    for (; rows < kMaxRows && text.size() > 100; ++rows) {
        if (!CutCells(markers, text, cells)) break;
        const std::string code = cells[6];
        const std::string name = CleanName(cells[7]);
        int32_t index = 0;
        // A skipped row has already been cut from text, so continue goes on with the next one.
        if (!ListedIndex(code, index) || cells[9].empty() || cells[11].empty()) continue;
        const std::vector<int32_t> md = SlashParts(cells[11]);
        // Column 11 gives just month and day, so the year is taken from the start of column 1.
        const std::string rowYear = cells[1].substr(0, 4);
        if (md.size() != 2 || !IsStockCode(rowYear)) continue;
        std::string rowDate = rowYear + TwoDigits(md[0]) + TwoDigits(md[1]);
        // Moved on by NextDateStr before the filter, so date must name the moved day and not the
        // one printed on the page.
        NextDateStr(rowDate);
        SetPrompt(code + ":" + name + " " + std::to_string(count));
        if (!PassesDateFilter(rowDate, date, force)) continue;
        float a = 0, b = 0;
        if (!Ratio(cells[9], a, b)) continue;
        // "10:1" gives (10 - 1) * 100 = 900; equal sides give 0 and the row is dropped.
        const float rate = (a - b) * 100;
        if (rate == 0) continue;
        StoreRecord(code, index, rowDate, 2, rate, count, rows + 1);
    }
    SetPrompt(st.Prompt + "  終了  銘柄数=" + std::to_string(count));
    SaveKenriAfterCheck(count);
    return count;
}

int32_t CheckBunkatuPage(const std::string& date, bool force) {
    TKabukaDataState& st = KabukaDataState;
    st.CheckDate = TodayYYYYMMDD();
    SetPrompt("");
    std::string text = FetchHttpsPage(BrokerUrl("/mst/servlet/ITS/info/StockSplit"));
    // The second header is looked for after the first, so both must be present in this order; the
    // rows start behind the later one.
    if (!CutAfterMarker("<th class=\"al-c\">権利付<br />最終売買日</th>", text) ||
        !CutAfterMarker("<th class=\"al-c\">備考</th>", text))
        return 0;
    const std::vector<const char*> markers = {kCenter, kCenter, kCenter, kLeft,
                                              kCenter, kCenter, kCenter, kCenter};
    std::vector<std::string> text10;
    std::vector<std::string> cells;
    int32_t count = 0;
    for (int32_t rows = 0; rows < kMaxRows && text.size() > 50; ++rows) {
        if (!CutCells(markers, text, cells)) break;
        const std::string code = cells[3];
        int32_t index = 0;
        if (!ListedIndex(code, index) || cells[1].empty() || cells[2].empty() || cells[6].empty())
            continue;
        // Collected ahead of the date and ratio tests, so text10.lst also names listed issues
        // whose row is then refused.
        text10.push_back(code + ":" + CleanName(cells[4]));
        const std::vector<int32_t> parts = SlashParts(cells[1]);
        std::string rowDate;
        // "4/1" gets the current year, "2024/4/1" keeps its own; both end as eight digits. Any
        // other form drops the row.
        if (parts.size() == 2)
            rowDate = CurrentYear() + TwoDigits(parts[0]) + TwoDigits(parts[1]);
        else if (parts.size() == 3 && parts[0] >= 1000 && parts[0] <= 9999)
            rowDate = std::to_string(parts[0]) + TwoDigits(parts[1]) + TwoDigits(parts[2]);
        else
            continue;
        if (!PassesDateFilter(rowDate, date, force)) continue;
        float a = 0, b = 0;
        if (!Ratio(cells[6], a, b)) continue;
        // The kind is the left side; b of 2 and more counts in whole shares, a smaller b
        // (1:1.1, 1:1.5) is the fraction it adds.
        const int32_t kind = static_cast<int32_t>(a);
        // "1:3" gives (3 - 1) * 100 = 200 and "1:1.5" gives 50. For 1:1.1 the float product is not
        // exactly 10, so it is rounded after the multiplication.
        const float rate = b >= 2 ? (std::round(b) - 1) * 100 : std::round((b - 1) * 100);
        if (kind == 0 || rate == 0) continue;
        StoreRecord(code, index, rowDate, static_cast<float>(kind), rate, count, rows + 1);
    }
    const std::string folder = Settings.TextDir.Str();
    // Written whatever the count, so a page without usable rows replaces the old list with an
    // empty one.
    WriteFileAtomically(SysPath(JoinPath(folder, "text10.lst")), JoinTextLines(text10));
    SaveKenriAfterCheck(count);
    SetPrompt(st.Prompt + "  終了  銘柄数=" + std::to_string(count));
    return count;
}

// Reads a page saved on disk instead of fetching it. The date argument has no name because
// TakesListing works with KabukaDataView.IPOYYMMDD and today.
int32_t CheckIpoPage(const std::string&, bool force) {
    TKabukaDataState& st = StartListingCheck();
    std::string folder = ReadAcquisitionSites().IpoPageFolder;
    if (folder.empty()) folder = AcquisitionTempFolder();
    const std::string path = JoinPath(folder, IpoPageFileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(SysPath(path), ec)) {
        // An ordinary run ends quietly with 0 when the file is absent; the message is kept for
        // developer runs.
        if (IsDeveloperRun())
            ShowMsgBox(std::string("IPOファイルがありません。\r\n日経IPOファイルを") + folder +
                           "に保存してください。",
                       "", 2);
        return 0;
    }
    std::string raw;
    if (!ReadWholeFile(SysPath(path), raw)) {
        ShowMsgBox(path + "にアクセス出来ませんでした。", "", 2);
        return 0;
    }
    // Converted before any cutting, since CleanName and CutBytes step through the text as
    // double-byte characters.
    std::string text = Utf8BomToAnsi(raw);
    if (!CutAfterMarker("<th class=\"td4\">主な上場場所</th>", text)) return 0;
    st.NewListingList.Clear();
    int32_t count = 0;
    for (int32_t rows = 0; rows < kMaxRows; ++rows) {
        std::string dateCell, code, name, skip, place;
        if (FindMarker(text, "<th>") == std::string::npos) break;
        CutField("<th>", "</th>", text, dateCell);
        dateCell = TrimCellText(dateCell);
        // The cuts must follow the page: date, code from the link, name, two unused cells, place.
        // Swapping two of them would look for a cell behind the point already reached.
        CutField("/?scode=", "\">", text, code);
        // A cut of 66 characters is a longer link text that holds the code at offsets 58 to 61.
        if (code.size() == 66) code = code.substr(58, 4);
        if (!IsStockCode(code)) continue;
        // The empty start marker makes the name begin where the code's cut ended, right behind the
        // link tag.
        CutField("", "</a></td>", text, name);
        name = CleanName(name);
        CutField("<td>", "</td>", text, skip);
        CutField("<td>", "</td>", text, skip);
        CutField("<td>", "</td>", text, place);
        place = CleanName(TrimCellText(place));
        const std::vector<int32_t> md = SlashParts(dateCell);
        // Just the first two parts are used, as month and day of the current year; a cell without
        // a slash has one part and is dropped.
        if (md.size() < 2 || name.empty()) continue;
        const std::string rowDate = CurrentYear() + TwoDigits(md[0]) + TwoDigits(md[1]);
        if (!TakesListing(rowDate, code, force)) continue;
        ++count;
        SetPrompt("IPO:" + code + " " + name + " " + place + " " + std::to_string(count));
        AddListingLine(code, rowDate, MarketOfPlace(place), name);
    }
    // Called once after the loop, so the files and the adder get all rows together; with no row
    // taken it returns at once.
    AddNewListings();
    return count;
}

int32_t CheckEtfPage(const std::string&, bool force) {
    TKabukaDataState& st = StartListingCheck();
    const std::string url =
        SiteUrl(ReadAcquisitionSites().ExchangeSite, "/equities/products/etfs/issues/index.html");
    std::string text = Utf8BomToAnsi(FetchHttpsPage(url));
    if (text.empty()) {
        ShowMsgBox("指定のページにアクセス出来ませんでした。", "", 2);
        return 0;
    }
    if (!CutAfterMarker("<th>銘柄<br />詳細</th>", text)) return 0;
    st.NewListingList.Clear();
    int32_t count = 0;
    for (int32_t pass = 0; pass < kMaxRows && !text.empty(); ++pass) {
        // The row classes alternate, so even passes look for tb-color001 and odd ones for
        // tb-color002.
        const std::string c = std::to_string(pass % 2 + 1);
        std::string rowDate, name, code;
        CutField("<td class=\"a-center tb-color00" + c + " w-space\">", "</td>", text, rowDate);
        rowDate = TrimCellText(rowDate);
        // Without a ten-character date the text moves on by up to 19 characters and the next pass
        // tries the other class. The min lets a short remainder become empty, which ends the loop;
        // such passes count towards kMaxRows too.
        if (rowDate.size() != 10) {
            text.erase(0, std::min<std::size_t>(19, text.size()));
            continue;
        }
        rowDate = rowDate.substr(0, 4) + rowDate.substr(5, 2) + rowDate.substr(8, 2);
        CutField("<td class=\"tb-color00" + c + "\">", "</td>", text, name);
        name = CleanName(TrimCellText(name));
        CutField("rel=\"external\">", "</a>", text, code);
        if (code.size() == 66) code = code.substr(58, 4);
        if (!IsStockCode(code) || name.empty()) continue;
        int32_t index = 0;
        // Done ahead of TakesListing, so a listed issue gets its current name even when its row is
        // not taken. The code 38 is set only where GyoshuCode is still 0, leaving a value already
        // there.
        if (ListedIndex(code, index)) {
            TMeigaraRec& rec = MeigaraList->Rec[index];
            if (rec.FormalName.Str() != name) rec.FormalName = name;
            if (rec.GyoshuCode == 0) rec.GyoshuCode = 38;
        }
        if (!TakesListing(rowDate, code, force)) continue;
        SetPrompt("IPO:" + code + " " + name + " 東証１部 " + std::to_string(count + 1));
        AddListingLine(code, rowDate, 0, name);
        ++count;
    }
    AddNewListings();
    return count;
}

void CheckCorporateActions(int32_t kind, const std::string& date, bool force) {
    // One try covers the whole switch: for kind 0 an exception in the split check also skips the
    // listing check after it. Kinds without a case do nothing, and the counts of the checks are
    // dropped.
    try {
        switch (kind) {
        case 0:
            CheckBunkatuPage(date, force);
            CheckIpoPage(date, force);
            break;
        case 1: CheckHeigoPage(date, force); break;
        case 2: CheckBunkatuPage(date, force); break;
        case 6: CheckIpoPage(date, force); break;
        case 7: CheckEtfPage(date, force); break;
        default: break;
        }
    } catch (const std::exception&) {
        // What was stored stays in the list; kenri.ini is written only by a finished check.
    }
}
