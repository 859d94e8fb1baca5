#include "chart/cursor_readout.h"

#include "chart_fixture.h"

class CursorReadoutTest : public ChartFixture {};

TEST(CursorReadoutFormat, NumbersByWidthAndDecimals) {
    struct TCase {
        int32_t Width, Decimals;
        double Value;
        const char* Expected;
    } const cases[] = {
        {5, 0, 0, "     "},
        {5, 2, 0, "     "},
        {5, 0, 1234, " 1234"},
        {5, 2, 12.5, "12.50"},
        {5, 0, -10, "  -10"},
        {5, 4, 9.75, "9.7500"},               // wider when it does not fit
        {6, 0, 2500, "  2500"},
        {5, 2, 123456789.0, "123456789."},    // cut to 10 characters
    };
    for (const auto& c : cases) {
        ShortString<10> out{};
        FormatReadoutNumber(c.Width, c.Decimals, out, c.Value);
        EXPECT_EQ(out.Str(), c.Expected) << c.Value;
    }
}

TEST(CursorReadoutFormat, WidthAndDecimalsOfTheBar) {
    EXPECT_EQ(ReadoutWidth(100000), 5);
    EXPECT_EQ(ReadoutWidth(100001), 6);
    EXPECT_EQ(ReadoutDecimals(3, 9.75, 10, 9, 9.5, 0.5), 0);   // a share shows whole prices
    EXPECT_EQ(ReadoutDecimals(1, 9.75, 10, 9, 9.5, 1), 4);     // a text series below 10
    EXPECT_EQ(ReadoutDecimals(1, 19.5, 20, 19, 19.5, 1), 2);
    EXPECT_EQ(ReadoutDecimals(6, 4000, 4010, 3990, 4005, 10), 0);
    EXPECT_EQ(ReadoutDecimals(6, 4000, 4010, 3990, 4005, 2.5), 2);  // the scale step counts
}

TEST(CursorReadoutFormat, ChangeLineArrowsAndVolume) {
    const float g = DefaultReadoutGapRate;
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 1000, 1030, 1040, g), "前比 =    40↑ ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 1000, 1010, 1040, g), "前比 =    40  ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 1000, 970, 960, g), "前比 =   -40↓ ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 0, 970, 960, g), "前比 =       ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, false, 1000, 970, 960, g), "前比 =       ");

    EXPECT_EQ(ReadoutVolumeLine(5, 2500000), "出来 =  2500k ");
    EXPECT_EQ(ReadoutVolumeLine(5, 800), "出来 =   800   ");
    EXPECT_EQ(ReadoutVolumeLine(5, 0), "出来 =        ");
}

TEST_F(CursorReadoutTest, SignNamesInTheThreeSets) {
    Settings.SignNames[2] = "ﾊﾟﾀｰﾝ";
    Settings.SignNames[6] = "私の短期3";
    Settings.UserChart2Name = "自作B";
    struct TCase {
        int32_t Set, Kind;
        const char* Expected;
    } const cases[] = {
        {2, 12, "短期3"}, {3, 12, "1234's"}, {3, 31, "聖杯"}, {3, 10, "ﾀｰﾄﾙ・ｽｰﾌﾟ・ﾌﾟﾗｽ・ﾜﾝ"},
        {1, 12, "私の短期3"}, {1, 2, "ﾊﾟﾀｰﾝ"}, {3, 2, "ﾊﾟﾀｰﾝ"}, {1, 6, "自作B"},
        {2, 6, "ﾕｰｻﾞｰ設定2"}, {1, 4, ""}, {3, 32, ""}, {4, 12, ""}, {2, -1, ""},
    };
    for (const auto& c : cases) {
        std::string name = "stale";
        TankiSignName(c.Set, c.Kind, name);
        EXPECT_EQ(name, c.Expected) << c.Set << "/" << c.Kind;
    }
}
