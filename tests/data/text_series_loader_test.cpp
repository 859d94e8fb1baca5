#include "data/text_series_loader.h"

#include "data/data_paths.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "data/text_series_cache.h"
#include "text_series_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A row's parsed values.
struct TRow {
    float Open, High, Low, Close, Volume;
    std::string Date, Time;
    int32_t Month;
};

TRow Parse(int32_t kind, const std::string& line, const std::string& layout) {
    TRow r{};
    ParseTextRow(kind, line, layout, r.Month, r.Volume, r.Close, r.Low, r.High, r.Open, r.Time,
                 r.Date);
    return r;
}

TEST(TextSeriesRows, DatesInEveryForm) {
    struct Case {
        const char* Text;
        const char* Date;
    };
    const Case cases[] = {
        {"05/13/2020", "200513"}, {"2020/05/13", "200513"}, {"20200513", "200513"},
        {"200513", "200513"},     {"190513", "190513"},     {"19990513", "990513"},
        {"2020/5/3", "200503"},   {"24/01/05 09:00", "240105"}, {"240105,100", "240105"},
        {"1/2", "010200"},        {"", ""},                 {"12345678901234567890123", "1234567890"},
    };
    for (const Case& c : cases) {
        std::string date = "stale";
        NormalizeDateText(c.Text, date);
        EXPECT_EQ(c.Date, date) << c.Text;
    }
}

TEST(TextSeriesRows, ColumnLetters) {
    struct Case {
        const char* What;
        int32_t Kind;
        const char* Spec;
        const char* Line;
        TRow Want;
    };
    const Case cases[] = {
        {"plain", 7, "DSHLEK", "240105,100,120,90,110,5000", {100, 120, 90, 110, 5000, "240105", "", 0}},
        {"close only", 7, "DSHLEK", "240105,0,0,0,1200,7", {1200, 1200, 1200, 1200, 7, "240105", "", 0}},
        {"open only", 7, "DSHLEK", "240105,800,0,0,0", {800, 800, 800, 800, 0, "240105", "", 0}},
        {"no fix outside DSHLEK", 7, "DSHLECK", "240105,0,0,0,1200,1,7", {0, 0, 0, 1200, 7, "240105", "", 0}},
        {"B swaps high and low", 7, "DBSHLEK", "240105,x,100,120,90,110,5000",
         {100, 90, 120, 110, 5000, "240105", "", 0}},
        {"date and time", 7, "DTSHLEK", "24/01/05 09:00,100,120,90,110,5",
         {100, 120, 90, 110, 5, "240105", "09:00", 0}},
        {"volume behind a dash", 7, "DSHLEK", "240105,100,120,90,110,-,777",
         {100, 120, 90, 110, 777, "240105", "", 0}},
        {"spaces after commas", 7, "DSHLEK", "240105, 100,  120, 90, 110, 5",
         {100, 120, 90, 110, 5, "240105", "", 0}},
        {"tabs", 7, "DSHLEK", "240105\t100\t120\t90\t110\t5", {100, 120, 90, 110, 5, "240105", "", 0}},
        {"A columns", 0, "DAAAAA", "240105,1,2,3,4,5", {1, 2, 3, 4, 0, "240105", "", 0}},
        {"numbered columns of a text series", 7, "D12345", "240105,1,2,3,4,5", {1, 2, 3, 4, 5, "240105", "", 0}},
        {"month only for commodities", 7, "DMS", "240105,2403,100", {100, 0, 0, 0, 0, "240105", "", 0}},
        // Six trading rounds: open is the first price, close the last, the others fill in.
        {"commodity rounds", 6, "DM123456", "240105,2403,0,1010,0,990,1005,0",
         {1010, 1010, 990, 1005, 0, "240105", "", 2403}},
        {"commodity day without prices", 6, "DM123456", "240105,2403", {0, 0, 0, 0, 0, "240105", "", 2403}},
        {"empty layout reads DSHLE", 7, "", "240105,1,2,3,4,5", {1, 2, 3, 4, 0, "240105", "", 0}},
        {"short row", 7, "DSHLEK", "240105,100", {100, 100, 100, 100, 0, "240105", "", 0}},
        {"long time is cut", 7, "DT", "240105 09:00:00", {0, 0, 0, 0, 0, "240105", "09:00:", 0}},
        {"empty row", 7, "DSHLEK", "", {0, 0, 0, 0, 0, "", "", 0}},
    };
    for (const Case& c : cases) {
        const TRow r = Parse(c.Kind, c.Line, c.Spec);
        EXPECT_EQ(c.Want.Open, r.Open) << c.What;
        EXPECT_EQ(c.Want.High, r.High) << c.What;
        EXPECT_EQ(c.Want.Low, r.Low) << c.What;
        EXPECT_EQ(c.Want.Close, r.Close) << c.What;
        EXPECT_EQ(c.Want.Volume, r.Volume) << c.What;
        EXPECT_EQ(c.Want.Date, r.Date) << c.What;
        EXPECT_EQ(c.Want.Time, r.Time) << c.What;
        EXPECT_EQ(c.Want.Month, r.Month) << c.What;
    }
}

