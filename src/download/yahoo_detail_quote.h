#pragma once
// Prices of one issue from the quote site's detail page, and the download that reads one
// such page per issue into a day file ("Y" layout 1 or "T" layout 2 + yymmdd + ".csv").
#include <cstdint>
#include <string>

struct TYahooDetailQuote {
    float Open = 0, High = 0, Low = 0, Close = 0;
    double Volume = 0;
    float PreviousClose = 0;
    int32_t MarketCode = 0;    // 11 first section and index issues, 21, 91, 13; 0 others
    std::string MarketLetter;  // "t", "o", "n", "q", "g", "m" or empty
    std::string PageDate;      // "MMdd" of the page, read on the first call of a run only
};

// Fetches the detail page of the issue code (the index issues under their quote codes).
// False, with zero prices, for a page that names no issue, a failed request or a page
// without an opening price (unless every price is 0 and the previous close is not: then
// the close is the previous close and the result true).
bool FetchYahooDetailQuote(int32_t code, bool firstCall, TYahooDetailQuote& quote);
// The same over a page already fetched.
bool ReadYahooDetailQuote(const std::string& page, int32_t code, bool firstCall,
                          TYahooDetailQuote& quote);

// Reads every usable issue that IsInChumokuSel takes with the source filter (5 all, 6 the
// chosen watch lists) and writes the day file into the folder. Always true.
bool DownloadYahooDetailPrices(int32_t sourceFilter, const std::string& folder, int32_t layout);
// The same with today given as "yyyy/MM/dd".
bool DownloadYahooDetailPricesOn(const std::string& todayYYYYMMDD, int32_t sourceFilter,
                                 const std::string& folder, int32_t layout);
