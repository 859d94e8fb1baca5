/*
 * Cuts dates and numbers out of downloaded HTML by searching for literal marker text, and turns
 * them into dated rows of CSV series. The indicators take two steps: FetchMarketIndicatorPage
 * parses one page and leaves the results in KabukaDataState.RowResults[1], and
 * WriteIndicatorTextSeries makes series rows of what it finds there, so the fetch has to run
 * first. Both go by the shared IndicatorTable, whose names also select the marker recipe in
 * Readers. The Mothers index takes a path of its own and inserts each row as soon as it is read.
 */
#include "download/market_indicators.h"

#include "core/text_code_conversion.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/text_series_files.h"
#include "download/acquisition_sites.h"
#include "download/kabuka_data_state.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

const char* const kRight = "<td align=\"right\">";

// How one named indicator is read: markers passed before the date, the date (the text
// before a marker, back to the tag before it, or a cell from a start marker to "</th>"),
// markers passed after it, then the value cells (start, end); at least MinCells are needed.
struct TReader {
    const char* Name;
    std::vector<std::string> Before;
    bool DateInCell;
    std::string DateMarker;
    std::vector<std::string> After;
    std::vector<std::pair<std::string, std::string>> Cells;
    // With fewer readable cells than this the whole reading is rejected; between this and the full
    // list, the missing values stay 0.
    std::size_t MinCells;
    // Factor applied to each value read, 1 where the page's figure is kept as it is.
    float Scale;
};

// The first four cells stop at the span that follows the number; the fifth stops at its unit,
// which differs between rows (億株 or 万株) and so comes from the caller.
std::vector<std::pair<std::string, std::string>> PriceCells(const char* volumeEnd) {
    return {{kRight, "<span class="}, {kRight, "<span class="}, {kRight, "<span class="},
            {kRight, "<span class="}, {kRight, volumeEnd}};
}

// Built on the first call and kept for the life of the program, so a pointer to an entry stays
// valid. A Name here must equal the table row's Name exactly, or that row is never read.
const std::vector<TReader>& Readers() {
    static const std::vector<TReader> readers = [] {
        const auto priceRow = [](const char* name, const char* label, const char* volumeEnd) {
            return TReader{name, {std::string("<td>") + label + "</td>"}, false, " 終値</td>", {},
                           PriceCells(volumeEnd), 5, 1};
        };
        // Both rows of this table share one heading and one date, so the row label is a marker
        // passed after the date. Passing it before would cut the date away.
        const auto toraku = [](const char* name, const char* row) {
            return TReader{name,
                           {"<h2>騰落レシオ</h2>"},
                           false,
                           "日</th>",
                           {row},
                           {{"<td align=\"center\">", "</td>"},
                            {kRight, "</td>"},
                            {kRight, "</td>"},
                            {kRight, "</td>"},
                            {kRight, "</td>"}},
                           5,
                           1};
        };
        // Six identical cells, of which one is enough for a result; the values are scaled by 10.
        std::vector<std::pair<std::string, std::string>> saitei(6, {kRight, "万株</td>"});
        return std::vector<TReader>{
            priceRow("日経ドル", "日経平均ﾄﾞﾙ換算値", "億株</td>"),
            priceRow("東証単純", "東証１部単純平均", "億株</td>"),
            TReader{"三市場残",
                    {"<h2>三市場信用取引残高</h2>"},
                    true,
                    "<th rowspan=\"2\">",
                    {},
                    {{kRight, "億円<span class="}, {kRight, "<span class="}, {kRight, "%<span class="}},
                    3,
                    1},
            toraku("騰落東１", "<td>東証１部</td>"),
            toraku("騰落店頭", "<td>JASDAQ</td>"),
            priceRow("東証大型", "東証大型株(TOPIX 100)", "億株</td>"),
            priceRow("東証中型", "東証中型株(TOPIX Mid 400)", "億株</td>"),
            priceRow("東証小型", "東証小型株(TOPIX Small)", "億株</td>"),
            TReader{"裁定残", {"<h2>裁定残高</h2>"}, true, "<th rowspan=\"2\">", {"<td>裁定残高合計</td>"},
                    saitei, 1, 10},
            TReader{"外国証券",
                    {"<h2>外国人投資家動向</h2>"},
                    true,
                    "<th>",
                    {"<td>外国証券寄付前成行注文</td>"},
                    {{kRight, "万株</td>"}, {kRight, "万株</td>"}},
                    2,
                    1},
            priceRow("FT100", "【イギリス】　ＦＴ１００<!-- FT100(ｲｷﾞﾘｽ) -->", "万株</td>"),
        };
    }();
    return readers;
}