TEST(TextSeriesRows, PeriodTests) {
    // Day numbers from 1 January 1945, a Monday (day 1).
    EXPECT_FALSE(IsNewWeek(1, 5));   // Monday to Friday
    EXPECT_TRUE(IsNewWeek(5, 8));    // Friday to the next Monday
    EXPECT_TRUE(IsNewWeek(5, 9));    // Friday to Tuesday, the Monday missing
    EXPECT_TRUE(IsNewWeek(1, 9));    // Monday to the Tuesday a week later
    EXPECT_TRUE(IsNewMonth("240131", "240201"));
    EXPECT_FALSE(IsNewMonth("240102", "240131"));
    EXPECT_FALSE(IsNewMonth("", "240201"));
    EXPECT_TRUE(IsNewYear("231229", "240104"));
    EXPECT_FALSE(IsNewYear("240104", "241230"));
    EXPECT_FALSE(IsNewYear("231229", ""));
}

class TextSeriesLoaderTest : public TextSeriesTest {
protected:
    void SetUp() override {
        TextSeriesTest::SetUp();
        TextPageCount = 0;
        TextLastPageBars = 1;
    }
    void TearDown() override {
        TextPageCount = 0;
        TextSeriesTest::TearDown();
    }

    int32_t Load(const std::string& name, int32_t code = 0) {
        bool found = false;
        const int32_t count = LoadTextKabuka(0, "", name, 1, code, found);
        EXPECT_TRUE(found) << name;
        return count;
    }
    // The bar's fields as plain values (the record is packed).
    struct TBar {
        std::string Date;
        float Open, High, Low, Close, Dekidaka;
        int Mark;
    };
    static TBar Bar(int i) {
        const TKabukaRec& r = KabukaData->Rec[i];
        return {r.Date.Str(), r.Open, r.High, r.Low, r.Close, r.Dekidaka, r.Mark};
    }
};

