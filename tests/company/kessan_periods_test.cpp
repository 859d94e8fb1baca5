/*
 * Checks how ShiftKessanPeriods moves a company's chain of periods by a year, and the period text
 * arithmetic it builds on. Kind 1 turns the forecast period into the latest closed one and pushes
 * the oldest closed slot into the older chain; kind 4 does the yearly renewal of the parent
 * forecasts. FillChain gives the four chains different sales ranges, so that after a shift a
 * figure tells which chain and slot it came from. The remaining kinds tried here must leave the
 * buffers alone.
 */
#include "company/kessan_periods.h"

#include "company_fixture.h"

namespace {

class KessanPeriodsTest : public CompanyTest {
protected:
    // A March company: older periods 1603..2103, closed 2203..2503, forecasts 2603, each
    // slot's sales telling where it came from.
    void FillChain() {
        for (int32_t k = 1; k <= 6; ++k) {
            Kigyo2Rec.Slots[k].Kessanki = std::to_string(15 + k) + "03";
            Kigyo2Rec.Slots[k].Uriage = 200 + k;
            // Copy first, then overwrite the sales: both older chains share their labels but stay
            // distinguishable, 201 to 206 against 301 to 306.
            Kigyo3Rec.Slots[k] = Kigyo2Rec.Slots[k];
            Kigyo3Rec.Slots[k].Uriage = 300 + k;
            // Slots 1 to 4 become 2203 to 2503, and slots 5 and 6 both become 2603.
            KigyoRec.Tandoku[k].Kessanki = std::to_string(k <= 4 ? 21 + k : 26) + "03";
            KigyoRec.Tandoku[k].Uriage = 100 + k;
            KigyoRec.Renketu[k] = KigyoRec.Tandoku[k];
            KigyoRec.Renketu[k].Uriage = 400 + k;
        }
    }
};

// Just the two year digits change and they wrap within a century: 99 is followed by 00. A text
// without a month, such as "09", gives a text without a month.
TEST(KessanPeriodTexts, NextAndPreviousYearWrapAtTheCentury) {
    const struct {
        const char* Period;
        const char* Next;
        const char* Prev;
    } cases[] = {{"2503", "2603", "2403"}, {"9903", "0003", "9803"}, {"0012", "0112", "9912"}, {"09", "10", "08"}};
    for (const auto& c : cases) {
        TKessanSlot slot{};
        slot.Kessanki = c.Period;
        EXPECT_EQ(c.Next, NextYearPeriod(slot)) << c.Period;
        EXPECT_EQ(c.Prev, PrevYearPeriod(slot)) << c.Period;
    }
}

TEST_F(KessanPeriodsTest, KindOneMakesTheForecastTheLatestClosedPeriod) {
    FillChain();
    // Copies are taken before the shift because it overwrites these slots in place.
    const TKessanSlot formerT1 = KigyoRec.Tandoku[1];
    const TKessanSlot formerS2Second = Kigyo2Rec.Slots[2];
    const TKessanSlot forecast = KigyoRec.Tandoku[5];
    ShiftKessanPeriods(1, "");
    // Slots 2 to 4 moved down to 1 to 3. Slot 4 takes the forecast's label 2603 with empty
    // figures, ready for the real result, while slots 5 and 6 still hold the forecast.
    EXPECT_EQ((std::vector<std::string>{"2303", "2403", "2503", "2603", "2603", "2603"}), Periods(KigyoRec.Tandoku));
    EXPECT_EQ(0, +KigyoRec.Tandoku[4].Shubetu);
    EXPECT_EQ(0, +KigyoRec.Tandoku[4].Uriage);
    EXPECT_EQ("2603", KigyoRec.Renketu[4].Kessanki.Str());
    // Kind 4 marks a closed consolidated slot, as 0 marks a closed parent slot.
    EXPECT_EQ(4, +KigyoRec.Renketu[4].Shubetu);
    EXPECT_EQ(0, std::memcmp(&formerT1, &Kigyo2Rec.Slots[6], sizeof formerT1)) << "T1 moved into the older file";
    EXPECT_EQ(0, std::memcmp(&formerS2Second, &Kigyo2Rec.Slots[1], sizeof formerT1)) << "slot 1 is gone";
    // 401 was the sales of Renketu slot 1, so the consolidated chain pushes its oldest period into
    // Kigyo3Rec and not into Kigyo2Rec.
    EXPECT_EQ(401, +Kigyo3Rec.Slots[6].Uriage);
    EXPECT_EQ(0, std::memcmp(&forecast, &KigyoRec.Tandoku[5], sizeof forecast)) << "forecasts stay";
}

TEST_F(KessanPeriodsTest, KindFourRenewsTheParentForecasts) {
    for (const char* flag : {"Y", "N"}) {
        FillChain();
        // A forecast of 9903 makes the renewal cross the century: slot 4 takes 9903 and the new
        // forecasts become 0003.
        KigyoRec.Tandoku[5].Kessanki = "9903";
        ShiftKessanPeriods(4, flag);
        EXPECT_EQ("9903", KigyoRec.Tandoku[4].Kessanki.Str()) << flag;
        for (int32_t k = 5; k <= 6; ++k) {
            EXPECT_EQ("0003", KigyoRec.Tandoku[k].Kessanki.Str()) << flag;
            EXPECT_EQ(1, +KigyoRec.Tandoku[k].Shubetu);
            // Flag "Y" empties the renewed forecasts, while "N" keeps their old figures, 105 and
            // 106, under the new label.
            EXPECT_EQ(std::string(flag) == "Y" ? 0 : 100 + k, +KigyoRec.Tandoku[k].Uriage) << flag;
        }
        EXPECT_EQ("2603", KigyoRec.Renketu[5].Kessanki.Str()) << "consolidated forecasts untouched";
    }
}

TEST_F(KessanPeriodsTest, OtherKindsChangeNoByteAndClosedFilesStayOutOfTheRoll) {
    FillChain();
    const TKigyoRec rec = KigyoRec;
    const TKigyoSubRec sub2 = Kigyo2Rec;
    // Kinds next to 1 and 4, zero and a negative number are tried one after another on the same
    // buffers, so a change made by one of them would also show in the later rounds.
    for (int32_t kind : {0, 2, 3, 5, 6, -1}) {
        ShiftKessanPeriods(kind, "Y");
        EXPECT_EQ(0, std::memcmp(&rec, &KigyoRec, sizeof rec)) << kind;
        EXPECT_EQ(0, std::memcmp(&sub2, &Kigyo2Rec, sizeof sub2)) << kind;
    }
    MainState.Kigyo2DataOpen = false;
    ShiftKessanPeriods(1, "");
    EXPECT_EQ(0, std::memcmp(&sub2, &Kigyo2Rec, sizeof sub2)) << "the parent slot that falls out is lost";
    EXPECT_EQ(401, +Kigyo3Rec.Slots[6].Uriage) << "the consolidated chain moves on its own flag";
}

}  // namespace
