#pragma once
// Reading the quote site's pages: the markers of its search-result and detail pages, kept
// together because they follow the site's markup of the day, and the small readers the
// two price downloads share. Texts are the pages after Utf8BomToAnsi (CP932).
#include <cstdint>
#include <string>

namespace QuotePage {
// Paths and query keys of the site (the host is Settings.YahooSiteAds).
inline constexpr const char* SearchPath = "/search/?query=";
inline constexpr const char* SearchQueryTail = "&d=v2&esearch=1";
inline constexpr const char* DetailPath = "/stocks/detail/?code=";
inline constexpr const char* CodeSeparator = "%2C";

// The page's date, as "5月10日 15:00".
inline constexpr const char* DateStart = "<p>現在の日時：<strong>";
inline constexpr const char* DateEnd = "</strong>";
inline constexpr const char* MonthMark = "月";
inline constexpr const char* DayMark = "日";

// Search results: one block per issue found.
inline constexpr const char* ResultBlock = "class=\"searchresults clearFix\"";
inline constexpr const char* ResultCodeEnd = "\" class=\"strong\"";
inline constexpr const char* ResultName = "class=\"name highlight\"";
inline constexpr const char* ResultNameEnd = "</span>";
inline constexpr const char* ResultPrice = "class=\"price yjXXL\"";
inline constexpr const char* ResultPriceEnd = "</dt>";

// Detail page.
inline constexpr const char* NotFound = "該当する銘柄は見つかりませんでした。";
inline constexpr const char* MarketClosed = "日本の証券市場はお休みです。";
inline constexpr const char* ClosedDateClass = "yjSb real";
inline constexpr const char* MarketClass = "market yjSb";
inline constexpr const char* CategoryClass = "category yjSb";
inline constexpr const char* PriceTable = "class=\"stocksTable\"";
inline constexpr const char* PriceClass = "stoksPrice";
inline constexpr const char* DetailBlock = "class=\"lineFi clearfix\"";
inline constexpr const char* DetailItem = "class=\"ymuiEditLink mar0\"";
inline constexpr const char* BoldStart = "<strong>";
inline constexpr const char* BoldEnd = "</strong>";
inline constexpr const char* StopHighClass = "greenFin";
inline constexpr const char* StopHigh = "ストップ高";
inline constexpr const char* StopLow = "ストップ安";
}  // namespace QuotePage

// The site's code of an issue code: "998407" for 1010 and "998405" for 1001 (the two
// index issues), else the code itself.
std::string QuoteCodeOfIssue(int32_t code);

// The month and day of the page's date text as "MMdd"; empty when the page has none.
std::string QuotePageMonthDay(const std::string& page);

// The first text inside the element whose class attribute is className (tags within it
// passed over), trimmed; empty when there is no such element.
std::string QuoteElementText(const std::string& text, const std::string& className);

// Settings.YahooSiteAds without a trailing "/".
std::string QuoteSiteAddress();

// Master-list index (1..8000) of the first usable issue with the code; 0 when none.
int32_t QuoteIssueIndex(int32_t code);
