/*
 * Checks how comma-separated texts split into numbers, and how indicator periods, buy and sell
 * mark levels and pane choices travel between global state and ini-style files. The readers and
 * writers take only a set name, a kind and a bar period; the values themselves live in the globals
 * SisuPeriodTable and Settings. A typical test therefore fills the globals, writes, spoils them
 * and reads back, or puts a small file in the fixture's folder and reads that. The bar period ashi
 * runs 0 daily, 1 weekly, 2 monthly, 3 yearly, and kind 8 works on a separate .sis file named by
 * the caller.
 */
#include "core/sisu_periods.h"

#include "state/settings_record.h"
#include "data/small_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct SplitFloatCase {
    const char* text;
    float v[4];
};

// Commas inside the last field are dropped rather than ending it, so in "13,2,4,6,8" the rest
// "6,8" reads as 68. Empty, missing and unreadable fields give 0 without disturbing their
// neighbours: "1.5,,3" still puts 3 third.
TEST(SplitFloat4Test, SplitsIntoFourNumbersTheLastTakingTheRest) {
    const SplitFloatCase cases[] = {
        {"13,2,4,6,8", {13, 2, 4, 68}},  // all after the third comma is one number
        {"5", {5, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"13,0.2,0.4,0.6", {13, 0.2f, 0.4f, 0.6f}},
        {"-0.1,0.1", {-0.1f, 0.1f, 0, 0}},
        {"1.5,,3", {1.5f, 0, 3, 0}},
        {"x,7", {0, 7, 0, 0}},
    };
    for (const auto& c : cases) {
        // The outputs start at 9, which no case expects, so one that SplitFloat4 leaves unset
        // fails even where 0 is wanted.
        float v[4] = {9, 9, 9, 9};
        SplitFloat4(c.text, v[0], v[1], v[2], v[3]);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.v[i], v[i]) << c.text << " #" << i + 1;
    }
}

// Unlike SplitFloat4, the sixth field ends at its own comma: "1,2,3,4,5,6,7" gives 6 in the last
// place, not 67. Spaces around a number are ignored, and a fraction is rounded, 2.5 to 3.
TEST(SplitInt6Test, SplitsIntoSixIntegers) {
    struct Case {
        const char* text;
        int32_t v[6];
    };
    const Case cases[] = {
        {"25,13,9", {25, 13, 9, 0, 0, 0}},
        {"1,2,3,4,5,6,7", {1, 2, 3, 4, 5, 6}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"-13, 6 ,abc,2.5", {-13, 6, 0, 3, 0, 0}},
        {",,,,,9", {0, 0, 0, 0, 0, 9}},
    };
    for (const auto& c : cases) {
        int32_t v[6] = {7, 7, 7, 7, 7, 7};
        SplitInt6(c.text, v[0], v[1], v[2], v[3], v[4], v[5]);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c.v[i], v[i]) << c.text << " #" << i + 1;
    }
}

