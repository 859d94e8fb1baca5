/*
 * Downloads stock recommendations from two sites, cuts the four-digit issue codes out of the HTML
 * by fixed markers and writes each site's buy and sell codes to a .cmp list file.
 * PrepareMinSub3Fetch proposes date and names; RunMinSub3Fetch then fetches, extracts and stores
 * one site after the other. A failed download or write ends the run, whereas a page without its
 * marker counts as fetched and gives empty lists.
 */
#include "lists/recommended_list_fetch.h"

#include "core/text_code_conversion.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "download/acquisition_sites.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "lists/cmp_list_files.h"
#include "platform/http_client.h"
#include "state/settings_record.h"

#include <algorithm>

namespace {

constexpr int64_t kMaxPageBytes = int64_t{2} << 20;
constexpr int32_t kDefaultTimeoutMs = 120000;
constexpr int32_t kKabuTechCodes = 10;
// The markers are compared byte for byte, so another attribute order or space in a page's HTML
// means no codes are found.
constexpr std::string_view kAnchorEnd = "\" target=\"_blank\">";
constexpr std::string_view kMinnaCellEnd = "</a></td><td><a";
constexpr std::string_view kMinnaBuyTable = "<td class=\"t_pf_bbox\">";
constexpr std::string_view kMinnaSellTable = "<td class=\"t_pf_sbox\">";

// The comma goes before each code but the first; no codes give an empty string.
std::string Joined(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& code : codes) out += (out.empty() ? "" : ",") + code;
    return out;
}

std::string TodayDigits() {
    std::string today = TodayYYYYMMDD();
    today.erase(std::remove(today.begin(), today.end(), '/'), today.end());
    return today;
}

// Writes one fetched list as name.cmp in the data folder and remembers it; false on failure.
bool StoreFetchedList(const std::string& name, const std::string& date, const std::string& buy,
                      const std::string& sell) {
    // An empty path is a refused name. The file is remembered only after it was written, so a
    // failed write leaves the last choice alone.
    const std::string path = JoinListFileName(Settings.DataDir.View(), name, ".cmp");
    if (path.empty() || !WriteCmpListFile(path, date, buy, sell)) return false;
    CallSaveBeforeCmpName(path);
    return true;
}

}  // namespace

// text is emptied first, so a failure can't leave an earlier page in it. A time-out setting of 0
// or less means 120000 ms, for connecting and for reading alike.
bool GetWithSub3Http(const std::string& url, std::string& text) {
    text.clear();
    THttpRequest request;
    request.Url = url;
    const int32_t timeout = Settings.TimeoutMiliSec > 0 ? Settings.TimeoutMiliSec : kDefaultTimeoutMs;
    request.ConnectTimeoutMs = timeout;
    request.ReadTimeoutMs = timeout;
    request.MaxBytes = kMaxPageBytes;
    ApplyProxySettings(request);
    std::string body;
    if (!HttpGetToString(request, body).Ok) return false;
    text = Utf8BomToAnsi(body);
    return true;
}

