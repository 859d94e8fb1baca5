/*
 * Chooses the list of issues to walk through and drives the walk by menu click or timer.
 * SelectAllClick looks the sender up in a table of items, lets Prepare set up the lists and
 * positions in MainState, then takes the first step with ShowNextMeigara. The timer functions
 * share MainState.Timer1Interval in milliseconds, where 0 means stopped: mnDispOnTimerClick
 * toggles the show and Timer1Timer repeats the step on its ticks. Settings.SelectMeigara carries
 * the kind of list from the click to the later ticks.
 */
#include "lists/sequential_display.h"

#include "chart/chart_surfaces.h"
#include "chart/show_meigara_chart.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/state_queries.h"
#include "lists/list_kinds.h"
#include "lists/list_menu_handlers.h"
#include "lists/next_list_entry.h"
#include "lists/next_meigara.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <utility>
#include <vector>

TSelectTicks SelectTicks;

namespace {

// Empty until SetIntradayFetch hands one in; Timer1Timer tests it before the call, since calling
// an empty std::function throws.
std::function<void()> IntradayFetch;

constexpr int32_t MaxRankingCodes = 30;
constexpr int32_t MaxRankingRows = 50;

// How an item prepares its list before the first step.
enum class TPrep { AllIssues, Tosho1, Market, Chumoku, BookMark, TextList, Ranking, Shohin };

// One menu command. BuildItems fills the leading fields by position, so their order here must
// match its brace lists; the last four matter to ranking items alone.
struct TSelectItem {
    std::string Name;   // main-menu item
    std::string Popup;  // popup item; empty when there is none
    int32_t Kind = 0;
    TPrep Prep = TPrep::AllIssues;
    int32_t Arg = 0;  // market, bookmark list or text list
    TRankTableNo Table = RankAllUp;
    TRankMarkets Markets = TRankMarkets::Any;
    const char* Empty = nullptr;   // message of an empty ranking list
    bool RepaintAfterEmpty = false;
};

const char kListLetters[] = "ABCDEFGHIJ";

std::vector<TSelectItem> BuildItems() {
    // The market items share kind 30; Arg, which Prepare copies to SijoPrefix, tells them apart.
    std::vector<TSelectItem> rows = {
        {"mnSelectAll", "pmSelectAll", 0, TPrep::AllIssues},
        {"mnSelectSijoTosho1", "", 30, TPrep::Tosho1, 0},
        {"mnSelectSijoTosho2", "", 30, TPrep::Market, 6},
        {"mnSelectSijoTaisho", "", 30, TPrep::Market, 1},
        {"mnSelectSijoMeisho", "", 30, TPrep::Market, 2},
        {"mnSelectSijoJasdaq", "", 30, TPrep::Market, 3},
        {"mnSelectSijoMothers", "", 30, TPrep::Market, 4},
        {"mnSelectSijoHera", "", 30, TPrep::Market, 10},
        {"mnSelectChumokuAll", "pmSelectChumokuAll", 6, TPrep::Chumoku},
        {"mnSelectShohin", "", 10, TPrep::Shohin},
    };
    for (int32_t n = 1; n <= 10; ++n) {
        const std::string letter(1, kListLetters[n - 1]);
        // Lists A to E get the kinds 1 to 5 and F to J get 106 to 110, as 6 to 10 are taken by the
        // item for all watch lists, the bookmarks and the commodity item.
        rows.push_back({"mnSelectChumoku" + letter, "pmSelectChumoku" + letter,
                        n <= 5 ? n : n + 100, TPrep::Chumoku, n});
    }
    for (int32_t n = 1; n <= 3; ++n) {
        const std::string no = std::to_string(n);
        rows.push_back({"mnSelectBookMark" + no, "pmSelectBookMark" + no, n + 6, TPrep::BookMark, n});
    }
    for (int32_t n = 1; n <= 10; ++n) {
        const std::string no = std::to_string(n);
        rows.push_back({"mnSelectTextList" + no, "pmSelectTextList" + no, ListKindOfTextList(n),
                        TPrep::TextList, n});
    }
    const struct {
        const char* Item;
        int32_t Kind;
        TRankTableNo Table;
        TRankMarkets Markets;
        const char* Empty;
        bool Repaint;
    } rankings[] = {
        {"RankingTosho1Up", 18, RankTosho1Up, TRankMarkets::Tosho1, "ランキングデータに東証1部の銘柄がありません。", true},
        {"RankingTosho2Up", 19, RankTosho2Up, TRankMarkets::Tosho2, "ランキングデータに東証2部の銘柄がありません。", true},
        {"RankingJasdaqUp", 20, RankJasdaqUp, TRankMarkets::Jasdaq, "ランキングデータにジャスダック銘柄がありません。", false},
        {"RankingSinkoUp", 33, RankSinkoUp, TRankMarkets::Sinko, "ランキングデータに新興市場銘柄がありません。", false},
        {"RankingAllUp", 31, RankAllUp, TRankMarkets::Any, "ランキングデータに銘柄がありません。", false},
        {"RankingTosho1Dn", 21, RankTosho1Dn, TRankMarkets::Tosho1, "ランキングデータに東証1部の銘柄がありません。", false},
        {"RankingTosho2Dn", 22, RankTosho2Dn, TRankMarkets::Tosho2, "ランキングデータに東証2部の銘柄がありません。", false},
        {"RankingJasdaqDn", 23, RankJasdaqDn, TRankMarkets::Jasdaq, "ランキングデータにジャスダックの銘柄がありません。", false},
        {"RankingSinkoDn", 34, RankSinkoDn, TRankMarkets::Sinko, "ランキングデータに新興市場が銘柄がありません。", false},
        {"RankingAllDn", 32, RankAllDn, TRankMarkets::Any, "ランキングデータに銘柄がありません。", false},
    };
    for (const auto& r : rankings) {
        TSelectItem row{std::string("mnSelect") + r.Item, std::string("pmSelect") + r.Item, r.Kind,
                        TPrep::Ranking};
        row.Table = r.Table;
        row.Markets = r.Markets;
        row.Empty = r.Empty;
        row.RepaintAfterEmpty = r.Repaint;
        rows.push_back(row);
    }
    return rows;
}

// The table is built on the first call and kept for the whole run, so the returned pointer stays
// valid. Null means an unknown sender.
const TSelectItem* ItemOf(const std::string& sender) {
    static const std::vector<TSelectItem> items = BuildItems();
    for (const TSelectItem& item : items)
        if (sender == item.Name || (!item.Popup.empty() && sender == item.Popup)) return &item;
    return nullptr;
}

// The lists that SelectAllClick refuses unless the data kind is 3 or 5; all issues, bookmarks and
// commodities are not held to that.
bool NeedsStockData(TPrep prep) {
    return prep == TPrep::Tosho1 || prep == TPrep::Market || prep == TPrep::Chumoku ||
           prep == TPrep::TextList || prep == TPrep::Ranking;
}

// Sinko covers the markets 3, 4 and 10, so a row of market 3 passes for both Jasdaq and Sinko.
bool MarketPasses(TRankMarkets markets, int32_t sijo) {
    switch (markets) {
    case TRankMarkets::Tosho1: return sijo == 0;
    case TRankMarkets::Tosho2: return sijo == 6;
    case TRankMarkets::Jasdaq: return sijo == 3;
    case TRankMarkets::Sinko: return sijo == 3 || sijo == 4 || sijo == 10;
    case TRankMarkets::Any: return true;
    }
    return false;
}

// Prepares the item's list; false when the click ends here.
bool Prepare(const TSelectItem& item) {
    TMainState& m = MainState;
    switch (item.Prep) {
    case TPrep::AllIssues: break;
    case TPrep::Tosho1:
        // The walk begins with the shown issue itself when it is in the market.
        SijoPrefix = item.Arg;
        m.ListWorkList.Clear();
        // With index 120 shown this gives 119, and one step forward is 120 again.
        m.MeigaraIndex = m.MeigaraIndex - 1;
        break;
    case TPrep::Market:
        SijoPrefix = item.Arg;
        m.ListWorkList.Clear();
        m.MeigaraIndex = FirstIssueOfMarket(m.MeigaraIndex, item.Arg);
        break;
    case TPrep::Chumoku:
        m.ChumokuPos = -1;
        m.MeigaraIndex = 0;
        break;
    case TPrep::BookMark:
        m.BookMarkPos = -1;
        LoadBookMarkWorkList(item.Arg);
        break;
    case TPrep::TextList:
        // An empty text list ends the click with no message from here.
        if (LoadTextListCodes(item.Arg, 1, m.TextListPos) == 0) return false;
        break;
    case TPrep::Ranking:
        m.MeigaraIndex = 0;
        if (LoadRankingCodes(item.Table, item.Markets) == 0) {
            ShowMessage(item.Empty);
            if (item.RepaintAfterEmpty) MainWindowServices().FormPaint();
            return false;
        }
        break;
    case TPrep::Shohin: break;
    }
    // Set last, so a list that turned out empty leaves the former kind in place.
    Settings.SelectMeigara = item.Kind;
    return true;
}

// The interval of the show in seconds; a value of 0 or below becomes 3.
int32_t ShowInterval() {
    if (Settings.TimerInterval <= 0) Settings.TimerInterval = 3;
    return Settings.TimerInterval;
}

}  // namespace