// A number of a page cell: thousands separators and blanks dropped; false for anything
// but a plain decimal.
bool CellNumber(std::string text, float& value) {
    std::string digits;
    for (char c : text)
        if (c != ',' && c != ' ') digits += c;
    // An empty cell is a failure, not a zero, which is what lets the cell loop of the parser stop
    // at missing data.
    if (digits.empty() || digits.size() > 20) return false;
    // A sign counts only as the first character, so "-1,234.5" becomes "-1234.5" and passes, while
    // a cell with leftover tag text is refused.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        if (!((c >= '0' && c <= '9') || c == '.' || ((c == '-' || c == '+') && i == 0))) return false;
    }
    value = TextToFloat(digits);
    return true;
}

// mmdd of a date text whose last two digit runs are the month and the day.
bool MonthDay(const std::string& text, std::string& mmdd) {
    // Collects digit runs of up to four digits. "2024/5/7" gives 2024, 5 and 7, and the last two
    // make "0507"; a year in front is thus harmless and may also be absent.
    std::vector<int32_t> runs;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 4) ++j;
        runs.push_back(TextToInt(text.substr(i, j - i)));
        i = j;
    }
    if (runs.size() < 2) return false;
    const int32_t month = runs[runs.size() - 2];
    const int32_t day = runs.back();
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d%02d", month, day);
    mmdd = buffer;
    return true;
}

std::string YearOfTextRows() {
    // The page's date is used without its year, so the year comes from the first text date row:
    // "20240507" gives "24". With no such row the result is "00".
    const std::string& first = KabukaDataState.TextDateRows[1];
    return first.size() >= 4 ? first.substr(2, 2) : std::string("00");
}

std::string FixedText(float value, int32_t digits) {
    // Large enough for any finite float with the at most nine decimals that the caller lets
    // through.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(value));
    return buffer;
}

// Values of a series row: the letters of its layout after "F:D", at most six.
int32_t ValueCount(const std::string& layout) {
    // "F:D123" has six characters and gives 3, "F:DSHLEK" gives 5. The cap of 6 is the size of the
    // value array that the caller indexes.
    const std::size_t n = layout.size() > 3 ? layout.size() - 3 : 0;
    return static_cast<int32_t>(std::min<std::size_t>(n, 6));
}

// A value text of the index page: digits with an optional point; separators dropped.
bool IndexValue(const std::string& cell, std::string& value) {
    // The float serves only as a check. The text itself is kept, so "1,234.56" is stored as
    // "1234.56" with the page's own digits and no rounding.
    float number = 0;
    if (!CellNumber(cell, number)) return false;
    value.clear();
    for (char c : cell)
        if (c != ',' && c != ' ') value += c;
    return true;
}

}  // namespace

std::array<TIndicatorRow, IndicatorRowCount> IndicatorTable = CarriedIndicatorTable();

std::array<TIndicatorRow, IndicatorRowCount> CarriedIndicatorTable() {
    std::array<TIndicatorRow, IndicatorRowCount> table;
    // Defaults for every row: two decimals and five value columns. The lines below override single
    // rows.
    for (auto& row : table) {
        row.Digits = "2";
        row.Layout = "F:DSHLEK";
    }
    // Indexes run one below the row numbers, so [9] is row 10 and [10] is row 11.
    table[9].Page = "/cgi-bin/member/historical.cgi?MB";
    table[28].Page = "/kmp00/visitor/apps/cgi-bin/cv0mkt20.cgi";
    table[29].Page = "/cgi-bin/member/historical.cgi?AR";
    table[4].Description = "日経平均ﾄﾞﾙ換算値";
    table[7].Description = "東証１部単純平均";
    table[9].Layout = "F:D123";
    table[9].Description = "(日付,(買残高(億円),売残高(億円),評価損率(%))";
    table[10].Layout = "F:D12345";
    table[10].Description = "(日付,銘柄数,値上数,値下数,新高値,新安値)";
    // This row holds counts of issues, so its values are written without decimals.
    table[10].Digits = "0";
    return table;
}

