/*
 * Opens the wide display of many charts for the list that a menu item, popup item or button names.
 * pmWideChumokuAClick takes the sender's name through fixed steps: ItemOf finds its row,
 * PrepareDataKind switches or checks the data, PrepareList sets the list kind and positions, and
 * OpenWideDisplay lays out the window. The steps hand results on through Settings.SelectMeigara
 * and the position fields of MainState, so their order matters. A step that cannot go on ends the
 * click before the display mode changes.
 */
#include "lists/wide_lists.h"

#include "chart/show_meigara_chart.h"
#include "chart/wide_commands.h"
#include "data/chumoku_members.h"
#include "data/data_kind_switch.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "lists/list_kinds.h"
#include "lists/list_menu_handlers.h"
#include "lists/next_list_entry.h"
#include "lists/sector_list.h"
#include "lists/sequential_display.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// How an item prepares its list before the display opens.
enum class TWidePrep {
    AllIssues, Market, ChumokuAll, Chumoku, TextList, BookMark, Ranking, Sector, Group,
    SignUp, SignDown, User, Usa, Etf, Reit, N225, Jpx, Shohin
};

struct TWideItem {
    // Compared with the sender's name exactly, including upper and lower case.
    std::string Name;
    TWidePrep Prep = TWidePrep::AllIssues;
    int32_t Arg = 0;  // market, watch list, text list or bookmark list; list kind of a ranking
    // Table, Markets, Empty and RepaintAfterEmpty are read for ranking rows only; other rows keep
    // these defaults.
    TRankTableNo Table = RankAllUp;
    TRankMarkets Markets = TRankMarkets::Any;
    const char* Empty = nullptr;  // message of an empty ranking list
    bool RepaintAfterEmpty = false;
};

const char kListLetters[] = "ABCDEFGHIJ";

