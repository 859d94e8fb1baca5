/*
 * Picks values out of page text by searching for literal pieces of markup and stores them in the
 * financial and company records. CellAt and After do the searching, and tables pair each label
 * with its record field, so a row is normally added or changed in a table and not in code. Profile
 * and results rows are written straight into the record. The consensus page is first gathered into
 * a TConsensusTable, because which slot a column belongs to depends on its headings and on the
 * periods the record already holds.
 */
#include "download/kessan_pages.h"

#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "data/zaimu_fields.h"
#include "download/web_fetch.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// A value longer than this is a page of another shape, not a cell.
constexpr std::size_t kMaxCellBytes = 300;

// The value between start and end of the first start marker at or after from; false when
// either marker is missing or the value is too long. next receives the position after end.
bool CellAt(const std::string& text, std::size_t from, const std::string& start, const std::string& end,
            std::string& value, std::size_t* next = nullptr) {
    // This also catches npos handed on from a failed After, where substr would throw.
    if (from > text.size()) return false;
    const std::string rest = text.substr(from);
    const std::size_t s = FindMarker(rest, start);
    if (s == std::string::npos) return false;
    const std::string after = rest.substr(s + start.size());
    const std::size_t e = FindMarker(after, end);
    if (e == std::string::npos || e > kMaxCellBytes) return false;
    value = after.substr(0, e);
    // The offset is turned back into one of the whole text: "<td>12</td>" read from 0 gives 0 + 4
    // + 2 + 5 = 11, the position after the end marker.
    if (next != nullptr) *next = from + s + start.size() + e + end.size();
    return true;
}

// Position just after the marker, npos when it is missing.
std::size_t After(const std::string& text, std::size_t from, const std::string& marker) {
    if (from > text.size()) return std::string::npos;
    const std::size_t p = FindMarker(text.substr(from), marker);
    return p == std::string::npos ? p : from + p + marker.size();
}

// Signs, points and digits only: "1,000株" and "△12.5" read as numbers.
double LenientNumber(std::string_view text) {
    std::string kept;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') kept += c;
    return ShortTextToReal(kept);
}

// A whole 32-bit number, or false when the value is not one.
bool ToInt32(double v, int32_t& out) {
    // The range is tested before the conversion, since casting a value that does not fit is
    // undefined. Fractions are rounded, not cut: 39.6 becomes 40.
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) return false;
    out = static_cast<int32_t>(std::lround(v));
    return true;
}

// Blanks go first, so that they do not use up the capacity; the cut then never splits a two-byte
// character.
std::string CutText(std::string_view text, int32_t capacity) {
    return std::string(CutAtCharBoundary(TrimBlanks(text), static_cast<std::size_t>(capacity)));
}

// The text without its last character (one or two bytes).
std::string DropLastChar(const std::string& text) {
    // The text has to be walked from the front, because a trail byte cannot be told from a
    // single-byte character by looking at the end alone. last holds the start of the latest
    // character: in "2024年3月期" (11 bytes) it ends at 9, which leaves "2024年3月".
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size();) {
        last = i;
        i += SjisByteClass(static_cast<unsigned char>(text[i])) == TSjisByteClass::Lead ? 2 : 1;
    }
    return text.substr(0, text.empty() ? 0 : last);
}

void EraseFirst(std::string& text, const std::string& part) {
    const std::size_t p = FindMarker(text, part);
    if (p != std::string::npos) text.erase(p, part.size());
}

// Each search starts again at the front, so a match formed by joining the text around an erased
// piece is erased too. part must not be empty: the loop ends because the text shrinks each time.
void EraseAll(std::string& text, const std::string& part) {
    for (std::size_t p = FindMarker(text, part); p != std::string::npos; p = FindMarker(text, part))
        text.erase(p, part.size());
}

// ---- the profile page ----

enum class TProfileKind { Text, Int, Thousands };

// One row of the profile table. LabelCell finds the row, and the value is what stands between the
// next Start and End after it. Offset is the field's place in the financial record; Capacity stays
// 0 for numbers.
struct TProfileRow {
    const char* LabelCell;
    const char* Start;
    const char* End;
    TProfileKind Kind;
    int32_t Offset;
    int32_t Capacity;  // texts only
};