// The top bit of the kind does not count: 128 + 11 gives the same 40 and 9 as kind 11, and 255
// gives 0, 0 just as 127 does. Kinds without a pair must set both outputs to 0, which the -1 start
// values make visible.
TEST(GetSisuDefaultPairTest, GivesThePairOfEachKind) {
    struct Case {
        int kind;
        int32_t first, second;
    };
    const Case cases[] = {
        {0, 0, 0},    {4, 0, 0},    {5, 20, 0},   {10, 20, 0},  {11, 40, 9},  {12, 14, 30},
        {13, 50, 9},  {16, 50, 9},  {14, 50, 10}, {23, 50, 10}, {15, 50, 0},  {17, 14, 0},
        {18, 40, 0},  {21, 40, 0},  {24, 40, 0},  {30, 40, 0},  {22, 20, 0},  {29, 20, 0},
        {25, 10, 0},  {26, 50, 14}, {27, 40, 10}, {28, 28, 12}, {31, 14, 20}, {32, 0, 0},
        {127, 0, 0},  {128 + 11, 40, 9}, {128 + 31, 14, 20}, {255, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t first = -1, second = -1;
        GetSisuDefaultPair(static_cast<uint8_t>(c.kind), first, second);
        EXPECT_EQ(c.first, first) << c.kind;
        EXPECT_EQ(c.second, second) << c.kind;
    }
}

// An element number and a field name reach the same storage, in both directions. Numbers run from
// 0 to 110, and anything outside raises ERangeError. The number is the field's position in the
// table, so inserting a field shifts all later numbers.
TEST(SisuPeriodTableTest, ElementsByNumberMeetTheNamedFields) {
    TSisuPeriodTable t{};
    t.SetIntAt(100, 3);
    EXPECT_EQ(3, t.IdoKind);
    t.KabukaIdoPeriod6 = 75;
    EXPECT_EQ(75, t.IntAt(53));
    t.SetSingleAt(105, 0.6f);
    EXPECT_FLOAT_EQ(0.6f, t.EnvelopeRates[2]);
    t.SimSpTenzokoRatio = 5;
    EXPECT_FLOAT_EQ(5, t.SingleAt(110));
    EXPECT_THROW(t.IntAt(111), ERangeError);
    EXPECT_THROW(t.SetSingleAt(-1, 0), ERangeError);
}

// Keeps a copy of the global table during each test, because the readers and writers change it in
// place and later tests would otherwise see what is left.
class SisuPeriodsTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        saved_ = SisuPeriodTable;
    }
    void TearDown() override {
        SisuPeriodTable = saved_;
        SmallFileTest::TearDown();
    }

    // Every element and mark level set to a value no reader gives, so an element the reader
    // misses shows.
    static void Scramble() {
        // Filling by bytes makes each four-byte element 0x5A5A5A5A, whether it is an integer or a
        // single. Tests that expect nothing to be read look for exactly that number.
        std::memset(&SisuPeriodTable, 0x5A, sizeof SisuPeriodTable);
        for (int i = 0; i < SisuMarkCount; ++i) {
            Settings.SisuMarkPara1[i] = -777;
            Settings.SisuMarkPara2[i] = -777;
        }
    }

    // A number of tenths as the reader gets it from its text (division rounds correctly).
    static float Tenths(int n) { return static_cast<float>(n) / 10.0f; }

    // Distinct values per element and mark, different for each seed, none of which the
    // reader corrects.
    static void FillDistinct(int seed) {
        for (int n = 0; n < TSisuPeriodTable::ElementCount; ++n) {
            if (TSisuPeriodTable::IsSingleElement(n)) {
                // Singles are whole tenths, so one decimal place holds them in full. Odd elements
                // are negative: with seed 1, element 103 becomes -(721 + 1) / 10 = -72.2 and
                // element 104 becomes 72.9.
                SisuPeriodTable.SetSingleAt(n, Tenths((n % 2 ? -1 : 1) * (n * 7 + seed)));
            } else {
                // Every third integer is negative, so signs are tried too. With seed 1, element 1
                // becomes 13 and element 3 becomes -33.
                SisuPeriodTable.SetIntAt(n, (n % 3 == 0 ? -1 : 1) * (n * 11 + seed) + 1);
            }
        }
        for (int i = 0; i < SisuMarkCount; ++i) {
            // The two levels of a mark differ in sign, so swapping them on the way to or from the
            // file shows. For mark 2 and seed 3 they are 1.3 and -3.3.
            Settings.SisuMarkPara1[i] = Tenths(5 * i + seed);
            Settings.SisuMarkPara2[i] = Tenths(-(i + 1) - 10 * seed);
        }
    }

    // Raw words let integer and single elements be compared by one exact test. The copy relies on
    // the table being exactly ElementCount elements of four bytes with no padding; a field of
    // another size would break it.
    static std::vector<uint32_t> Bits() {
        std::vector<uint32_t> v(TSisuPeriodTable::ElementCount);
        std::memcpy(v.data(), &SisuPeriodTable, sizeof SisuPeriodTable);
        return v;
    }

private:
    TSisuPeriodTable saved_{};
};

// The marks that the files hold: indexes 3, 4, 7, 10 and 24 have no key, 8 is only read.
bool WrittenMark(int i) {
    return i != 3 && i != 4 && i != 7 && i != 8 && i != 10 && i != 24;
}

