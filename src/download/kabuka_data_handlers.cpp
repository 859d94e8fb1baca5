/*
 * Carries out the small actions of the acquisition window: edits go into Settings, links are
 * turned into addresses and opened, and status lines report connections and downloads.
 * KabukaLinkAddress only works out an address, with empty text meaning that nothing is to be
 * opened, and OpenKabukaLink puts the dial-up steps around it. The page and margin item held in
 * KabukaDataView decide what the HTTP progress line says.
 */
#include "download/kabuka_data_handlers.h"

#include "state/settings_record.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "data/system_queries.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/web_fetch.h"
#include "platform/internet_link.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
// Counted from 0 as in the list; Settings.AutoDataSourceNo holds the same source as 5.
constexpr int32_t kCurrentPriceItem = 4;
constexpr std::size_t kVendorTextMax = 50;

std::string SourcePage(int32_t item) {
    // Item 3 opens nothing, item 4 has no page.
    if (item < 0 || item > 6 || item == 3 || item == 4) return std::string();
    return Settings.DataSourceHpAds[item].Str();
}

// Unlike SourcePage this refuses no item: a negative one or one above 3 gets the default page.
// Only 0 and 1 index the margin address table.
std::string SinyoPage(int32_t item) {
    switch (item) {
    case 0:
    case 1: return Settings.SinyoSourceHpAds[item].Str();
    case 2: return Settings.DataSourceHpAds[0].Str();
    case 3: return Settings.ToshoSinyoStatsAds.Str();
    default: return Settings.ToshoSinyoAds.Str();
    }
}

// Trailing slashes of the base are dropped because pathAndQuery brings its own: a base ending in
// "//" joined with "/q" keeps a single slash there. An unset base gives empty text, so the link
// opens nothing instead of a bare path.
std::string OnPortal(const std::string& pathAndQuery) {
    std::string base = Settings.UsPortalAds.Str();
    if (base.empty()) return std::string();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + pathAndQuery;
}

// Letters and digits of a symbol, and the few marks symbols use; anything else would
// change the address.
std::string SymbolPart(const std::string& text) {
    std::string symbol;
    // The bytes are read as unsigned because std::isalnum and std::toupper are undefined for
    // negative char values. " brk-b " becomes "BRK-B".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '^')
            symbol += static_cast<char>(std::toupper(c));
    }
    return symbol;
}

}  // namespace

void KabukaDataEndBtnClick() {
    const TKabukaDataView& v = KabukaDataView;
    // The list counts from 0 and the setting from 1, so item 2 is stored as 3.
    Settings.SinyoDataSourceNo = v.SinyoSourceItem + 1;
    Settings.UseProxy = v.UseProxy;
    Settings.ProxyName = v.ProxyName;
    Settings.ProxyPort = v.ProxyPort.substr(0, 10);
    KigyoIndex = 0;
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
}

void KabukaUserIdChange(const std::string& text) {
    Settings.DataDotComUserId = text.substr(0, kVendorTextMax);
}

void KabukaPassWordChange(const std::string& text) {
    Settings.DataDotComPassword = text.substr(0, kVendorTextMax);
}

void KabukaDataSourceNameChange(int32_t item) {
    TKabukaDataView& v = KabukaDataView;
    Settings.AutoDataSourceNo = item + 1;
    v.DataSourceItem = item;
    if (item == kCurrentPriceItem) {
        v.SourceNotesRed = true;
        v.Label54 = "Yahoo株価はメニューのインターネットから実行すると";
        v.Label76 = "バックグラウンドで行うので早いです。";
        ShowConnectStatus(kBlack, "Yahoo株価は当日データのみ取得。");
    } else {
        v.SourceNotesRed = false;
        v.Label54 = "この日付は、USA、テキスト取得を兼ねています。";
        v.Label76 = "祭日の日付も削除せず、そのまま実行してください。";
    }
}

void KabukaPageControl1Change(int32_t page) {
    // Stored before the rest because KabukaHttpConnect chooses its text by this page. Page 0
    // leaves PromptsVisible and the run line as they are.
    KabukaDataView.CurrentPage = page;
    if (page != 0) {
        KabukaDataView.PromptsVisible = true;
        ShowRunStatus(KabukaDataState.PromptColor, std::string());
    }
    if (page == 8) RunKabukaSlot(TKabukaRunSlot::FillFuturesDateGrid, "PageControl1");
}

