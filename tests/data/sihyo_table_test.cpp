/*
 * Checks how UpdateSihyoRow files single values into the global SihyoTable, and how SaveSihyoTable
 * and LoadSihyoTable carry the table through Sihyo.txt. An update finds or makes the row of its
 * date, keeping the dates ascending, and the kind number then picks the field. The table has 30
 * rows, so further dates compete for room with the oldest one. Saving rounds some fields, which
 * the comparisons after reloading allow for. The table is shared by all tests, hence the zeroing
 * in the fixture.
 */
#include "data/sihyo_table.h"

#include "data/text_lines.h"
#include "small_file_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SihyoTableTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        // SihyoTable is an array, so this size covers all its rows.
        std::memset(SihyoTable, 0, sizeof SihyoTable);
    }
    void TearDown() override {
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        SmallFileTest::TearDown();
    }
    static std::string Day(int n) {  // consecutive dates from 240101
        char text[32];
        // Each month gets 28 days, so every date is valid: Day(28) is 240128, Day(29) is 240201
        // and Day(62) is 240306. The two-digit parts make text order the same as date order.
        std::snprintf(text, sizeof text, "24%02d%02d", 1 + (n - 1) / 28, 1 + (n - 1) % 28);
        return text;
    }
    static std::vector<std::string> Dates() {
        std::vector<std::string> d;
        // Unused rows have an empty date and are skipped; the others are listed in table order, so
        // the result shows the sorting too.
        for (const TSihyoRow& r : SihyoTable)
            if (r.Date.Length() != 0) d.push_back(r.Date.Str());
        return d;
    }
};

TEST_F(SihyoTableTest, EachKindSetsItsField) {
    struct Check {
        int32_t Kind;
        const char* Text;
        std::function<float(const TSihyoRow&)> Read;
        float Want;
    };
    // Positions start at 7 and go in steps of 4, so 11 means Counts[1] and 63 means Counts[14].
    const auto count = [](int pos) {
        return [pos](const TSihyoRow& r) { return static_cast<float>(r.Counts[(pos - 7) / 4]); };
    };
    // The same scheme from 67 on: 83 means Values[4] and 87 means Values[5].
    const auto value = [](int pos) {
        return [pos](const TSihyoRow& r) { return r.Values[(pos - 67) / 4]; };
    };
    const auto sector = [](int n) { return [n](const TSihyoRow& r) { return r.Sector[n]; }; };
    // Kind 28 carries its sector number before the comma, from 1 to 41; Sector[0] is set by kind 4
    // instead.
    const Check checks[] = {
        {4, "1234.5", sector(0), 1234.5f}, {6, "120", count(11), 120},
        {7, "1310", count(7), 1310},       {8, "2.25", value(83), 2.25f},
        {9, "33", count(15), 33},          {10, "-1.5", value(87), -1.5f},
        {11, "11.5", value(67), 11.5f},    {13, "13.5", value(75), 13.5f},
        {15, "15", count(19), 15},         {20, "20", count(39), 20},
        {21, "21", count(51), 21},         {22, "22", count(55), 22},
        {23, "23.5", value(79), 23.5f},    {24, "24", count(59), 24},
        {25, "25", count(63), 25},         {26, "26", count(43), 26},
        {27, "27", count(47), 27},         {28, "5,1234", sector(5), 1234},
        {28, "41,7", sector(41), 7},
    };
    for (const Check& c : checks) {
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        UpdateSihyoRow("240105", c.Kind, c.Text);
        EXPECT_EQ(c.Want, c.Read(SihyoTable[0])) << c.Kind << " " << c.Text;
        // Nothing but that one four-byte field changed.
        TSihyoRow expected{};
        expected.Date = "240105";
        int changed = 0;
        const auto* a = reinterpret_cast<const unsigned char*>(&SihyoTable[0]);
        const auto* b = reinterpret_cast<const unsigned char*>(&expected);
        for (std::size_t k = 0; k < sizeof expected; ++k) changed += a[k] != b[k];
        // The limit is an upper bound, since some bytes of a stored value can be zero: the count
        // 120 changes a single byte.
        EXPECT_LE(changed, 4) << c.Kind;
    }
    // Kinds without a field, and sector numbers out of range, only make the row.
    for (auto [kind, text] : {std::pair{5, "9"}, {14, "9"}, {3, "9"}, {29, "9"}, {28, "0,9"},
                              {28, "42,9"}, {28, "9"}}) {
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        UpdateSihyoRow("240105", kind, text);
        TSihyoRow expected{};
        expected.Date = "240105";
        // The row must equal one that has only its date set. The last text has no comma and thus
        // names no sector.
        EXPECT_EQ(0, std::memcmp(&expected, &SihyoTable[0], sizeof expected)) << kind << text;
    }
}

TEST_F(SihyoTableTest, RowsStayInDateOrder) {
    UpdateSihyoRow("240110", 6, "1");
    UpdateSihyoRow("240105", 6, "2");
    UpdateSihyoRow("240108", 6, "3");
    UpdateSihyoRow("240110", 7, "4");  // the same date: the same row
    UpdateSihyoRow("bad", 6, "5");     // not a date: nothing
    UpdateSihyoRow("20240109", 6, "5");  // nor a date of another form
    EXPECT_EQ((std::vector<std::string>{"240105", "240108", "240110"}), Dates());
    // The 3 belongs to 240108, which was inserted between two rows, so a row's values must move
    // along with its date.
    EXPECT_EQ(3, int32_t(SihyoTable[1].Counts[1]));
    EXPECT_EQ(1, int32_t(SihyoTable[2].Counts[1]));
    // Kind 7 joined the row that kind 6 had made: Counts[1] is still 1 and Counts[0] is now 4.
    EXPECT_EQ(4, int32_t(SihyoTable[2].Counts[0]));
}

