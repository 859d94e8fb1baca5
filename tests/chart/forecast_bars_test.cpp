// The forecast window's logic: filling the grid from the bars and yoso.tmp, OK and Cancel on
// the bar array, the row buttons, and the saved rows.
#include "chart/forecast_bars.h"

#include "chart/date_services.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "platform/atomic_file.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ForecastBarsTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        InitMainState();
        LoadBars(100);
        SetYosoHeaders(grid_);
    }
    void TearDown() override {
        FreeMainState();
        RegistryFolderTest::TearDown();
    }

    // n bars dated from 1 June 2020 on, close 1000 + i.
    static void LoadBars(int32_t n) {
        ClearBlock(*KabukaData);
        for (int32_t i = 1; i <= n; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            char date[8];
            std::snprintf(date, sizeof date, "%02d%02d%02d", 20 + (i - 1) / 336, 1 + (i - 1) / 28 % 12, 1 + (i - 1) % 28);
            r.Date = date;
            r.Open = static_cast<float>(1000 + i - 1);
            r.High = static_cast<float>(1010 + i);
            r.Low = static_cast<float>(990 + i);
            r.Close = static_cast<float>(1000 + i);
            r.Dekidaka = 5000.0f;
        }
        KabukaCount = n;
        MainState.YosoDays = 0;
    }

    void Row(int32_t row, std::vector<std::string> prices) {
        for (size_t k = 0; k < prices.size(); ++k) grid_.Cells[row][YosoFirstPriceCol + k] = prices[k];
    }
    std::vector<std::string> Prices(int32_t row) const {
        std::vector<std::string> v;
        for (int32_t col = YosoFirstPriceCol; col <= YosoVolumeCol; ++col) v.push_back(grid_.Cells[row][col]);
        return v;
    }
    std::string FileText() const {
        std::ifstream in(Program() / "yoso.tmp", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TYosoGrid grid_;
};

TEST_F(ForecastBarsTest, OkAppendsTheTypedRowsAndCancelDropsThem) {
    FillYosoGrid(grid_);
    Row(5, {"", "", "", "1200", ""});
    Row(7, {"1250", "1260", "1240", "1255", "5000"});
    ApplyYosoGrid(grid_);
    EXPECT_EQ(103, KabukaCount);
    EXPECT_EQ(3, MainState.YosoDays);
    const TKabukaRec &b1 = KabukaData->Rec[101], &b2 = KabukaData->Rec[102], &b3 = KabukaData->Rec[103];
    EXPECT_EQ((std::vector<float>{1200, 1200, 1200, 1200, 0}),
              (std::vector<float>{b1.Open, b1.High, b1.Low, b1.Close, b1.Dekidaka}));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 0}), (std::vector<float>{b2.Open, b2.High, b2.Low, b2.Close, b2.Dekidaka}));
    EXPECT_EQ((std::vector<float>{1250, 1260, 1240, 1255, 5000}),
              (std::vector<float>{b3.Open, b3.High, b3.Low, b3.Close, b3.Dekidaka}));

    ASSERT_TRUE(WriteYosoFile(grid_, YosoFilePath()));
    std::string expected = ",,,1200,\r\n,,,,\r\n1250,1260,1240,1255,5000\r\n";
    for (int k = 0; k < 13; ++k) expected += ",,,,\r\n";
    EXPECT_EQ(expected, FileText());

    // A second OK counts from the last real bar, not from the forecast bars.
    ApplyYosoGrid(grid_);
    EXPECT_EQ(103, KabukaCount);
    // Cancel drops the forecast bars: they must not pass for real bars afterwards.
    CancelYosoBars();
    EXPECT_EQ(100, KabukaCount);
    EXPECT_EQ(0, MainState.YosoDays);

    // With no row filled OK removes earlier forecast bars.
    ApplyYosoGrid(grid_);
    ClearYosoRows(grid_);
    ApplyYosoGrid(grid_);
    EXPECT_EQ(100, KabukaCount);
    EXPECT_EQ(0, MainState.YosoDays);
}

TEST_F(ForecastBarsTest, RowsPastTheBarArrayAreLeftOut) {
    LoadBars(MaxBarCount - 10);
    for (int32_t r = YosoFirstRow; r <= YosoLastRow; ++r) Row(r, {"", "", "", "1500", "1"});
    KabukaData->Rec[MaxBarCount].Close = 7.0f;  // the last element, to be overwritten
    ApplyYosoGrid(grid_);
    EXPECT_EQ(MaxBarCount, KabukaCount);
    EXPECT_EQ(10, MainState.YosoDays);
    EXPECT_EQ(1500.0f, KabukaData->Rec[MaxBarCount].Close);
}

