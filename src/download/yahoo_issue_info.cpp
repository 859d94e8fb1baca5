/*
 * Fills in one issue's formal name and sector from its detail page. FetchYahooIssueInfo gets the
 * page of the selected issue, ReadYahooIssueInfo checks that it is a live page and cuts out the
 * name and then the sector, and only when both are found does the fetch registered by
 * SetIssueEarningsFetch run. The page text is consumed in that order, so the sector is looked for
 * only after the title.
 */
#include "download/yahoo_issue_info.h"

#include "core/number_format.h"
#include "core/text_code_conversion.h"
#include "core/text_shape.h"
#include "data/meigara_list.h"
#include "data/sector_names.h"
#include "download/quote_page_parse.h"
#include "download/web_fetch.h"
#include "state/main_state.h"

#include <utility>

namespace {

// Only the live detail page refreshes itself every minute; error pages do not.
const char* const kRefreshTags[] = {"http-equiv=\"Refresh\" content=\"60\"",
                                    "http-equiv=\"refresh\" content=\"60\""};
constexpr const char* kTitleMeta = "<meta property=\"og:title\"";
constexpr const char* kContent = "content=\"";
constexpr const char* kSectorLink = "data-ylk=\"slk:industry;pos:0\"";
constexpr const char* kSectorEnd = "</a></dd>";
constexpr const char* kCompanyMark = "(株)";

TIssueEarningsFetch& EarningsFetch() {
    // Built on first use, so a fetch can be registered while other globals are still being set up.
    static TIssueEarningsFetch fetch;
    return fetch;
}

bool HasRefreshTag(const std::string& page) {
    for (const char* tag : kRefreshTags)
        if (FindMarker(page, tag) != std::string::npos) return true;
    return false;
}

// The first sector 1..41 whose name's first two characters occur in the text; 0 for none.
int32_t SectorOfText(const std::string& text) {
    for (int32_t g = 1; g <= MaxGyoshuCode; ++g) {
        // Four bytes are two double-byte characters. When several names match, the lowest sector
        // number wins.
        const std::string head = CopySjisLeft(GyoshuNames[g].View(), 4);
        if (!head.empty() && FindMarker(text, head) != std::string::npos) return g;
    }
    return 0;
}

// The value between the markers; false when the end marker is missing too (the cut alone
// would then give an empty value as found, and the name would be wiped).
bool CutValue(const std::string& first, const std::string& second, const std::string& end, std::string& text,
              std::string& value) {
    const std::size_t start = FindMarker(text, first);
    if (start == std::string::npos || FindMarker(text.substr(start), end) == std::string::npos) return false;
    return CutBetweenMarkers(first, second, value, end, text) && !value.empty();
}

}  // namespace

TIssueInfoResult ReadYahooIssueInfo(const std::string& page, TMeigaraRec& rec) {
    TIssueInfoResult result;
    if (!HasRefreshTag(page)) return result;
    const std::string code = NumToText(static_cast<float>(rec.Code));
    std::string text = page;
    std::string name;
    // The code in the end marker ties the page to this issue: for 1234, the title "ABC(株)【1234】"
    // gives "ABC(株)", stored below as "ABC". A page titled with another code changes nothing in
    // rec.
    if (!CutValue(kTitleMeta, kContent, "【" + code + "】", text, name)) return result;
    result.NameFound = true;
    const std::size_t mark = FindMarker(name, kCompanyMark);
    if (mark != std::string::npos) name.erase(mark, std::string(kCompanyMark).size());
    AssignWholeChars(rec.FormalName, name);
    std::string sector;
    // The name is already stored at this point, so a page without a sector still updates it.
    if (!CutValue(kSectorLink, ">", kSectorEnd, text, sector)) return result;
    result.SectorFound = true;
    // SectorFound is true even if no known name matches; GyoshuCode then keeps its old value.
    if (const int32_t g = SectorOfText(sector)) rec.GyoshuCode = static_cast<int8_t>(g);
    return result;
}

void SetIssueEarningsFetch(TIssueEarningsFetch fetch) { EarningsFetch() = std::move(fetch); }

void FetchIssueEarnings(const std::string& code) {
    if (EarningsFetch()) EarningsFetch()(code);
}

void FetchYahooIssueInfo() {
    const int32_t index = MainState.MeigaraIndex;
    if (MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return;
    TMeigaraRec& rec = MeigaraList->Rec[index];
    const std::string code = NumToText(static_cast<float>(rec.Code));
    std::string page;
    HttpsGetText(QuoteSiteAddress() + QuotePage::DetailPath + code, page);
    if (page.empty()) return;
    // FindMarker steps through Shift_JIS bytes, so the page is converted before it is parsed.
    const TIssueInfoResult found = ReadYahooIssueInfo(Utf8BomToAnsi(page), rec);
    if (!found.SectorFound) return;
    if (EarningsFetch()) EarningsFetch()(code);
    // The detail price download skips an issue whose Haishi is 1; a live page with name and sector
    // brings it back in.
    rec.Haishi = 0;
}