TEST_F(TextSeriesLoaderTest, MissingFileClearsTheBars) {
    KabukaData->Rec[1].Date = "240105";
    KabukaData->Rec[1].Close = 5;
    CompSeries[3] = 7;
    bool found = true;
    EXPECT_EQ(0, LoadTextKabuka(0, "", "none", 1, 0, found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(Bar(1).Date.empty());
    EXPECT_EQ(0.0f, Bar(1).Close);
    EXPECT_EQ(0.0f, CompSeries[3]);

    // A name from a list never reaches outside the folder.
    Write("outside.csv", "F:DSHLEK\r\n240105,1,1,1,1,1\r\n");
    Settings.TextDir = JoinPath(DirText(), "sub");
    EXPECT_EQ(0, LoadTextKabuka(0, "", "../outside", 1, 0, found));
    EXPECT_FALSE(found);
}

TEST_F(TextSeriesLoaderTest, HeaderGivesTheColumnLetters) {
    struct Case {
        const char* What;
        int32_t Kind;
        const char* Text;
        const char* Spec;
        float Close;
        float Volume;
    };
    const Case cases[] = {
        {"column line first", 7, "F:DSHLEK\r\n240105,1,2,1,4,5,6\r\n", "DSHLEK", 4, 5},
        // "d" is no date letter: the first column is passed over.
        {"first column line kept as written", 7, "F:dSHLEK \r\n240105,1,2,1,4,5\r\n", "dSHLEK", 4, 5},
        {"name line without column line", 7, "日経\r\n240105,1,2,1,4,5,6\r\n", "DSHLECK", 4, 6},
        {"name and column line", 7, "\r\n日経\r\n\r\nF:dbshlek\r\n240105,0,1,2,1,4,5\r\n", "DBSHLEK", 4, 5},
        {"empty column line, text series", 7, "日経\r\nF:\r\n240105,1,2,1,4,5,6\r\n", "DSHLEK", 4, 5},
        {"empty column line, commodity", 6, "GOLD\r\nF:\r\n240105,1,2,1,4,5,6\r\n", "DSHLECK", 4, 6},
        {"commodity rows without header", 6, "240105,1,2,1,4,5,6\r\n", "DSHLECK", 4, 6},
        {"long column line is cut", 7, "x\r\nF:dshlekxyzqwv\r\n240105,1,2,1,4,5\r\n", "DSHLEKXYZQ", 4, 5},
    };
    for (const Case& c : cases) {
        Settings.DataKind = c.Kind;
        Settings.ShohinDir = DirText();
        Write(c.Kind == 6 ? "GOLD" : "s.csv", c.Text);
        const int32_t count = Load(c.Kind == 6 ? "GOLD" : "s");
        EXPECT_EQ(c.Spec, TextSpec.Str()) << c.What;
        EXPECT_EQ(c.Close == 0 ? 0 : 1, count) << c.What;
        EXPECT_EQ(c.Close, Bar(1).Close) << c.What;
        EXPECT_EQ(c.Volume, Bar(1).Dekidaka) << c.What;
    }
}

TEST_F(TextSeriesLoaderTest, FileOfEachDataKind) {
    Settings.UsaDir = JoinPath(DirText(), "usa");
    Settings.TempDir = JoinPath(DirText(), "temp");
    Settings.ShohinDir = JoinPath(DirText(), "shohin");
    const std::string row = "240105,1,2,1,4,5\r\n";
    Write("usa/IBM.csv", "IBM\r\nF:DSHLEK\r\n" + row);
    Write("temp/7203.TXT", row);
    Write("temp/7201", row);
    Write("shohin/0120000", "x\r\n" + row);  // a name beginning with a double-byte character
    Write("shohin/GOLD", "x\r\n" + row);
    Write("shohin/0122403", "x\r\n" + row);  // a contract month of code 12
    struct Case {
        int32_t Kind;
        const char* Name;
        int32_t Code;
    };
    const Case cases[] = {{0, "IBM", 0},    {4, "", 7203},   {4, "", 7201},
                          {6, "金", 12},    {6, "GOLD", 12}, {6, "2403", 12}};
    for (const Case& c : cases) {
        Settings.DataKind = c.Kind;
        EXPECT_EQ(1, Load(c.Name, c.Code)) << c.Kind << " " << c.Name << " " << c.Code;
        EXPECT_EQ(4.0f, Bar(1).Close);
    }
    Settings.DataKind = 3;  // the packs have their own reader
    bool found = true;
    EXPECT_EQ(0, LoadTextKabuka(0, "", "IBM", 1, 0, found));
    EXPECT_FALSE(found);
}

TEST_F(TextSeriesLoaderTest, DailyRows) {
    Write("s.csv",
          "s\r\nF:DTSHLEK\r\n"
          "24/01/04 09:00,100,110,90,105,1000,G\r\n"  // marked
          "memo line\r\n"
          "\r\n"
          "24/01/04 09:05,0,0,0,0,0,G\r\n"            // no prices: leaves no bar
          "24/01/04 09:10,105,115,95,110,2000\r\n"    // its mark is not the dropped row's
          "24/01/04 09:15,0,120,100,0,0\r\n");        // no open, no close: not counted
    EXPECT_EQ(2, Load("s"));
    EXPECT_EQ("240104", Bar(1).Date);
    EXPECT_EQ(240, Bar(1).Mark);
    EXPECT_EQ(0, Bar(2).Mark);
    EXPECT_EQ(110.0f, Bar(2).Close);
    // The time follows the six date characters with its own length byte.
    EXPECT_EQ("240104", Bar(2).Date);
    EXPECT_EQ(5, KabukaData->Rec[2].Date.Chars[6]);
    EXPECT_EQ(0, std::memcmp(KabukaData->Rec[2].Date.Chars + 7, "09:10", 5));
    EXPECT_EQ(120.0f, Bar(3).High);  // read, but not counted
    EXPECT_EQ(1, TextPageNo);
    EXPECT_EQ(1, TextPageCount);
}

// Rows end in CR LF, LF or a lone CR, in any mix, and a line end may fall across the
// reader's block boundary.
TEST_F(TextSeriesLoaderTest, LineEndsOfEveryKind) {
    Write("mixed.csv", "m\rF:DSHLEK\n240104,1,2,1,2,5\r240105,1,3,1,3,5\r\n240108,1,4,1,4,5");
    ASSERT_EQ(3, Load("mixed"));
    EXPECT_EQ("240105", Bar(2).Date);
    EXPECT_EQ(4.0f, Bar(3).Close);

    std::string text = "long\r\nF:DSHLEK\r\n";
    const int rows = 2000;  // far more than one block
    for (int i = 1; i <= rows; ++i) {
        const QDate day = QDate(2000, 1, 1).addDays(i);
        text += day.toString(QStringLiteral("yyMMdd")).toStdString() + "," + std::to_string(i) + ",1,1," +
                std::to_string(i) + ",7" + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n" : "\r\n");
    }
    Write("long.csv", text);
    ASSERT_EQ(rows, Load("long"));
    for (int i : {1, 817, 818, 1500, rows}) EXPECT_EQ(static_cast<float>(i), Bar(i).Close) << i;
}

TEST_F(TextSeriesLoaderTest, WeeklyMonthlyAndYearlyBars) {
    const std::string rows =
        "x\r\nF:DSHLEK\r\n"
        "240102,0,0,0,0,500\r\n"          // Tuesday, no prices
        "240103,100,110,95,105,1000\r\n"
        "240105,0,120,0,0,1000\r\n"       // Friday: only a high
        "240109,118,119,99,100,2000\r\n"  // Tuesday: the Monday was a holiday
        "240112,101,130,98,125,2000\r\n"
        "240201,125,126,124,125,3000\r\n";
    Write("s.csv", rows);
    struct Bars {
        int32_t Period;
        std::vector<TBar> Want;
    };
    auto bar = [](const char* date, float o, float h, float l, float c, float v) {
        return TBar{date, o, h, l, c, v, 0};
    };
    const Bars cases[] = {
        {1, {bar("240105", 100, 120, 95, 105, 2.5f), bar("240112", 118, 130, 98, 125, 4),
             bar("240201", 125, 126, 124, 125, 3)}},
        {2, {bar("240112", 100, 130, 95, 125, 6.5f), bar("240201", 125, 126, 124, 125, 3)}},
        {3, {bar("240201", 100, 130, 95, 125, 0.0095f)}},
    };
    for (const Bars& c : cases) {
        Settings.AshiKind = c.Period;
        ASSERT_EQ(static_cast<int32_t>(c.Want.size()), Load("s")) << c.Period;
        for (std::size_t i = 0; i < c.Want.size(); ++i) {
            const TBar got = Bar(static_cast<int>(i) + 1);
            const TBar& want = c.Want[i];
            EXPECT_EQ(want.Date, got.Date) << c.Period << " " << i;
            EXPECT_EQ(want.Open, got.Open) << c.Period << " " << i;
            EXPECT_EQ(want.High, got.High) << c.Period << " " << i;
            EXPECT_EQ(want.Low, got.Low) << c.Period << " " << i;
            EXPECT_EQ(want.Close, got.Close) << c.Period << " " << i;
            EXPECT_FLOAT_EQ(want.Dekidaka, got.Dekidaka) << c.Period << " " << i;
        }
    }
}

TEST_F(TextSeriesLoaderTest, PeriodBarsOfIncompleteRows) {
    // A week without a full bar is left out, except the last one; a month whose rows carry
    // no low keeps a low of 0.
    Write("s.csv",
          "x\r\nF:DSEK\r\n"
          "240103,100,105,1000\r\n"
          "240110,101,106,1000\r\n"
          "240201,102,107,1000\r\n");
    Settings.AshiKind = 1;
    EXPECT_EQ(1, Load("s"));
    EXPECT_EQ("240201", Bar(1).Date);
    Settings.AshiKind = 2;
    ASSERT_EQ(2, Load("s"));
    EXPECT_EQ(0.0f, Bar(1).Low);
    EXPECT_EQ(106.0f, Bar(1).Close);
}

class TextSeriesPagesTest : public TextSeriesLoaderTest {
protected:
    // Rows numbered 1..count in their open, on consecutive days.
    void WriteLongSeries(int count) {
        std::string text = "long\r\nF:DSHLEK\r\n";
        QDate day(1980, 1, 1);
        for (int i = 1; i <= count; ++i, day = day.addDays(1)) {
            text += day.toString(QStringLiteral("yyMMdd")).toStdString() + "," +
                    std::to_string(i) + ",1,1,1,1\r\n";
        }
        Write("long.csv", text);
    }
};

TEST_F(TextSeriesPagesTest, NewestPageHoldsTheNewestBars) {
    WriteLongSeries(12500);
    ASSERT_EQ(12000, Load("long"));
    EXPECT_EQ(501.0f, Bar(1).Open);
    EXPECT_EQ(12000.0f, Bar(11500).Open);
    EXPECT_EQ(12001.0f, Bar(11501).Open);
    EXPECT_EQ(12500.0f, Bar(12000).Open);
    EXPECT_EQ(2, TextPageCount);
    EXPECT_EQ(2, TextPageNo);
    EXPECT_EQ(500, TextLastPageBars);

    TextPageNo = 1;  // the oldest page
    ASSERT_EQ(12000, Load("long"));
    EXPECT_EQ(1.0f, Bar(1).Open);
    EXPECT_EQ(12000.0f, Bar(12000).Open);
    EXPECT_EQ(1, TextPageNo);
    EXPECT_EQ(2, TextPageCount);

    TextPageNo = 2;
    ASSERT_EQ(12000, Load("long"));
    EXPECT_EQ(501.0f, Bar(1).Open);
    EXPECT_EQ(12500.0f, Bar(12000).Open);
}

TEST_F(TextSeriesPagesTest, SeriesOfExactlyOnePage) {
    WriteLongSeries(12000);
    ASSERT_EQ(12000, Load("long"));
    EXPECT_EQ(1.0f, Bar(1).Open);
    EXPECT_EQ(1, TextPageCount);
    EXPECT_EQ(1, TextPageNo);
}

TEST_F(TextSeriesPagesTest, MiddlePageOfThree) {
    WriteLongSeries(24100);
    ASSERT_EQ(12000, Load("long"));
    EXPECT_EQ(3, TextPageCount);
    EXPECT_EQ(12101.0f, Bar(1).Open);
    EXPECT_EQ(24100.0f, Bar(12000).Open);

    TextPageNo = 2;
    ASSERT_EQ(12000, Load("long"));
    EXPECT_EQ(12001.0f, Bar(1).Open);
    EXPECT_EQ(24000.0f, Bar(12000).Open);
    EXPECT_EQ(2, TextPageNo);
    EXPECT_EQ(3, TextPageCount);
}

}  // namespace

// A settled file is read once and its bars come back from memory; writing the file again
// (another size, time or file) makes the next load read it. A file written in the last
// two seconds is always read, since a second write within the same clock tick of the file
// system could leave its time unchanged.
TEST_F(TextSeriesLoaderTest, SettledFilesAreKeptUntilTheyChange) {
    namespace fs = std::filesystem;
    const auto settle = [&](const std::string& file, int hoursAgo) {
        fs::last_write_time(Dir() / file, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    };
    Write("kept.csv", "F:DSHLEK\r\n240105,1,2,1,2,10\r\n240108,2,3,2,3,10\r\n");
    settle("kept.csv", 24);
    ASSERT_EQ(2, Load("kept"));
    TextSpec = "X";
    ASSERT_EQ(2, Load("kept"));  // from memory, with the file's column letters
    EXPECT_EQ("DSHLEK", TextSpec.Str());
    EXPECT_EQ(3.0f, Bar(2).Close);

    // Written again with the same size and the old time but as a new file.
    Write("kept.csv", "F:DSHLEK\r\n240105,1,2,1,2,10\r\n240108,2,4,2,4,10\r\n");
    settle("kept.csv", 24);
    ASSERT_EQ(2, Load("kept"));
    EXPECT_EQ(4.0f, Bar(2).Close);

    // Changed in place: a new time.
    {
        std::fstream f(fs::path(Dir() / "kept.csv"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-6, std::ios::end);
        f.write("5", 1);
    }
    settle("kept.csv", 23);
    ASSERT_EQ(2, Load("kept"));
    EXPECT_EQ(5.0f, Bar(2).Close);

    // Each bar period is its own entry.
    Settings.AshiKind = 2;
    ASSERT_EQ(1, Load("kept"));
    Settings.AshiKind = 0;
    ASSERT_EQ(2, Load("kept"));

    // A fresh file is read every time, even with its size and time unchanged.
    Write("fresh.csv", "F:DSHLEK\r\n240105,1,2,1,7,10\r\n");
    ASSERT_EQ(1, Load("fresh"));
    {
        std::fstream f(fs::path(Dir() / "fresh.csv"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-6, std::ios::end);
        f.write("8", 1);
    }
    const auto time = fs::last_write_time(Dir() / "fresh.csv");
    fs::last_write_time(Dir() / "fresh.csv", time);
    ASSERT_EQ(1, Load("fresh"));
    EXPECT_EQ(8.0f, Bar(1).Close);
    ClearTextSeriesCache();
}