// Walks the table from row 1 and stops at the first code of 0, after 50 rows or with the 30th
// match. If rows 1 to 40 are filled and 12 of them pass, the result is 12; a result of 0 makes
// Prepare show the item's message.
int32_t LoadRankingCodes(TRankTableNo table, TRankMarkets markets) {
    TMainState& m = MainState;
    LoadRankIni();
    m.ListWorkList.Clear();
    m.RankingPos = 0;
    const TRankTable& rows = RankTables[table];
    for (int32_t row = 1; row <= MaxRankingRows && rows[row].Code != 0; ++row) {
        if (!MarketPasses(markets, rows[row].Sijo)) continue;
        m.ListWorkList.Add(NumToText(static_cast<float>(rows[row].Code)));
        if (m.ListWorkList.Count() >= MaxRankingCodes) break;
    }
    return m.ListWorkList.Count();
}

// The order matters: a refusal by data kind, by a failed change to kind 6 or by an empty list
// comes before DispMode is touched, so such a click keeps the display mode, although
// BringChartPage has already run.
void SelectAllClick(const std::string& sender) {
    try {
        TMainState& m = MainState;
        BringChartPage();
        ShowChartControls();
        const TSelectItem* item = ItemOf(sender);
        const uint8_t dk = Settings.DataKind;
        if (item != nullptr && NeedsStockData(item->Prep) && dk != 3 && dk != 5) return;
        if (item != nullptr && item->Prep == TPrep::Shohin && !ChangeDataKind(6, Settings.AshiKind)) return;
        if (item == nullptr)
            WarningBeep();
        else if (!Prepare(*item))
            return;
        // Mode 8 is also what mnDispOnTimerClick demands before it toggles the show.
        Settings.DispMode = 8;
        m.sbWideDown = false;
        if (m.PaintedDispMode == 4) ClearMainFormCanvas(0);
        ShowNextMeigara();
    } catch (...) {
    }
}

