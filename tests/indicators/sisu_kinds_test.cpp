/*
 * Checks the table of indicator kinds 1..31 and the calls that depend on it. A kind's row names
 * its period elements, level index and series slots, and SisuKindArgs turns that row into the
 * arguments of a pane call. CallSisuEntry then runs the kind's own entry, or for kinds 23..27
 * passes slots 1..5 to a user pane hook. The hook, the period table and the issue index are
 * global, so the tests that change them set them back by hand.
 */
#include "indicators/sisu_kinds.h"

#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/sisu_series.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(SisuKinds, NamesLabelsAndKeysOfTheKinds) {
    struct {
        int32_t kind;
        const char* name;
        const char* label;
        const char* key;
    } const cases[] = {
        {1, "P/V･ﾚｼｵ", "PV", "PvRatio"},
        {6, "ﾓﾒﾝﾀﾑ", "ﾓﾒﾝ", "MomentumSaishu/MomentumHojo"},
        {12, "MACDｼｸﾞﾅﾙ", "MACDSig", "MACDSig"},
        {17, "DMI1(+DI/-DI/ADX)", "ADX", "DMI_PDI/DMI_MDI/DMI_Adx"},
        {19, "ｳｲﾘｱﾑ％R", "Wi%R", "WilliamsR"},
        {21, "各移動平均のﾓﾒﾝﾀﾑ(n日前比)", "ﾓﾒﾝ2", "Momentum2"},
        {23, "ユーザー定義指数１", "UserA", "UserSisuA"},
        {27, "ユーザー定義指数５", "UserE", "UserSisuE"},
        {31, "ﾋﾙﾍﾞﾙﾄ･ｵｼﾚｰﾀｰ", "ﾋﾙﾍﾞﾙﾄ", "ﾋﾙﾍﾞﾙﾄ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.name, SisuKindNames[c.kind].Str());
        EXPECT_EQ(c.label, SisuKindLabels[c.kind].Str());
        EXPECT_EQ(c.key, SisuKindKeys[c.kind].Str());
    }
    // Every kind is named, and names and keys tell the kinds apart in the dialogs.
    std::set<std::string> names, keys;
    // Labels only have to be non-empty, while names and keys must also be unique.
    for (int32_t k = 1; k <= SisuKindCount; ++k) {
        EXPECT_FALSE(SisuKindLabels[k].Empty()) << k;
        names.insert(SisuKindNames[k].Str());
        keys.insert(SisuKindKeys[k].Str());
    }
    // A set drops duplicates, so its size reaches the kind count only when no two kinds share a
    // string.
    EXPECT_EQ(size_t{SisuKindCount}, names.size());
    EXPECT_EQ(size_t{SisuKindCount}, keys.size());
    // The tables are indexed by kind from 1. Index 0 and index 32, one past the last kind, must
    // raise an error and not return a neighbouring string. The cast discards the unused result.
    EXPECT_THROW(static_cast<void>(SisuKindNames[0]), ERangeError);
    EXPECT_THROW(static_cast<void>(SisuKindKeys[32]), ERangeError);
}

struct THookCall {
    int32_t slot;
    int32_t paneNo;
};
// Kept outside the tests because RecordingUserPane is a plain function with no state of its own.
// Clear it before each use, since calls add up.
std::vector<THookCall> HookCalls;

// The result differs for each slot and is never 0 for slots 1..5, so it cannot be mistaken for the
// 0 that stands for nothing drawn.
int32_t RecordingUserPane(int32_t slot, const TSisuPaneArgs& args) {
    HookCalls.push_back({slot, args.PaneNo});
    return slot * 10;
}

// Stands for a user pane that fails in its calculation.
int32_t FailingUserPane(int32_t, const TSisuPaneArgs&) { throw EDivByZero(); }