// Builds the table from command name to list. Names that follow a pattern are put together in
// loops, the others are written out.
std::vector<TWideItem> BuildItems() {
    std::vector<TWideItem> rows;
    // Adds the main-menu and the popup row of one command: the tail "All" gives "mnWideAll" and
    // "pmWideAll".
    const auto both = [&rows](const std::string& tail, TWidePrep prep, int32_t arg) {
        rows.push_back({"mnWide" + tail, prep, arg});
        rows.push_back({"pmWide" + tail, prep, arg});
    };
    both("All", TWidePrep::AllIssues, 0);
    const std::pair<const char*, int32_t> markets[] = {
        {"Tosho1", 0}, {"Tosho2", 6}, {"Taisho", 1}, {"Meisho", 2},
        {"Jasdaq", 3}, {"Mothers", 4}, {"Hera", 10},
    };
    for (const auto& [tail, market] : markets) rows.push_back({std::string("mnWideSijo") + tail, TWidePrep::Market, market});
    both("ChumokuAll", TWidePrep::ChumokuAll, 0);
    // Each number adds five rows. For n = 2 these are mnWideChumokuB, pmWideChumokuB, sbWideB,
    // mnWideTextList2 and pmWideTextList2.
    for (int32_t n = 1; n <= 10; ++n) {
        const std::string letter(1, kListLetters[n - 1]);
        both("Chumoku" + letter, TWidePrep::Chumoku, n);
        rows.push_back({"sbWide" + letter, TWidePrep::Chumoku, n});
        both("TextList" + std::to_string(n), TWidePrep::TextList, n);
    }
    for (int32_t n = 1; n <= 3; ++n) both("BookMark" + std::to_string(n), TWidePrep::BookMark, n);
    // Both names are spelled out because they do not all follow one pattern: "pmWideRAnkTosho1D"
    // has a capital A, and the lookup would miss any other spelling.
    const struct {
        const char* Menu;
        const char* Popup;
        int32_t Kind;
        TRankTableNo Table;
        TRankMarkets Markets;
        const char* Empty;
        bool Repaint;
    } rankings[] = {
        {"mnWideRankAllU", "pmWideRankAllU", 31, RankAllUp, TRankMarkets::Any, "ランキングデータに全銘柄がありません。", true},
        {"mnWideRankAllD", "pmWideRankAllD", 32, RankAllDn, TRankMarkets::Any, "ランキングデータに全銘柄がありません。", false},
        {"mnWideRankTosho1U", "pmWideRankTosho1U", 18, RankTosho1Up, TRankMarkets::Tosho1, "ランキングデータに東証1部の銘柄がありません。", true},
        {"mnWideRankTosho1D", "pmWideRAnkTosho1D", 21, RankTosho1Dn, TRankMarkets::Tosho1, "ランキングデータに東証1部の銘柄がありません。", false},
        {"mnWideRankTosho2U", "pmWideRankTosho2U", 19, RankTosho2Up, TRankMarkets::Tosho2, "ランキングデータに東証2部の銘柄がありません。", true},
        {"mnWideRankTosho2D", "pmWideRankTosho2D", 22, RankTosho2Dn, TRankMarkets::Tosho2, "ランキングデータに東証2部の銘柄がありません。", false},
        {"mnWideRankTentoU", "pmWideRankTentoU", 20, RankJasdaqUp, TRankMarkets::Jasdaq, "ランキングデータにジャスダック銘柄がありません。", false},
        {"mnWideRankTentoD", "pmWideRankTentoD", 23, RankJasdaqDn, TRankMarkets::Jasdaq, "ランキングデータにジャスダック銘柄がありません。", false},
        {"mnWideRankSinkoU", "pmWideRankSinkoU", 33, RankSinkoUp, TRankMarkets::Sinko, "ランキングデータに新興市場銘柄がありません。", false},
        {"mnWideRankSinkoD", "pmWideRankSinkoD", 34, RankSinkoDn, TRankMarkets::Sinko, "ランキングデータに新興市場銘柄がありません。", false},
    };
    for (const auto& r : rankings)
        for (const char* name : {r.Menu, r.Popup})
            rows.push_back({name, TWidePrep::Ranking, r.Kind, r.Table, r.Markets, r.Empty, r.Repaint});
    const std::pair<const char*, TWidePrep> singles[] = {
        {"mnWideSignYoten", TWidePrep::SignUp}, {"mnWideSignInten", TWidePrep::SignDown},
        {"mnWideSelectUser", TWidePrep::User},  {"mnWideUSA", TWidePrep::Usa},
        {"mnWideETF", TWidePrep::Etf},          {"mnWideREIT", TWidePrep::Reit},
        {"mnWide225", TWidePrep::N225},         {"mnWideJPX", TWidePrep::Jpx},
        {"pmWideshohin", TWidePrep::Shohin},
    };
    for (const auto& [name, prep] : singles) rows.push_back({name, prep, 0});
    return rows;
}

// A text shorter than the prefix compares unequal, so it gives false.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The row of the sender; the sector and group items, and the numbered sector commands,
// by the list kind they have set.
const TWideItem* ItemOf(const std::string& sender) {
    // Built at the first click and never changed afterwards, so the pointers returned into it stay
    // valid.
    static const std::vector<TWideItem> items = BuildItems();
    for (const TWideItem& item : items)
        if (sender == item.Name) return &item;
    // These two rows are static because their addresses are returned. Their names stay empty, as
    // they are reached by prefix or list kind and not by name.
    static const TWideItem sector{"", TWidePrep::Sector};
    static const TWideItem group{"", TWidePrep::Group};
    if (StartsWith(sender, "mnFG") || StartsWith(sender, "pmFG")) return &sector;
    if (StartsWith(sender, "mnCg") || StartsWith(sender, "pmCg")) return &group;
    // A sender that matches no name or prefix still works while a sector list (17) or group list
    // (26) is the current kind; otherwise the caller gets null and beeps.
    if (Settings.SelectMeigara == 17) return &sector;
    if (Settings.SelectMeigara == 26) return &group;
    return nullptr;
}

