#include "data/comp_series.h"

#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_series_loader.h"
#include "text_series_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class CompSeriesTest : public TextSeriesTest {
protected:
    void SetUp() override {
        TextSeriesTest::SetUp();
        std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    }
    void TearDown() override {
        NowMeigaraNo = 0;
        std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
        TextSeriesTest::TearDown();
    }
    static std::string Day(int n) {
        return QDate(2020, 1, 1).addDays(n).toString(QStringLiteral("yyMMdd")).toStdString();
    }
    // A text series of days first..last (skipping those in gaps), open = day, high = day + 1000,
    // close = day + 2000; listed as entry index.
    void WriteSeries(int32_t index, const std::string& name, int first, int last,
                     const std::vector<int>& gaps = {}) {
        std::string text = name + "\r\nF:DSHLEK\r\n";
        for (int d = first; d <= last; ++d) {
            if (std::find(gaps.begin(), gaps.end(), d) != gaps.end()) continue;
            text += Day(d) + "," + std::to_string(d) + "," + std::to_string(d + 1000) + "," + std::to_string(d) + "," +
                    std::to_string(d + 2000) + ",5\r\n";
        }
        Write(SysPath(name + ".csv"), text);
        MeigaraList->Rec[index].Name = name;
        MeigaraCount = std::max(MeigaraCount, index);
    }
    // The shown series: days first .. first + count - 1 on bars 1.., close = 7.
    static void Show(int first, int count) {
        ClearBlock(*KabukaData);
        for (int i = 1; i <= count; ++i) {
            KabukaData->Rec[i].Date = Day(first + i - 1);
            KabukaData->Rec[i].Close = 7;
        }
        KabukaCount = count;
        NowMeigaraNo = 1;
    }
};

TEST_F(CompSeriesTest, ValuesAlignByDateAndTheShownSeriesComesBack) {
    // The compared series starts later and lacks days 40 and 41.
    WriteSeries(2, "OTHER", 10, 120, {40, 41});
    Show(0, 100);
    auto before = std::make_unique<TKabukaDataBlock>(*KabukaData);
    LoadCompMeigaraSeries(2);
    EXPECT_EQ(0, std::memcmp(before.get(), KabukaData, sizeof *before));
    EXPECT_EQ(100, KabukaCount);
    EXPECT_EQ(1, NowMeigaraNo);
    // Bar q shows day q - 1.
    EXPECT_EQ(0.0f, CompSeries[10]);     // day 9: before the series
    EXPECT_EQ(2010.0f, CompSeries[11]);  // the close of an ordinary series
    EXPECT_EQ(2039.0f, CompSeries[40]);
    EXPECT_EQ(0.0f, CompSeries[41]);     // day 40 missing
    EXPECT_EQ(0.0f, CompSeries[42]);
    EXPECT_EQ(2042.0f, CompSeries[43]);
    EXPECT_EQ(2099.0f, CompSeries[100]);
    EXPECT_EQ(0.0f, CompSeries[101]);
}

TEST_F(CompSeriesTest, ValueTakenBySeriesName) {
    struct Case {
        const char* Name;
        float Want;  // value at day 20
    };
    const Case cases[] = {{"騰落ﾚｼｵ", 1020}, {"新高値", 20}, {"値下り数", 20}, {"三市場残", 20},
                          {"日経平均", 2020}};
    for (const Case& c : cases) {
        WriteSeries(3, c.Name, 0, 99);
        Show(0, 100);
        LoadCompMeigaraSeries(3);
        EXPECT_EQ(c.Want, CompSeries[21]) << c.Name;
    }
}

TEST_F(CompSeriesTest, ShortOrUnusableEntriesGiveNothing) {
    WriteSeries(2, "SHORT", 0, 49);  // 50 bars
    Show(0, 100);
    CompSeries[5] = 3;
    LoadCompMeigaraSeries(2);
    EXPECT_EQ(0.0f, CompSeries[5]);  // cleared, nothing put in
    EXPECT_EQ(0.0f, CompSeries[21]);
    // Closes without dates still come for a short entry.
    LoadCompMeigaraClose(2);
    EXPECT_EQ(2000.0f, CompSeries[1]);
    EXPECT_EQ(2049.0f, CompSeries[50]);
    EXPECT_EQ(0.0f, CompSeries[51]);
    EXPECT_EQ(100, KabukaCount);

    // A name that would leave the text folder, a missing file and a missing index do nothing.
    MeigaraList->Rec[4].Name = "../OTHER";
    Write("OTHER.csv", "OTHER\r\nF:DSHLEK\r\n200101,1,1,1,1,1\r\n");
    MeigaraList->Rec[5].Name = "NONE";
    for (int32_t index : {4, 5, 0, 8001}) {
        CompSeries[5] = 3;
        LoadCompMeigaraSeries(index);
        LoadCompMeigaraClose(index);
        EXPECT_EQ(3.0f, CompSeries[5]) << index;
    }
    // Another data kind compares nothing.
    Settings.DataKind = 6;
    LoadCompMeigaraClose(2);
    EXPECT_EQ(3.0f, CompSeries[5]);
}

TEST_F(CompSeriesTest, NearBarSearch) {
    ClearBlock(*KabukaData);
    for (int i = 1; i <= 300; ++i) KabukaData->Rec[i].Date = Day(i);
    struct Case {
        int Day;
        int32_t Pos;
        bool Found;
        int32_t After;
    };
    const Case cases[] = {
        {51, 50, true, 51},    // the next bar
        {45, 50, true, 45},    // up to ten back
        {150, 50, true, 150},  // up to a hundred ahead
        {39, 50, false, 51},   // too far back: pos has moved on by one
        {153, 50, false, 51},  // too far ahead
        {1, -5, true, 1},
        {300, 11999, false, 12000},
    };
    for (const Case& c : cases) {
        int32_t pos = c.Pos;
        EXPECT_EQ(c.Found, FindBarNear(Day(c.Day), pos)) << c.Day;
        EXPECT_EQ(c.After, pos) << c.Day;
    }
}

}  // namespace