TEST(SisuKinds, UserKindsGoToTheUserPaneWithTheirSlot) {
    TSisuPaneArgs args;
    args.PaneNo = 4;
    // With no hook set, a user kind gives 0 whether it is reached by kind or directly by slot.
    SetUserSisuPaneHook(nullptr);
    EXPECT_EQ(0, CallSisuEntry(23, args));
    EXPECT_EQ(0, DispUserSisuPane(1, args));

    HookCalls.clear();
    SetUserSisuPaneHook(RecordingUserPane);
    // The slot is the kind less 22, so kind 25 calls the hook with slot 3 and must hand back its
    // 30.
    for (int32_t kind = 23; kind <= 27; ++kind) EXPECT_EQ((kind - 22) * 10, CallSisuEntry(kind, args));
    ASSERT_EQ(5u, HookCalls.size());
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(k + 1, HookCalls[k].slot);
        EXPECT_EQ(4, HookCalls[k].paneNo);
    }
    HookCalls.clear();
    // Slots 0 and 6 lie just outside 1..5 and must be turned away before the hook is called, which
    // the empty record proves.
    EXPECT_EQ(0, DispUserSisuPane(0, args));
    EXPECT_EQ(0, DispUserSisuPane(6, args));
    EXPECT_TRUE(HookCalls.empty());

    SetUserSisuPaneHook(FailingUserPane);
    // The exception must not reach the caller, who sees the same 0 as for an empty pane.
    EXPECT_EQ(0, CallSisuEntry(25, args));
    // The hook is global and would otherwise stay set for later tests.
    SetUserSisuPaneHook(nullptr);
}

TEST(SisuKinds, EveryKindHasAnEntryAndOtherKindsDrawNothing) {
    for (int32_t kind = 1; kind <= SisuKindCount; ++kind) {
        const bool user = kind >= FirstUserSisuKind && kind <= LastUserSisuKind;
        // A null entry is right for the user kinds, which go through the hook, and wrong for the
        // rest.
        EXPECT_EQ(user, SisuKindEntry(kind) == nullptr) << kind;
    }
    TSisuPaneArgs args;
    // Unlike the name tables, these lookups answer an unknown kind with null or 0 and do not
    // throw.
    for (int32_t kind : {-1, 0, 32, 1000}) {
        EXPECT_EQ(nullptr, SisuKindEntry(kind));
        EXPECT_EQ(0, CallSisuEntry(kind, args));
    }
}

