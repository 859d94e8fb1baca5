#include "data/toraku_ratio_update.h"

#include "data/data_paths.h"
#include "data/small_file_fixture.h"
#include "data/text_lines.h"
#include "data/day_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class TorakuRatioTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directories(Dir() / "day");
        std::filesystem::create_directories(Dir() / "text");
        Settings.TextDir = DirText() + "/text";
    }
    std::string DayDir() const { return DirText() + "/day"; }
    void WriteDay(const std::string& name, const Lines& lines) {
        Write(std::filesystem::path("day") / name, JoinTextLines(lines));
    }
    // The advance/decline series, or nothing when it was not written.
    Lines Series() {
        Lines lines;
        ReadTextLines(JoinPath(Settings.TextDir.View(), "騰落ﾚｼｵ.csv"), lines);
        return lines;
    }
    // A vendor (kind 1) line: code, market letters, close.
    static std::string V(const std::string& code, const std::string& market, int close) {
        const std::string c = std::to_string(close);
        return "20240105," + code + "," + market + "," + c + "," + c + "," + c + "," + c + ",1000";
    }
};

TEST_F(TorakuRatioTest, CountsFirstSectionRisersAndFallers) {
    WriteDay("20240105.txt", {V("1301", "t1", 110),   // riser
                              V("1332", "t1", 190),   // faller
                              V("1333", "t1", 300),   // unchanged
                              V("7203", "t2", 450),   // second section
                              V("1306", "t1", 550),   // an ETF
                              V("1377", "t1", 0),     // no price today
                              V("1379", "t1", 700),   // no price the day before
                              V("9999", "t1", 700),   // new listing
                              V("1380", "t1", 90),    // a faller, listed on two markets
                              V("I105", "t1", 11)});  // a sector row counts like any row
    WriteDay("20240104.txt", {V("1301", "t1", 100), V("1332", "t1", 200), V("1333", "t1", 300),
                              V("7203", "t2", 400), V("1306", "t1", 500), V("1377", "t1", 600),
                              V("1379", "t1", 0), V("1380", "o", 50), V("1380", "t1", 100),
                              V("I105", "t1", 10)});
    UpdateTorakuRatioCsv(1, DayDir(), "", "txt", "20240105");
    EXPECT_EQ((Lines{"騰落ﾚｼｵ", "F:DSHLEK", "240105,2,2"}), Series());

    // A second count of the same day replaces its row.
    WriteDay("20240105.txt", {V("1301", "t1", 120)});
    UpdateTorakuRatioCsv(1, DayDir(), "", "txt", "20240105");
    EXPECT_EQ((Lines{"騰落ﾚｼｵ", "F:DSHLEK", "240105,1,0"}), Series());
}

TEST_F(TorakuRatioTest, PreviousDayFileWithinTheYear) {
    WriteDay("20231229.txt", {V("1301", "t1", 100)});
    WriteDay("20240104.txt", {V("1301", "t1", 110)});
    WriteDay("20240109.txt", {V("1301", "t1", 90)});
    UpdateTorakuRatioCsv(1, DayDir(), "", "txt", "20240104");  // 2023 is another year
    EXPECT_TRUE(Series().empty());
    UpdateTorakuRatioCsv(1, DayDir(), "", "txt", "20240109");  // back over the weekend
    EXPECT_EQ((Lines{"騰落ﾚｼｵ", "F:DSHLEK", "240109,0,1"}), Series());
}

TEST_F(TorakuRatioTest, NothingToWrite) {
    struct Case {
        const char* What;
        int32_t Kind;
        Lines Before, Today;
    };
    const Case cases[] = {
        {"only excluded codes", 1, {V("1001", "t1", 100), V("8951", "t1", 100)},
         {V("1001", "t1", 110), V("8951", "t1", 90)}},
        {"empty day file", 1, {V("1301", "t1", 100)}, {}},
        {"kind without a layout", 4, {V("1301", "t1", 100)}, {V("1301", "t1", 110)}},
    };
    for (const Case& c : cases) {
        const std::string ext = c.Kind == 1 ? "txt" : "csv";
        const std::string before = c.Kind == 1 ? "20240104" : "240104";
        const std::string today = c.Kind == 1 ? "20240105" : "240105";
        WriteDay(before + "." + ext, c.Before);
        WriteDay(today + "." + ext, c.Today);
        UpdateTorakuRatioCsv(c.Kind, DayDir(), "", ext, "20240105");
        EXPECT_TRUE(Series().empty()) << c.What;
    }
    UpdateTorakuRatioCsv(1, DayDir(), "", "txt", "2024010");  // not a date
    EXPECT_TRUE(Series().empty());
}