// Values are given by position and must follow the order of the table's fields. The row 25, 13, 9,
// 0, 0, 0 starts at element 48, so its last value is element 53, KabukaIdoPeriod6; the three
// envelope rates 2, 4, 6 are elements 103 to 105.
const TSisuPeriodTable kStockDefaults = {
    {{7, 13, 25}, {7, 13, 25}, {7, 13, 25}, {7, 13, 25}, {7, 13, 25}},
    21, 0, {3, 0},
    {30, 20, 50}, 2,
    {40, 40}, {30, 4}, {10, 20, 20}, 4,
    {7, 13, 25}, {8, 8, 8}, {3, 3, 3},
    10, 13, 13, 5, 15, 10, {30, 30},
    25, 13, 9, 0, 0, 0,
    5, 13, 26,
    {9, 26, 0}, {13, 0, 0}, {21, 0, 0}, {4, 13, 26}, {10, 20, 50},
    {9, 26, 52, 26, 26}, 6, 12,
    {14, 0, 0}, {-13, 6, 6}, {21, 0, 0}, {12, 24, 9}, {13, 21}, {12, 24, 9},
    14, 5, 7, 13, 1, {4, 0},
    {2, 4, 6}, {1, 2, 3}, 10, 3,
};

TEST_F(SisuPeriodsTest, MissingFilesGiveEveryDefault) {
    Scramble();
    ReadSisuPeriods("", 3, 0);
    // The byte comparison covers the whole table at once, so an element the reader skipped shows
    // up as leftover 0x5A bytes.
    EXPECT_EQ(0, std::memcmp(&kStockDefaults, &SisuPeriodTable, sizeof SisuPeriodTable));

    // Buy comes first here as it does in the files, but it is stored in SisuMarkPara2, and sell in
    // SisuMarkPara1. Mark 9, for example, buys at 50 and sells at -50.
    struct Mark {
        int index;
        float buy, sell;
    };
    const Mark marks[] = {{0, 0, 0},      {5, 0, 0},    {6, -10, 10},    {8, 0, 0},
                          {9, 50, -50},   {13, 50, 70}, {15, -0.1f, 0.1f}, {17, 25, 75},
                          {19, 20, 60},   {22, -30, 10}, {23, 100, 100},  {29, 20, 70},
                          {32, -5, 5}};
    for (const Mark& m : marks) {
        EXPECT_FLOAT_EQ(m.buy, Settings.SisuMarkPara2[m.index]) << m.index;
        EXPECT_FLOAT_EQ(m.sell, Settings.SisuMarkPara1[m.index]) << m.index;
    }
    // Marks without a key must be left alone, not zeroed, so they still hold the value from
    // Scramble.
    for (int i : {3, 4, 7, 10, 24}) EXPECT_FLOAT_EQ(-777, Settings.SisuMarkPara1[i]) << i;

    // Text series have their own envelope rates; nothing else differs.
    Scramble();
    ReadSisuPeriods("", 7, 1);
    TSisuPeriodTable text = kStockDefaults;
    text.EnvelopeRates[0] = 0.2f;
    text.EnvelopeRates[1] = 0.4f;
    text.EnvelopeRates[2] = 0.6f;
    EXPECT_EQ(0, std::memcmp(&text, &SisuPeriodTable, sizeof SisuPeriodTable));
}