bool NeedsStockData(TWidePrep prep) {
    switch (prep) {
    case TWidePrep::Market: case TWidePrep::ChumokuAll: case TWidePrep::Chumoku:
    case TWidePrep::TextList: case TWidePrep::Ranking: case TWidePrep::Usa:
    case TWidePrep::Etf: case TWidePrep::Reit: case TWidePrep::N225: case TWidePrep::Jpx:
        return true;
    // The remaining lists open with whatever data kind is set. Shohin does not get this far, as
    // PrepareDataKind deals with it first.
    default:
        return false;
    }
}

// The data kind the item's list needs; false, after its message, when it cannot be had.
bool PrepareDataKind(TWidePrep prep) {
    const uint8_t ashi = Settings.AshiKind;
    // If kind 6 is already set, the switch is skipped and the click goes straight on.
    if (prep == TWidePrep::Shohin) return Settings.DataKind == 6 || ChangeDataKind(6, ashi);
    if (!NeedsStockData(prep)) return true;
    if (prep == TWidePrep::Usa && Settings.DataKind != 0 && !ChangeDataKind(0, ashi)) {
        ShowMessage("米国株モードへ変更できませんでした。");
        return false;
    }
    if ((prep == TWidePrep::Etf || prep == TWidePrep::Reit) && Settings.DataKind != 3 &&
        !ChangeDataKind(3, ashi)) {
        ShowMessage("株式モードへ変更できませんでした。");
        return false;
    }
    // Data kind 0 passes without a further check, which also lets the Usa item through after its
    // switch above; any other kind has to pass CheckListStockData.
    return Settings.DataKind == 0 || CheckListStockData(false);
}

// The first entry below 8000 that the ETF, REIT, 日経225 and JPX lists hold; 0 when none.
int32_t FirstOfGroupList(TWidePrep prep) {
    if (!MeigaraList || !MeigaraInfo) return 0;
    for (int32_t i = 1; i < MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        const TMeigaraInfoRec& info = MeigaraInfo->Rec[i];
        // ETF and REIT are told by the sector code in the issue list, the other two by marks in
        // the separate info record of the same index.
        const bool member = (prep == TWidePrep::Etf && rec.GyoshuCode == 38) ||
                            (prep == TWidePrep::Reit && rec.GyoshuCode == 37) ||
                            (prep == TWidePrep::N225 && info.NikkeiKind == 1) ||
                            (prep == TWidePrep::Jpx && info.Jpx400 == 1);
        if (member) return i;
    }
    return 0;
}

// True when the issue is in none of the watch lists, and also when there is no list or the index
// is out of range. PrepareList then looks for another issue to start from.
bool InNoWatchList(int32_t index) {
    return !MeigaraList || index < 1 || index > MaxMeigaraCount || MeigaraList->Rec[index].ChumokuFlags == 0;
}

