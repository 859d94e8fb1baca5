/*
 * Writes small day files, reads them back through TDayFileReader and compares the lines it gives
 * with expected ones. The source number or local letter sets the field layout, the market codes
 * and the volume scaling, and the global issue list decides between a listed issue and a new
 * listing. The fixture therefore fills that list first; ReadAll and ReadLocal then write, open and
 * drain one file, and Expect checks the outcome. Sector rows are checked apart, since they go to a
 * series file and SihyoTable instead of the output.
 */
#include "data/day_file_reader.h"

#include "data/data_paths.h"
#include "data/sector_names.h"
#include "data/sihyo_table.h"
#include "data/small_file_fixture.h"
#include "data/text_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// What a test expects of one line that the reader gives.
struct Want {
    std::string Code;
    bool New;
    int32_t Sijo;
    float Close;
    float Volume;
    std::string Name;
    float Open = -1;  // -1: not checked

    Want(std::string code, bool isNew, int32_t sijo, float close, float volume,
         std::string name = "", float open = -1)
        : Code(std::move(code)), New(isNew), Sijo(sijo), Close(close), Volume(volume),
          Name(std::move(name)), Open(open) {}
};

class DayFileReaderTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        Settings.TextDir = DirText() + "/text";
        std::filesystem::create_directories(Dir() / "text");
        // SihyoTable is global and the sector test fills its first row, so it is zeroed both
        // before and after each test.
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        // A small master list: the two indexes and four shares.
        AddIssue(1, 1010, 5);
        AddIssue(2, 1001, 5);
        AddIssue(3, 1300, 0);
        AddIssue(4, 7203, 0);
        AddIssue(5, 6758, 3);
        AddIssue(6, 1050, 5);
    }
    void TearDown() override {
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        SmallFileTest::TearDown();
    }
    static void AddIssue(int32_t i, int16_t code, int8_t sijo) {
        MeigaraList->Rec[i].Code = code;
        MeigaraInfo->Rec[i].Sijo = sijo;
        MeigaraCount = std::max(MeigaraCount, i);
    }
    // Every line the reader gives for a day file of source holding lines.
    std::vector<TDayLine> ReadAll(int32_t source, const std::string& name, const Lines& lines) {
        Write(std::filesystem::path("day") / name, JoinTextLines(lines));
        TDayFileReader reader;
        // Open succeeds even for the unknown sources 0 and 7; their files then give no lines.
        EXPECT_TRUE(reader.Open(source, DirText() + "/day/" + name));
        std::vector<TDayLine> out;
        TDayLine line;
        while (reader.Next(line)) out.push_back(line);
        return out;
    }
    // The same for a day file of a local source of the pack maintenance.
    std::vector<TDayLine> ReadLocal(char letter, const Lines& lines) {
        Write("day/local.csv", JoinTextLines(lines));
        TDayFileReader reader;
        EXPECT_TRUE(reader.OpenLocal(letter, DirText() + "/day/local.csv", "240510"));
        std::vector<TDayLine> out;
        TDayLine line;
        while (reader.Next(line)) out.push_back(line);
        return out;
    }
    static void Expect(const std::vector<TDayLine>& got, const std::vector<Want>& want,
                       const std::string& label) {
        // A failed ASSERT leaves only this helper, which keeps the loop from indexing past a
        // shorter result; the calling test goes on.
        ASSERT_EQ(want.size(), got.size()) << label;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const TDayLine& g = got[i];
            const Want& w = want[i];
            EXPECT_EQ(w.Code, g.Code) << label << " #" << i;
            EXPECT_EQ(w.New, g.Kind == TDayLineKind::NewListing) << label << " #" << i;
            EXPECT_EQ(w.Sijo, g.Sijo) << label << " #" << i;
            EXPECT_FLOAT_EQ(w.Close, g.Close) << label << " #" << i;
            EXPECT_FLOAT_EQ(w.Volume, g.Volume) << label << " #" << i;
            EXPECT_EQ(w.Name, g.Name) << label << " #" << i;
            if (w.Open >= 0) {
                EXPECT_FLOAT_EQ(w.Open, g.Open) << label << " #" << i;
            }
            if (!w.New) {
                EXPECT_EQ(g.Code, std::to_string(MeigaraList->Rec[g.Index].Code)) << label;
            }
        }
    }
};