// Each of the 28 pairs of kind and bar period gets its own seed, so a value left from an earlier
// pass cannot pass for the right one.
TEST_F(SisuPeriodsTest, WrittenPeriodsReadBackUnchangedForEveryKindAndBarPeriod) {
    int seed = 1;
    for (int kind : {0, 3, 4, 5, 6, 7, 8}) {
        for (int ashi = 0; ashi <= 3; ++ashi, ++seed) {
            // Kinds other than 8 share Priod.ini, so it is removed to keep sections of earlier
            // passes out of this one.
            std::filesystem::remove(Dir() / "Priod.ini");
            const std::string set = DirText() + "/set" + std::to_string(seed);
            FillDistinct(seed);
            const std::vector<uint32_t> written = Bits();
            std::vector<float> sell(SisuMarkCount), buy(SisuMarkCount);
            for (int i = 0; i < SisuMarkCount; ++i) {
                sell[i] = Settings.SisuMarkPara1[i];
                buy[i] = Settings.SisuMarkPara2[i];
            }
            WriteSisuPeriods(set, kind, ashi);
            // Without this step the table would still hold the written values, and a reader that
            // did nothing would pass.
            Scramble();
            ReadSisuPeriods(set, kind, ashi);
            const std::vector<uint32_t> read = Bits();
            for (int n = 0; n < TSisuPeriodTable::ElementCount; ++n)
                EXPECT_EQ(written[n], read[n]) << "kind " << kind << " ashi " << ashi << " #" << n;
            for (int i = 0; i < SisuMarkCount; ++i) {
                // Keyless marks still hold -777 and mark 8 is not in the written file, so neither
                // can return what was set.
                if (!WrittenMark(i)) continue;
                EXPECT_EQ(sell[i], Settings.SisuMarkPara1[i]) << "kind " << kind << " mark " << i;
                EXPECT_EQ(buy[i], Settings.SisuMarkPara2[i]) << "kind " << kind << " mark " << i;
            }
            EXPECT_EQ(kind == 8, Exists("set" + std::to_string(seed) + ".sis"));
            EXPECT_EQ(kind != 8, Exists("Priod.ini"));
        }
    }
}

// Kinds 0, 3, 4 and 5 share the dpac sections, 6 uses cpac and 7 uses text. Only dpac has a
// monthly section of its own; for the others every bar period but daily goes to "other".
TEST_F(SisuPeriodsTest, SectionsFollowKindAndBarPeriod) {
    struct Case {
        int kind, ashi;
        const char* period;
        const char* mark;
    };
    const Case cases[] = {
        {3, 0, "[priod_dpac_day]", "[mark_dpac_day]"},
        {0, 1, "[priod_dpac_other]", "[mark_dpac_other]"},
        {5, 2, "[priod_dpac_Tuki]", "[mark_dpac_tuki]"},
        {4, 3, "[priod_dpac_other]", "[mark_dpac_other]"},
        {6, 0, "[priod_cpac_day]", "[mark_cpac_day]"},
        {6, 2, "[priod_cpac_other]", "[mark_cpac_other]"},
        {7, 0, "[priod_text_day]", "[mark_text_day]"},
        {7, 3, "[priod_text_other]", "[mark_text_other]"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Dir() / "Priod.ini");
        SisuPeriodTable = kStockDefaults;
        WriteSisuPeriods("", c.kind, c.ashi);
        const std::string file = Read("Priod.ini");
        // Position 0 means that the period section opens the file; the mark section may stand
        // anywhere in it.
        EXPECT_EQ(0u, file.find(std::string(c.period) + "\r\n")) << c.kind << "/" << c.ashi;
        EXPECT_NE(std::string::npos, file.find(std::string(c.mark) + "\r\n")) << c.kind << "/" << c.ashi;
    }

    // Yearly bars share the weekly periods; daily and monthly keep their own.
    std::filesystem::remove(Dir() / "Priod.ini");
    // Three writes into one file must each leave the other sections alone. They store 100, 101 and
    // 102, and the yearly read then finds the weekly 101.
    for (int ashi = 0; ashi <= 2; ++ashi) {
        SisuPeriodTable = kStockDefaults;
        SisuPeriodTable.DmiPeriod = 100 + ashi;
        WriteSisuPeriods("", 3, ashi);
    }
    for (int ashi : {0, 1, 2, 3}) {
        Scramble();
        ReadSisuPeriods("", 3, ashi);
        EXPECT_EQ(ashi == 3 ? 101 : 100 + ashi, SisuPeriodTable.DmiPeriod) << ashi;
    }
    // Kinds without sections read and write nothing.
    const std::string before = Read("Priod.ini");
    for (int kind : {1, 2, 9, 255}) {
        Scramble();
        ReadSisuPeriods("", kind, 0);
        // The Scramble pattern survives, which shows that the reader returned without even setting
        // defaults.
        EXPECT_EQ(0x5A5A5A5A, SisuPeriodTable.IdoKind) << kind;
        WriteSisuPeriods("", kind, 0);
    }
    EXPECT_EQ(before, Read("Priod.ini"));
}

