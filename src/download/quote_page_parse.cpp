/*
 * Picks single values out of quote-site pages and holds the code and address helpers that go with
 * them. The page readers find a marker, then scan the text next to it, so they depend on the
 * marker strings of the header matching the page. Failure is reported in the return value, as an
 * empty string or 0. Apart from reading Settings and MeigaraList, nothing is kept between calls.
 */
#include "download/quote_page_parse.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "download/web_fetch.h"

#include <cstdio>

std::string QuoteCodeOfIssue(int32_t code) {
    if (code == 1010) return "998407";
    if (code == 1001) return "998405";
    return std::to_string(code);
}

namespace {

// The number written just before the marker's first occurrence, -1 when none.
int32_t NumberBefore(const std::string& text, const char* marker) {
    const std::size_t at = FindMarker(text, marker);
    if (at == std::string::npos) return -1;
    std::size_t start = at;
    // Takes at most four digits, which keeps std::stoi in range: "5月" gives 5, "2024" before the
    // marker gives 2024.
    while (start > 0 && at - start < 4 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    return start == at ? -1 : std::stoi(text.substr(start, at - start));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string QuotePageMonthDay(const std::string& page) {
    std::string text = page;
    std::string value;
    CutField(QuotePage::DateStart, QuotePage::DateEnd, text, value);
    const int32_t month = NumberBefore(value, QuotePage::MonthMark);
    const int32_t day = NumberBefore(value, QuotePage::DayMark);
    // A missing number arrives as -1 and fails the same range test as a month of 13.
    if (month < 1 || month > 12 || day < 1 || day > 31) return "";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d%02d", static_cast<int>(month),
                  static_cast<int>(day));
    return buffer;
}

std::string QuoteElementText(const std::string& text, const std::string& className) {
    const std::string marker = "class=\"" + className + "\"";
    const std::size_t at = FindMarker(text, marker);
    if (at == std::string::npos) return "";
    std::size_t p = text.find('>', at + marker.size());
    // Each turn skips one tag: for "<b> 12 </b>" after the opening tag, p passes "<b>", then the
    // blanks, and "12" is returned.
    while (p != std::string::npos) {
        ++p;
        while (p < text.size() && IsBlank(text[p])) ++p;
        if (p >= text.size()) return "";
        if (text[p] == '<') {
            p = text.find('>', p);
            continue;
        }
        std::size_t end = text.find('<', p);
        if (end == std::string::npos) end = text.size();
        while (end > p && IsBlank(text[end - 1])) --end;
        return text.substr(p, end - p);
    }
    return "";
}

std::string QuoteSiteAddress() {
    std::string site(Settings.YahooSiteAds.View());
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site;
}

int32_t QuoteIssueIndex(int32_t code) {
    if (MeigaraList == nullptr || code == 0) return 0;
    // Rec is used from index 1, which leaves 0 free to mean not found.
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (rec.Code == code && rec.Haishi != 1) return i;
    }
    return 0;
}