#define LABEL(text) "<td bgcolor=\"#ddedff\">" text "</td>"
constexpr const char* kColspan = "<td colspan=\"3\">";
// The label cells are searched for as written here, brackets included: the closing bracket of 連結
// is half-width while that of 単独 is full-width. The unit belongs to the end marker, so it never
// gets into the value.
const TProfileRow kProfileRows[] = {
    {LABEL("特色"), kColspan, "</td></tr>", TProfileKind::Text, ZaimuField::Tokushoku, 120},
    {LABEL("業種分類"), "html\">", "</a></td>", TProfileKind::Text, ZaimuField::GyoshuName, 20},
    {LABEL("市場名"), kColspan, "</td></tr>", TProfileKind::Text, ZaimuField::ShijoName, 30},
    {LABEL("上場年月日"), kColspan, "</td>", TProfileKind::Text, ZaimuField::JojoDate, 20},
    {LABEL("単元株数"), kColspan, "株</td>", TProfileKind::Int, ZaimuField::TaniKabusu, 0},
    {"<td bgcolor=\"#ddedff\" width=\"25%\" nowrap>従業員数<span class=\"yjS\">（単独）</span></td>",
     "<td width=\"25%\">", "人</td>", TProfileKind::Int, ZaimuField::JugyoinTandoku, 0},
    {"<td bgcolor=\"#ddedff\" width=\"25%\" nowrap>従業員数<span class=\"yjS\">（連結)</span></td>",
     "<td width=\"25%\">", "人</td>", TProfileKind::Int, ZaimuField::JugyoinRenketu, 0},
    {LABEL("平均年齢"), "<td>", "歳</td>", TProfileKind::Int, ZaimuField::HeikinNenrei, 0},
    {LABEL("平均年収"), "<td>", "千円</td>", TProfileKind::Thousands, ZaimuField::HeikinNenshu, 0},
};
#undef LABEL

void PutProfileValue(const TProfileRow& row, const std::string& value, TZaimuRec& rec) {
    if (row.Kind == TProfileKind::Text) {
        SetZaimuText(rec, row.Offset, row.Capacity, CutText(value, row.Capacity));
        return;
    }
    // Thousands are scaled before the range test: "6,500" is read as 6500 and stored as 6500000.
    const double v = LenientNumber(value) * (row.Kind == TProfileKind::Thousands ? 1000.0 : 1.0);
    int32_t whole = 0;
    // A number that does not fit leaves the field as it was.
    if (ToInt32(v, whole)) SetZaimuInt32(rec, row.Offset, whole);
}

// ---- the results pages ----

struct TResultRow {
    // Label and Unit both become part of the search: the label closes its cell, and the unit
    // stands before the closing tag of each value.
    const char* Label;
    const char* Unit;
    int32_t Tandoku;  // item offsets; 0 = not on that page
    int32_t Renketu;
};
const TResultRow kResultRows[] = {
    {"売上高", "百万円", ZaimuItem::TandokuUriage, ZaimuItem::RenketuUriage},
    {"営業利益", "百万円", ZaimuItem::TandokuEigyo, ZaimuItem::RenketuEigyo},
    {"経常利益", "百万円", ZaimuItem::TandokuKeijo, ZaimuItem::RenketuKeijo},
    {"当期利益", "百万円", ZaimuItem::TandokuRieki, ZaimuItem::RenketuRieki},
    {"EPS（一株当たり利益）", "円", ZaimuItem::TandokuEps, ZaimuItem::RenketuEps},
    {"1株配当", "円", ZaimuItem::TandokuHaito, ZaimuItem::RenketuHaito},
    {"BPS（一株当たり純資産）", "円", ZaimuItem::TandokuBps, ZaimuItem::RenketuBps},
    {"発行済み株式総数", "千株", ZaimuItem::TandokuKabusu, 0},
    {"総資産", "百万円", ZaimuItem::TandokuSosisan, ZaimuItem::RenketuSosisan},
    {"自己資本", "百万円", ZaimuItem::TandokuJikoSihon, ZaimuItem::RenketuJikoSihon},
    {"資本金", "百万円", ZaimuItem::TandokuSihonkin, ZaimuItem::RenketuSihonkin},
    {"有利子負債", "百万円", ZaimuItem::TandokuFusai, ZaimuItem::RenketuFusai},
    {"自己資本比率", "%", ZaimuItem::TandokuJikoSihonHiritu, 0},
    {"ROA（総資産利益率）", "%", ZaimuItem::TandokuRoa, ZaimuItem::RenketuRoa},
    {"ROE（自己資本利益率）", "%", ZaimuItem::TandokuRoe, ZaimuItem::RenketuRoe},
    {"総資産経常利益率", "%", ZaimuItem::TandokuSosisanKeijoRieki, ZaimuItem::RenketuSosisanKeijoRieki},
};
// Items the pages do not show, cleared after each page (elements 1 to 4).
constexpr int32_t kTandokuUnshown[] = {1055, 1535, 1615, 1895, 1935};
constexpr int32_t kRenketuUnshown[] = {455, 935, 1695, 1775};
// The page's three columns go to these elements.
constexpr int32_t kColumnElements[3] = {1, 3, 4};