// Works on a shrinking copy of the page: each marker or field found drops the text before it, so
// the markers of a reader must stand in page order. Every failure leaves an empty date and zero
// values, which is how the writer recognises a row without data.
bool ParseMarketIndicatorPage(int32_t row, std::string& date, std::array<float, 6>& values,
                              const std::string& page) {
    date.clear();
    values.fill(0);
    if (row < 1 || row > IndicatorRowCount) return false;
    const std::string& name = IndicatorTable[static_cast<std::size_t>(row - 1)].Name;
    const TReader* reader = nullptr;
    // An unnamed row matches no reader and ends in the return below.
    for (const TReader& r : Readers())
        if (name == r.Name) reader = &r;
    if (!reader) return false;
    std::string text = page;
    for (const std::string& marker : reader->Before)
        if (!CutAfterMarker(marker, text)) return false;
    std::string dateText;
    if (reader->DateInCell) {
        CutField(reader->DateMarker, "</th>", text, dateText);
    } else {
        const std::size_t p = FindMarker(text, reader->DateMarker);
        if (p == std::string::npos) return false;
        // The date is the text between the nearest tag end before the marker and the marker
        // itself. For "<th>5月7日</th>" with the marker "日</th>" that is "5月7", which MonthDay reads
        // as "0507".
        const std::size_t tag = text.rfind('>', p);
        dateText = text.substr(tag == std::string::npos ? 0 : tag + 1, p - (tag == std::string::npos ? 0 : tag + 1));
        text.erase(0, p + reader->DateMarker.size());
    }
    std::string mmdd;
    if (!MonthDay(dateText, mmdd)) return false;
    for (const std::string& marker : reader->After)
        if (!CutAfterMarker(marker, text)) return false;
    std::size_t read = 0;
    for (const auto& [start, end] : reader->Cells) {
        std::string cell;
        CutField(start, end, text, cell);
        float value = 0;
        // The first cell that is no number ends the reading; what was read before it is kept and
        // judged by MinCells. No reader lists more than six cells, so the index stays inside
        // values.
        if (!CellNumber(cell, value)) break;
        values[read++] = value * reader->Scale;
    }
    if (read < reader->MinCells) {
        values.fill(0);
        return false;
    }
    // Six digits, yymmdd: "24" and "0507" give "240507". The writer checks for this length.
    date = YearOfTextRows() + mmdd;
    return true;
}

void FetchMarketIndicatorPage() {
    TKabukaDataState& st = KabukaDataState;
    try {
        auto& result = st.RowResults[1];
        // Cleared before the download, so a failed request cannot leave an earlier page's values
        // to be written again.
        result = TKabukaDataState::TRowResult{};
        st.DayFolder = Settings.DataDir.View().empty() ? Settings.ChokanDir.Str() : Settings.DataDir.Str();
        const std::string url = SiteUrl(ReadAcquisitionSites().MarketDataSite, "/marketdata/");
        std::string page;
        if (url.empty() || !HttpGetText(url, page)) return;
        for (int32_t row = 1; row <= 11; ++row) {
            if (IndicatorTable[static_cast<std::size_t>(row - 1)].Name.empty()) continue;
            // The result is not checked here because a failed row is already marked by its empty
            // date.
            ParseMarketIndicatorPage(row, result.IndicatorDates[row], result.IndicatorValues[row], page);
        }
    } catch (...) {
    }
}