// A mark is written buy first: every mark is set to sell at 1 and buy at -0.5, which gives
// "momentum=-0.5,1". The envelope and bollinger lines join a whole period with three rates that
// the table keeps apart from it. Since each expected text includes the line end, extra numbers
// after it would fail.
TEST_F(SisuPeriodsTest, KeysAreWrittenInTheirTextForms) {
    SisuPeriodTable = kStockDefaults;
    for (int i = 0; i < SisuMarkCount; ++i) {
        Settings.SisuMarkPara1[i] = 1;
        Settings.SisuMarkPara2[i] = -0.5f;
    }
    Settings.SisuMarkPara1[9] = -50;
    Settings.SisuMarkPara2[9] = 50;
    WriteSisuPeriods("", 7, 0);
    const std::string file = Read("Priod.ini");
    for (const char* line :
         {"user1=7,13,25\r\n", "inpulseenveloperate=3,0\r\n", "themostatbollinger=2\r\n",
          "idoheikin=25,13,9,0,0,0\r\n", "rsi=14,0,0\r\n", "volumeratio=9,26,0\r\n",
          "heikinashi=4,0\r\n", "itime1=9,26\r\n", "itime3=26\r\n", "envelope=13,2,4,6\r\n",
          "bollinger=13,1,2,3\r\n", "stc=-13,6,6\r\n", "sptenzoko=10\r\n",
          "totalsign=50,-50\r\n", "momentum=-0.5,1\r\n"}) {
        EXPECT_NE(std::string::npos, file.find(line)) << line;
    }
    // The old key macdsig is still understood by the reader but no longer written.
    EXPECT_EQ(std::string::npos, file.find("triplemomentum"));
    EXPECT_EQ(std::string::npos, file.find("macdsig"));
    // The writer's key order.
    EXPECT_LT(file.find("nvalue="), file.find("tdrei="));
    EXPECT_LT(file.find("idokind="), file.find("heikinashi="));
    EXPECT_LT(file.find("macd="), file.find("eroc="));
}

// One file is chosen for the whole read: Priod.ini if it exists, else quelba.ini, else Defalt.ini.
// Keys absent from the chosen file take built-in defaults and are not looked up in the next one.
TEST_F(SisuPeriodsTest, PeriodsFallBackToMainThenShippedSettings) {
    Write("Defalt.ini", "[priod_dpac_day]\r\ndmi=31\r\n[mark_dpac_day]\r\nrsi=1,2\r\n");
    Scramble();
    ReadSisuPeriods("", 3, 0);
    EXPECT_EQ(31, SisuPeriodTable.DmiPeriod);
    EXPECT_EQ(5, SisuPeriodTable.WilliamsRPeriod);
    EXPECT_FLOAT_EQ(1, Settings.SisuMarkPara2[18]);
    EXPECT_FLOAT_EQ(2, Settings.SisuMarkPara1[18]);

    // Section and key are matched without regard to case. The file has no mark section, so the rsi
    // buy level goes back to the built-in 40 although Defalt.ini still says 1.
    Write("quelba.ini", "[PRIOD_DPAC_DAY]\r\nDmi=32\r\n");
    ReadSisuPeriods("", 3, 0);
    EXPECT_EQ(32, SisuPeriodTable.DmiPeriod);
    EXPECT_FLOAT_EQ(40, Settings.SisuMarkPara2[18]);

    // Priod.ini wins even when it lacks the section.
    Write("Priod.ini", "[priod_cpac_day]\r\ndmi=33\r\n");
    ReadSisuPeriods("", 3, 0);
    // Neither 33 from the wrong section nor 32 from quelba.ini is taken, only the built-in 14.
    EXPECT_EQ(14, SisuPeriodTable.DmiPeriod);

    // The writer always takes Priod.ini, never the file it fell back to.
    const std::string main = Read("quelba.ini");
    std::filesystem::remove(Dir() / "Priod.ini");
    WriteSisuPeriods("", 3, 0);
    EXPECT_TRUE(Exists("Priod.ini"));
    EXPECT_EQ(main, Read("quelba.ini"));
}