// The earlier day's row of an issue is looked for from a little before the row's own place:
// 20 rows for kind 1, 10 for the others.
TEST_F(TorakuRatioTest, SearchStartsShortlyBeforeTheRowsPlace) {
    struct Case {
        int32_t Kind;
        int Shift;  // how many rows earlier the issue stands the day before
        bool Counted;
    };
    const Case cases[] = {{1, 20, true}, {1, 21, false}, {2, 10, true}, {2, 11, false},
                          {3, 10, true}, {3, 11, false}};
    for (const Case& c : cases) {
        // Layouts: kind 2 "T" files with a name column, kind 3 "D" files with a header.
        const auto line = [&](int code, int close) {
            const std::string k = std::to_string(code), p = std::to_string(close);
            if (c.Kind == 1) return V(k, "t1", close);
            if (c.Kind == 2) return "240105," + k + ",11," + k + " name," + p + "," + p + "," + p + "," + p + ",100";
            return "240105," + k + ",1," + p + "," + p + "," + p + "," + p + ",100";
        };
        Lines before, today;
        if (c.Kind == 3) before.push_back("date,code,market");
        for (int i = 0; i < 40; ++i) today.push_back(line(5000 + i, 100));
        for (int i = 0; i < 40 + c.Shift; ++i) before.push_back(line(6000 + i, 100));
        before.insert(before.begin() + (c.Kind == 3 ? 1 : 0) + 30 - c.Shift, line(7777, 100));
        today.insert(today.begin() + 30, line(7777, 120));
        const std::string prefix = c.Kind == 1 ? "" : c.Kind == 2 ? "T" : "D";
        const std::string ext = c.Kind == 1 ? "txt" : "csv";
        const std::string date = c.Kind == 1 ? "2024" : "24";
        for (const char* sub : {"text", "day"}) {
            std::filesystem::remove_all(Dir() / sub);
            std::filesystem::create_directories(Dir() / sub);
        }
        WriteDay(prefix + date + "0104." + ext, before);
        WriteDay(prefix + date + "0105." + ext, today);
        UpdateTorakuRatioCsv(c.Kind, DayDir(), prefix, ext, "20240105");
        // Kind 3's header line names no issue, so it does not shift the places either.
        if (c.Counted) {
            EXPECT_EQ((Lines{"騰落ﾚｼｵ", "F:DSHLEK", "240105,1,0"}), Series()) << c.Kind << " " << c.Shift;
        } else {
            EXPECT_TRUE(Series().empty()) << c.Kind << " " << c.Shift;
        }
    }
}

TEST(DayFileRows, LayoutsOfTheKinds) {
    const QTemporaryDir tmp;
    const std::string path = tmp.path().toStdString() + "/day.csv";
    struct Case {
        int32_t Kind;
        Lines File;
        std::vector<std::pair<std::string, float>> Rows;  // code and close
        std::string Market;                                // of the first row
    };
    const Case cases[] = {
        {1, {"20240105,1301,t1,1,2,3,4,5", "", "  ", "20240105,0101,x"}, {{"1301", 4}, {"0101", 0}}, "t1"},
        // kind 2: a share without volume has no close; an index keeps it
        {2, {"240105,1301,11,1301 abc,1,2,3,4,5", "240105,1332,11,x,1,2,3,4,0", "240105,1001,11,x,1,2,3,4,0"},
         {{"1301", 4}, {"1332", 0}, {"1001", 4}}, "11"},
        // kind 3: a first line that is not a row is its header
        {3, {"code,market", "240105, 1301 ,1,1,2,3,4,5"}, {{"1301", 4}}, "1"},
        {3, {"240105,1301,1,1,2,3,4,5"}, {{"1301", 4}}, "1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomically(path, JoinTextLines(c.File)));
        std::vector<TDayFileRow> rows;
        ASSERT_TRUE(ReadDayFileRows(c.Kind, path, rows)) << c.Kind;
        ASSERT_EQ(c.Rows.size(), rows.size()) << c.Kind;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(c.Rows[i].first, rows[i].Code) << c.Kind;
            EXPECT_EQ(c.Rows[i].second, rows[i].Close) << c.Kind << " " << rows[i].Code;
        }
        EXPECT_EQ(c.Market, rows[0].Market);
    }
    std::vector<TDayFileRow> rows;
    EXPECT_FALSE(ReadDayFileRows(4, path, rows));
    EXPECT_FALSE(ReadDayFileRows(1, path + ".none", rows));
    EXPECT_TRUE(rows.empty());
}

}  // namespace