void WriteIndicatorTextSeries() {
    const TKabukaDataState::TRowResult& result = KabukaDataState.RowResults[1];
    const std::string folder = Settings.TextDir.Str();
    for (int32_t i = 1; i <= IndicatorRowCount; ++i) {
        const TIndicatorRow& table = IndicatorTable[static_cast<std::size_t>(i - 1)];
        // The test for rows past 11 stands before the date lookup, so results are looked up only
        // for the rows the fetch fills.
        if (table.Name.empty() || i > 11 || result.IndicatorDates[i].size() != 6) continue;
        // Keeps the decimals within 0 to 9, whatever the table text holds; FixedText's buffer
        // counts on it.
        const int32_t digits = std::min(std::max(TextToInt(table.Digits), 0), 9);
        std::string row = result.IndicatorDates[i];
        for (int32_t v = 0; v < ValueCount(table.Layout); ++v)
            row += "," + FixedText(result.IndicatorValues[i][static_cast<std::size_t>(v)], digits);
        const std::string file = table.Name + ".csv";
        std::error_code ec;
        // A new series starts with two header lines, name with description and then the layout,
        // followed by this row. An existing one keeps its headers and takes the row by insertion.
        if (!std::filesystem::exists(SysPath(JoinPath(folder, file)), ec))
            WriteFileAtomically(SysPath(JoinPath(folder, file)),
                                table.Name + table.Description + "\r\n" + table.Layout + "\r\n" + row +
                                    "\r\n");
        else
            InsertTextDataRow(folder, file, row);
    }
}

void FetchMothersIndex() {
    try {
        const std::string url = SiteUrl(ReadAcquisitionSites().IndexDataSite, "/indices/I105");
        std::string page;
        if (url.empty() || !HttpGetText(url, page)) return;
        std::string text = EucToSjis(page);
        KabukaDataState.DayFolder = Settings.TextDir.Str();
        // Skips everything before the main table, so that cells elsewhere on the page are not
        // taken for rows.
        if (!CutAfterMarker("<table id='maintable'>", text)) return;
        const std::string& start = KabukaDataView.TextStartDate;
        // Brought to the yymmdd form of the rows: "20240507" gives "240507". A shorter start date
        // gives an empty text, which equals no row, and the walk then runs to the end of the
        // table.
        const std::string stopDate = start.size() >= 8 ? start.substr(2, 6) : std::string();
        // The bound only ends a walk that would not stop by itself; normally an empty date cell or
        // the stop date does.
        for (int32_t guard = 0; guard < 20000; ++guard) {
            std::string cell, open, high, low, close;
            CutField("<td class='l'>", "</td><td></td>", text, cell);
            if (cell.empty()) break;
            CutField("<td>", "</td>", text, open);
            CutField("<td>", "</td", text, high);
            CutField("<td>", "</td>", text, low);
            CutField("<td class='b'>", "</td><td></td></tr>", text, close);
            // Expects a four-digit year, then month and day between dashes, with or without
            // leading zeros. Anything else ends the walk, as the cells can no longer be relied on
            // to line up.
            const std::size_t dash1 = cell.find('-');
            const std::size_t dash2 = dash1 == std::string::npos ? dash1 : cell.find('-', dash1 + 1);
            if (dash2 == std::string::npos || dash1 != 4) break;
            const int32_t year = TextToInt(cell.substr(0, 4));
            const int32_t month = TextToInt(cell.substr(dash1 + 1, dash2 - dash1 - 1));
            const int32_t day = TextToInt(cell.substr(dash2 + 1));
            if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) break;
            char date[8];
            std::snprintf(date, sizeof date, "%02d%02d%02d", year % 100, month, day);
            std::string o, h, l, c;
            // A row is inserted only if all four prices are numbers; otherwise that day is skipped
            // and the walk goes on.
            if (IndexValue(open, o) && IndexValue(high, h) && IndexValue(low, l) && IndexValue(close, c))
                InsertTextDataRow(Settings.TextDir.Str(), "マザーズ指数.csv",
                                  std::string(date) + "," + o + "," + h + "," + l + "," + c);
            // Tested after the insertion, so the row of the start date itself is included.
            if (date == stopDate) break;
        }
    } catch (...) {
    }
}
