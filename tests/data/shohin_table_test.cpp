/*
 * Checks how LoadShohinIni parses Shohin.ini into the global ShohinTable and how the lookup
 * functions answer from it. Each test writes a whole INI text into the fixture's folder, loads it,
 * then reads rows, which count from 1. The load's result follows the [商品銘柄情報] section, while the
 * other sections fill their rows even when it returns false. As the table is global, the fixture
 * zeroes it before and after each test so that no rows leak between tests.
 */
#include "data/shohin_table.h"

#include "small_file_fixture.h"

#include <cstring>
#include <string>

namespace {

class ShohinTableTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        // The size is that of the object behind ShohinTable; the size of the name itself could be
        // just that of a pointer.
        std::memset(ShohinTable, 0, sizeof *ShohinTable);
    }
    void TearDown() override {
        std::memset(ShohinTable, 0, sizeof *ShohinTable);
        SmallFileTest::TearDown();
    }
    void WriteIni(const std::string& text) { Write("Shohin.ini", text); }
};

// Besides good lines, the text holds ones to be tolerated or passed over: blanks after the last
// value, an entry that starts with a space, a key that is no number, an eighth field, and 限月= and
// その他= lines that lack their section's marker.
const char* const kSampleIni =
    "; 商品の設定\r\n"
    "[商品銘柄情報]\r\n"
    "1=101,東京金,東京/大阪,円/g,32,1000,0.5   \r\n"
    "; 注釈\r\n"
    " 2=999,空白で始まる行,x,y,1,1,1\r\n"
    "\r\n"
    "x=202,大豆,東穀,円/t,7,50,1.25,余り\r\n"
    "[商品サヤ表示銘柄]\r\n"
    "限月=A1,A2,A3,B1,B2,B3\r\n"
    "サヤ1=101,金,1.0,202,大豆,2.0\r\n"
    "[商品建玉情報]\r\n"
    "建玉1=AB,CDE,FGHI,120,-5,2.5\r\n"
    "その他=1,2,3,4,5,6\r\n";

TEST_F(ShohinTableTest, LoadsTheThreeSections) {
    WriteIni(kSampleIni);
    ASSERT_TRUE(LoadShohinIni());

    const TShohinRec& gold = ShohinTable->Shohin[1];
    // The unary plus makes a plain value of the field, so the macro binds no reference into the
    // record itself.
    EXPECT_EQ(1, +gold.Key);
    EXPECT_EQ("101", gold.Code.View());
    EXPECT_EQ("東京金", gold.Name.View());
    EXPECT_EQ("東京", gold.Market1.View());
    EXPECT_EQ("大阪", gold.Market2.View());
    EXPECT_EQ("円/g", gold.PriceText.View());
    EXPECT_EQ(32, +gold.IntValue);
    EXPECT_EQ(1000, +gold.Unit);
    EXPECT_FLOAT_EQ(0.5f, +gold.Factor);

    // A first character that is no digit gives key 0; a market without "/" is Market1.
    const TShohinRec& soy = ShohinTable->Shohin[2];
    // Rows fill in the order of accepted lines, not by key. The line for 999 starts with a space
    // and is passed over, so 202 takes row 2.
    EXPECT_EQ(0, +soy.Key);
    EXPECT_EQ("202", soy.Code.View());
    EXPECT_EQ("東穀", soy.Market1.View());
    EXPECT_TRUE(soy.Market2.Empty());
    EXPECT_EQ(50, +soy.Unit);
    EXPECT_FLOAT_EQ(1.25f, +soy.Factor);
    EXPECT_TRUE(ShohinTable->Shohin[3].Code.Empty());  // comment and blank lines are no entries

    // Only lines with the section's marker fill rows.
    const TSayaPair& pair = ShohinTable->SayaPair[1];
    EXPECT_EQ("101", pair.CodeA.View());
    EXPECT_EQ("金", pair.NameA.View());
    EXPECT_EQ("1.0", pair.FactorA.View());
    EXPECT_EQ("202", pair.CodeB.View());
    EXPECT_EQ("2.0", pair.FactorB.View());
    EXPECT_TRUE(ShohinTable->SayaPair[2].CodeA.Empty());

    const TOpenInterestRow& row = ShohinTable->OpenInterest[1];
    EXPECT_EQ("AB", row.Field1.View());
    EXPECT_EQ("CDE", row.Field2.View());
    EXPECT_EQ("FGHI", row.Field3.View());
    EXPECT_EQ(120, +row.Field4);
    EXPECT_EQ(-5, +row.Field5);
    EXPECT_FLOAT_EQ(2.5f, +row.Field6);
    EXPECT_TRUE(ShohinTable->OpenInterest[2].Field1.Empty());
}

TEST_F(ShohinTableTest, TextsAreCutToTheirCapacityOnCharacterBoundaries) {
    WriteIni("[商品銘柄情報]\r\n1=1234567,とても長い商品の名前です,a,b,1,1,1\r\n");
    ASSERT_TRUE(LoadShohinIni());
    // The code keeps five of its seven bytes. In the name each character takes two bytes, so seven
    // use 14 and an eighth would need 16.
    EXPECT_EQ("12345", ShohinTable->Shohin[1].Code.View());
    EXPECT_EQ("とても長い商品", ShohinTable->Shohin[1].Name.View());  // 14 of 15 bytes
}