// The size test comes first: text cut at the page's end can be shorter, even empty, and text[0]
// must exist. 6501 passes, 0650 doesn't.
bool IsPageIssueCode(std::string_view text) {
    if (text.size() != 4 || text[0] < '1' || text[0] > '9') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// With marker "X" and max 2, "X12abX6501X6502" gives 6501 and 6502. After a text that is no code
// the search resumes right at that text, so a marker inside it is still found. Duplicates stay; a
// max of 0 or less gives none.
std::vector<std::string> CodesAfterMarker(std::string_view text, std::string_view marker, int32_t max) {
    std::vector<std::string> codes;
    std::size_t from = 0;
    while (static_cast<int32_t>(codes.size()) < max) {
        const std::size_t at = text.find(marker, from);
        if (at == std::string_view::npos) break;
        from = at + marker.size();
        const std::string_view code = text.substr(from, 4);
        if (!IsPageIssueCode(code)) continue;
        codes.emplace_back(code);
        from += code.size();
    }
    return codes;
}

// end receives the position just after the last marker looked at, or 0 if there was none, so the
// caller can go on from there.
std::vector<std::string> CodesBeforeMarker(std::string_view text, std::string_view marker, int32_t max,
                                           std::size_t* end) {
    std::vector<std::string> codes;
    std::size_t from = 0;
    while (static_cast<int32_t>(codes.size()) < max) {
        const std::size_t at = text.find(marker, from);
        if (at == std::string_view::npos) break;
        from = at + marker.size();
        // Without the test at >= 4, the unsigned at - 4 would wrap round for a marker near the
        // start.
        if (at >= 4 && IsPageIssueCode(text.substr(at - 4, 4))) codes.emplace_back(text.substr(at - 4, 4));
    }
    if (end != nullptr) *end = from;
    return codes;
}

// The title proves that the expected page came back; another page may hold the same link markup.
std::string KabuTechCodesOfPage(const std::string& page, const std::string& title) {
    if (FindMarker(page, title) == std::string::npos) return {};
    return Joined(CodesAfterMarker(page, kAnchorEnd, kKabuTechCodes));
}

void MinnaCodesOfPage(const std::string& page, std::string& buy, std::string& sell) {
    buy.clear();
    sell.clear();
    if (page.find(kMinnaBuyTable) == std::string::npos) return;
    // A negative setting counts as 0, which gives two empty lists.
    const int32_t n = std::max(Settings.MinNumOfKabu, 0);
    // The page's first such cells are its buy table.
    std::size_t end = 0;
    buy = Joined(CodesBeforeMarker(page, kMinnaCellEnd, n, &end));
    // Searching on from end keeps cells already taken as buy codes out of the sell list.
    const std::string_view rest = std::string_view(page).substr(end);
    const std::size_t sellTable = rest.find(kMinnaSellTable);
    if (sellTable == std::string_view::npos) return;
    sell = Joined(CodesBeforeMarker(rest.substr(sellTable), kMinnaCellEnd, n));
}

// If the second page fails, buy is already filled, so the lists count only when true is returned.
bool FetchKabuTechLists(std::string& buy, std::string& sell) {
    buy.clear();
    sell.clear();
    const std::string site = SiteSetting(KabuTechSiteKey);
    std::string page;
    if (site.empty() || !GetWithSub3Http(SiteUrl(site, "/contents/compare/rbuy.php"), page)) return false;
    buy = KabuTechCodesOfPage(page, "買い推奨株(TOP100)");
    if (!GetWithSub3Http(SiteUrl(site, "/contents/compare/rsell.php"), page)) return false;
    sell = KabuTechCodesOfPage(page, "売り推奨株(TOP100)");
    return true;
}

bool FetchMinnaLists(std::string& buy, std::string& sell) {
    buy.clear();
    sell.clear();
    const std::string site = SiteSetting(MinnaSiteKey);
    std::string page;
    if (site.empty() || !GetWithSub3Http(SiteUrl(site, ""), page)) return false;
    MinnaCodesOfPage(page, buy, sell);
    return true;
}

// The day is read once, so the date field and both names agree.
void PrepareMinSub3Fetch(TMinSub3Fetch& fetch) {
    const std::string d = TodayDigits();
    fetch.FileDate = d;
    fetch.KabuTechFileName = "株テク(" + d + ")";
    fetch.MinnaFileName = "みんな(" + d + ")";
    fetch.GetFromKabuTech = true;
    fetch.GetFromMinna = true;
}

// The first site's file stays when the second fails. Both sites can share buy and sell because
// each fetch empties them first. With both checked, the second file is stored last and so becomes
// the last choice.
void RunMinSub3Fetch(TMinSub3Fetch& fetch) {
    const std::string d = TodayDigits();
    if (fetch.FileDate.empty()) fetch.FileDate = d;
    std::string buy, sell;
    if (fetch.GetFromKabuTech) {
        if (!FetchKabuTechLists(buy, sell)) return;
        if (!StoreFetchedList(fetch.KabuTechFileName, fetch.FileDate, buy, sell)) return;
    }
    if (fetch.GetFromMinna) {
        if (!FetchMinnaLists(buy, sell)) return;
        StoreFetchedList(fetch.MinnaFileName, d, buy, sell);
    }
}