// The closing tag is needed to tell labels apart: without it 自己資本 would also match 自己資本比率, and 総資産
// would match 総資産経常利益率.
std::string ResultLabelCell(const char* label) { return std::string("<td bgcolor=\"#ebf4ff\">") + label + "</td>"; }
constexpr const char* kRightCell = "<td align=\"right\">";

// The row's three cells, each up to end; false when the row or a cell is missing.
bool ReadResultCells(const std::string& page, const char* label, const std::string& end, std::string (&cells)[3]) {
    // at moves past each cell as it is read, so the three come out in page order. After a false
    // return some cells may be filled, and callers must not use them.
    std::size_t at = After(page, 0, ResultLabelCell(label));
    if (at == std::string::npos) return false;
    for (std::string& cell : cells)
        if (!CellAt(page, at, kRightCell, end, cell, &at)) return false;
    return true;
}

// ---- the consensus page ----

struct TConsensusTable {
    // Index 0 is unused in both arrays, so that the numbers match the columns and rows as counted
    // on the page. Column 3 is the company's forecast and column 4 the consensus.
    std::string Heading[5];   // [1..4]
    std::string Cell[5][5];   // [row 1..4: sales, operating, ordinary, net][column 1..4]
};

const char* const kConsensusRows[4] = {"売上高", "営業利益", "経常利益", "当期利益"};

TConsensusTable ReadConsensusTable(const std::string& page) {
    TConsensusTable t;
    std::size_t at = 0;
    for (int k = 1; k <= 4; ++k) {
        // The fourth heading carries a different class, so it needs a start marker of its own.
        const char* start = k < 4 ? "<th class=\"th_stock_comp\">" : "<th class=\"none_right th_stock_comp\">";
        std::string value;
        // A missing heading ends the search. The ones after it stay empty, which later counts as
        // no period.
        if (!CellAt(page, at, start, "</th>", value, &at)) break;
        value = CleanConsensusCell(value);
        for (int n = 0; n < 2; ++n) EraseFirst(value, "--</th><th class=\"th_stock_comp\">");
        t.Heading[k] = value;
    }
    for (int r = 0; r < 4; ++r) {
        // Every row is looked up from the top of the page, so the order of the rows does not
        // matter and a missing one leaves only its own cells empty.
        std::size_t p = After(page, 0, std::string("<th class=\"none_left\">") + kConsensusRows[r] + "</th>");
        if (p == std::string::npos) continue;
        const char* starts[4] = {"<td class=\"num\">", "<td class=\"num\">", "<span class=\"str_b\">",
                                 "<span class=\"str_b\">"};
        // The columns are marked up differently: the second value ends at a line break, and the
        // last two sit in spans. The position is carried from cell to cell, so a missing cell ends
        // the row.
        const char* ends[4] = {"</td>", "<br>", "</span>", "</span>"};
        for (int c = 0; c < 4; ++c) {
            std::string value;
            if (!CellAt(page, p, starts[c], ends[c], value, &p)) break;
            t.Cell[r + 1][c + 1] = CleanConsensusCell(value);
        }
    }
    // The bracketed form goes first. The other way round, "202603(会社予想)" would keep an empty "()"
    // and fail the six-character test in ReadConsensusPage.
    EraseFirst(t.Heading[3], "(会社予想)");
    EraseFirst(t.Heading[3], "会社予想");
    EraseFirst(t.Heading[4], "(コンセンサス)");
    EraseFirst(t.Heading[4], "コンセンサス");
    for (int k = 1; k <= 4; ++k) {
        t.Heading[k] = std::string(TrimBlanks(t.Heading[k]));
        if (t.Heading[k] == "--") t.Heading[k].clear();
    }
    return t;
}

// Characters 3 to 6 of a heading ("202603" -> "2603").
std::string HeadingPeriod(const std::string& heading) { return heading.size() > 2 ? heading.substr(2, 4) : ""; }