TEST_F(SihyoTableTest, FullTableMakesRoomAtItsOldEnd) {
    // Only even days are used, which fills all 30 rows and leaves gaps for a later insertion.
    for (int n = 1; n <= 30; ++n) UpdateSihyoRow(Day(2 * n), 6, std::to_string(n));
    ASSERT_EQ(30u, Dates().size());
    // A 31st later date pushes the oldest row out.
    UpdateSihyoRow(Day(62), 6, "31");
    EXPECT_EQ(Day(4), SihyoTable[0].Date.Str());
    EXPECT_EQ(Day(62), SihyoTable[29].Date.Str());
    EXPECT_EQ(31, int32_t(SihyoTable[29].Counts[1]));
    // A date before every row is not taken.
    UpdateSihyoRow(Day(1), 6, "99");
    EXPECT_EQ(Day(4), SihyoTable[0].Date.Str());
    // A date between rows goes in its place; the oldest row makes room, the newest stays.
    UpdateSihyoRow(Day(7), 6, "77");
    // Day(4) was dropped, so Day(6) moved to the front and Day(7) stands before Day(8).
    EXPECT_EQ(Day(6), SihyoTable[0].Date.Str());
    EXPECT_EQ(Day(7), SihyoTable[1].Date.Str());
    EXPECT_EQ(77, int32_t(SihyoTable[1].Counts[1]));
    EXPECT_EQ(Day(62), SihyoTable[29].Date.Str());
}

TEST_F(SihyoTableTest, FileKeepsWhatItsFormHolds) {
    for (int n = 1; n <= 30; ++n) {
        const std::string d = Day(n);
        // The fraction .46 makes rounding visible: for row 1, kind 4 gives 14.46, saved as 14.5,
        // and kind 8 gives 18.46, saved as 18.
        for (int kind = 4; kind <= 27; ++kind) UpdateSihyoRow(d, kind, std::to_string(n * 10 + kind) + ".46");
        for (int s = 1; s <= 41; ++s) UpdateSihyoRow(d, 28, std::to_string(s) + "," + std::to_string(n + s));
    }
    SihyoTable[3].Sector[7] = 12.34f;  // a sector value with a fraction
    ASSERT_TRUE(SaveSihyoTable());

    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(DirText() + "/Sihyo.txt", lines));
    ASSERT_EQ(30u, lines.size());
    // The first fields and the two empty ones of the first line.
    std::vector<std::string> f;
    std::string rest = lines[0];
    // Cutting at each comma keeps empty fields as empty strings; what follows the last comma is
    // added after the loop.
    for (std::size_t p; (p = rest.find(',')) != std::string::npos; rest.erase(0, p + 1))
        f.push_back(rest.substr(0, p));
    f.push_back(rest);
    // That is the date, 15 counts, 6 values, 42 sectors and the two empty fields.
    ASSERT_EQ(66u, f.size());
    EXPECT_EQ(Day(1), f[0]);
    EXPECT_EQ("16", f[1]);     // N11 (kind 6), whole
    EXPECT_EQ("17", f[2]);     // N7
    EXPECT_EQ("14.5", f[3]);   // Sector[0], one decimal
    EXPECT_EQ("18", f[4]);     // V83 loses its fraction
    EXPECT_EQ("20", f[6]);     // V87 too
    EXPECT_EQ("33.5", f[17]);  // V79
    EXPECT_EQ("", f[23]);
    EXPECT_EQ("", f[24]);
    EXPECT_EQ("2", f[25]);      // Sector[1]

    TSihyoRow saved[SihyoRowCount];
    std::memcpy(saved, SihyoTable, sizeof saved);
    // Filling the table with 0xFF first exposes any field that the load fails to set.
    std::memset(SihyoTable, 0xFF, sizeof SihyoTable);
    LoadSihyoTable();
    for (int i = 0; i < SihyoRowCount; ++i) {
        const TSihyoRow& a = saved[i];
        const TSihyoRow& b = SihyoTable[i];
        EXPECT_EQ(a.Date.Str(), b.Date.Str());
        for (int k = 0; k < 15; ++k) EXPECT_EQ(int32_t(a.Counts[k]), int32_t(b.Counts[k])) << i << " N" << 7 + 4 * k;
        EXPECT_FLOAT_EQ(std::round(float(a.Values[4])), float(b.Values[4]));  // V83
        EXPECT_FLOAT_EQ(std::round(float(a.Values[5])), float(b.Values[5]));  // V87
        // Rounding to one decimal moves a value by at most 0.05; the rest of the tolerance is for
        // float error.
        for (int k : {0, 1, 2, 3}) EXPECT_NEAR(float(a.Values[k]), float(b.Values[k]), 0.051) << i;
        for (int s = 0; s < 42; ++s) EXPECT_NEAR(float(a.Sector[s]), float(b.Sector[s]), 0.051) << i << " " << s;
    }
    EXPECT_FLOAT_EQ(12.3f, float(SihyoTable[3].Sector[7]));
}

TEST_F(SihyoTableTest, MissingFileLeavesTheTableCleared) {
    UpdateSihyoRow("240105", 6, "1");
    // With no file to read, the load still drops the row that was only in memory.
    LoadSihyoTable();
    TSihyoRow empty{};
    EXPECT_EQ(0, std::memcmp(&empty, &SihyoTable[0], sizeof empty));
}

}  // namespace
