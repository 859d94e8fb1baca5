/*
 * Checks how rights-off events rescale the earlier price bars of a series. MainState.KenriList
 * holds the events of each issue code as date, kind and rate; FindKenriRecord looks one up by bar
 * date, and AdjustKabukaForKenri rescales bars in place by the record that matches the KenriDate
 * of the marked bar. The fixture starts from eight equal bars, so a bar that moved stands out, and
 * it restores the global event list and volume option afterwards.
 */
#include "data/kenri_adjust.h"

#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kIssue = 3;

class KenriAdjust : public ::testing::Test {
protected:
    void SetUp() override {
        AllocateListBlocks();
        ClearMeigaraTables();
        MeigaraList->Rec[kIssue].Code = 1301;
        MeigaraList->Rec[kIssue + 1].Code = 7203;
        savedList = MainState.KenriList;
        savedVolumeOption = MainState.mnHeikatuKenriDeki;
        MainState.KenriList.Clear();
        block = std::make_unique<TTankiKabukaBlock>();
        // The odd low of 901 makes rounding visible: half of it is 450.5, which comes out as 451.
        for (int32_t i = 1; i <= 8; ++i) SetBar(i, 1000, 1100, 901, 1050, 1000);
    }
    void TearDown() override {
        MainState.KenriList = savedList;
        MainState.mnHeikatuKenriDeki = savedVolumeOption;
        ClearMeigaraTables();
    }

    void SetBar(int32_t i, float open, float high, float low, float close, float volume) {
        TKabukaRec& bar = block->Rec[i];
        bar.Open = open;
        bar.High = high;
        bar.Low = low;
        bar.Close = close;
        bar.Dekidaka = volume;
    }

    void ExpectBar(int32_t i, float open, float high, float low, float close, float volume) {
        SCOPED_TRACE("bar " + std::to_string(i));
        const TKabukaRec& bar = block->Rec[i];
        EXPECT_EQ(open, bar.Open);
        EXPECT_EQ(high, bar.High);
        EXPECT_EQ(low, bar.Low);
        EXPECT_EQ(close, bar.Close);
        EXPECT_EQ(volume, bar.Dekidaka);
    }

    void ExpectUntouched(int32_t i) { ExpectBar(i, 1000, 1100, 901, 1050, 1000); }

    std::unique_ptr<TTankiKabukaBlock> block;
    TStringList savedList;
    bool savedVolumeOption = false;
};

}  // namespace

TEST_F(KenriAdjust, RecordLookupWidensTheBarDateByItsPivot) {
    MainState.KenriList.Add("7203=20050301:1:100");
    // The records of an issue need not be in date order, and a blank after the comma is accepted.
    MainState.KenriList.Add("1301=19991230:1:100, 20501230:4:100,19510104:3:400");
    // The two-digit years turn after 50: 50 is read as 2050 and 51 as 1951. A date recorded only
    // for another issue is a miss, and so are the indexes 0 and 8001.
    struct {
        const char* barDate;
        int32_t issue;
        const char* wantDate;  // nullptr: no record
        const char* wantKind;
    } const cases[] = {
        {"991230", kIssue, "19991230", "1"}, {"501230", kIssue, "20501230", "4"},
        {"510104", kIssue, "19510104", "3"}, {"991231", kIssue, nullptr, nullptr},
        {"", kIssue, nullptr, nullptr},      {"050301", kIssue, nullptr, nullptr},
        {"050301", kIssue + 1, "20050301", "1"}, {"050301", kIssue + 2, nullptr, nullptr},
        {"991230", 0, nullptr, nullptr},     {"991230", 8001, nullptr, nullptr},
    };
    auto fields = std::make_unique<TFieldTable>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.barDate) + " of issue " + std::to_string(c.issue));
        // A miss must leave the field table as it was, so each case starts with a marker text in
        // field 1.
        SplitFields(':', "untouched", *fields);
        const bool found = FindKenriRecord(c.issue, c.barDate, *fields);
        EXPECT_EQ(c.wantDate != nullptr, found);
        if (c.wantDate) {
            EXPECT_EQ(c.wantDate, (*fields)[1]);
            EXPECT_EQ(c.wantKind, (*fields)[2]);
        } else {
            EXPECT_EQ("untouched", (*fields)[1]);
        }
    }
}