// Periods are four characters, year and month, as HeadingPeriod makes them.
bool HasPeriod(const TKessanSlot& s) { return s.Kessanki.Length() == 4; }

// Exact for large figures (sales in millions pass single precision's 16,777,216).
int32_t WholeOf(const std::string& cell) { return ShortTextToInt(TrimBlanks(cell)); }

// Copies the four figures only; the slot's period and HakkoDate are left to the caller.
void TakeColumn(TKessanSlot& slot, const TConsensusTable& t, int c) {
    slot.Uriage = WholeOf(t.Cell[1][c]);
    slot.Eigyo = WholeOf(t.Cell[2][c]);
    slot.Keijo = WholeOf(t.Cell[3][c]);
    slot.Rieki = WholeOf(t.Cell[4][c]);
}

void ClearFigures(TKessanSlot& slot) { slot.Uriage = slot.Eigyo = slot.Keijo = slot.Rieki = 0; }

}  // namespace

// The title is taken up to "【" and the company mark removed in both widths, so "<title>(株)ABC【"
// gives "ABC".
std::string ReadProfileName(const std::string& page) {
    std::string name;
    if (!CellAt(page, 0, "<title>", "【", name)) return "";
    EraseFirst(name, "(株)");
    EraseFirst(name, "（株）");
    return std::string(TrimBlanks(name));
}

bool ReadProfileRows(const std::string& page, TZaimuRec& rec) {
    // Labels are searched only behind this marker, so the same markup higher up the page is not
    // mistaken for a row.
    const std::size_t section = After(page, 0, "<!---会社概要-->");
    if (section == std::string::npos) return false;
    // Each row starts again from the section, so one that is missing does not shift the others.
    for (const TProfileRow& row : kProfileRows) {
        const std::size_t at = After(page, section, row.LabelCell);
        std::string value;
        if (at != std::string::npos && CellAt(page, at, row.Start, row.End, value)) PutProfileValue(row, value, rec);
    }
    return true;
}

bool ReadResultsPage(const std::string& page, bool consolidated, TZaimuRec& rec) {
    if (FindMarker(page, consolidated ? "連結決算推移" : "単独決算推移") == std::string::npos) return false;
    // Element 2 is the interim period, which the page has no column for; the other three are full
    // years.
    const char* kinds[4] = {"本決算", "中間決", "本決算", "本決算"};
    for (int32_t e = 1; e <= 4; ++e)
        SetZaimuPeriodKind(rec, e, std::string(consolidated ? "連結" : "単独") + kinds[e - 1]);
    std::string labels[3];
    // DropLastChar takes off the closing character of each label. The label of element 2 is
    // blanked only when the page's own labels could be read.
    if (ReadResultCells(page, "決算期", "</td>", labels)) {
        for (int i = 0; i < 3; ++i)
            SetZaimuPeriodLabel(rec, kColumnElements[i], DropLastChar(std::string(TrimBlanks(labels[i]))));
        SetZaimuPeriodLabel(rec, 2, "");
    }
    for (const TResultRow& row : kResultRows) {
        // An offset of 0 marks a row the consolidated page does not have; writing to it would hit
        // an unrelated place in the record.
        const int32_t item = consolidated ? row.Renketu : row.Tandoku;
        std::string cells[3];
        if (item == 0 || !ReadResultCells(page, row.Label, std::string(row.Unit) + "</td>", cells)) continue;
        for (int i = 0; i < 3; ++i) SetZaimuElement(rec, item, kColumnElements[i], LenientNumber(cells[i]));
    }
    // Unlike the rows above, this sets all four elements, the interim one included.
    auto clear = [&rec](int32_t item) {
        for (int32_t e = 1; e <= 4; ++e) SetZaimuElement(rec, item, e, 0);
    };
    if (consolidated)
        for (int32_t item : kRenketuUnshown) clear(item);
    else
        for (int32_t item : kTandokuUnshown) clear(item);
    return true;
}

