/*
 * Gives the multi-issue display what it needs for a list kind: the title above the grid, the next
 * issue to draw and the restart after a page that held the entire list. RowOf finds the row of
 * Rows whose range holds the kind, and the public functions call through that row's pointers. A
 * step moves A of the walk and counts restarts in Wraps, while the positions shown in titles live
 * in MainState and outlast the pass. Titles are not pure reads: several write a corrected position
 * or sector number back, which later steps then use. Bookmark, text and ranking lists advance
 * through the function pointers in Walkers, so these have to be set before such a list is walked.
 */
#include "chart/wide_list_walk.h"

#include "chart/wide_display.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/shohin_table.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>

namespace {

TWideListWalkers Walkers;

// Master-list indexes start at 1, which leaves 0 free to mean the end of a pass. The accessors
// below test the index here, so a step may probe past MaxMeigaraCount: CodeAt then gives 0 and
// RecAt null.
bool InTable(int32_t i) { return MeigaraList != nullptr && i >= 1 && i <= MaxMeigaraCount; }
int32_t CodeAt(int32_t i) { return InTable(i) ? MeigaraList->Rec[i].Code : 0; }
const TMeigaraRec* RecAt(int32_t i) { return InTable(i) ? &MeigaraList->Rec[i] : nullptr; }
const TMeigaraInfoRec* InfoAt(int32_t i) { return InTable(i) && MeigaraInfo ? &MeigaraInfo->Rec[i] : nullptr; }

// Usable, or delisted and shown (a listing not yet started never is).
bool Listed(int32_t i) {
    if (IsMeigaraUsable(i)) return true;
    const TMeigaraRec* r = RecAt(i);
    return r != nullptr && !Settings.NotDispJojoHaishiFlag && r->Haishi != 0 && !(r->Name == "新規上場");
}

// Tests the first byte only, so a full-width digit does not count. An empty name or an index
// outside the table gives false.
bool NameStartsWithDigit(int32_t i) {
    const TMeigaraRec* r = RecAt(i);
    if (r == nullptr || r->Name.Empty()) return false;
    const char c = r->Name.View()[0];
    return c >= '0' && c <= '9';
}

// A is left on the restart entry itself, so that entry is the issue of this step. The next step
// increments first and therefore looks from the entry after it.
void Wrap(TWideWalk& w, int32_t to = 1) {
    w.A = to;
    ++w.Wraps;
}

int32_t Count(const TStringList& list) { return list.Count(); }

// ---------------------------------------------------------------------------------------
// Titles

std::string Position(int32_t& pos, int32_t count, int32_t pageSize) {
    // pos is a reference into MainState: the checked position is stored, so building a title also
    // repairs the position for the steps that follow.
    pos = WideListPosition(pos, count);
    return WidePositionText(pos, pageSize, count);
}

int32_t ChumokuSum() {
    int32_t sum = 0;
    for (int32_t k = 1; k <= 10; ++k) sum += MainState.ChumokuCount[k];
    return sum;
}

const char* const ChumokuLetters[10] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ"};

// Maps the kinds to lists 1..10: 3 and 103 both give list 3, and 106 gives list 6. 0 means no
// watch list; WatchTitle indexes ChumokuLetters with k - 1, so it must not be reached with such a
// kind, which its ranges in Rows ensure.
int32_t WatchListOf(int32_t kind) {
    if (kind >= 1 && kind <= 5) return kind;
    if (kind >= 101 && kind <= 110) return kind - 100;
    return 0;
}

std::string WatchTitle(int32_t kind, int32_t page) {
    const int32_t k = WatchListOf(kind);
    const std::string name = Settings.ChumokuName[k].Str();
    // A name from the settings wins; without one the letter follows the list number, so kind 107
    // is list 7 and takes the seventh letter.
    return (name.empty() ? std::string("注目銘柄") + ChumokuLetters[k - 1] : name) +
           Position(MainState.ChumokuPos, MainState.ChumokuCount[k], page);
}

// Two separate ranges form lists 1..10: kind 12 gives 1, 16 gives 5, 40 gives 6 and 44 gives 10.
int32_t TextListOf(int32_t kind) {
    if (kind >= 12 && kind <= 16) return kind - 11;
    if (kind >= 40 && kind <= 44) return kind - 34;
    return 0;
}

// Returns a reference so that the titles can correct the number in place. Without a hooked
// variable the static one is shared by all callers, and a correction made there stays for later
// calls.
int32_t& GyoshuNo() {
    static int32_t none = 0;
    return Walkers.GyoshuNo != nullptr ? *Walkers.GyoshuNo : none;
}

// A number outside the range counts as an empty sector, so callers can pass the hooked number
// unchecked.
int32_t SectorCount(int32_t g) { return g >= 1 && g <= 41 ? MainState.ListWork[g] : 0; }
int32_t WatchedSectorCount(int32_t g) { return g >= 1 && g <= 30 ? MainState.ChumokuGyoshuSel[g] : 0; }

const TShohinRec* SelectedShohin() {
    const int32_t i = MainState.ShohinWideIndex;
    return ShohinTable != nullptr && i >= 1 && i <= 50 ? &ShohinTable->Shohin[i] : nullptr;
}

// Indexed by kind - 18, so the order is fixed: kind 21 reads element 3, the first of the Dn
// titles.
const char* const RankingTitles[] = {"今日のﾗﾝｷﾝｸﾞ 東証1部Up ", "今日のﾗﾝｷﾝｸﾞ 東証2部Up ", "今日のﾗﾝｷﾝｸﾞ JAQUp ",
                                     "今日のﾗﾝｷﾝｸﾞ 東証1部Dn ", "今日のﾗﾝｷﾝｸﾞ 東証2部Dn ", "今日のﾗﾝｷﾝｸﾞ JAQDn "};

std::string RankingTitle(int32_t kind, int32_t page) {
    std::string head;
    if (kind >= 18 && kind <= 23) head = RankingTitles[kind - 18];
    if (kind == 31) head = "今日のﾗﾝｷﾝｸﾞ 全銘柄Up ";
    if (kind == 32) head = "今日のﾗﾝｷﾝｸﾞ 全銘柄Dn ";
    return head + Position(MainState.RankingPos, Count(MainState.ListWorkList), page);
}

std::string SearchRankingTitle(int32_t kind, int32_t) {
    TMainState& m = MainState;
    const int32_t items = kind == 28 ? m.PopupMenuRankUp.Count() : m.PopupMenuRankDn.Count();
    // RankingPos counts from 0 in this list and indexes the popup menu, hence the + 1 in the text:
    // position 4 of 30 items is shown as 5 over 30.
    m.RankingPos = WideListPosition(m.RankingPos, items);
    return std::string(kind == 28 ? " 検索ﾗﾝｷﾝｸﾞUp (" : " 検索ﾗﾝｷﾝｸﾞDn (") +
           FloatToText1(static_cast<float>(m.RankingPos) + 1.0f) + "/" + FloatToText1(static_cast<float>(items)) + ")";
}

std::string TextListTitle(int32_t kind, int32_t page) {
    const int32_t k = TextListOf(kind);
    return "ﾃｷｽﾄ銘柄ﾌｧｲﾙ" + std::to_string(k) + Position(MainState.TextListPos, MainState.TextListCount[k], page);
}

std::string SectorTitle(int32_t, int32_t page) {
    int32_t& g = GyoshuNo();
    // The correction goes through the reference, so a StepSector after this title walks the same
    // sector that the title names.
    if (g < 1 || g > 41) g = 1;
    return "業種別 " + GyoshuNames[g].Str() + Position(MainState.GyoshuPos, SectorCount(g), page);
}

std::string WatchedSectorTitle(int32_t, int32_t page) {
    int32_t& g = GyoshuNo();
    if (g < 1 || g > 30) g = 1;
    // The captions are stored from 0 while group numbers start at 1: group 3 reads caption 2.
    return " 注目業種 " + MainState.ChumokuGyoshuCaptions[g - 1] +
           Position(MainState.ChumokuGyoshuPos, WatchedSectorCount(g), page);
}

std::string SakigiriTitle(int32_t, int32_t page) {
    TMainState& m = MainState;
    // With nothing to list the title is empty and SakigiriPos stays as it was.
    if (m.SakigiriCount < 1) return std::string();
    return "先限つなぎ足" + Position(m.SakigiriPos, m.SakigiriCount, page);
}

std::string ZenGengetuTitle(int32_t, int32_t) {
    const TShohinRec* shohin = SelectedShohin();
    if (MainState.ZenGengetuCount < 1) return std::string();
    return (shohin != nullptr ? shohin->Name.Str() : std::string()) + "･全限月(" +
           FloatToText1(static_cast<float>(MainState.ZenGengetuCount)) + ")";
}

std::string AllTitle(int32_t kind, int32_t page) {
    switch (kind) {
    case 0: return "全銘柄ﾘｽﾄ順";
    case 6: return "注目銘柄全" + Position(MainState.ChumokuPos, ChumokuSum(), page);
    case 7: return "ﾌﾞｯｸﾏｰｸ銘柄1";
    case 8: return "ﾌﾞｯｸﾏｰｸ銘柄2";
    case 9: return "ﾌﾞｯｸﾏｰｸ銘柄3";
    case 27: return " ﾕｰｻﾞｰ設定";
    case 33: case 34: return Position(MainState.RankingPos, Count(MainState.ListWorkList), page);
    case 35:
        // Asking for this title has a side effect: a position beyond the list goes back to 0
        // before StepUsa increments it.
        if (MainState.UsaPos > MainState.UsaListCount) MainState.UsaPos = 0;
        return " 米国株";
    case 36: return " ETF";
    case 37: return " REIT";
    case 38: return " 日経225";
    case 39: return " JPX400";
    default: return std::string();
    }
}

// ---------------------------------------------------------------------------------------
// Steps

// Kinds 0 and 30.
template <typename Accept>
void StepMasterList(TWideWalk& w, Accept accept) {
    // A code of 0 up to entry 3000 is a gap to skip, and only beyond 3000 does it end the search.
    // Indexes outside the table also read as code 0, so the loop ends even when no entry is
    // accepted.
    do {
        ++w.A;
    } while (!(Listed(w.A) && accept(w.A)) && !(w.A > 3000 && CodeAt(w.A) == 0));
    const int32_t dk = Settings.DataKind;
    // Decides whether an accepted entry without a code still counts. At index 150 it is kept for
    // DataKind 3 to 5, where the limit is 3000, and restarts the list for other values, where the
    // limit is 100.
    const int32_t end = dk >= 3 && dk <= 5 ? 3000 : 100;
    if (w.A > MaxMeigaraCount || (w.A > end && CodeAt(w.A) == 0)) Wrap(w);
}

void StepAll(int32_t, TWideWalk& w) {
    StepMasterList(w, [](int32_t) { return true; });
}

void StepMarket(int32_t, TWideWalk& w) {
    const int32_t wanted = SijoPrefix;
    StepMasterList(w, [wanted](int32_t i) {
        const TMeigaraInfoRec* info = InfoAt(i);
        // -1 stands for a missing info record, so that such an entry is not taken for market 0, 1
        // or 2. Market 7 is walked together with 1, and market 8 together with 2.
        const int32_t sijo = info != nullptr ? info->Sijo : -1;
        return sijo == wanted || (wanted == 1 && sijo == 7) || (wanted == 2 && sijo == 8);
    });
}

void StepWatchList(int32_t kind, TWideWalk& w) {
    // List 0 here means membership in any watch list, which kind 6 reads from ChumokuFlags being
    // nonzero.
    const int32_t k = kind == 6 ? 0 : WatchListOf(kind);
    const auto member = [k](int32_t i) {
        if (k == 0) return RecAt(i) != nullptr && RecAt(i)->ChumokuFlags != 0;
        return IsChumokuMeigara(i, k);
    };
    for (;;) {
        do {
            ++w.A;
        } while (!member(w.A) && !(w.A > 1000 && CodeAt(w.A) == 0) && w.A <= MaxMeigaraCount);
        // The inner loop stops on a member, on a code of 0 beyond entry 1000 or past the table. An
        // index inside the table that has a code can therefore only be a member.
        if (w.A <= MaxMeigaraCount && CodeAt(w.A) != 0) {
            ++MainState.ChumokuPos;
            return;
        }
        w.A = 0;
        MainState.ChumokuPos = 0;
        ++w.Wraps;
        // The first restart of a pass searches again from the top; the second returns with A at 0
        // and ends the pass. A hit does not clear Wraps, so the one restart is shared by all steps
        // of the pass, and an empty list cannot loop forever.
        if (w.Wraps != 1) return;
    }
}

void StepBookMark(int32_t, TWideWalk& w) { w.A = Walkers.NextBookMark ? Walkers.NextBookMark() : 0; }

void StepSakigiri(int32_t, TWideWalk& w) {
    TMainState& m = MainState;
    // Entries whose name begins with a digit are passed over. Unlike the master-list walk, the
    // first code of 0 ends this one wherever it stands, with A at 0 and no wrap counted.
    do {
        ++w.A;
    } while (w.A <= MaxMeigaraCount && CodeAt(w.A) != 0 && NameStartsWithDigit(w.A));
    if (w.A > MaxMeigaraCount || CodeAt(w.A) == 0) {
        m.SakigiriPos = 0;
        w.A = 0;
        return;
    }
    if (++m.SakigiriPos > m.SakigiriCount) m.SakigiriPos = 0;
}

void StepZenGengetu(int32_t, TWideWalk& w) {
    ++w.A;
    const TShohinRec* shohin = SelectedShohin();
    // The next entry is taken as it stands, and the pass ends once its code differs from that of
    // the selected record or no record is selected. The test applies only from SakigiriPos 1 on;
    // at position 0 the entry is accepted unchecked.
    if (MainState.SakigiriPos >= 1 && (shohin == nullptr || TextToInt(shohin->Code.View()) != CodeAt(w.A))) {
        MainState.SakigiriPos = 0;
        w.A = 0;
    }
}

void StepTextList(int32_t, TWideWalk& w) {
    w.A = Walkers.NextTextList ? Walkers.NextTextList() : 0;
    // The end of a text list does not show as A = 0: A becomes 1 and Wraps goes up, so a caller
    // has to watch Wraps.
    if (w.A == 0) Wrap(w);
}

// Kinds 17 and 26: the members of one group, searched up to the end of the list twice.
template <typename Member>
void StepGroup(TWideWalk& w, int32_t& pos, int32_t count, Member member) {
    bool matched = false;
    for (;;) {
        ++w.A;
        // The range test must stay first, because the member test of StepWatchedSector
        // dereferences RecAt, which is null outside the table.
        if (w.A <= MaxMeigaraCount && member(w.A) && IsMeigaraUsable(w.A)) {
            matched = true;
            break;
        }
        if ((w.A > 1000 && CodeAt(w.A) == 0) || w.A > MaxMeigaraCount) {
            // Starting in the middle of the list, the search runs to its end and then once from
            // the top, so members before the start are found too. Reaching the end a second time
            // means there is no member.
            if (++w.Wraps >= 2) break;
            w.A = 0;
        }
    }
    if (!matched) {
        w.A = 0;
        pos = 0;
        return;
    }
    if (++pos > count) pos = 0;
    // A hit clears the count, so the next step again has both searches. The caller thus sees Wraps
    // above 0 only after a search that found nothing.
    w.Wraps = 0;
}

void StepSector(int32_t, TWideWalk& w) {
    const int32_t g = GyoshuNo();
    StepGroup(w, MainState.GyoshuPos, SectorCount(g), [g](int32_t i) { return GetGyoshuCode(CodeAt(i)) == g; });
}

void StepWatchedSector(int32_t, TWideWalk& w) {
    const int32_t g = GyoshuNo();
    // Group 1 is bit 0 and group 5 is bit 4, mask 16. A number outside 1..32 gets mask 0, which
    // matches no issue and avoids a shift by an invalid amount.
    const uint32_t bit = g >= 1 && g <= 32 ? 1u << (g - 1) : 0u;
    StepGroup(w, MainState.ChumokuGyoshuPos, WatchedSectorCount(g),
              [bit](int32_t i) { return (RecAt(i)->UserValue & bit) != 0; });
}

void StepRanking(int32_t, TWideWalk& w) {
    // The walker receives RankingPos by reference, so it can move the position that the title
    // shows.
    w.A = Walkers.NextListLine ? Walkers.NextListLine(MainState.RankingPos) : 0;
}

void StepMacroList(int32_t, TWideWalk& w) {
    ++w.A;
    // Past the master list there is nothing more to run the macro on.
    if (w.A > MaxMeigaraCount) w.A = 0;
}

void ShowJokenProgress(const std::string& text, bool clearBrush) {
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Font.Size = 8;
    if (clearBrush) c.Brush.Style = bsClear;
    c.TextOut(10, 20, text);
}

void StepJoken(int32_t, TWideWalk& w) {
    bool matched = false;
    while (!matched && w.A < MaxMeigaraCount) {
        ++w.A;
        bool ok = false;
        // The bars must be loaded before CheckJoken, which judges the loaded data. An entry
        // without bars is passed over before the check.
        LoadKabukaData(1, std::string(), w.A, ok);
        if (KabukaCount <= 0) continue;
        // Without a CheckJoken hook nothing matches, and the loop loads every remaining entry
        // before it gives up.
        matched = Walkers.CheckJoken != nullptr && Walkers.CheckJoken(w.A);
        const TMeigaraRec* r = RecAt(MainState.MeigaraIndex);
        if (r != nullptr)
            ShowJokenProgress("Code=" + std::to_string(r->Code) + " Name=" + r->Name.Str() + "  ", true);
    }
    ShowJokenProgress(std::string(40, ' '), false);
    if (w.A >= MaxMeigaraCount || (w.A > 1000 && CodeAt(w.A) == 0)) w.A = 0;
}

void StepSearchRanking(int32_t kind, TWideWalk& w) {
    TMainState& m = MainState;
    const TMenuModel& menu = kind == 28 ? m.PopupMenuRankUp : m.PopupMenuRankDn;
    if (++m.RankingPos >= menu.Count()) m.RankingPos = 0;
    w.A = 0;
    // Still true after the reset above only when the menu is empty; A stays 0 then and no item is
    // read.
    if (m.RankingPos >= menu.Count()) return;
    int32_t found = 0;
    // The first four characters of the menu caption are looked up as the issue code. A code that
    // is not found leaves A at 0, which ends the pass.
    if (MeigaraCodeToIndex(std::string_view(menu.Items[m.RankingPos].Caption).substr(0, 4), found)) w.A = found;
}

void StepUsa(int32_t, TWideWalk& w) {
    TMainState& m = MainState;
    // A is an index into the US list here, not into the master list. With UsaListCount 5 and
    // UsaPos 0 the steps give 1, 2, 3 and 4; the next one sets UsaPos to 0 and A to 1 and counts a
    // wrap.
    ++m.UsaPos;
    if (m.UsaPos < m.UsaListCount) {
        w.A = m.UsaPos;
        return;
    }
    m.UsaPos = 0;
    Wrap(w);
}

bool IndexMember(int32_t kind, int32_t i) {
    const TMeigaraRec* r = RecAt(i);
    const TMeigaraInfoRec* info = InfoAt(i);
    // Both records are required even for kinds 36 and 37, which read only the master record, so
    // without info data these lists have no members.
    if (r == nullptr || info == nullptr) return false;
    switch (kind) {
    case 36: return r->GyoshuCode == 38;
    case 37: return r->GyoshuCode == 37;
    case 38: return info->NikkeiKind == 1;
    default: return info->Jpx400 == 1;
    }
}

void StepIndexList(int32_t kind, TWideWalk& w) {
    // This walk is bounded by MeigaraLastIndex and not by the table size; reaching it restarts the
    // list.
    const int32_t last = MainState.MeigaraLastIndex;
    do {
        ++w.A;
    } while (w.A < last && !(IndexMember(kind, w.A) && Listed(w.A)) && !(w.A > 3000 && CodeAt(w.A) == 0));
    if (w.A >= last) Wrap(w);
}

// Used for kinds without a row; it leaves A and Wraps as they are.
void StepNone(int32_t, TWideWalk&) {}

// ---------------------------------------------------------------------------------------
// Ends of the lists

void EndWatchList(int32_t kind, int32_t panels, TWideWalk& w) {
    const int32_t k = WatchListOf(kind);
    // When the page had room for the entire list, A returns to 0 so that a following walk begins
    // at entry 1. With 30 issues and 12 panels A stays on the last issue drawn, and the walk can
    // go on from there.
    if (k >= 1 && panels >= MainState.ChumokuCount[k]) w.A = 0;
}
void EndBookMark(int32_t, int32_t panels, TWideWalk&) {
    // The place in this list is BookMarkPos and not A, so that is what is reset.
    if (panels >= Count(MainState.ListWorkList)) MainState.BookMarkPos = 0;
}
void EndSakigiri(int32_t, int32_t panels, TWideWalk&) {
    if (panels < MainState.SakigiriCount) return;
    MainState.SakigiriPos = 0;
    // The current issue is cleared together with the position, as EndUsa does.
    MainState.MeigaraIndex = 0;
}
void EndTextList(int32_t, int32_t panels, TWideWalk&) {
    if (panels >= Count(MainState.ListWorkList)) MainState.TextListPos = 0;
}
void EndSector(int32_t, int32_t panels, TWideWalk& w) {
    const int32_t g = GyoshuNo();
    if (g >= 1 && panels >= SectorCount(g)) w.A = 0;
}
void EndRanking(int32_t, int32_t panels, TWideWalk&) {
    if (panels >= Count(MainState.ListWorkList)) MainState.RankingPos = 0;
}
void EndWatchedSector(int32_t, int32_t panels, TWideWalk& w) {
    // An empty group, or a number outside 1..30, counts 0 members, so A is reset after any page.
    if (panels >= WatchedSectorCount(GyoshuNo())) w.A = 0;
}
void EndUsa(int32_t, int32_t panels, TWideWalk&) {
    if (panels < MainState.UsaListCount) return;
    MainState.UsaPos = 0;
    MainState.MeigaraIndex = 0;
}
void EndIndexList(int32_t, int32_t panels, TWideWalk& w) {
    if (panels >= MainState.MeigaraLastIndex) w.A = 0;
}

// ---------------------------------------------------------------------------------------

struct TWideListRow {
    int32_t First, Last;
    std::string (*Title)(int32_t kind, int32_t pageSize);
    void (*Step)(int32_t kind, TWideWalk& walk);
    void (*End)(int32_t kind, int32_t panels, TWideWalk& walk);
};

// The ranges must not overlap, since the first match wins. Kinds 101 to 105 step through the same
// lists as 1 to 5 but have neither title nor end test.
const TWideListRow Rows[] = {
    {0, 0, AllTitle, StepAll, nullptr},
    {1, 5, WatchTitle, StepWatchList, EndWatchList},
    {6, 6, AllTitle, StepWatchList, nullptr},
    {7, 9, AllTitle, StepBookMark, EndBookMark},
    {10, 10, SakigiriTitle, StepSakigiri, EndSakigiri},
    {11, 11, ZenGengetuTitle, StepZenGengetu, nullptr},
    {12, 16, TextListTitle, StepTextList, EndTextList},
    {17, 17, SectorTitle, StepSector, EndSector},
    {18, 23, RankingTitle, StepRanking, EndRanking},
    {24, 25, nullptr, StepMacroList, nullptr},
    {26, 26, WatchedSectorTitle, StepWatchedSector, EndWatchedSector},
    {27, 27, AllTitle, StepJoken, nullptr},
    {28, 29, SearchRankingTitle, StepSearchRanking, nullptr},
    {30, 30, nullptr, StepMarket, nullptr},
    {31, 32, RankingTitle, StepRanking, EndRanking},
    {33, 34, AllTitle, StepRanking, EndRanking},
    {35, 35, AllTitle, StepUsa, EndUsa},
    {36, 39, AllTitle, StepIndexList, EndIndexList},
    {40, 44, TextListTitle, StepTextList, EndTextList},
    {101, 105, nullptr, StepWatchList, nullptr},
    {106, 110, WatchTitle, StepWatchList, EndWatchList},
};

const TWideListRow* RowOf(int32_t kind) {
    for (const TWideListRow& row : Rows)
        if (kind >= row.First && kind <= row.Last) return &row;
    return nullptr;
}

}  // namespace

// The struct is copied, but its GyoshuNo still points at the caller's variable, which has to
// outlive every use of the lists.
void SetWideListWalkers(const TWideListWalkers& walkers) { Walkers = walkers; }
const TWideListWalkers& WideListWalkers() { return Walkers; }

std::string WideListTitle(int32_t kind, int32_t pageSize) {
    const TWideListRow* row = RowOf(kind);
    return row != nullptr && row->Title != nullptr ? row->Title(kind, pageSize) : std::string();
}

void WideListStep(int32_t kind, TWideWalk& walk) {
    const TWideListRow* row = RowOf(kind);
    (row != nullptr ? row->Step : StepNone)(kind, walk);
}

void WideListEnd(int32_t kind, int32_t panels, TWideWalk& walk) {
    const TWideListRow* row = RowOf(kind);
    if (row != nullptr && row->End != nullptr) row->End(kind, panels, walk);
}