TEST(DayFileDate, ComesFromTheNamePerSource) {
    struct Case {
        int32_t Source;
        std::string Name;
        std::string Date;
    };
    // Names with an eight-digit date lose the century, the others their leading letter. An unknown
    // source, a date that is too short and one with letters in it give an empty text.
    const Case cases[] = {
        {1, "20240510.txt", "240510"},      {1, "/a/b/19991231.txt", "991231"},
        {2, "T240512.csv", "240512"},       {3, "D240510.lzh", "240510"},
        {4, "20240510.csv", "240510"},      {5, "Y240510.csv", "240510"},
        {6, "T240510.csv", "240510"},       {0, "20240510.txt", ""},
        {7, "Y240510.csv", ""},             {2, "T2405.csv", ""},
        {1, "2024ab10.txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Date, DayFileDate(c.Source, c.Name)) << c.Name;
    // Two-digit years from 50 on belong to the 1900s, those below to the 2000s; 500101 and 491231
    // stand on the two sides of the pivot.
    EXPECT_EQ(1999, DayFileYear("991231"));
    EXPECT_EQ(1950, DayFileYear("500101"));
    EXPECT_EQ(2049, DayFileYear("491231"));
}

// A four-digit code that the list lacks gives a new listing, unless the source skips it as source
// 2 does with 1299 and 1003; codes such as 6758x, abcd and 72 give no line. A line that ends after
// its code still counts: 9984 becomes a new listing with zeros.
TEST_F(DayFileReaderTest, LinesOfEachSource) {
    struct Case {
        int32_t Source;
        std::string Name;
        // Index codes differ by source. 0101 and 0201 of source 1 come out as 1010 and 1001, and
        // so do 1001 and 1002 of source 2, whereas sources 4 and 5 leave 1001 as it is.
        Lines Day;
        // Index volumes are scaled by source: 5000 / 10 = 500 for source 1, 50000 / 10000 = 5 for
        // source 4, an unchanged 90 for source 5. Share volumes are not scaled.
        std::vector<Want> Out;
    };
    // In source 1 a known market code replaces the stored market, as t2 moves 7203 from 0 to 6,
    // while the unknown zz leaves 6758 on its stored 3. In sources 2 and 6 a share without volume
    // also loses its prices: 7203 has close 2 in the file and 0 here, but an index with volume 0
    // keeps its 9.
    const Case cases[] = {
        {1, "20240510.txt",
         {"20240510,0101,i,100,110,90,105,5000", "20240510,0201,i,10,11,9,10.5,70",
          "20240510,I001,i,1,1,1,1,1", "20240510,7203,t2,1,2,1,2,30",
          "20240510,6758,zz,1,2,1,3,40", "20240510,6758x,t1,1,2,1,3,40",
          "20240510,1301,j,1,2,1,4,50", "20240510,abcd,t1,1,2,1,5,60",
          "20240510,9984", "20240510,1300,n,1,2,1,6,70"},
         {{"1010", false, 5, 105, 500}, {"1001", false, 5, 10.5f, 7},
          {"7203", false, 6, 2, 30}, {"6758", false, 3, 3, 40},
          {"1301", true, 10, 4, 50}, {"9984", true, 0, 0, 0}, {"1300", false, 2, 6, 70}}},
        {2, "T240510.csv",
         {"20240510,1150,11,1150 東証業種,1,1,1,1,10", "20240510,1300,11,1300 極洋,5,6,4,5,100",
          "20240510,1001,11,1001 日経平均,9,9,9,9,0", "20240510,1002,11,1002 ＴＯＰＩＸ,8,8,8,8,90",
          "20240510,7203,12,7203 トヨタ,2,3,1,2,0", "20240510,6758,99,6758 ソニー,1,1,1,1,1",
          "20240510,1299,11,x,1,1,1,1,1", "20240510,1003,11,x,1,1,1,1,1"},
         {{"1300", false, 0, 5, 100, "極洋", 5}, {"1010", false, 5, 9, 0, "日経平均", 9},
          {"1001", false, 5, 8, 9, "ＴＯＰＩＸ"}, {"7203", false, 6, 0, 0, "トヨタ", 0},
          {"6758", false, 3, 1, 1, "ソニー"}}},
        {3, "D240510.csv",
         {"コード,銘柄,市場", "20240510,1050,1,1,1,1,1,1", "20240510,1010,1,7,7,7,7,70",
          "20240510,1001,1,6,6,6,6,60", "20240510,1102,1,1,1,1,1,1",
          "20240510,1301,2,1,1,1,2,20", "20240510,6758,2,1,1,1,3,30"},
         {{"1010", false, 5, 7, 7}, {"1010", false, 5, 6, 6}, {"1301", true, 6, 2, 20},
          {"6758", false, 3, 3, 30}}},
        {4, "20240510.csv",
         {"1,x,x,7203 トヨタ,100,110,90,105,2000,東証２部",
          "1,x,x,6758 ソニー,1,1,1,2,20,名証２部", "1,x,x,1300 極洋,1,1,1,3,30,ＪＡＱ",
          "1,x,x,1301 新顔,1,1,1,4,40,どこか", "1,x,x,1001 日経,1,1,1,5,50000,東証１部",
          "1,x,x,72,1,1,1,6,60,東証１部"},
         {{"7203", false, 6, 105, 2000, "トヨタ"}, {"6758", false, 8, 2, 20, "ソニー"},
          {"1300", false, 3, 3, 30, "極洋"}, {"1301", true, 0, 4, 40, "新顔"},
          {"1001", false, 5, 5, 5, "日経"}}},
        // The program's own "Y" file names the indexes by their own codes, undivided.
        {5, "Y240510.csv",
         {"20240510,1010,t1,1,1,1,9,90", "20240510,1001,t1,1,1,1,8,80",
          "20240510,6758,t1,1,1,1,7,70"},
         {{"1010", false, 5, 9, 90}, {"1001", false, 5, 8, 80}, {"6758", false, 3, 7, 70}}},
        // Its "T" file is in the layout of source 2.
        {6, "T240510.csv",
         {"20240510,1001,11,1001 日経平均,9,9,9,9,90", "20240510,6758,11,6758 ソニー,1,1,1,7,0"},
         {{"1010", false, 5, 9, 9, "日経平均"}, {"6758", false, 0, 0, 0, "ソニー"}}},
        {0, "20240510.txt", {"20240510,7203,t1,1,1,1,1,1"}, {}},
        {7, "Y240510.csv", {"20240510,7203,t1,1,1,1,1,1"}, {}},
    };
    for (const Case& c : cases)
        Expect(ReadAll(c.Source, c.Name, c.Day), c.Out, "source " + std::to_string(c.Source));
}

TEST_F(DayFileReaderTest, SectorRowsOfTheVendorGoToTheSectorSeries) {
    // I105 addresses sector 5, while I142 and I100 must leave no trace. Of the four rows only the
    // share comes out as a line.
    const auto got = ReadAll(1, "20240510.txt",
                             {"20240510,I105,x,1500,1510,1490,1505,2000",
                              "20240510,I142,x,1,1,1,1,1", "20240510,I100,x,2,2,2,2,2",
                              "20240510,7203,t1,1,1,1,3,30"});
    Expect(got, {{"7203", false, 0, 3, 30}}, "sectors");

    Lines series;
    ASSERT_TRUE(ReadTextLines(JoinPath(Settings.TextDir.View(), GyoshuNames[5].Str() + ".csv"),
                              series));
    EXPECT_EQ((Lines{GyoshuNames[5].Str(), "F:DSHLEK", "240510,1500,1510,1490,1505,2000"}), series);
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(Dir() / "text"),
                                std::filesystem::directory_iterator()));
    // The day also takes one row of SihyoTable, where slot 5 gets the sector's close, 1505, and
    // the other 41 slots stay zero.
    EXPECT_EQ("240510", SihyoTable[0].Date.Str());
    for (int n = 0; n < 42; ++n) EXPECT_FLOAT_EQ(n == 5 ? 1505.0f : 0.0f, SihyoTable[0].Sector[n]) << n;
    EXPECT_EQ("", SihyoTable[1].Date.Str());
}