// Prepares the list from the first issue `start`; false when the click ends here.
bool PrepareList(const TWideItem& item, const std::string& sender, int32_t& start) {
    TMainState& m = MainState;
    int32_t& kind = Settings.SelectMeigara;
    switch (item.Prep) {
    case TWidePrep::AllIssues:
        kind = 0;
        // The position is kept one before the first entry to show: start 1 gives 0.
        m.ListMeigaraIndex = start - 1;
        break;
    case TWidePrep::Market:
        kind = 30;
        SijoPrefix = item.Arg;
        m.ListMeigaraIndex = FirstIssueOfMarket(start, item.Arg) - 1;
        m.ListWorkList.Clear();
        break;
    case TWidePrep::ChumokuAll:
        kind = 6;
        start = m.ListMeigaraIndex = m.ChumokuPos = 0;
        break;
    case TWidePrep::Chumoku:
        // An empty watch list ends the click before any setting is touched.
        if (m.ChumokuCount[item.Arg] == 0) return false;
        // An issue that is in no watch list has no place to start from, so the first member of the
        // chosen list takes over.
        if (InNoWatchList(start)) start = FindFirstChumokuMember(start, item.Arg);
        // This case assigns no list kind of its own; kind and ChumokuPos are handed to this call
        // instead.
        LocateMeigaraInChumoku(start, item.Arg, kind, m.ChumokuPos);
        // The buttons start the page at the list's top, the menu items after the issue.
        if (StartsWith(sender, "sbWide"))
            m.ChumokuPos = 0;
        else
            ++m.ChumokuPos;
        break;
    case TWidePrep::TextList:
        if (LoadTextListCodes(item.Arg, 2, m.TextListPos) == 0) return false;
        break;
    case TWidePrep::BookMark:
        if (m.PopupMenuBook[item.Arg].Empty()) return false;
        // Bookmark lists 1..3 become the list kinds 7..9.
        kind = item.Arg + 6;
        LoadBookMarkWorkList(item.Arg);
        m.BookMarkPos = 0;
        break;
    case TWidePrep::Ranking:
        // The codes are loaded before the kind is set, so an empty ranking leaves the current list
        // kind as it was.
        if (LoadRankingCodes(item.Table, item.Markets) == 0) {
            ShowMessage(item.Empty);
            if (item.RepaintAfterEmpty) MainWindowServices().FormPaint();
            return false;
        }
        start = 0;
        kind = item.Arg;
        break;
    case TWidePrep::Sector:
        // The sector's first issue is not looked up here; pmFG1Click has set it by the time it
        // calls on.
        kind = 17;
        m.GyoshuPos = 0;
        break;
    case TWidePrep::Group:
        m.ChumokuGyoshuPos = 0;
        m.ListMeigaraIndex = 0;
        break;
    case TWidePrep::SignUp: kind = 24; break;
    case TWidePrep::SignDown: kind = 25; break;
    case TWidePrep::User:
        kind = 27;
        m.ListMeigaraIndex = start;
        break;
    case TWidePrep::Usa:
        m.UsaPos = 0;
        kind = 35;
        break;
    case TWidePrep::Etf: case TWidePrep::Reit: case TWidePrep::N225: case TWidePrep::Jpx: {
        const int32_t first = FirstOfGroupList(item.Prep);
        if (first == 0) return false;
        m.ListMeigaraIndex = first - 1;
        // The kinds run 36, 37, 38, 39 for ETF, REIT, N225 and JPX.
        kind = item.Prep == TWidePrep::Etf ? 36 : item.Prep == TWidePrep::Reit ? 37 : item.Prep == TWidePrep::N225 ? 38 : 39;
        break;
    }
    case TWidePrep::Shohin: kind = 10; break;
    }
    return true;
}

void OpenWideDisplay(int32_t start) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    HideChartControls();
    m.ChartDblClicked = false;
    // One less than the first issue, but never negative: start 50 gives 49, while 1 and 0 both
    // give 0.
    m.MeigaraIndex = std::max(0, start - 1);
    window.SyncChartMenus();
    window.MarkUserToolButton(0);
    m.PageControlVisible = false;
    // Cleared before the painting calls below.
    m.SuppressPaint = 0;
    m.sbWideDown = true;
    if (Settings.DispMode == 4) {
        window.FormPaint();
        window.LayoutMainWindow(false, m.MeigaraIndex);
    } else {
        // The mode is set before the layout, so LayoutMainWindow already finds the wide mode. When
        // that mode was on before, the branch above paints first and then lays out.
        Settings.DispMode = 4;
        window.LayoutMainWindow(false, m.MeigaraIndex);
        window.RepaintMainWindow();
    }
}

}  // namespace