TEST_F(SisuPeriodsTest, OldMacdKeysAreCorrected) {
    struct Case {
        const char* section;
        int32_t hist[3];
        int32_t macd[3];
    };
    // The old histogram periods 60, 120, 45 are replaced by 12, 24, 9 only when all three match,
    // so 60, 120, 46 stays. A macd list that starts with 0 gives way to macdsig, or to 12, 24, 9
    // if that key is absent; with 8 in front, macd is kept as it is, zeros included.
    const Case cases[] = {
        {"macdhist=60,120,45\r\n", {12, 24, 9}, {12, 24, 9}},
        {"macdhist=60,120,46\r\n", {60, 120, 46}, {12, 24, 9}},
        {"macd=0,5,5\r\nmacdsig=10,20,5\r\n", {12, 24, 9}, {10, 20, 5}},
        {"macd=0,5,5\r\n", {12, 24, 9}, {12, 24, 9}},
        {"macd=8,0,0\r\nmacdsig=10,20,5\r\n", {12, 24, 9}, {8, 0, 0}},
    };
    for (const Case& c : cases) {
        Write("Priod.ini", std::string("[priod_text_day]\r\n") + c.section);
        Scramble();
        ReadSisuPeriods("", 7, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.hist[i], SisuPeriodTable.MacdHistPeriods[i]) << c.section;
            EXPECT_EQ(c.macd[i], SisuPeriodTable.MacdPeriods[i]) << c.section;
        }
    }
}

// A name without an extension gets .sis, and the extension may be in capitals. With any other
// extension nothing is read at all, which differs from a missing file, where the defaults are set.
TEST_F(SisuPeriodsTest, IndicatorSetFileNames) {
    Write("a.b/set.sis", "[priod]\r\ndmi=41\r\n");
    Write("plain.SIS", "[priod]\r\ndmi=42\r\n");
    Write("other.txt", "[priod]\r\ndmi=43\r\n");
    // This file exists so that adding .sis to "other.txt" would show as 44 instead of leaving the
    // table untouched.
    Write("other.txt.sis", "[priod]\r\ndmi=44\r\n");
    struct Case {
        std::string name;
        int32_t dmi;  // 0x5A5A5A5A: nothing read
    };
    const Case cases[] = {
        {DirText() + "/a.b/set", 41},       // a dot in a folder name does not count
        {DirText() + "/a.b/set.sis", 41},
        {DirText() + "/plain.SIS", 42},
        {DirText() + "/other.txt", 0x5A5A5A5A},
        {DirText() + "/missing", 14},       // a missing file reads as defaults
    };
    for (const Case& c : cases) {
        Scramble();
        ReadSisuPeriods(c.name, 8, 0);
        EXPECT_EQ(c.dmi, SisuPeriodTable.DmiPeriod) << c.name;
    }
}