TEST_F(DayFileReaderTest, MultiMarketGroupsResolveToOneLine) {
    const Lines three = {"20240510,7203,11,7203 東証,1,1,1,11,500",
                         "20240510,7203,21,7203 大証,1,1,1,21,900",
                         "20240510,7203,31,7203 名証,1,1,1,31,900",
                         "20240510,6758,11,6758 ソニー,1,1,1,5,50"};
    // Seven lines of one code: the home market on the last one, the largest volume too.
    const Lines seven = {"20240510,7203,11,7203 a,1,1,1,1,10", "20240510,7203,12,7203 b,1,1,1,2,20",
                         "20240510,7203,21,7203 c,1,1,1,3,30", "20240510,7203,22,7203 d,1,1,1,4,40",
                         "20240510,7203,91,7203 e,1,1,1,5,50", "20240510,7203,31,7203 f,1,1,1,6,60",
                         "20240510,7203,32,7203 g,1,1,1,7,70", "20240510,6758,11,6758 ソニー,1,1,1,5,50"};
    struct Case {
        // Home market of the issue as 100 plus the market number, with 0 for none. 102 thus
        // selects the line with market code 31, which maps to market 2.
        uint8_t MotoSijo;
        Lines Day;
        std::vector<Want> Out;
    };
    const Want sony{"6758", false, 0, 5, 50, "ソニー"};
    // The home market wins over volume: 106 takes line b with 20 although line g has 70. Without a
    // matching line the largest volume decides, and of the two lines with 900 the first is taken.
    // The last row leaves out the 6758 line, so that the end of the file closes the group instead
    // of another code.
    const Case cases[] = {
        {102, three, {{"7203", false, 2, 31, 900, "名証"}, sony}},
        {0, three, {{"7203", false, 1, 21, 900, "大証"}, sony}},
        {108, three, {{"7203", false, 1, 21, 900, "大証"}, sony}},  // no line on the home market
        {108, seven, {{"7203", false, 8, 7, 70, "g"}, sony}},
        {0, seven, {{"7203", false, 8, 7, 70, "g"}, sony}},
        {106, seven, {{"7203", false, 6, 2, 20, "b"}, sony}},
        {0, Lines(seven.begin(), seven.end() - 1), {{"7203", false, 8, 7, 70, "g"}}},
    };
    for (const Case& c : cases) {
        MeigaraInfo->Rec[4].MotoSijo = c.MotoSijo;
        Expect(ReadAll(2, "T240510.csv", c.Day), c.Out,
               "MotoSijo " + std::to_string(c.MotoSijo) + ", lines " + std::to_string(c.Day.size()));
    }
}