// Handles all the wide-list commands in the table and not only the one it is named after; the
// sender's name decides which list opens.
void pmWideChumokuAClick(const std::string& sender) {
    try {
        TMainState& m = MainState;
        // While a user chart fills the whole canvas the command is refused, before anything is
        // changed.
        if (IsFullCanvasUserChartOn()) {
            WarningBeep();
            return;
        }
        BringChartPage();
        MainWindowServices().EndLineEdit();
        const TWideItem* item = ItemOf(sender);
        if (item == nullptr) {
            WarningBeep();
            return;
        }
        if (!PrepareDataKind(item->Prep)) return;
        // Taken after the data kind has been prepared, so a switch of data is already reflected in
        // MeigaraIndex. With the flag on, the list starts from issue 1 whatever is shown.
        int32_t start = Settings.WideStartFromOneFlag ? 1 : m.MeigaraIndex;
        if (!PrepareList(*item, sender, start)) return;
        OpenWideDisplay(start);
    } catch (...) {
    }
}

// Finds the lowest index that belongs to the watch list. When there is no member, no issue list or
// no such list number, the given index comes back unchanged.
int32_t FindFirstChumokuMember(int32_t index, int32_t list) {
    if (!MeigaraList || list < 1 || list > ChumokuListCount) return index;
    // Each watch list has one bit in ChumokuFlags: list 1 is bit value 1, list 3 is 4, list 10 is
    // 512.
    const uint16_t bit = static_cast<uint16_t>(1u << (list - 1));
    for (int32_t i = 1; i < MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        // Up to index 3000 entries without a code are passed over as gaps; after that the first
        // one ends the search.
        if (i > 3000 && rec.Code == 0) break;
        if (rec.ChumokuFlags & bit) return i;
    }
    return index;
}

// Uses display mode 8 and WideClick instead of OpenWideDisplay. The settings are changed only once
// the data kind has been switched, so a failed switch leaves them alone.
void mnWideShohinClick(const std::string&) {
    try {
        if (!ChangeDataKind(6, Settings.AshiKind)) return;
        Settings.SelectMeigara = 10;
        Settings.DispMode = 8;
        BringChartPage();
        WideClick();
    } catch (...) {
    }
}

// Prepares a numbered sector and then opens it through pmWideChumokuAClick, passing the same
// sender, whose prefix leads ItemOf to the sector row.
void pmFG1Click(const std::string& sender) {
    try {
        TMainState& m = MainState;
        // PrepareDataKind does not test the data kind for sectors, so the range 3..5 is enforced
        // here.
        if (Settings.DataKind < 3 || Settings.DataKind > 5) {
            WarningBeep();
            return;
        }
        BringChartPage();
        int32_t sector = 0;
        // The number follows the prefix: "mnFG12" gives 12. A name without digits or with another
        // prefix gives 0 and is turned away below.
        for (const char* prefix : {"mnFG", "pmFG"})
            if (StartsWith(sender, prefix)) sector = std::atoi(sender.c_str() + std::strlen(prefix));
        if (sector < 1 || sector > 36) return;
        SelectGyoshuNo = sector;
        m.GyoshuPos = 0;
        Settings.SelectMeigara = 17;
        // Has to be set before the call below, which takes its starting issue from MeigaraIndex
        // unless the display always starts from the first issue.
        m.MeigaraIndex = FirstIssueOfSector(sector);
        m.ListMeigaraIndex = m.MeigaraIndex - 1;
        MainWindowServices().MarkUserToolButton(0);
        pmWideChumokuAClick(sender);
        m.SuppressPaint = 0;
    } catch (...) {
    }
}

// Switches between starting at issue 1 and starting at the shown issue; pmWideChumokuAClick reads
// the flag at its next click, so a display already open is not changed here.
void mnWideStartFlagClick(const std::string&) {
    TSettingsRec& s = Settings;
    s.WideStartFromOneFlag = !s.WideStartFromOneFlag;
    MainState.MenuItemStates.Caption("mnWideStartFlag") =
        s.WideStartFromOneFlag ? "下記複数銘柄リストの常に最初から表示" : "複数銘柄リストを現表示銘柄から表示";
    // The caption tells the state; the item stays checked.
    MainState.mnWideStartFlag = true;
}