TEST_F(ForecastBarsTest, OpeningFillsTheLastBarsAndTheSavedRows) {
    FillYosoGrid(grid_);
    EXPECT_EQ(0, grid_.SelectedCol);
    EXPECT_EQ("50", grid_.UpDnPrice);
    EXPECT_EQ("出来高", grid_.Cells[0][6]);
    std::string weekday;
    BarWeekdayText(97, weekday);
    EXPECT_EQ(" " + KabukaData->Rec[97].Date.Str(), grid_.Cells[1][0]);
    EXPECT_EQ("  " + weekday, grid_.Cells[1][1]);
    EXPECT_EQ((std::vector<std::string>{"1096", "1107", "1087", "1097", "5000"}), Prices(1));
    EXPECT_EQ((std::vector<std::string>{"1099", "1110", "1090", "1100", "5000"}), Prices(4));
    EXPECT_EQ("  +  1日", grid_.Cells[5][0]);
    EXPECT_EQ("  +  9日", grid_.Cells[13][0]);
    EXPECT_EQ("  + 16日", grid_.Cells[20][0]);
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), Prices(5));

    // OK, then opening again: the forecast bars fill rows 5 on, the saved rows go over them
    // (a line of fewer than four fields leaves its row alone).
    Row(5, {"", "", "", "1200", ""});
    Row(6, {"1300", "1310", "1290", "1305", "10"});
    ApplyYosoGrid(grid_);
    ASSERT_TRUE(WriteFileAtomically(Program() / "yoso.tmp", "1,2,3,4,5\r\n7,8\r\n"));
    TYosoGrid again;
    FillYosoGrid(again);
    grid_ = again;
    EXPECT_EQ((std::vector<std::string>{"1099", "1110", "1090", "1100", "5000"}), Prices(4));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5"}), Prices(5));
    EXPECT_EQ((std::vector<std::string>{"1300", "1310", "1290", "1305", "10"}), Prices(6));
    EXPECT_EQ("  +  2日", grid_.Cells[6][0]);

    // Fewer than 21 bars: nothing is filled, not even the day labels.
    LoadBars(20);
    TYosoGrid few;
    FillYosoGrid(few);
    EXPECT_EQ("", few.Cells[1][0]);
    EXPECT_EQ("", few.Cells[5][0]);
    EXPECT_EQ("", few.UpDnPrice);
}

TEST_F(ForecastBarsTest, RowButtons) {
    Row(4, {"900", "910", "890", "905", "77"});
    Row(5, {"1000", "1010", "990", "1005", "100"});
    Row(6, {"2000", "2010", "1990", "2005", "200"});
    Row(20, {"3000", "3010", "2990", "3005", "300"});

    // An empty step comes back as 50 and moves the four prices, never the volume.
    grid_.UpDnPrice = "";
    SpinYosoRow(grid_, 5, true);
    EXPECT_EQ("50", grid_.UpDnPrice);
    EXPECT_EQ((std::vector<std::string>{"1050", "1060", "1040", "1055", "100"}), Prices(5));
    // A pressed high column moves only the high; a pressed volume column moves nothing.
    SelectYosoColumn(grid_, 3);
    grid_.UpDnPrice = "10";
    SpinYosoRow(grid_, 5, false);
    EXPECT_EQ((std::vector<std::string>{"1050", "1050", "1040", "1055", "100"}), Prices(5));
    SelectYosoColumn(grid_, 6);
    SpinYosoRow(grid_, 5, true);
    EXPECT_EQ((std::vector<std::string>{"1050", "1050", "1040", "1055", "100"}), Prices(5));
    SelectYosoColumn(grid_, 1);
    EXPECT_EQ(0, grid_.SelectedCol);

    // "消" on row 20 clears only it; on row 5 the rows below move up.
    DeleteYosoRow(grid_, 20);
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), Prices(20));
    EXPECT_EQ((std::vector<std::string>{"2000", "2010", "1990", "2005", "200"}), Prices(6));
    DeleteYosoRow(grid_, 5);
    EXPECT_EQ((std::vector<std::string>{"2000", "2010", "1990", "2005", "200"}), Prices(5));
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), Prices(6));

    // "ｺﾋﾟｰ" on row 5 takes the last real bar's row.
    CopyYosoRow(grid_, 5);
    EXPECT_EQ((std::vector<std::string>{"900", "910", "890", "905", "77"}), Prices(5));
    ClearYosoRows(grid_);
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), Prices(5));
    EXPECT_EQ((std::vector<std::string>{"900", "910", "890", "905", "77"}), Prices(4));
}

TEST_F(ForecastBarsTest, SavedRowsRoundTrip) {
    EXPECT_FALSE(ReadYosoFile(grid_, YosoFilePath()));
    Row(5, {"1,200", "", "", "1200", ""});  // a typed thousands comma must not split the line
    Row(20, {"1", "2", "3", "4", "5"});
    ASSERT_TRUE(WriteYosoFile(grid_, YosoFilePath()));
    TYosoGrid read;
    ASSERT_TRUE(ReadYosoFile(read, YosoFilePath()));
    EXPECT_EQ("1200", read.Cells[5][2]);
    EXPECT_EQ("1200", read.Cells[5][5]);
    EXPECT_EQ("5", read.Cells[20][6]);
    // A folder in the file's place: the write fails and says so.
    std::filesystem::remove(Program() / "yoso.tmp");
    std::filesystem::create_directory(Program() / "yoso.tmp");
    EXPECT_FALSE(WriteYosoFile(grid_, YosoFilePath()));
}

}  // namespace
