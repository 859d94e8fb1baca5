/*
 * Steps the chart back to an earlier issue, or the multi-issue display back by a page. GoBack
 * sorts out the case: a ranking list is walked by its popup items, a watch list by its members,
 * and the display history by its captions. The branches give an issue index, with 0 for no target,
 * and GoBack alone then switches the issue and asks for the layout and repaint. The positions in
 * MainState are moved along the way, so that the next press goes on from there.
 */
#include "lists/back_previous.h"

#include "chart/chart_history.h"
#include "chart/wide_display.h"
#include "data/chumoku_members.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "lists/list_kinds.h"
#include "lists/parse_list_caption.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>

namespace {

constexpr int32_t BackHistorySlots = 30;

// The position that the multi-issue display pages back for the list kind, or null.
int32_t* PagedPosition(int32_t kind) {
    TMainState& m = MainState;
    if (kind >= 1 && kind <= 6) return &m.ChumokuPos;
    if (kind == 17) return &m.GyoshuPos;
    if (kind == 28 || kind == 29 || (kind >= 31 && kind <= 34)) return &m.RankingPos;
    return nullptr;
}

// With 5 x 4 charts a page is 20, so a list position of 60 becomes 20 and one of 30 stops at 0.
// The history is a ring of slots 1 to 30: slot 1 steps to slot 30, and a position out of range
// also restarts there.
void PageBack() {
    TMainState& m = MainState;
    m.GoingBack = true;
    const int64_t page = static_cast<int64_t>(Settings.WideMeigaraX) * Settings.WideMeigaraY;
    if (int32_t* pos = PagedPosition(Settings.SelectMeigara))
        *pos = static_cast<int32_t>(std::max<int64_t>(0, *pos - 2 * page));
    if (--m.BackHistoryPos < 1 || m.BackHistoryPos > BackHistorySlots) m.BackHistoryPos = BackHistorySlots;
    m.MeigaraIndex = m.ListMeigaraIndex = m.BackHistory[m.BackHistoryPos];
    PaintWideDisplay(m.MeigaraIndex);
}

// RankingPos counts the popup items from 0. With 50 items, 7 steps to 6, while 0 or anything above
// 50 goes to the last item, 49. The position stays moved even when the item's code is not found
// and 0 is returned.
int32_t IssueOfRankingItem(const TMenuModel& popup) {
    TMainState& m = MainState;
    if (popup.Empty()) return 0;
    m.RankingPos = m.RankingPos <= 0 || m.RankingPos > popup.Count() ? popup.Count() - 1 : m.RankingPos - 1;
    SijoPrefix = 0;
    int32_t index = 0;
    return MeigaraCodeToIndex(popup.Items[m.RankingPos].Caption.substr(0, 4), index) ? index : 0;
}

// "戻": the issue of the second history entry; the first, the issue on screen, goes. false
// when the history held one entry only.
bool HistoryTarget(int32_t& target) {
    TMainState& m = MainState;
    MainWindowServices().MarkUserToolButton(0);
    const TMenuModel& history = m.PopupMenuRireki;
    if (history.Count() < 2) {
        RemoveNewestRireki();
        return false;
    }
    // A copy, because the removal on the next line changes the menu that holds the caption.
    const std::string caption = history.Items[1].Caption;
    RemoveNewestRireki();
    target = ParseListCaption(caption);
    if (target > 0 && Settings.DataKind == 3)
        LocateMeigaraInChumoku(target, 0, Settings.SelectMeigara, m.ChumokuPos);
    return true;
}

// "前" in watch list n: the member before the shown one; from the first member the last.
int32_t PreviousChumokuMember(int32_t list) {
    // ChumokuPos is one less than the number of the member on screen. With 3 stored, the third
    // member is returned and GoBack then lowers the position to 2, ready for the second.
    TMainState& m = MainState;
    if (!MeigaraList) return 0;
    int32_t wanted = m.ChumokuPos;
    if (wanted <= 0) wanted = m.ChumokuCount[list];
    if (wanted <= 0) return 0;
    int32_t count = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        // Empty codes up to 3000 are gaps to step over; beyond that the first one ends the list.
        if (i > 3000 && MeigaraList->Rec[i].Code == 0) break;
        if (IsChumokuMeigara(i, list) && ++count == wanted) {
            m.ChumokuPos = wanted;
            return i;
        }
    }
    return 0;
}

void GoBack(bool back) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    window.EndLineEdit();
    if (IsFullCanvasUserChartOn()) {
        WarningBeep();
        return;
    }
    // Read before the kind is cleared below, which also makes PageBack walk the history without
    // moving a list position.
    const int32_t list = ChumokuListOfKind(Settings.SelectMeigara);
    if (back) Settings.SelectMeigara = 0;
    if (Settings.DispMode == 4) {
        PageBack();
        return;
    }
    // Has to come while MeigaraIndex is still the issue being left.
    SaveLineFile(m.MeigaraIndex);
    const int32_t kind = Settings.SelectMeigara;
    int32_t target = 0;
    bool inWatchList = false;
    if (!back && (kind == 28 || kind == 31 || kind == 33)) {
        target = IssueOfRankingItem(m.PopupMenuRankUp);
    } else if (!back && (kind == 29 || kind == 32 || kind == 34)) {
        target = IssueOfRankingItem(m.PopupMenuRankDn);
    } else if (back && !m.PopupMenuRireki.Empty()) {
        if (!HistoryTarget(target)) return;
    } else if (!back && list != 0) {
        target = PreviousChumokuMember(list);
        inWatchList = target != 0;
    } else if (Settings.DataKind == 3) {
        target = std::max(1, m.MeigaraIndex - 1);
    }
    if (target > 0) {
        m.MeigaraIndex = target;
        ResetForIssueChange();
        if (inWatchList) --m.ChumokuPos;
    }
    window.LayoutMainWindow(false, m.MeigaraIndex);
    if (target > 0) {
        // The redraw of the target leaves the history as it is, so that "戻" walks it.
        m.NoRirekiOnce = true;
        window.RepaintMainWindow();
    }
}

}  // namespace

void sbBackBtnClick(const std::string& sender) {
    try {
        GoBack(sender != "sbBeforeBtn");
    } catch (...) {
    }
}
