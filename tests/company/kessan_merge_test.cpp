/*
 * Feeds earnings lines to MergeKessanLine and checks where the figures land in the global company
 * buffers. Tandoku and Renketu hold slots 1 to 4 for closed periods and 5 to 6 for forecasts,
 * while Kigyo2Rec and Kigyo3Rec carry six older periods for them. A test labels a chain with
 * Label, builds a line with Line, merges it, then compares the labels and figures. The cases cover
 * labelling an empty record, rolling the chain, filling a gap, revisions, forecasts and input that
 * must change nothing. The year rules behind the labels are tested first, since the merge depends
 * on the order of periods.
 */
#include "company/kessan_merge.h"

#include "company_fixture.h"

#include <initializer_list>

namespace {

// An earnings line in the default order: code, period, kind, sales, operating, ordinary
// and net profit, EPS, dividend, date, source, then the revision mark.
TKessanFields Line(std::initializer_list<const char*> fields) {
    TKessanFields line;
    // Fields counts from 1, so the code goes into Fields[1] and the period into Fields[2]. Fields
    // beyond the given list keep their default, which lets a test write just the leading ones.
    std::size_t n = 1;
    for (const char* f : fields) line.Fields[n++] = f;
    return line;
}

// Kind 0 is a closed parent result, so the figures belong in a closed slot of Tandoku.
const TKessanFields ClosedLine2509 = Line({"7203", "2509", "0", "1000", "100", "90", "50", "12.5", "5", "251110", "1"});

class KessanMergeTest : public CompanyTest {
protected:
    // Compares raw bytes of all three buffers, so a change in a slot or field that no test names
    // is still noticed.
    std::string BufferBytes() const {
        return std::string(reinterpret_cast<const char*>(&KigyoRec), sizeof KigyoRec) +
               std::string(reinterpret_cast<const char*>(&Kigyo2Rec), sizeof Kigyo2Rec) +
               std::string(reinterpret_cast<const char*>(&Kigyo3Rec), sizeof Kigyo3Rec);
    }
    // Labels slots from 1 upwards and touches nothing but the period text. Figures, and slots past
    // the end of the list, stay as they were.
    static void Label(TKessanSlots& chain, std::initializer_list<const char*> periods) {
        int32_t k = 1;
        for (const char* p : periods) chain[k++].Kessanki = p;
    }
};

// The two functions split the century at different years: KessanYear reads 50 as 2050 and 51 as
// 1951, while DateTextBefore reads 54 as 2054 and 55 as 1955.
TEST(KessanDates, YearRulesOfTheirOwn) {
    EXPECT_EQ(2050, KessanYear("5003"));
    EXPECT_EQ(1951, KessanYear("5103"));
    // A leading blank does not shift the year digits.
    EXPECT_EQ(2009, KessanYear(" 0903"));
    const struct {
        const char* A;
        const char* B;
        bool Before;
    } cases[] = {{"250930", "250815", true}, {"250930", "251001", false}, {"250930", "250930", false},
                 {"550101", "541231", false},  // 54 is 2054, 55 is 1955
                 {"2509", "250901", false},    {"250930", "", true}, {"", "990101", true}};
    // The result is true when B is the earlier date: 250815 precedes 250930, so that pair gives
    // true. Equal dates give false. An empty text ranks below 2025 but above 1999, which is why
    // both pairs containing one give true.
    for (const auto& c : cases) EXPECT_EQ(c.Before, DateTextBefore(c.A, c.B)) << c.A << " " << c.B;
}

TEST_F(KessanMergeTest, AnEmptyRecordIsLabelledAndTheLineFillsItsYear) {
    MergeKessanLine(1, ClosedLine2509);
    // The line's 2509 becomes slot 4, the three years before it fill slots 1 to 3, and both
    // forecast slots get 2609. The older chain then ends at 2109, one year before slot 1.
    EXPECT_EQ((std::vector<std::string>{"2209", "2309", "2409", "2509", "2609", "2609"}), Periods(KigyoRec.Tandoku));
    EXPECT_EQ(Periods(KigyoRec.Tandoku), Periods(KigyoRec.Renketu));
    EXPECT_EQ((std::vector<std::string>{"1609", "1709", "1809", "1909", "2009", "2109"}), Periods(Kigyo2Rec.Slots));
    EXPECT_EQ(Periods(Kigyo2Rec.Slots), Periods(Kigyo3Rec.Slots));
    const TKessanSlot& t4 = KigyoRec.Tandoku[4];
    EXPECT_EQ(1000, +t4.Uriage);
    EXPECT_EQ(100, +t4.Eigyo);
    EXPECT_EQ(90, +t4.Keijo);
    EXPECT_EQ(50, +t4.Rieki);
    EXPECT_DOUBLE_EQ(12.5, t4.Hitokabueki);
    EXPECT_DOUBLE_EQ(5.0, t4.Haito);
    EXPECT_EQ("251110", t4.HakkoDate.Str());
    EXPECT_EQ(1, +t4.Joho);
    // The neighbouring closed year gets a label but no figures.
    EXPECT_EQ(0, +KigyoRec.Tandoku[3].Uriage);

    // Merging must be repeatable: once 2509 stands in slot 4, the same line overwrites it with
    // equal values and must not roll the chain again.
    const std::string once = BufferBytes();
    MergeKessanLine(1, ClosedLine2509);
    EXPECT_EQ(once, BufferBytes()) << "the same line again changes no byte";
}

TEST_F(KessanMergeTest, ALaterClosedYearRollsTheChainWithTheOlderFilesClosed) {
    // With both older files marked closed, the slot pushed out of the chain has nowhere to go and
    // Kigyo2Rec must stay as it is.
    MainState.Kigyo2DataOpen = MainState.Kigyo3DataOpen = false;
    Label(KigyoRec.Tandoku, {"2109", "2209", "2309", "2409", "2509", "2509"});
    // The odd sales figures are markers. They show whether a slot's old content was moved, dropped
    // or left behind by the roll.
    KigyoRec.Tandoku[1].Uriage = 21;
    KigyoRec.Tandoku[5].Uriage = 995;
    KigyoRec.Tandoku[6].Uriage = 996;
    const TKigyoSubRec older = Kigyo2Rec;
    MergeKessanLine(1, ClosedLine2509);
    EXPECT_EQ((std::vector<std::string>{"2209", "2309", "2409", "2509", "2609", "2609"}), Periods(KigyoRec.Tandoku));
    EXPECT_EQ(1000, +KigyoRec.Tandoku[4].Uriage);
    EXPECT_EQ(0, +KigyoRec.Tandoku[1].Uriage) << "2109 is gone";
    // The former forecasts 995 and 996 must not survive under the new label 2609.
    EXPECT_EQ(0, +KigyoRec.Tandoku[5].Uriage);
    EXPECT_EQ(0, +KigyoRec.Tandoku[6].Uriage);
    EXPECT_EQ(0, std::memcmp(&older, &Kigyo2Rec, sizeof older));
}

TEST_F(KessanMergeTest, AYearBetweenTheLastTwoClosedOnesOpensAGap) {
    // Slots 3 and 4 hold 2203 and 2403, so 2303 is missing between them. The merge moves slots 1
    // to 3 down by one, puts 2303 into slot 3 and leaves slot 4 and the forecasts alone.
    Label(KigyoRec.Tandoku, {"2003", "2103", "2203", "2403", "2503", "2503"});
    Label(Kigyo2Rec.Slots, {"1403", "1503", "1603", "1703", "1803", "1903"});
    MergeKessanLine(1, Line({"7203", "2303", "0", "700"}));
    EXPECT_EQ((std::vector<std::string>{"2103", "2203", "2303", "2403", "2503", "2503"}), Periods(KigyoRec.Tandoku));
    EXPECT_EQ(700, +KigyoRec.Tandoku[3].Uriage);
    // The 2003 period pushed out of slot 1 becomes the newest of the older periods.
    EXPECT_EQ("2003", Kigyo2Rec.Slots[6].Kessanki.Str());
}

// The stored slot has sales 1000 and ordinary profit 100. A line with 1200 and 120 changes both
// and gets today's date, 251115; with 1200 and 100, or 1000 and 120, one figure is unchanged and
// the line's own date 251020 is kept.
TEST_F(KessanMergeTest, ARevisionIsDatedTodayOnlyWhenSalesAndOrdinaryProfitBothChanged) {
    const struct {
        const char* Sales;
        const char* Ordinary;
        const char* Date;
    } cases[] = {{"1200", "120", "251115"}, {"1200", "100", "251020"}, {"1000", "120", "251020"}};
    for (const auto& c : cases) {
        // The merge overwrites the stored figures it compares with, so each case has to start
        // again from 1000 and 100.
        ClearBuffers();
        Label(KigyoRec.Tandoku, {"2209", "2309", "2409", "2509", "2609", "2709"});
        KigyoRec.Tandoku[6].Uriage = 1000;
        KigyoRec.Tandoku[6].Keijo = 100;
        // The empty strings hold places: the date must arrive in field 10 and the revision mark in
        // field 12.
        MergeKessanLine(1, Line({"7203", "2709", "6", c.Sales, "", c.Ordinary, "", "", "", "251020", "", "修正"}));
        const TKessanSlot& t6 = KigyoRec.Tandoku[6];
        EXPECT_EQ(c.Date, t6.HakkoDate.Str()) << c.Sales << "/" << c.Ordinary;
        EXPECT_EQ(1, +t6.Shusei);
        EXPECT_EQ(6, +t6.Shubetu);
    }
}

TEST_F(KessanMergeTest, EmptyFieldsAndBadPeriods) {
    Label(KigyoRec.Tandoku, {"2209", "2309", "2409", "2509", "2609", "2609"});
    KigyoRec.Tandoku[4].Uriage = 777;
    KigyoRec.Tandoku[4].Eigyo = 66;
    MergeKessanLine(1, Line({"7203", "2509", "0", "", "", "90"}));
    EXPECT_EQ(777, +KigyoRec.Tandoku[4].Uriage) << "an empty sales field keeps the sales";
    // Sales and operating profit treat an empty field differently, so the two must not be folded
    // into one rule.
    EXPECT_EQ(0, +KigyoRec.Tandoku[4].Eigyo) << "an empty operating-profit field clears it";
    EXPECT_EQ(90, +KigyoRec.Tandoku[4].Keijo);

    const std::string before = BufferBytes();
    // Lengths 5, 0 and 7 are neither of the accepted lengths 4 and 6; "0000" has a valid length
    // but names no period. None of them may change a byte.
    for (const char* period : {"25090", "0000", "", "202509x"}) {
        MergeKessanLine(1, Line({"7203", period, "0", "5"}));
        EXPECT_EQ(before, BufferBytes()) << period;
    }
    MergeKessanLine(1, Line({"7203", "202509", "0", "5"}));
    EXPECT_EQ(5, +KigyoRec.Tandoku[4].Uriage) << "a six-character period names its year by characters 3 to 6";
    EXPECT_EQ("2509", KigyoRec.Tandoku[4].Kessanki.Str());
}

TEST_F(KessanMergeTest, AParentForecastFillsTheForecastSlotOfItsYear) {
    Label(KigyoRec.Tandoku, {"2209", "2309", "2409", "2509", "2609", "2709"});
    // Period 2709 matches the label of slot 6, so the forecast goes there and slot 5 stays empty.
    // The next line, for 2609, fills slot 5 in the same way.
    MergeKessanLine(1, Line({"7203", "2709", "1", "1300", "130", "120", "80", "20", "6", "251101", "3"}));
    EXPECT_EQ(1300, +KigyoRec.Tandoku[6].Uriage);
    EXPECT_EQ(1, +KigyoRec.Tandoku[6].Shubetu);
    EXPECT_EQ(0, +KigyoRec.Tandoku[5].Uriage);
    MergeKessanLine(1, Line({"7203", "2609", "1", "1200", "", "", "", "", "", "251101"}));
    EXPECT_EQ(1200, +KigyoRec.Tandoku[5].Uriage);
    EXPECT_EQ("251101", KigyoRec.Tandoku[5].HakkoDate.Str());

    // 2909 is later than both forecast labels. The chain is not rolled for a forecast, so the line
    // is dropped.
    MergeKessanLine(1, Line({"7203", "2909", "1", "999"}));
    EXPECT_NE(999, +KigyoRec.Tandoku[5].Uriage) << "a forecast of neither forecast year is not stored";
    EXPECT_NE(999, +KigyoRec.Tandoku[6].Uriage);
}

TEST_F(KessanMergeTest, ASourceNumberOutsideSixteenBitsIsARangeError) {
    // Field 11 is stored as a 16-bit number with a maximum of 32767, so 40000 must throw instead
    // of wrapping to a negative value.
    EXPECT_THROW(MergeKessanLine(1, Line({"7203", "2509", "0", "1", "", "", "", "", "", "", "40000"})), ERangeError);
}

}  // namespace
