/*
 * Builds the web address that belongs to the issue on display and opens it. A click handler checks
 * the data kind, fetches the record through ShownIssue and passes it to one of the address
 * builders, whose result goes to OpenIssuePage. The builders share one convention: an empty string
 * means there is no page, and OpenIssuePage then does nothing. Hosts are read from the settings at
 * the time of the click, so a changed setting takes effect on the next one. The ten page items
 * differ only by their row in kTemplates and a few exceptions tied to the item number.
 */
#include "pages/issue_web_pages.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_shape.h"
#include "data/meigara_list.h"
#include "data/system_queries.h"
#include "download/acquisition_sites.h"
#include "download/quote_page_parse.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"

using namespace command_steps;
using namespace page_steps;

namespace {

constexpr const char* kQpacOnly = "株データ(QPAC)専用です。";

// The sites of the pages are settings of the main settings file (section "data"), empty
// until the user enters them.
std::string SiteHost(const char* key) { return WebHost(SiteSetting(key)); }

bool IsIndexCode(int32_t code) { return code == 1010 || code == 1001; }

// The code passes through float, which is exact up to 16,777,216.
std::string CodeText(const TMeigaraRec& rec) { return NumToText(static_cast<float>(rec.Code)); }

// Where the path goes: after the code, after the encoded name, or fixed.
struct TPageTemplate {
    const char* Caption;
    // A function instead of a string, because the table is built at program start while the host
    // must be looked up when the page is opened.
    std::string (*Host)();
    const char* Head;
    const char* Tail;     // after the code or the name
    bool ByName;          // the encoded formal name in place of the code
    const char* Middle;   // when set: Head + code + Middle + code + Tail
};

// Both macros expand to a lambda without captures, which converts to the plain function pointer in
// Host.
#define HOST(field) [] { return WebHost(Settings.field.Str()); }
#define SITE(key) [] { return SiteHost(key); }

// Row n - 1 belongs to menu item n, so reordering rows changes what an item opens. Refusal (items
// 1 and 2) and UserInternetAddress (item 3) also refer to rows by number and must be changed along
// with them.
const TPageTemplate kTemplates[UserInternetItemCount] = {
    {"(WEB) Yahoo! ファイナンス", HOST(YahooSiteAds), "/stocks/detail/?code=", "", false, nullptr},
    {"(WEB) MSN 財務分析", SITE("msnportalads"), "/ja-jp/money/stockdetails/fi-133.1.", "&form=PRFIHQ", false,
     ".TKS?symbol="},
    {"(WEB) Yahoo 掲示板", SITE("bbssiteads"), "/bbs?action=q&board=", "", false, nullptr},
    {"(WEB) Google 銘柄ニュース検索", SITE("websearchads"), "/search?hl=ja&rlz=&q=",
     "&um=1&ie=UTF-8&tbo=u&tbs=nws:1&source=og&sa=N&tab=wn", true, nullptr},
    {"(WEB) Google 銘柄情報検索", SITE("websearchads"), "/search?hl=ja&rlz=&q=", "&um=1&ie=UTF-8&sa=N&tab=nw", true,
     nullptr},
    {"(WEB) Yahoo みんなの株式", SITE("communitysiteads"), "/stock/", "/research", false, nullptr},
    {"(WEB) Bing 銘柄情報検索", SITE("bingsearchads"), "/search?q=", "&FORM=Z7FD", false, nullptr},
    {"(WEB) Yahoo業績予想", SITE("consensussiteads"), "/index.php?action=tp1&sa=report_chg&bcode=", "", false,
     nullptr},
    {"(WEB) 日経", SITE("newspapersiteads"), "/markets/company/index.aspx?scode=", "", false, nullptr},
    {"(WEB) 銘柄ニュース", SITE("stocknewssiteads"), "/stock/?code=", "", false, nullptr},
};

#undef HOST
#undef SITE

// The board's page of the two index issues.
constexpr const char* kIndexBoardPath = "/bbs?action=topics&board=1998407&sid=1998407&type=r";

// The refusal of template n for the issue, or null.
const char* Refusal(int32_t n, const TMeigaraRec& rec) {
    // The third item has no refusal for the index codes, because UserInternetAddress gives them a
    // board page of their own.
    if (n == 1 && IsIndexCode(rec.Code)) return "この銘柄には、Yahook企業情報がありません。";
    const int32_t sector = rec.GyoshuCode;
    if (n == 2 && (IsIndexCode(rec.Code) || (sector >= 37 && sector <= 39)))
        return "この銘柄には、MSN企業情報がありません。";
    return nullptr;
}

const TMeigaraRec* ShownIssue() {
    const int32_t index = MainState.MeigaraIndex;
    // Index 0 or an index beyond the list yields null, which the handlers take as nothing to open.
    if (MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return nullptr;
    return &MeigaraList->Rec[index];
}

}  // namespace

int32_t UserInternetItemNo(const std::string& sender) {
    for (const char* prefix : {"mnUserInternet", "pmUserInternet"}) {
        const std::string p(prefix);
        if (sender.compare(0, p.size(), p) != 0) continue;
        const std::string digits = sender.substr(p.size());
        // The whole remainder must equal a number as text: "mnUserInternet10" gives 10 and not 1,
        // while "mnUserInternet01" or a name with further letters gives 0.
        for (int32_t n = 1; n <= UserInternetItemCount; ++n)
            if (digits == std::to_string(n)) return n;
    }
    return 0;
}

std::string WebHost(const std::string& setting) {
    // The paths in this file begin with "/", so every trailing slash is dropped here. An empty
    // setting reaches the test below as a bare "/", which is no http address, and so comes back
    // empty.
    std::string host(TrimBlanks(setting));
    while (!host.empty() && host.back() == '/') host.pop_back();
    // IsWebAddress takes http and https only.
    return IsWebAddress(host + "/") ? host : std::string();
}

// The conversion to UTF-8 must come first, since percent-encoding works on bytes and the list
// holds the name in code page 932.
std::string EncodedFormalName(const TMeigaraRec& rec) { return UrlEncode(Cp932ToUtf8(rec.FormalName.View())); }

// The first matching form wins: index board, name, code twice, code once. For item 2 and code 4000
// the two-code form ends in "fi-133.1.4000.TKS?symbol=4000&form=PRFIHQ".
std::string UserInternetAddress(int32_t n, const TMeigaraRec& rec) {
    if (n < 1 || n > UserInternetItemCount) return std::string();
    const TPageTemplate& t = kTemplates[n - 1];
    const std::string host = t.Host();
    if (host.empty()) return std::string();
    const std::string code = CodeText(rec);
    // Tested ahead of the template forms, because the general path of item 3 would otherwise be
    // filled with the list's own index code.
    if (n == 3 && IsIndexCode(rec.Code)) return host + kIndexBoardPath;
    if (t.ByName) return host + t.Head + EncodedFormalName(rec) + t.Tail;
    if (t.Middle != nullptr) return host + t.Head + code + t.Middle + code + t.Tail;
    return host + t.Head + code + t.Tail;
}

std::string IntradayChartAddress(const TMeigaraRec& rec, const TMeigaraInfoRec& info) {
    if (rec.Code == 1010) {
        const std::string broker = SiteHost("brokersiteads");
        return broker.empty() ? broker : broker + "/DLJJapan/PRNT_V_DBK_MktInfo.html";
    }
    // Code 1010 has been handled above; any other code below 1300 has no intraday page.
    if (rec.Code < 1300) return std::string();
    const std::string host = SiteHost("intradaychartads");
    if (host.empty()) return host;
    const std::string code = CodeText(rec);
    // The two markets use different query parameters and suffixes: code 4000 becomes "UKEY=4000/T"
    // for market 0 and "QCODE=4000/JQ" for market 3. Other markets fall through to the empty
    // result.
    if (info.Sijo == 0) return host + "/qsearch.exe?F=quote/qdetail2&UKEY=" + code + "/T";
    if (info.Sijo == 3) return host + "/qsearch.exe?F=quote/qdetail2&QCODE=" + code + "/JQ";
    return std::string();
}

std::string UsaQuoteAddress(uint8_t dataKind, const TMeigaraRec& rec) {
    struct TSeriesSymbol {
        const char* Series;
        const char* Symbol;
    };
    static const TSeriesSymbol kSeries[] = {
        {"ＮＹダウ", "^DJI"}, {"ハンセン", "^HSI"}, {"S_P500", "^GSPC"}, {"DAX", "^GDAXI"}, {"NASDAQ", "^IXIC"},
    };
    const std::string name(TrimBlanks(rec.Name.View()));
    std::string symbol;
    if (dataKind == 0) {
        symbol = name;
    } else if (dataKind == 7) {
        for (const TSeriesSymbol& row : kSeries)
            if (name == row.Series) symbol = row.Symbol;
    }
    const std::string host = SiteHost("usquotesiteads");
    if (symbol.empty() || host.empty()) return std::string();
    // The ticker comes from the list file: encoded, it cannot change the query.
    return host + "/q?s=" + UrlEncodeValue(symbol) + "&d=c";
}

void OpenIssuePage(const std::string& address) {
    // An empty address returns before the connection is touched, so a missing host neither marks
    // the line online nor hangs it up.
    if (address.empty()) return;
    SetInternetOnline();
    OpenWebAddress(address);
    if (Settings.CutOffInternetFlag) {
        HangUpDialUp();
        PumpMessages(6000);
    }
}

void mnUserInternet1Click(const std::string& sender) {
    if (Settings.DataKind != 3) {
        ShowMessage(kQpacOnly);
        return;
    }
    Window().ShowChartPage();
    MainState.SuppressPaint = 0;
    const TMeigaraRec* rec = ShownIssue();
    const int32_t n = UserInternetItemNo(sender);
    if (rec == nullptr || n == 0) return;
    // The refusal comes before the address is built, so the user gets the reason even when the
    // host of that page is not set.
    if (const char* refusal = Refusal(n, *rec)) {
        WarningBeep();
        ShowMessage(refusal);
        return;
    }
    // An exception from building or opening the page ends the command quietly, and the repaint is
    // skipped with it.
    try {
        OpenIssuePage(UserInternetAddress(n, *rec));
        RepaintSoon();
    } catch (...) {
    }
}

void mnNicchuAshiClick() {
    if (Settings.DataKind != 3) {
        ShowMessage(kQpacOnly);
        return;
    }
    const TMeigaraRec* rec = ShownIssue();
    if (rec == nullptr || MeigaraInfo == nullptr) return;
    // ShownIssue has already checked MeigaraIndex against the list bounds, so it can index
    // MeigaraInfo directly.
    OpenIssuePage(IntradayChartAddress(*rec, MeigaraInfo->Rec[MainState.MeigaraIndex]));
}

void QuelbaHP1Click() {
    Window().EndLineEdit();
    const std::string home = WebHost(Settings.HpAdrs.Str());
    // The slash is added to a real host only; added to an empty one it would give "/", which
    // OpenIssuePage would no longer take as no page.
    OpenIssuePage(home.empty() ? home : home + "/");
}

void N99Click() {
    const std::string home = WebHost(Settings.HpAdrs.Str());
    OpenIssuePage(home.empty() ? home : home + "/download.htm");
}

void mnUSAnichuAshiClick() {
    const uint8_t kind = Settings.DataKind;
    if (kind != 0 && kind != 7) {
        ShowMessage("米国株(USA Yahoo)専用です。");
        return;
    }
    const TMeigaraRec* rec = ShownIssue();
    // For data kind 0 the name itself is the ticker, so a blank one leaves nothing to look up.
    if (rec == nullptr || TrimBlanks(rec->Name.View()).empty()) return;
    OpenIssuePage(UsaQuoteAddress(kind, *rec));
    RepaintSoon();
}

const std::vector<TSenderCommand>& IssueWebPageCommands() {
    static const std::vector<TSenderCommand> commands = {
        {"mnUserInternet1Click", mnUserInternet1Click},
        Command("mnNicchuAshiClick", mnNicchuAshiClick),
        Command("QuelbaHP1Click", QuelbaHP1Click),
        Command("N99Click", N99Click),
        Command("mnUSAnichuAshiClick", mnUSAnichuAshiClick),
    };
    return commands;
}

const char* UserInternetCaption(int32_t n) {
    // An item number out of range gives an empty text and not null, so the result can be used as a
    // string without a test.
    return n >= 1 && n <= UserInternetItemCount ? kTemplates[n - 1].Caption : "";
}
