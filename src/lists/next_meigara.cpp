/*
 * Moves from the shown issue to the next one of the current list and shows it. ShowNextMeigara
 * ends line editing, saves the lines, checks that the list kind fits the data kind, and lets
 * MoveByListKind change MainState.MeigaraIndex by the walk of that kind. ShowOrFallBack then draws
 * the issue or, if the index shows none, goes back to the last issue of the data kind. The walks
 * may therefore leave the index at 0 or past the end to say that nothing was found.
 */
#include "lists/next_meigara.h"

#include "chart/show_meigara_chart.h"
#include "chart/wide_display.h"
#include "data/data_kind_switch.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/watch_lists.h"
#include "lists/list_kinds.h"
#include "lists/meigara_joken.h"
#include "lists/next_list_entry.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <string>

namespace {

// The helpers below test an index with this before reading the table, so a walk may ask about an
// index past the end or a list not loaded: the code is then 0, the name empty and the market -1.
bool InTable(int32_t i) { return MeigaraList && i >= 1 && i <= MaxMeigaraCount; }
int32_t CodeAt(int32_t i) { return InTable(i) ? MeigaraList->Rec[i].Code : 0; }
bool DelistedAt(int32_t i) { return InTable(i) && MeigaraList->Rec[i].Haishi != 0; }
bool NameEmptyAt(int32_t i) { return !InTable(i) || MeigaraList->Rec[i].Name.Empty(); }
int32_t SijoAt(int32_t i) { return InTable(i) ? MeigaraInfo->Rec[i].Sijo : -1; }

// Entries 1..1000 may hold empty slots; above them an empty slot ends the list.
bool PastEnd(int32_t i) { return i > MaxMeigaraCount || (i > 1000 && CodeAt(i) == 0); }

// The walk of kinds 0 and 30 ran off the list.
bool RanOffList(int32_t i) {
    const int dk = Settings.DataKind;
    // For these kinds an empty slot ends the list above 3000, not above 1000 as in PastEnd.
    if (dk >= 3 && dk <= 5) return i > MaxMeigaraCount || (i > 3000 && CodeAt(i) == 0);
    if (dk == 0) return NameEmptyAt(i);
    if (dk == 7) return i > MaxMeigaraCount || NameEmptyAt(i);
    return i > MaxMeigaraCount || CodeAt(i) == 0;
}

// Kinds 0 and 30: the next usable entry that `wanted` accepts, wrapping to entry 1.
template <typename Accept>
void WalkMasterList(int32_t& idx, Accept wanted) {
    // With delisted issues shown, the last condition of the loop stops on one even if
    // IsMeigaraUsable refuses it. Past the table CodeAt gives 0, so the condition on 3000 ends the
    // loop there too.
    const bool showDelisted = !Settings.NotDispJojoHaishiFlag;
    do {
        ++idx;
    } while (!(IsMeigaraUsable(idx) && wanted(idx)) && !(idx > 3000 && CodeAt(idx) == 0) &&
             !(showDelisted && DelistedAt(idx)));
    if (RanOffList(idx)) idx = 1;
}

// Kind 6 joins the watch lists: an entry with a nonzero ChumokuFlags belongs to it, delisted or
// not. A single list leaves delisted entries out.
void WalkChumoku(int32_t kind, int32_t& idx) {
    TMainState& m = MainState;
    const int32_t list = kind == 6 ? 0 : ChumokuListOfKind(kind);
    const auto member = [&](int32_t i) {
        if (list == 0) return InTable(i) && MeigaraList->Rec[i].ChumokuFlags != 0;
        return IsChumokuMeigara(i, list) && !DelistedAt(i);
    };
    bool found = false;
    // The first pass searches from the shown issue to the end, and the next starts again at entry
    // 1. After the last pass without a member idx stays at the end and ChumokuPos is not moved.
    for (int pass = 1; pass <= 3 && !found; ++pass) {
        do {
            ++idx;
        } while (!PastEnd(idx) && !member(idx));
        found = !PastEnd(idx);
        if (!found && pass < 3) idx = 0;
    }
    if (!found) return;
    ++m.ChumokuPos;
    int32_t count = 0;
    if (list == 0)
        for (int32_t n = 1; n <= 5; ++n) count += m.ChumokuCount[n];
    else
        count = m.ChumokuCount[list];
    // The position counts from 0: with three members it runs 0, 1, 2 and then 0 again. For kind 6
    // the count is the sum of the five lists.
    if (m.ChumokuPos >= count) m.ChumokuPos = 0;
}

bool StartsWithDigit(int32_t i) {
    if (!InTable(i) || MeigaraList->Rec[i].Name.Empty()) return false;
    const char c = MeigaraList->Rec[i].Name.View()[0];
    return c >= '0' && c <= '9';
}

// Goes from one commodity to the next by skipping the contract months between them. An entry
// without a name stops the walk before it moves.
void WalkSakigiri(int32_t& idx) {
    if (NameEmptyAt(idx)) return;
    ++MainState.SakigiriPos;
    // Contract months have names that begin with a digit; the continuous series do not.
    do {
        ++idx;
    } while (idx < MaxMeigaraCount && CodeAt(idx) != 0 && StartsWithDigit(idx));
    if (idx >= MaxMeigaraCount || CodeAt(idx) == 0) idx = 1;
}

// Kinds 17 and 26: the walk passes the first end of the list and stops at the second, so
// it never wraps.
template <typename Member>
bool WalkToSecondEnd(int32_t& idx, Member member) {
    const bool skipDelisted = Settings.NotDispJojoHaishiFlag;
    int ends = 0;
    for (;;) {
        ++idx;
        if (idx > MaxMeigaraCount) return false;
        if (skipDelisted && DelistedAt(idx)) continue;
        if (PastEnd(idx)) {
            // Above 1000 the first empty slot is passed and the second stops the walk. With empty
            // slots at 1501 and 1600, members at 1502 to 1599 are still found, and without one the
            // walk ends at 1600.
            if (++ends >= 2) return false;
            continue;
        }
        if (member(idx)) return true;
        if (idx >= MaxMeigaraCount) {
            // A last entry that is no member leaves idx just past the table, the same result as
            // the range check at the top of the loop.
            idx = MaxMeigaraCount + 1;
            return false;
        }
    }
}

void WalkGyoshu(int32_t& idx) {
    if (SelectGyoshuNo < 1 || SelectGyoshuNo > 41) SelectGyoshuNo = 1;
    if (WalkToSecondEnd(idx, [](int32_t i) { return GetGyoshuCode(CodeAt(i)) == SelectGyoshuNo; }))
        ++MainState.GyoshuPos;
}

void WalkChumokuGyoshu(int32_t& idx) {
    if (SelectGyoshuNo < 1 || SelectGyoshuNo > 30) SelectGyoshuNo = 1;
    // Sector 1 is bit 0 and sector 5 is bit 4, the value 16. The limit of 30 above keeps the shift
    // inside 32 bits.
    const uint32_t bit = 1u << (SelectGyoshuNo - 1);
    if (WalkToSecondEnd(idx, [bit](int32_t i) { return (MeigaraList->Rec[i].UserValue & bit) != 0; }))
        ++MainState.ChumokuGyoshuPos;
}

void DrawJokenProgress(const std::string& text, bool clearBrush) {
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Font.Size = 8;
    if (clearBrush) c.Brush.Style = bsClear;
    c.TextOut(10, 20, text);
}

// Loads the prices of one issue after another into the shared price data, since CheckMeigaraJoken
// judges what is loaded, and stops at the first match. Issues without prices are passed over. The
// search runs from the shown issue to the end of the table without wrapping.
void WalkJoken(int32_t& idx) {
    bool matched = false;
    while (!matched && idx < MaxMeigaraCount) {
        ++idx;
        bool ok = false;
        LoadKabukaData(1, std::string(), idx, ok);
        if (KabukaCount <= 0) continue;
        matched = CheckMeigaraJoken(idx);
        const TMeigaraRec& rec = MeigaraList->Rec[idx];
        DrawJokenProgress("Code=" + std::to_string(rec.Code) + " Name=" + rec.Name.Str() + "  ",
                          false);
    }
    DrawJokenProgress(std::string(17, ' '), true);
    // Index 0 shows no issue, so ShowOrFallBack goes back to the last one.
    if (!matched || (idx > 1000 && CodeAt(idx) == 0)) idx = 0;
}

// The items of a ranking popup, each with its Caption.
template <typename Items>
void WalkRankingPopup(const Items& items, int32_t& idx) {
    TMainState& m = MainState;
    const int32_t count = static_cast<int32_t>(items.size());
    // Moving first lets a position of -1 start at the first item. With an empty popup idx stays 0
    // and no caption is read.
    ++m.RankingPos;
    if (m.RankingPos >= count) m.RankingPos = 0;
    idx = 0;
    if (m.RankingPos < 0 || m.RankingPos >= count) return;
    int32_t found = 0;
    if (MeigaraCodeToIndex(items[m.RankingPos].Caption.substr(0, 4), found)) idx = found;
}

// Step 6: moves the index by the rule of the list kind.
void MoveByListKind(int32_t kind, int32_t& idx) {
    TMainState& m = MainState;
    if (kind == 0) {
        WalkMasterList(idx, [](int32_t) { return true; });
    } else if (ChumokuListOfKind(kind) != 0 || kind == 6) {
        WalkChumoku(kind, idx);
    } else if (kind >= 7 && kind <= 9) {
        idx = NextBookMarkMeigara();
    } else if (kind == 10) {
        WalkSakigiri(idx);
    } else if (kind == 11) {
        // This step has no end test of its own; an index without an issue is caught by
        // ShowOrFallBack.
        ++idx;
    } else if (TextListOfKind(kind) != 0) {
        idx = NextTextListMeigara();
    } else if (kind == 17) {
        WalkGyoshu(idx);
    } else if ((kind >= 18 && kind <= 23) || (kind >= 31 && kind <= 34)) {
        idx = NextListLineMeigara(m.RankingPos);
    } else if (kind == 26) {
        WalkChumokuGyoshu(idx);
    } else if (kind == 27) {
        WalkJoken(idx);
    } else if (kind == 28) {
        WalkRankingPopup(m.PopupMenuRankUp.Items, idx);
    } else if (kind == 29) {
        WalkRankingPopup(m.PopupMenuRankDn.Items, idx);
    } else if (kind == 30) {
        // The market is copied once, so the whole walk tests against the same value.
        const int32_t sijo = SijoPrefix;
        WalkMasterList(idx, [sijo](int32_t i) { return MarketMatches(SijoAt(i), sijo); });
    }
    // 24, 25, 38, 39 are walked by the multi-issue display only; 35..37 and unknown kinds
    // keep the shown issue.
}

int32_t LastIssueOfDataKind(int32_t current) {
    switch (Settings.DataKind) {
        case 0: return Settings.UNoBefore;
        case 3: return Settings.QNoBefore;
        case 4: return Settings.ANoBefore;
        case 5: return Settings.DNoBefore;
        case 6: return Settings.CNoBefore;
        case 7: return Settings.TNoBefore;
        default: return current;
    }
}

// Data kinds 0 and 7 are accepted without a code; the other kinds need one above 0.
bool ShowsIssue(int32_t idx) {
    if (!InTable(idx)) return false;
    return Settings.DataKind == 0 || Settings.DataKind == 7 || CodeAt(idx) > 0;
}

// Step 7.
void ShowOrFallBack(uint8_t rememberedKind) {
    TMainState& m = MainState;
    if (ShowsIssue(m.MeigaraIndex)) {
        ResetForIssueChange();
        // Set after a successful move, so in the fallback ListMeigaraIndex keeps its earlier
        // value.
        m.ListMeigaraIndex = m.MeigaraIndex;
        if (Settings.DispMode == 4)
            PaintWideDisplay(m.MeigaraIndex);
        else
            ShowMeigaraChart();
        return;
    }
    // Any index that shows no issue, not only 0 and below, goes back to the last issue, so
    // that a walk that stopped on an empty slot keeps the issue shown.
    m.MeigaraIndex = LastIssueOfDataKind(m.MeigaraIndex);
    ResetForIssueChange();
    // Switches back to the data kind in force before the walk, which a bookmark entry may have
    // changed.
    ChangeDataKind(rememberedKind, static_cast<uint8_t>(Settings.AshiKind));
}

}  // namespace