bool ReadConsensusPage(const std::string& page, TKigyoRec& rec) {
    if (FindMarker(page, "<div class=\"itme_title left str_s\">コンセンサス</div>") == std::string::npos ||
        FindMarker(page, "<th class=\"none_left\"></th>") == std::string::npos)
        return false;
    const TConsensusTable t = ReadConsensusTable(page);
    TKessanSlots& r = rec.Renketu;
    TKessanSlots& tan = rec.Tandoku;

    // A company without consolidated results yet: the three columns become its slots 3 to 5.
    if (!HasPeriod(r[4]) && !HasPeriod(r[5]) && r[4].Uriage == 0 && !t.Heading[3].empty() &&
        WholeOf(t.Cell[1][3]) != 0) {
        // Columns 1 to 3 go to slots 3 to 5, and only while slot 3 has no period, so figures
        // already held there are not overwritten. The page still counts as read.
        if (!HasPeriod(r[3]))
            for (int c = 1; c <= 3; ++c) {
                r[c + 2].Kessanki = HeadingPeriod(t.Heading[c]);
                TakeColumn(r[c + 2], t, c);
            }
        return true;
    }
    // Slot 4's sales decide which set is updated, with the consolidated one preferred. With
    // neither filled, there is nothing to line the page up with.
    TKessanSlots* s = r[4].Uriage != 0 ? &r : tan[4].Uriage != 0 ? &tan : nullptr;
    if (s == nullptr) return true;
    // A usable column has a six-character heading such as "202603" and a sales cell other than
    // "--". The company's forecast is taken before the consensus.
    const auto usable = [&t](int c) { return t.Heading[c].size() == 6 && t.Cell[1][c] != "--"; };
    const int f = usable(3) ? 3 : usable(4) ? 4 : 0;
    if (f == 0) return true;
    TKessanSlot& s5 = (*s)[5];
    TKessanSlot& s6 = (*s)[6];
    const std::string p5 = s5.Kessanki.Str();
    // Slot 5 already stands for the forecast period, for example "2603" against "202603". Its
    // figures are refreshed and slot 6 is emptied, with the period cleared in both sets but the
    // figures only in the chosen one.
    if (p5 == HeadingPeriod(t.Heading[f])) {
        TakeColumn(s5, t, f);
        s5.HakkoDate.Clear();
        r[6].Kessanki.Clear();
        tan[6].Kessanki.Clear();
        ClearFigures(s6);
        s6.HakkoDate.Clear();
    } else if (p5 == HeadingPeriod(t.Heading[2])) {
        TakeColumn(s5, t, 2);
        s5.HakkoDate.Clear();
        const int g = s == &tan ? 3 : f;
        // Without a heading or a sales cell in that column, slot 6 keeps what it had.
        if (!t.Heading[g].empty() && !t.Cell[1][g].empty()) {
            r[6].Kessanki = HeadingPeriod(t.Heading[g]);
            tan[6].Kessanki = HeadingPeriod(t.Heading[g]);
            TakeColumn(s6, t, g);
            s6.HakkoDate.Clear();
        }
    }
    return true;
}

std::string CleanConsensusCell(const std::string& text) {
    std::string s = text;
    EraseFirst(s, "<span class=\"str_blue\">");
    EraseFirst(s, "</span>");
    EraseAll(s, "<br>");
    // Going byte by byte is harmless to two-byte characters, because a CP932 trail byte is never
    // as low as a tab, line feed or comma.
    std::string out;
    for (char c : s)
        if (c != '\t' && c != '\n' && c != ',') out += c;
    return out;
}

std::string KessanLabelToYYMM(const std::string& label) {
    const std::size_t year = FindMarker(label, "年");
    const std::size_t month = FindMarker(label, "月");
    // Positions are in bytes and 年 takes two, hence year + 2. The last test keeps the unsigned
    // length below from wrapping when 月 comes first. For "2024年3月", year is 4 and month 7, so one
    // byte "3" is taken and padded to "03".
    if (label.size() < 4 || year == std::string::npos || month == std::string::npos || month < year + 2) return "";
    std::string mm = label.substr(year + 2, month - year - 2);
    if (mm.size() == 1) mm = "0" + mm;
    return label.substr(2, 2) + mm;
}

std::string KessanMemoLine(const std::string& code, const TKigyoRec& rec) {
    const TKessanSlot& s = rec.Renketu[5].Uriage < 1 ? rec.Tandoku[5] : rec.Renketu[5];
    // Four 32-bit numbers of at most 11 characters, each with a blank, make 48, so 64 bytes are
    // enough.
    char figures[64];
    std::snprintf(figures, sizeof figures, " %d %d %d %d", s.Uriage, s.Eigyo, s.Keijo, s.Rieki);
    return code + " " + s.Kessanki.Str() + figures;
}