// Index lines are not grouped: both 0101 lines come out, each with volume 10 / 10 = 1. For source
// 2 the two lines of the unlisted 1301 likewise stay apart, as two new listings.
TEST_F(DayFileReaderTest, GroupRulesOfTheSources) {
    // The vendor groups by its market letters and the volume of field 8, also for a code that
    // the list lacks; lines of equal volume leave the first.
    Expect(ReadAll(1, "20240510.txt",
                   {"20240510,1301,t1,1,1,1,1,10", "20240510,1301,o,1,1,1,2,30",
                    "20240510,7203,t1,1,1,1,3,0", "20240510,7203,o,1,1,1,4,0",
                    "20240510,0101,i,1,1,1,5,10", "20240510,0101,i,1,1,1,6,10"}),
           {{"1301", true, 1, 2, 30}, {"7203", false, 0, 3, 0}, {"1010", false, 5, 5, 1},
            {"1010", false, 5, 6, 1}},
           "vendor");
    // Sources 2 and 3 group only the lines of listed issues.
    Expect(ReadAll(2, "T240510.csv",
                   {"20240510,1301,11,1301 a,1,1,1,1,10", "20240510,1301,21,1301 b,1,1,1,2,30"}),
           {{"1301", true, 0, 1, 10, "a"}, {"1301", true, 1, 2, 30, "b"}}, "unlisted");
    // Home market 106 has to match section 2 of source 3, which stands for market 6, so the second
    // line wins with volume 5 against 10. The result still carries the stored market 3.
    MeigaraInfo->Rec[5].MotoSijo = 106;
    Expect(ReadAll(3, "D240510.csv",
                   {"20240510,6758,1,1,1,1,1,10", "20240510,6758,2,1,1,1,2,5"}),
           {{"6758", false, 3, 2, 5}}, "one-digit sections");
}