TEST_F(ShohinTableTest, EachSectionTakesAtMostItsRowLimit) {
    struct Case {
        const char* Section;
        const char* LinePrefix;
        int Limit;
    };
    for (const Case& c : {Case{"[商品銘柄情報]", "1=", 50}, Case{"[商品サヤ表示銘柄]", "サヤ=", 12},
                          Case{"[商品建玉情報]", "建玉=", 20}}) {
        std::string text = std::string(c.Section) + "\r\n";
        for (int i = 1; i <= c.Limit + 1; ++i)
            text += c.LinePrefix + std::to_string(i) + ",n,m,p,1,1,1\r\n";
        WriteIni(text);
        // The result is not checked, because it is false for the two texts that have no [商品銘柄情報]
        // section.
        LoadShohinIni();
        // The limits differ, so the limit alone tells which block of the table to read.
        auto firstField = [&](int n) -> std::string {
            if (c.Limit == 50) return ShohinTable->Shohin[n].Code.Str();
            if (c.Limit == 12) return ShohinTable->SayaPair[n].CodeA.Str();
            return ShohinTable->OpenInterest[n].Field1.Str();
        };
        // The last line over the limit is ignored: it neither replaces the last row nor
        // spills into the block behind.
        EXPECT_EQ(std::to_string(c.Limit), firstField(c.Limit)) << c.Section;
        // The second half of the condition excuses the section that is meant to fill this block.
        EXPECT_TRUE(ShohinTable->SayaPair[1].CodeA.Empty() || c.Limit == 12) << c.Section;
        EXPECT_TRUE(ShohinTable->OpenInterest[1].Field1.Empty() || c.Limit == 20) << c.Section;
    }
}

TEST_F(ShohinTableTest, SectionsMustBeNamedExactlyAndEndAtTheNextSection) {
    // The blank after the closing bracket is enough to keep the header from matching, so its entry
    // is not loaded.
    WriteIni("[商品銘柄情報] \r\n1=101,a,b,c,1,1,1\r\n");
    EXPECT_FALSE(LoadShohinIni());
    EXPECT_TRUE(ShohinTable->Shohin[1].Code.Empty());

    // [other] closes the section before it, and the entry below it belongs to no known section.
    WriteIni("[商品サヤ表示銘柄]\r\nサヤ=1,2,3,4,5,6\r\n[other]\r\n1=101,a,b,c,1,1,1\r\n");
    EXPECT_FALSE(LoadShohinIni());
    EXPECT_EQ("1", ShohinTable->SayaPair[1].CodeA.View());  // the other sections still load

    // An unknown header ends the section as well, so 202 must not become row 2.
    WriteIni("[商品銘柄情報]\r\n1=101,a,b,c,1,1,1\r\n[Other]\r\n2=202,d,e,f,1,1,1\r\n");
    EXPECT_TRUE(LoadShohinIni());
    EXPECT_EQ("101", ShohinTable->Shohin[1].Code.View());
    EXPECT_TRUE(ShohinTable->Shohin[2].Code.Empty());
}

TEST_F(ShohinTableTest, MissingFileClearsTheTable) {
    // The table is filled first, so that the empty rows below can only come from the failed load.
    WriteIni(kSampleIni);
    ASSERT_TRUE(LoadShohinIni());
    std::filesystem::remove(Dir() / "Shohin.ini");
    EXPECT_FALSE(LoadShohinIni());
    EXPECT_TRUE(ShohinTable->Shohin[1].Code.Empty());
    EXPECT_TRUE(ShohinTable->OpenInterest[1].Field1.Empty());
}

TEST_F(ShohinTableTest, LookupsByCode) {
    WriteIni("[商品銘柄情報]\r\n1=012,金,a,円,5,10,0.1\r\n2=12,白金,b,銭,6,20,0.2\r\n");
    ASSERT_TRUE(LoadShohinIni());

    // The name compares codes as numbers, the unit as the number's text.
    std::string name = "old";
    // "012" equals 12 as a number, so row 1 answers before row 2 is reached.
    GetShohinName(12, name);
    EXPECT_EQ("金", name);
    GetShohinName(99, name);
    EXPECT_EQ("", name);
    // The text "12" differs from "012", so row 1 is passed over here and row 2 gives 20.
    EXPECT_EQ(20, GetShohinUnit(12));
    // An unknown code gives the unit 1 here, whereas FindShohinByCode reports 0.
    EXPECT_EQ(1, GetShohinUnit(99));

    std::string priceText;
    int32_t intValue = -1, fixedValue = -1;
    float oneValue = -1, unit = -1, factor = -1;
    FindShohinByCode("012", priceText, intValue, fixedValue, oneValue, unit, factor);
    EXPECT_EQ("円", priceText);
    EXPECT_EQ(5, intValue);
    // The 32 and the 1.0 below do not come from the entry, whose numbers are 5, 10 and 0.1.
    EXPECT_EQ(32, fixedValue);
    EXPECT_FLOAT_EQ(1.0f, oneValue);
    EXPECT_FLOAT_EQ(10.0f, unit);
    EXPECT_FLOAT_EQ(0.1f, factor);

    // Not found: the text and the unit say so, the rest keep their values.
    FindShohinByCode("0120", priceText, intValue, fixedValue, oneValue, unit, factor);
    EXPECT_EQ("", priceText);
    EXPECT_FLOAT_EQ(0.0f, unit);
    EXPECT_EQ(5, intValue);
    EXPECT_FLOAT_EQ(0.1f, factor);

    float spread = 0;
    EXPECT_EQ(0, GetSpreadFactor(spread));
    EXPECT_FLOAT_EQ(1.0f, spread);
}

}  // namespace