// Does one step to the next issue. An exception ends it without a message, and what was changed
// before it stays changed.
void ShowNextMeigara() {
    try {
        TMainState& m = MainState;
        TMainWindowServices& window = MainWindowServices();
        if (IsFullCanvasUserChartOn()) {
            WarningBeep();
            return;
        }
        m.GoingBack = false;
        window.EndLineEdit();
        // The lines belong to the issue still shown, so they are saved before MeigaraIndex moves.
        SaveLineFile(m.MeigaraIndex);

        const int32_t kind = Settings.SelectMeigara;
        const int dk = Settings.DataKind;
        if (kind == 35 && dk != 0) return;
        if (ListKindNeedsStockData(kind) && dk != 3 && dk != 5) return;
        // Kinds 10 and 11 walk the commodity list, so data kind 6 is switched on first. This comes
        // before rememberedKind is taken, so a fallback stays with the commodities.
        if ((kind == 10 || kind == 11) &&
            !ChangeDataKind(6, static_cast<uint8_t>(Settings.AshiKind)))
            return;
        const uint8_t rememberedKind = Settings.DataKind;
        window.MarkUserToolButton(0);
        // In display mode 4 the index goes up by one whatever the list kind is.
        if (Settings.DispMode == 4)
            ++m.MeigaraIndex;
        else
            MoveByListKind(kind, m.MeigaraIndex);
        ShowOrFallBack(rememberedKind);
    } catch (...) {
    }
}