// The local sources: their own market defaults, skipped codes, rounding and new-listing
// markets.
TEST_F(DayFileReaderTest, LinesOfTheLocalSources) {
    // Source C rounds volumes to whole numbers: 5005 / 10 = 500.5 becomes 500 and 30.5 becomes 30.
    // Unlike source 2 it keeps the close of a share without volume, as 6758 shows.
    Expect(ReadLocal('C', {"20240510,0101,i,100,110,90,105,5005", "20240510,7203,x,1,2,1,2,30.5",
                           "20240510,1301,zz,1,2,1,4,50", "20240510,6758,q,1,1,1,3,0"}),
           {{"1010", false, 5, 105, 500}, {"7203", false, 4, 2, 30}, {"1301", true, 0, 4, 50},
            {"6758", false, 3, 3, 0}},
           "C");
    // Source K gives the market and the indexes by name. Codes without a suffix or with -X are
    // dropped, and both 7203 lines come out, so they are not grouped. Halves go to the even
    // number: 85 / 10 = 8.5 gives 8, 95 / 10 = 9.5 gives 10.
    Expect(ReadLocal('K', {"コード,銘柄,市場,始値,高値,安値,終値,出来高",
                           "7203-T,見本,東証1部,1,1,1,5,10", "7203-O,見本,大証1部,1,1,1,6,20",
                           "7203,見本,東証1部,1,1,1,7,1", "6758-X,見本,東証1部,1,1,1,7,1",
                           "x,日経平均,指数,1,1,1,8,85", "x,TOPIX,指数,1,1,1,9,95",
                           "1301-T,新顔,東証2部,1,1,1,3,3", "6758-J,見本,福証Q,1,1,1,4,4",
                           "6758-O,見本,ほか,1,1,1,4,4"}),
           {{"7203", false, 0, 5, 10}, {"7203", false, 1, 6, 20}, {"1010", false, 5, 8, 8},
            {"1001", false, 5, 9, 10}, {"1301", true, 6, 3, 3}, {"6758", false, 12, 4, 4},
            {"6758", false, 13, 4, 4}},
           "K");
    // Source M keeps fractions of a volume, here 0.5, and puts a new listing with an unknown
    // market code on market 3, where source C uses 0.
    Expect(ReadLocal('M', {"20240510,1150,11,x,1,1,1,1,1", "20240510,1001,11,1001 日経,9,9,9,9,0",
                           "20240510,7203,99,7203 見本,1,1,1,2,0.5",
                           "20240510,1301,77,1301 新顔,1,1,1,3,3"}),
           {{"1010", false, 5, 9, 0, "日経"}, {"7203", false, 0, 2, 0.5f, "見本"},
            {"1301", true, 3, 3, 3, "新顔"}},
           "M");
    // Source J gives no line for 1010 and turns 1001 into 1010, with 65 / 10 = 6.5 rounded to 6;
    // source 3 lets both lines through as 1010.
    Expect(ReadLocal('J', {"20240510,1050,1,1,1,1,1,1", "20240510,1010,1,7,7,7,7,70",
                           "20240510,1001,1,6,6,6,6,65", "20240510,7203,5,1,1,1,2,20",
                           "20240510,1301,9,1,1,1,2,20"}),
           {{"1010", false, 5, 6, 6}, {"7203", false, 0, 2, 20}, {"1301", true, 3, 2, 20}}, "J");
}

// Groups of the local sources: the other lines on the home market, else with no home
// market the largest volume with the current line first.
TEST_F(DayFileReaderTest, GroupsOfTheLocalSources) {
    const Lines m = {"20240510,7203,11,7203 東証,1,1,1,11,500",
                     "20240510,7203,21,7203 大証,1,1,1,21,900",
                     "20240510,7203,31,7203 名証,1,1,1,31,900", "20240510,6758,11,6758 ソニー,1,1,1,5,50"};
    const Lines c = {"20240510,7203,t1,1,1,1,1,10", "20240510,7203,o,1,1,1,2,30",
                     "20240510,7203,o,1,1,1,3,5", "20240510,7203,t1,1,1,1,4,30"};
    struct Case {
        char Letter;
        uint8_t MotoSijo;
        const Lines* Day;
        float Close;
    };
    // Home market 108 matches no line, and then the first line is kept, not the largest volume:
    // close 11 for M and 1 for C. With 101, C has two lines on market 1 and takes the later, close
    // 3, despite its smaller volume. With 0 the largest volume decides and a tie goes to the
    // earlier line, as close 2 against 4 shows.
    const Case cases[] = {
        {'M', 101, &m, 21}, {'M', 0, &m, 21}, {'M', 108, &m, 11}, {'M', 100, &m, 21},
        {'C', 101, &c, 3},  {'C', 0, &c, 2},  {'C', 100, &c, 4},  {'C', 108, &c, 1},
    };
    for (const Case& k : cases) {
        MeigaraInfo->Rec[4].MotoSijo = k.MotoSijo;
        const auto got = ReadLocal(k.Letter, *k.Day);
        ASSERT_GE(got.size(), 1u);
        EXPECT_FLOAT_EQ(got[0].Close, k.Close) << k.Letter << " " << int(k.MotoSijo);
        EXPECT_EQ(got.size(), k.Letter == 'M' ? 2u : 1u);
    }
}

TEST_F(DayFileReaderTest, MissingFileIsReported) {
    TDayFileReader reader;
    EXPECT_FALSE(reader.Open(1, DirText() + "/day/20240510.txt"));
    TDayLine line;
    EXPECT_FALSE(reader.Next(line));
    // The date comes from the name, so it is known even though the file could not be opened.
    EXPECT_EQ("240510", reader.Date());
}

}  // namespace