// Starting the show sets just the interval, so the next issue comes with the first tick; stopping
// sets it to 0 and repaints.
void mnDispOnTimerClick(const std::string&) {
    try {
        TMainState& m = MainState;
        MainWindowServices().EndLineEdit();
        if (IsFullCanvasUserChartOn()) {
            WarningBeep();
            return;
        }
        // A point-and-figure chart and the multi-issue display have no show; the button
        // stays up.
        if (Settings.ChartKind == 10 || Settings.DispMode != 8) {
            WarningBeep();
            return;
        }
        m.sbStartThisPointDown = false;
        m.SlideShowOn = !m.SlideShowOn;
        if (m.SlideShowOn) {
            MainState.Timer1Interval = ShowInterval() * 1000;
        } else {
            MainState.Timer1Interval = 0;
            MainWindowServices().FormPaint();
        }
    } catch (...) {
    }
}

// One timer serves two users, and a running show comes before the intraday fetch. While
// TimerDisplayOff is set a tick does nothing, but the timer keeps its interval.
void Timer1Timer(const std::string&) {
    try {
        TMainState& m = MainState;
        if (MainState.TimerDisplayOff) return;
        if (m.SlideShowOn) {
            // The interval may have changed while the show runs.
            MainState.Timer1Interval = ShowInterval() * 1000;
            const int32_t kind = Settings.SelectMeigara;
            // Of these kinds, 1 to 6 and 106 to 110 are the watch lists and 10 is the commodity
            // item of BuildItems.
            const bool stockList = (kind >= 1 && kind <= 6) || kind == 10 || kind == 11 ||
                                   (kind >= 106 && kind <= 110);
            if ((Settings.DataKind < 3 || Settings.DataKind > 5) && stockList) {
                // Moves the menu ticks to all issues; Settings.SelectMeigara is not changed here.
                SelectTicks = TSelectTicks{true, false, false};
                m.mnSelectTextList = false;
            }
            ResetForIssueChange();
            ShowNextMeigara();
        } else if (m.mnJikanChartTimer) {
            if (IntradayFetch) IntradayFetch();
        } else {
            MainState.Timer1Interval = 0;
        }
    } catch (...) {
    }
}

void mnSetTimerClick(const std::string&) {
    try {
        const int32_t proposed = Settings.TimerInterval > 0 ? Settings.TimerInterval : 3;
        const std::string answer = InputBox("タイマー間隔の入力", "銘柄表示の間隔(秒)を入力して下さい。",
                                            std::to_string(proposed));
        int32_t seconds = TextToInt(answer);
        if (seconds < 1) seconds = 1;
        // Large answers keep the milliseconds within range.
        if (seconds > 2147483) seconds = 2147483;
        // This sets the timer going even with no show on; Timer1Timer puts it back to 0 at a tick
        // that finds neither a show nor mnJikanChartTimer.
        MainState.Timer1Interval = seconds * 1000;
        Settings.TimerInterval = seconds;
        MainState.MenuItemStates.Caption("mnSetTimer1") =
            "連続表示用タイマー設定(" + std::to_string(seconds) + "秒)";
    } catch (...) {
    }
}

// Replaces an earlier callback; passing an empty one makes the intraday ticks do nothing.
void SetIntradayFetch(std::function<void()> fetch) { IntradayFetch = std::move(fetch); }
