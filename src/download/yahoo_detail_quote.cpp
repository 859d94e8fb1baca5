/*
 * Turns quote pages into the rows of a day file. DownloadYahooDetailPricesOn walks the issue list,
 * fetches and parses one page per chosen issue, collects the good quotes and writes them in one go
 * at the end. One quote object is passed through the whole run, because ReadYahooDetailQuote
 * clears everything in it but PageDate, which only the first page may set. Parsing works forward
 * through the text with the marker routines, and a missing item becomes an empty text rather than
 * an error.
 */
#include "download/yahoo_detail_quote.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "download/kabuka_data_state.h"
#include "download/quote_page_parse.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"

#include <vector>

namespace {

struct TMarketLabel {
    const char* Mark;
    const char* Letter;
};
// Checked in order; a later mark wins, so "東証マザーズ" is "m".
constexpr TMarketLabel MarketLabels[] = {
    {"東証", "t"}, {"大証", "o"}, {"名証", "n"}, {"名古屋", "n"},
    {"JQS", "q"},  {"JQG", "g"},  {"マザーズ", "m"},
};

struct TMarketCode {
    const char* Letter;
    int32_t Code;
};
// Letter "n" has no row, so such an issue keeps the code it had before the lookup, normally 0.
constexpr TMarketCode MarketCodes[] = {{"t", 11}, {"o", 21}, {"q", 91}, {"g", 91}, {"m", 13}};

// Text over 50 bytes is not taken for a label: the category element is tried next, and if that is
// too long as well, the label is empty and no market letter is set.
std::string MarketLabel(const std::string& page) {
    std::string label = QuoteElementText(page, QuotePage::MarketClass);
    if (label.empty() || label.size() >= 51) {
        label = QuoteElementText(page, QuotePage::CategoryClass);
        if (label.size() > 50) label.clear();
    }
    return label;
}

// The closed market's date "MM/dd" as "MMdd".
std::string ClosedMarketDate(const std::string& page) {
    const std::string text = QuoteElementText(page, QuotePage::ClosedDateClass);
    if (FindMarker(text, "/") == std::string::npos || text.size() < 5) return "";
    return text.substr(0, 2) + text.substr(3, 2);
}

bool IsFourDigits(const std::string& text) {
    if (text.size() != 4) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The bold number of one item of the price block.
std::string BoldText(const std::string& item) {
    std::string text = item;
    std::string value;
    CutField(QuotePage::BoldStart, QuotePage::BoldEnd, text, value);
    return value;
}

// The items of the price block: previous close, open, high, low and volume, in order.
std::vector<std::string> DetailItems(const std::string& table) {
    std::vector<std::string> items;
    std::string rest = table;
    if (!CutAfterMarker(QuotePage::DetailBlock, rest)) return items;
    // An item runs to the next item marker; for the last one FindMarker gives npos and substr
    // takes the rest.
    while (CutAfterMarker(QuotePage::DetailItem, rest))
        items.push_back(rest.substr(0, FindMarker(rest, QuotePage::DetailItem)));
    return items;
}

// Volumes are whole numbers, too large for a float's digits.
std::string VolumeText(double volume) {
    // Written as a negated range so that NaN also gives "0". Within the range 1234.6 becomes
    // "1235".
    if (!(volume >= 0 && volume < 1e15)) return "0";
    return std::to_string(static_cast<long long>(volume + 0.5));
}

// Only layout 2 renumbers the index issues: 1010 becomes 1001, and 1001 becomes 1002. Both tests
// look at the original code, so 1010 does not go on to 1002.
std::string CodeInFile(int32_t code, int32_t layout) {
    if (layout == 2 && code == 1010) return "1001";
    if (layout == 2 && code == 1001) return "1002";
    return std::to_string(code);
}

}  // namespace

bool ReadYahooDetailQuote(const std::string& page, int32_t code, bool firstCall,
                          TYahooDetailQuote& quote) {
    const std::string pageDate = quote.PageDate;
    quote = TYahooDetailQuote{};
    quote.PageDate = pageDate;
    if (page.empty() || FindMarker(page, QuotePage::NotFound) != std::string::npos) return false;

    if (firstCall) {
        std::string date = FindMarker(page, QuotePage::MarketClosed) != std::string::npos
                               ? ClosedMarketDate(page)
                               : QuotePageMonthDay(page);
        if (IsFourDigits(date)) quote.PageDate = date;
    }

    const std::string label = MarketLabel(page);
    for (const TMarketLabel& row : MarketLabels)
        if (FindMarker(label, row.Mark) != std::string::npos) quote.MarketLetter = row.Letter;
    // Set before the lookup, so an index issue has 11 even when the page shows no known market.
    if (code == 1010 || code == 1001) quote.MarketCode = 11;
    for (const TMarketCode& row : MarketCodes)
        if (quote.MarketLetter == row.Letter) quote.MarketCode = row.Code;

    std::string table = page;
    if (!CutAfterMarker(QuotePage::PriceTable, table)) table.clear();
    quote.Close = TextToFloat(QuoteElementText(table, QuotePage::PriceClass));
    const std::vector<std::string> items = DetailItems(table);
    auto item = [&items](std::size_t i) { return i < items.size() ? items[i] : std::string(); };
    // A price at its daily limit is shown in its own colour.
    auto limitPrice = [](const std::string& text, const char* mark) {
        return FindMarker(text, mark) != std::string::npos
                   ? QuoteElementText(text, QuotePage::StopHighClass)
                   : BoldText(text);
    };
    quote.PreviousClose = TextToFloat(BoldText(item(0)));
    quote.Open = TextToFloat(BoldText(item(1)));
    quote.High = TextToFloat(limitPrice(item(2), QuotePage::StopHigh));
    quote.Low = TextToFloat(limitPrice(item(3), QuotePage::StopLow));
    quote.Volume = ShortTextToReal(BoldText(item(4)));

    // Nothing traded: with a previous close of 500 and the rest 0, the close becomes 500 and the
    // issue still gets a row, with open, high and low at 0.
    if (quote.Open == 0 && quote.High == 0 && quote.Low == 0 && quote.Close == 0 &&
        quote.Volume == 0 && quote.PreviousClose != 0) {
        quote.Close = quote.PreviousClose;
        return true;
    }
    // An open of 0 beside other figures is refused, and the prices are zeroed so that a caller who
    // ignores the result sees none. PreviousClose, market and date stay.
    if (quote.Open != 0) return true;
    quote.High = quote.Low = quote.Close = 0;
    quote.Volume = 0;
    return false;
}

bool FetchYahooDetailQuote(int32_t code, bool firstCall, TYahooDetailQuote& quote) {
    const std::string url = QuoteSiteAddress() + QuotePage::DetailPath + QuoteCodeOfIssue(code);
    std::string page;
    if (!HttpGetUtf8Text(url, page)) page.clear();
    return ReadYahooDetailQuote(page, code, firstCall, quote);
}

bool DownloadYahooDetailPrices(int32_t sourceFilter, const std::string& folder, int32_t layout) {
    return DownloadYahooDetailPricesOn(TodayYYYYMMDD(), sourceFilter, folder, layout);
}

bool DownloadYahooDetailPricesOn(const std::string& todayYYYYMMDD, int32_t sourceFilter,
                                 const std::string& folder, int32_t layout) {
    // The substr calls below read up to position 9 and would throw or come out short on a shorter
    // text.
    if (todayYYYYMMDD.size() < 10 || MeigaraList == nullptr) return true;
    // SourceNo only picks the wording of the status line; sourceFilter decides which issues are
    // read.
    const int32_t source = KabukaDataState.SourceNo;
    ShowRunStatus(0, source == 5   ? "Yahoo(全銘柄) ＤＬ中..."
                     : source == 6 ? "Yahoo(注目銘柄) ＤＬ中..."
                                   : "ＤＬ中...");
    const std::string yy = todayYYYYMMDD.substr(2, 2);
    std::string monthDay = todayYYYYMMDD.substr(5, 2) + todayYYYYMMDD.substr(8, 2);

    std::vector<const TMeigaraRec*> issues;
    std::vector<TYahooDetailQuote> quotes;
    bool first = true;
    int32_t fetched = 0;
    TYahooDetailQuote quote;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (rec.Code == 0 || rec.Haishi == 1 || !IsInChumokuSel(sourceFilter, i)) continue;
        const bool ok = FetchYahooDetailQuote(rec.Code, first, quote);
        // The first chosen issue's page sets the month and day for the whole file. If it gives
        // none, today's stay, and later pages are not asked.
        if (first && !quote.PageDate.empty()) monthDay = quote.PageDate;
        first = false;
        if (ok) {
            // These point into the list, so its records must stay in place until the rows are
            // built. The two vectors grow together and share one index.
            issues.push_back(&rec);
            quotes.push_back(quote);
        }
        if (++fetched % 100 == 0)
            ShowRunStatus(0, std::string(source == 6 ? "Yahoo(注目銘柄): " : "Yahoo(全銘柄): ") +
                                 std::to_string(fetched) + "  " + std::to_string(rec.Code));
    }

    const std::string date = yy + monthDay;
    std::string contents;
    for (std::size_t k = 0; k < issues.size(); ++k) {
        const TYahooDetailQuote& q = quotes[k];
        const int32_t code = issues[k]->Code;
        // Layout 1 gives date, code and market letter; layout 2 gives date, code, market code,
        // then code and name in one field. Both end with open, high, low, close and volume.
        std::string line = date + "," + CodeInFile(code, layout) + ",";
        if (layout == 2)
            line += FloatToZeroFixedText(2, 0, static_cast<float>(q.MarketCode)) + "," +
                    CodeInFile(code, layout) + " " + std::string(issues[k]->Name.View()) + ",";
        else
            line += q.MarketLetter + ",";
        line += FloatToText2(q.Open) + "," + FloatToText2(q.High) + "," + FloatToText2(q.Low) +
                "," + FloatToText2(q.Close) + "," + VolumeText(q.Volume);
        contents += line + "\r\n";
    }
    const std::string name = (layout == 2 ? "T" : "Y") + date + ".csv";
    WriteFileAtomically(SysPath(JoinPath(folder, name)), contents);
    // A run started with command line parameters keeps the last progress text.
    if (CommandLineParams().empty()) ShowRunStatus(0, "終り");
    return true;
}