TEST_F(SisuPeriodsTest, PaneChoiceComesFromTheMainOrShippedFile) {
    auto kinds = [] {
        // Panes are counted from 1, so element 0 of SisuKinds is left out.
        std::vector<int32_t> v;
        for (int pane = 1; pane <= 6; ++pane) v.push_back(Settings.SisuKinds[pane]);
        return v;
    };
    using V = std::vector<int32_t>;
    ReadSisuSelect("", 3, 0);
    EXPECT_EQ((V{13, 11, 12, 8, 19, 20}), kinds());
    ReadSisuSelect("", 6, 1);
    EXPECT_EQ((V{2, 8, 11, 13, 8, 14}), kinds());

    Write("Defalt.ini", "[指数]\r\ndpac_tuki=1,2,3\r\ntext=4,5,6,7,8,9\r\n");
    // Yearly bars share the monthly key here, whereas in the period sections they share the weekly
    // one. Panes beyond the end of a short list become 0.
    ReadSisuSelect("", 5, 3);
    EXPECT_EQ((V{1, 2, 3, 0, 0, 0}), kinds());
    ReadSisuSelect("", 7, 0);
    EXPECT_EQ((V{4, 5, 6, 7, 8, 9}), kinds());

    // Once the main file exists the shipped one is not read.
    Write("Quelba.ini", "[指数]\r\ndpac_other=9,9\r\n");
    ReadSisuSelect("", 0, 1);
    EXPECT_EQ((V{9, 9, 0, 0, 0, 0}), kinds());
    // The main file has no text key, so the built-in choice is used even though Defalt.ini has
    // one.
    ReadSisuSelect("", 7, 0);
    EXPECT_EQ((V{2, 8, 11, 13, 8, 14}), kinds());

    for (int kind : {1, 2, 9}) {
        ReadSisuSelect("", kind, 0);
        EXPECT_EQ((V{2, 8, 11, 13, 8, 14}), kinds()) << kind;
    }

    // The writer puts all six into the main file under the key of the bar period.
    for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = 20 + pane;
    WriteSisuSelect("", 4, 3);
    const std::string main = Read("Quelba.ini");
    EXPECT_NE(std::string::npos, main.find("dpac_tuki=21,22,23,24,25,26\r\n"));
    // Writing one key must leave the others in the file as they were.
    EXPECT_NE(std::string::npos, main.find("dpac_other=9,9\r\n"));
    // Cleared first, so the numbers below can only come from the file. They were written for kind
    // 4 yearly and are read for kind 3 monthly, which use the same key.
    for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = 0;
    ReadSisuSelect("", 3, 2);
    EXPECT_EQ((V{21, 22, 23, 24, 25, 26}), kinds());
}

// The file has a single pair of pane counts, while Settings keeps one for daily bars and one for
// the rest. The bar period of each call picks the pair, so counts saved from weekly bars can be
// loaded into the daily fields.
TEST_F(SisuPeriodsTest, IndicatorSetFileCarriesPaneCountsAndMovingAverageKind) {
    const std::string set = DirText() + "/mine";
    // Daily and other counts all differ, so the 5 and 6 in the file prove that the weekly write
    // took the Shuashi fields and not 2 and 3.
    Settings.MaxSisu = 2;
    Settings.SimMaxDispSumSisu = 3;
    Settings.ShuashiMaxSisu = 5;
    Settings.SimShuashiMaxDispSumSisu = 6;
    SisuPeriodTable.IdoKind = 2;
    for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = pane;
    WriteSisuSelect(set, 8, 1);
    const std::string file = Read("mine.sis");
    EXPECT_NE(std::string::npos, file.find("sisunum=5\r\nsumsisunum=6\r\nidokind=2\r\nselect=1,2,3,4,5,6\r\n"));

    Settings.MaxSisu = Settings.SimMaxDispSumSisu = 0;
    Settings.ShuashiMaxSisu = Settings.SimShuashiMaxDispSumSisu = 0;
    SisuPeriodTable.IdoKind = 0;
    ReadSisuSelect(set, 8, 0);  // daily bars take the counts into the daily fields
    EXPECT_EQ(5, Settings.MaxSisu);
    EXPECT_EQ(6, Settings.SimMaxDispSumSisu);
    EXPECT_EQ(0, Settings.ShuashiMaxSisu);
    EXPECT_EQ(2, SisuPeriodTable.IdoKind);

    // A missing file gives the defaults; idokind below 1 is raised to 1.
    Write("low.sis", "[指数]\r\nidokind=-3\r\n");
    // Only idokind stands in this file, so both counts fall back to 4 and the panes to their
    // built-in choice.
    ReadSisuSelect(DirText() + "/low", 8, 2);
    EXPECT_EQ(4, Settings.ShuashiMaxSisu);
    EXPECT_EQ(4, Settings.SimShuashiMaxDispSumSisu);
    EXPECT_EQ(1, SisuPeriodTable.IdoKind);
    EXPECT_EQ(2, Settings.SisuKinds[1]);
    EXPECT_EQ(14, Settings.SisuKinds[6]);
}

}  // namespace