// Bar 4 is the last bar with rights; bars 2..4 (n - count .. n - 1) are rescaled.
TEST_F(KenriAdjust, EachKindAndRateBandRescalesTheWindow) {
    struct {
        const char* record;
        // For a split the volume moves only with this option; kind 2 changes it even without, to
        // an unrounded 1000 / 3.
        bool volumeOption;
        // Kinds 1 and 3 divide the prices by rate / 100 + 1: rate 200 gives 3, so the high of 1100
        // becomes 366.7, rounded to 367. Rate 20000 gives 201, and the close of 1050 becomes 5.2,
        // thus 5. For kind 4 the multiplier is 2 at rate 100 and 20 at rate 1000.
        float open, high, low, close, volume;
    } const cases[] = {
        // A 1:2 split halves the prices (halves round up) and doubles volumes on request.
        {"20050301:1:100", true, 500, 550, 451, 525, 2000},
        {"20050301:1:100", false, 500, 550, 451, 525, 1000},
        {"20050301:1:200", true, 333, 367, 300, 350, 3000},
        {"20050301:3:1000", true, 91, 100, 82, 95, 11000},
        // Rates from 10,000 on keep one factor for all four prices and the volume.
        {"20050301:1:20000", true, 5, 5, 4, 5, 201000},
        // Kind 2 multiplies by (r div 100) + 1 and always divides the volume.
        {"20050301:2:50", false, 1000, 1100, 901, 1050, 1000},
        {"20050301:2:200", false, 3000, 3300, 2703, 3150, static_cast<float>(1000 / 3.0)},
        // A reduction multiplies the prices.
        {"20050301:4:100", true, 2000, 2200, 1802, 2100, 500},
        {"20050301:4:1000", true, 20000, 22000, 18020, 21000, 50},
        // Kinds outside 1..4 and rates of 0 change nothing.
        {"20050301:5:100", true, 1000, 1100, 901, 1050, 1000},
        {"20050301:1:0", true, 1000, 1100, 901, 1050, 1000},
        {"20050302:1:100", true, 1000, 1100, 901, 1050, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + (c.volumeOption ? " with volumes" : ""));
        for (int32_t i = 1; i <= 8; ++i) SetBar(i, 1000, 1100, 901, 1050, 1000);
        block->Rec[4].KenriDate = "050301";
        MainState.KenriList.Clear();
        MainState.KenriList.Add(std::string("1301=") + c.record);
        MainState.mnHeikatuKenriDeki = c.volumeOption;

        // The event is read from bar 4, the last one inside the window; bars 1 and 5, just outside
        // it, must not move.
        AdjustKabukaForKenri(kIssue, 5, 3, *block, 0, 1);
        ExpectUntouched(1);
        for (int32_t i = 2; i <= 4; ++i) ExpectBar(i, c.open, c.high, c.low, c.close, c.volume);
        ExpectUntouched(5);
    }
}

TEST_F(KenriAdjust, ExponentialAveragesReachBackFromTheBase) {
    MainState.KenriList.Add("1301=20050301:1:100");
    MainState.mnHeikatuKenriDeki = false;
    struct {
        int32_t base, idoKind, firstMoved;
    } const cases[] = {{3, 1, 2}, {3, 4, 1}, {6, 4, 3}, {10, 4, 0}};
    // The kind 1 case starts at 5 - 3 = 2 whatever its base. The starts expected for kind 4 fit
    // base - 3, held at bar 1: base 3 gives 1, base 6 gives 3, and base 10 gives 7, past bar 4, so
    // nothing moves and firstMoved is 0.
    for (const auto& c : cases) {
        SCOPED_TRACE("base " + std::to_string(c.base) + " kind " + std::to_string(c.idoKind));
        for (int32_t i = 1; i <= 8; ++i) SetBar(i, 1000, 1100, 901, 1050, 1000);
        block->Rec[4].KenriDate = "050301";
        AdjustKabukaForKenri(kIssue, 5, 3, *block, c.base, c.idoKind);
        for (int32_t i = 1; i <= 5; ++i) {
            if (c.firstMoved != 0 && i >= c.firstMoved && i <= 4)
                ExpectBar(i, 500, 550, 451, 525, 1000);
            else
                ExpectUntouched(i);
        }
    }
}

TEST_F(KenriAdjust, SuccessiveRightsOffsRescaleTheRescaledBars) {
    MainState.KenriList.Add("1301=20050301:1:100,20050308:1:100");
    MainState.mnHeikatuKenriDeki = true;
    block->Rec[3].KenriDate = "050301";
    block->Rec[6].KenriDate = "050308";
    AdjustKabukaForKenri(kIssue, 7, 6, *block, 0, 1);
    // This call works on bars already halved and rounded. The low goes from 901 to 451 to 226,
    // whereas a single division by 4 would give 225, and the volume doubles twice to 4000.
    AdjustKabukaForKenri(kIssue, 4, 3, *block, 0, 1);
    for (int32_t i = 1; i <= 3; ++i) ExpectBar(i, 250, 275, 226, 263, 4000);
    for (int32_t i = 4; i <= 6; ++i) ExpectBar(i, 500, 550, 451, 525, 2000);
    ExpectUntouched(7);

    // A marked bar outside the block, or bar 0, is no rights-off of the block.
    block->Rec[400].KenriDate = "050308";
    AdjustKabukaForKenri(kIssue, 402, 5, *block, 0, 1);
    AdjustKabukaForKenri(kIssue, 1, 1, *block, 0, 1);
    ExpectBar(1, 250, 275, 226, 263, 4000);
}

TEST_F(KenriAdjust, WorksOnTheLoadedSeries) {
    AllocatePriceBlocks();
    // KabukaData is global and not restored by the fixture, so the test clears it before and after
    // use.
    ClearBlock(*KabukaData);
    for (int32_t i = 1; i <= 3; ++i) KabukaData->Rec[i].Close = 900;
    KabukaData->Rec[2].KenriDate = "991230";
    MainState.KenriList.Add("1301=19991230:1:200");
    AdjustKabukaForKenri(kIssue, 3, 2, *KabukaData, 0, 1);
    // Rate 200 divides by 3, hence 900 / 3 = 300; bar 3 comes after the marked bar and keeps its
    // price.
    EXPECT_EQ(300.0f, KabukaData->Rec[1].Close);
    EXPECT_EQ(300.0f, KabukaData->Rec[2].Close);
    EXPECT_EQ(900.0f, KabukaData->Rec[3].Close);
    ClearBlock(*KabukaData);
}