// In the expected rows -1 means none, both for a level index and for a series slot. Kinds 0 and 32
// have no row of their own and must give the same empty values as kind 30.
TEST(SisuKinds, RowsNamePeriodElementsLevelsAndSlots) {
    struct {
        int32_t kind;
        int first, count;
        bool shownOnly;
        int level;
        int slot[3];
    } const cases[] = {
        {1, 63, 3, false, 11, {52, 53, 54}},
        {4, 57, 3, false, 14, {55, 56, 57}},
        {5, 78, 1, false, 17, {75, -1, -1}},
        {7, 79, 3, false, 18, {67, 68, 69}},
        {8, 82, 3, false, 19, {71, 72, 73}},
        {9, 48, 6, true, 27, {51, -1, -1}},
        {10, 85, 3, false, 22, {64, 65, 66}},
        {11, 93, 3, false, 25, {91, 92, -1}},
        {12, 93, 3, false, 25, {91, 92, -1}},
        {15, 109, 1, false, -1, {28, -1, -1}},
        {18, 96, 1, false, 31, {84, 85, 86}},
        {20, 40, 1, false, 6, {31, -1, -1}},
        {22, 31, 3, false, 5, {41, 42, 43}},
        {23, 0, 3, false, 0, {-1, -1, -1}},
        {27, 12, 3, false, 4, {-1, -1, -1}},
        {28, 91, 2, false, 23, {90, -1, -1}},
        {29, 88, 3, false, 26, {93, -1, -1}},
        {30, -1, 0, false, -1, {-1, -1, -1}},
        {0, -1, 0, false, -1, {-1, -1, -1}},
        {32, -1, 0, false, -1, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const TSisuKindInfo& info = SisuKindInfo(c.kind);
        EXPECT_EQ(c.count, info.PeriodCount);
        // The first element has no meaning without periods, so it is compared only when the count
        // is above 0.
        if (c.count > 0) {
            EXPECT_EQ(c.first, info.PeriodElement);
        }
        EXPECT_EQ(c.shownOnly, info.PeriodsShownOnly);
        EXPECT_EQ(c.level, info.LevelIndex);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(c.slot[k], info.SeriesSlots[k]) << k;
    }
    // Level indexes are unique apart from the kinds that share one entry (MACD 11 and 12).
    std::set<int> levels;
    int withLevel = 0;
    for (int32_t k = 1; k <= SisuKindCount; ++k) {
        const TSisuKindInfo& info = SisuKindInfo(k);
        // Level index 0 is valid and belongs to kind 23, so only negative values are skipped. The
        // limits below are therefore checked only for kinds with a level.
        if (info.LevelIndex < 0) continue;
        ++withLevel;
        levels.insert(info.LevelIndex);
        EXPECT_LT(info.LevelIndex, SisuMarkCount);
        EXPECT_LE(info.PeriodElement + info.PeriodCount, TSisuPeriodTable::ElementCount);
    }
    // Kinds 11 and 12 share index 25, which makes one fewer distinct index than kinds with a
    // level. Any other shared index would shrink the set and fail here.
    EXPECT_EQ(size_t(withLevel - 1), levels.size());
}

// The globals are restored at the end of the body, so use EXPECT here: a failed ASSERT would
// return early and leave them changed.
TEST(SisuKinds, ArgumentsOfAKindComeFromItsRow) {
    const TSisuPeriodTable savedPeriods = SisuPeriodTable;
    const int32_t savedIndex = MainState.MeigaraIndex;
    AllocatePriceBlocks();
    AllocateSisuSeries();
    MainState.MeigaraIndex = 42;
    SisuPeriodTable.RsiPeriods[0] = 9;
    SisuPeriodTable.RsiPeriods[1] = 14;
    SisuPeriodTable.RsiPeriods[2] = 0;
    SisuPeriodTable.MacdPeriods[0] = 12;
    SisuPeriodTable.MacdPeriods[1] = 24;
    SisuPeriodTable.MacdPeriods[2] = 9;
    // A fraction above one half tells rounding from truncation: 7.6 must arrive as 8, not 7.
    SisuPeriodTable.SpTenzokoRatio = 7.6f;

    TCanvas* const canvas = &MainState.SisuBox.Canvas();
    const TSisuPaneArgs rsi = SisuKindArgs(7, 10, 300, SisuDrawChart, canvas, 150, 3);
    EXPECT_EQ(10, rsi.StartDno);
    EXPECT_EQ(300, rsi.EndDno);
    EXPECT_EQ(KabukaData, rsi.Bars);
    EXPECT_EQ(canvas, rsi.Canvas);
    EXPECT_EQ(150, rsi.PaneY);
    EXPECT_EQ(3, rsi.PaneNo);
    EXPECT_EQ(42, rsi.IssueIndex);
    // Most arguments come from the row, but Kind is 0 here, while kinds 12 and 29 below carry
    // their own number.
    EXPECT_EQ(0, rsi.Kind);
    EXPECT_EQ(9, rsi.Period1);
    EXPECT_EQ(14, rsi.Period2);
    EXPECT_EQ(0, rsi.Period3);
    EXPECT_EQ(RsiSeries1, rsi.Series1);
    EXPECT_EQ(RsiSeries3, rsi.Series3);

    const TSisuPaneArgs signal = SisuKindArgs(12, 1, 300, SisuDrawSeriesFill, nullptr);
    // Kinds 11 and 12 have the same periods, level and slots in their rows, so the number is what
    // tells the signal apart.
    EXPECT_EQ(12, signal.Kind);
    EXPECT_EQ(SisuDrawSeriesFill, signal.SisuDrawMode);
    EXPECT_EQ(24, signal.Period2);
    EXPECT_EQ(MacdSeries, signal.Series1);
    EXPECT_EQ(MacdSignalSeries, signal.Series2);
    // A slot of -1 in the row becomes a null series pointer.
    EXPECT_EQ(nullptr, signal.Series3);
    EXPECT_EQ(29, SisuKindArgs(29, 1, 300, 0, nullptr).Kind);
    EXPECT_EQ(MacdHistSeries, SisuKindArgs(29, 1, 300, 0, nullptr).Series1);
    EXPECT_EQ(8, SisuKindArgs(15, 1, 300, 0, nullptr).Period1);  // a Single, rounded

    // An unknown kind still gives usable arguments, with zero periods and null series.
    const TSisuPaneArgs none = SisuKindArgs(40, 1, 300, 0, nullptr);
    EXPECT_EQ(0, none.Period1);
    EXPECT_EQ(nullptr, none.Series1);

    SisuPeriodTable = savedPeriods;
    MainState.MeigaraIndex = savedIndex;
}

}  // namespace