void KabukaTextStartDateChange() {
    const int64_t seconds = std::atoll(KabukaDataView.TimeOut.c_str());
    // The limit keeps the product inside int32_t: 2000000 seconds become 2000000000 ms, below the
    // maximum of 2147483647. "30" is stored as 30000; text that doesn't start with a number reads
    // as 0.
    Settings.TimeoutMiliSec = static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, 2000000) * 1000);
}

std::string KabukaLinkAddress(TKabukaLink link, int32_t item, const std::string& text) {
    switch (link) {
    case TKabukaLink::HPBtn: return SourcePage(item);
    case TKabukaLink::SinyoHPBtn: return SinyoPage(item);
    case TKabukaLink::ToshoSinyoHPBtn: return Settings.ToshoSinyoStatsAds.Str();
    case TKabukaLink::IPOHPBtn: return Settings.IpoPageAds.Str();
    case TKabukaLink::BitBtn4: return Settings.MarketInfoMemberAds.Str();
    case TKabukaLink::TfxLabel2: return Settings.TfxPageAds.Str();
    case TKabukaLink::Label81: return Settings.InvestorStatsAds.Str();
    case TKabukaLink::LookUpSymbol: {
        const std::string symbol = SymbolPart(text);
        return OnPortal("/l" + symbol);
    }
    // The query is already encoded: %5E stands for '^' and '+' for a space.
    case TKabukaLink::BitBtn1: return OnPortal("/q/hp?s=%5EDJI+Historical+Prices");
    }
    return std::string();
}

void OpenKabukaLink(TKabukaLink link, int32_t item, const std::string& text) {
    // Worked out before any dial-up step, so a link without an address never brings up the line.
    const std::string address = KabukaLinkAddress(link, item, text);
    if (address.empty()) return;
    const bool dialSteps = link != TKabukaLink::Label81;
    if (dialSteps) SetInternetOnline();
    OpenWebAddress(address);
    if (dialSteps && Settings.CutOffInternetFlag) {
        HangUpDialUp();
        PumpMessages(6000);
    }
}

void EndOfConnectionStep() {
    // With the flag off the line is kept and the configured program is not started either.
    if (!Settings.CutOffInternetFlag) {
        ShowConnectStatus(kBlack, "接続維持 - DL終了");
        return;
    }
    HangUpDialUp();
    PumpMessages(1000);
    if (!Settings.InetOffProgram.View().empty())
        StartProgram(Settings.InetOffProgram.Str(), {}, ProgramFolder());
    ShowConnectStatus(kBlack, "切断 - DL終了");
}

void KabukaHttpConnect() {
    const TKabukaDataState& st = KabukaDataState;
    const int32_t page = KabukaDataView.CurrentPage;
    // On page 0 an empty base name writes nothing, while page 2 reports the transfer even without
    // a name.
    if (page == 0 && !st.CurrentFileBase.empty()) {
        ShowRunStatus(kBlack, "DL中..." + st.CurrentFileBase);
    } else if (page == 2) {
        // Margin items 0 and 1 share the "Ｓ" wording; items from 2 up get the plain one.
        const char* what = KabukaDataView.SinyoSourceItem > 1 ? "信用ファイル DL中..."
                                                               : "信用Ｓファイル DL中...";
        ShowRunStatus(kBlack, what + st.CurrentFileBase);
    }
}

void KabukaHttpFailure(const std::string& bodyFile) {
    try {
        // The limit applies to the whole path in bytes, not just the file name; a longer one ends
        // without a message.
        if (bodyFile.size() > 50) return;
        std::string name = PathText(SysPath(bodyFile).filename());
        // This local name doesn't tell which symbol was asked for, so the last fetched name
        // replaces it: with "ABC" the line reads "DL : ABC データなし".
        if (name == "YahooUsa.txt" && !KabukaDataState.LastFetchName.empty())
            name = KabukaDataState.LastFetchName;
        ShowRunStatus(kBlack, "DL : " + name + " データなし");
    } catch (...) {
    }
}
