// The composite-period displays: slot geometry, the two and three charts of the sample
// issue with their captions, the bars kept for the read-outs, the daily bars shown before,
// and a monthly series too long for its block.
#include "chart/three_chart.h"

#include "chart/show_meigara_chart.h"
#include "core/main_ini.h"
#include "data/data_kind_switch.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_model.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr TColor CaptionGreen = 0x008000;

class ThreeChartTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        *saved_ = Settings;
        InitMainState();
        TSampleDataInfo info;
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
        Settings = TSettingsRec{};
        ReadMainIni("");
        // With a simulation on the issue display loads only the shown range.
        Settings.SgnUser1Flag = false;
        ASSERT_GT(LoadMeigaraList(), 3);
        LoadPackList();
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        Settings.AshiDot = 4;
        Settings.SisuPaneMode = 2;
        Settings.MaxSisu = 2;
        Settings.ShuashiMaxSisu = 2;
        SizePage(900, 700);
        MainState.MeigaraIndex = 1;
        MainState.ChartPageActive = true;
        NowMeigaraNo = 0;
        KabukaCount = 0;
        services_.emplace(&Services);
        messages_.emplace(&Messages);
    }
    void TearDown() override {
        messages_.reset();
        services_.reset();
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    static void SizePage(int32_t width, int32_t height) {
        TChartControls& ctl = MainState.Controls;
        ctl.PageClientWidth = width;
        ctl.PageClientHeight = height;
        MainState.ChartBox.SetSize(width, 470);
        MainState.SisuBox.SetSize(width, 200);
        MainState.ChartMemoriBox.SetSize(60, 470);
        MainState.YYMMDateBox.SetSize(width, 20);
        MainState.SisuMemoriBox.SetSize(60, 200);
    }

    static void ShowInMode(uint8_t mode) {
        Settings.DispMode = mode;
        ShowMeigaraChart();
    }

    // Green caption pixels in the band under the top of a slot.
    static int32_t CaptionPixels(const TThreeChartSlot& slot) {
        const QImage& chart = MainState.ChartBox.Image();
        int32_t n = 0;
        for (int32_t y = 4; y < 30; ++y)
            for (int32_t x = slot.SlotLeft; x < slot.SlotRight; ++x)
                if (QRgbToTColor(chart.pixel(x, y)) == CaptionGreen) ++n;
        return n;
    }

    TRecordingMainWindowServices Services;
    TRecordingMessageHandler Messages;

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    std::optional<TScopedMainWindowServices> services_;
    std::optional<TScopedMessageHandler> messages_;
};

TEST_F(ThreeChartTest, SlotGeometry) {
    struct TCase {
        uint8_t Mode;
        int32_t Page;
        int32_t Slot;
        int32_t X;
        int32_t Left;
        int32_t Right;
    };
    const TCase cases[] = {
        {5, 800, 2, 2, 38, 394},    {5, 800, 3, 402, 438, 794},  // W 400, m 36, e 28
        {6, 900, 1, 2, 41, 290},    {6, 900, 2, 302, 341, 590},  {6, 900, 3, 602, 641, 890},
        {5, 1000, 2, 2, 47, 492},   {5, 1000, 3, 502, 547, 992},  // W 500, m 45, e 35
        {6, 1000, 1, 2, 45, 322},   {6, 1000, 3, 668, 711, 988},  // W 333, m 43, e 30
    };
    for (const TCase& c : cases) {
        Settings.DispMode = c.Mode;
        SizePage(c.Page, 700);
        const int32_t w = c.Page / (c.Mode == 6 ? 3 : 2);
        LayoutThreeChartSlot(c.Slot, c.X, 2, 468, w);
        const TThreeChartSlot& slot = MainState.ThreeChartGeom[c.Slot];
        EXPECT_EQ(c.Left, slot.SlotLeft) << int(c.Mode) << " " << c.Page << " " << c.Slot;
        EXPECT_EQ(c.Right, slot.SlotRight) << int(c.Mode) << " " << c.Page << " " << c.Slot;
        // H 468: b 61, h 407; the panes take the page height less the chart, b and 65.
        EXPECT_EQ((TRect{c.Left, 2, c.Right, 409}), MainState.ChartRect);
        EXPECT_EQ((TRect{c.Left, 2, c.Right, 700 - 407 - 61 - 65}), MainState.SisuRect);
    }
}

TEST_F(ThreeChartTest, ThreePeriodsSideBySide) {
    Settings.ReadDataWithinChartFlag = true;
    MainState.mnReadDataWithinChart = true;
    Settings.GraphFlag = true;
    ShowInMode(6);
    EXPECT_TRUE(Messages.Events.empty());
    const TThreeChartSlot* g = MainState.ThreeChartGeom;
    EXPECT_EQ(41, g[1].SlotLeft);
    EXPECT_EQ(341, g[2].SlotLeft);
    EXPECT_EQ(641, g[3].SlotLeft);
    // Months fewer than weeks fewer than days, each chart with its caption.
    EXPECT_GT(g[1].SlotBarCount, 0);
    EXPECT_LT(g[1].SlotBarCount, g[2].SlotBarCount);
    EXPECT_LT(g[2].SlotBarCount, g[3].SlotBarCount);
    EXPECT_EQ(KabukaCount, g[3].SlotBarCount);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_GT(CaptionPixels(g[k]), 20) << k;
        EXPECT_GT(g[k].SlotDnoSpan, 0) << k;
        EXPECT_GE(g[k].SlotStartDno, 1) << k;
    }
    // The monthly and weekly bars stay for the read-outs, dated, and nothing past them.
    EXPECT_FALSE(TankiKabukaData->Rec[1].Date.View().empty());
    EXPECT_FALSE(TankiKabukaData->Rec[g[1].SlotBarCount].Date.View().empty());
    EXPECT_TRUE(TankiKabukaData->Rec[g[1].SlotBarCount + 1].Date.View().empty());
    EXPECT_FALSE(ChukiKabukaData->Rec[g[2].SlotBarCount].Date.View().empty());
    EXPECT_TRUE(ChukiKabukaData->Rec[g[2].SlotBarCount + 1].Date.View().empty());
    // The settings come back; the next show loads afresh from the newest bar.
    EXPECT_EQ(3, MainState.ThreeChartMouseNo);
    EXPECT_EQ(0, Settings.AshiKind);
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_TRUE(Settings.ReadDataWithinChartFlag);
    EXPECT_TRUE(MainState.mnReadDataWithinChart);
    EXPECT_TRUE(MainState.mnDispKigyoGraph);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ((TRect{641, 2, 890, 409}), MainState.ChartRect);
}

TEST_F(ThreeChartTest, WeeklyAndDailyKeepTheDailyBarsShownBefore) {
    ShowInMode(8);
    ASSERT_EQ(1, NowMeigaraNo);
    const int32_t count = KabukaCount;
    // A mark that no fresh read would give back.
    KabukaData->Rec[count].Close = 12345.0f;
    const auto before = std::make_unique<TKabukaDataBlock>(*KabukaData);
    ShowInMode(5);
    const TThreeChartSlot* g = MainState.ThreeChartGeom;
    EXPECT_EQ(0, g[1].SlotLeft);
    EXPECT_EQ(0, g[1].SlotBarCount);
    // The daily chart's header line runs over the top of the weekly caption.
    EXPECT_GT(CaptionPixels(g[2]), 5);
    EXPECT_GT(CaptionPixels(g[3]), 20);
    EXPECT_EQ(count, g[3].SlotBarCount);
    EXPECT_EQ(count, KabukaCount);
    EXPECT_EQ(0, std::memcmp(before.get(), KabukaData, sizeof *KabukaData));
    EXPECT_TRUE(TankiKabukaData->Rec[1].Date.View().empty());
}

TEST_F(ThreeChartTest, MonthlyAndDailyTakeTheTwoHalves) {
    ShowInMode(7);
    const TThreeChartSlot* g = MainState.ThreeChartGeom;
    EXPECT_GT(CaptionPixels(g[1]), 20);
    EXPECT_GT(CaptionPixels(g[3]), 20);
    EXPECT_GT(g[1].SlotBarCount, 0);
    EXPECT_EQ(2 + 450 + 40, g[3].SlotLeft);  // W 450, m Round(40.5) = 40
    // The weekly slot is laid out where the daily chart then goes, and holds nothing else.
    EXPECT_EQ(g[3].SlotLeft, g[2].SlotLeft);
    EXPECT_EQ(g[3].SlotRight, g[2].SlotRight);
    EXPECT_EQ(0, g[2].SlotBarCount);
    EXPECT_EQ(0, g[2].SlotStartDno);
    EXPECT_EQ(0, g[2].SlotDnoSpan);
    EXPECT_TRUE(ChukiKabukaData->Rec[1].Date.View().empty());
}

TEST_F(ThreeChartTest, ChartBoxWithoutHeightGetsOne) {
    MainState.ChartBox.SetSize(900, 0);
    ShowInMode(5);
    EXPECT_EQ(470, MainState.ChartBox.Height());
    EXPECT_EQ(407, MainState.ChartRect.Bottom - MainState.ChartRect.Top);
}

// A text series with one day a month gives as many monthly bars as months.
void WriteMonthlySeries(const std::filesystem::path& file, int32_t months) {
    std::string body = "NIKKEI\r\nF:DSHLEK\r\n";
    for (int32_t m = 0; m < months; ++m) {
        char row[64];
        const int32_t price = 1000 + m % 50;
        std::snprintf(row, sizeof row, "%02d%02d15,%d,%d,%d,%d,1000\r\n", (1980 + m / 12) % 100, 1 + m % 12, price,
                      price + 5, price - 5, price);
        body += row;
    }
    ASSERT_TRUE(WriteFileAtomically(file, body));
}

// A monthly series longer than its 400-bar block ends the drawing where it stands; the
// settings still come back and the daily bars shown before stay.
TEST_F(ThreeChartTest, MonthlySeriesPastItsBlockEndsTheDrawing) {
    for (const int32_t months : {400, 401}) {
        WriteMonthlySeries(Program() / "TextData" / "NIKKEI.csv", months);
        ASSERT_TRUE(ChangeDataKind(7, 0));
        MainState.MeigaraIndex = 1;
        NowMeigaraNo = 0;
        Settings.ReadDataWithinChartFlag = true;
        MainState.mnReadDataWithinChart = true;
        ShowInMode(8);
        ASSERT_EQ(months, KabukaCount);
        const auto before = std::make_unique<TKabukaDataBlock>(*KabukaData);
        ShowInMode(6);
        const TThreeChartSlot* g = MainState.ThreeChartGeom;
        if (months == 400) {
            EXPECT_EQ(400, g[1].SlotBarCount);
            EXPECT_EQ(months, g[3].SlotBarCount);
            EXPECT_EQ(3, MainState.ThreeChartMouseNo);
        } else {
            EXPECT_EQ(0, g[1].SlotBarCount);
            EXPECT_EQ(0, g[2].SlotBarCount);
            EXPECT_EQ(0, g[3].SlotBarCount);
            EXPECT_EQ(1, MainState.ThreeChartMouseNo);
        }
        EXPECT_EQ(7, Settings.DataKind) << months;
        EXPECT_EQ(0, Settings.AshiKind) << months;
        EXPECT_TRUE(Settings.ReadDataWithinChartFlag) << months;
        EXPECT_TRUE(MainState.mnReadDataWithinChart) << months;
        EXPECT_EQ(0, NowMeigaraNo) << months;
        EXPECT_EQ(0, Settings.RangeStartDno) << months;
        EXPECT_EQ(months, KabukaCount) << months;
        EXPECT_EQ(0, std::memcmp(before.get(), KabukaData, sizeof *KabukaData)) << months;
    }
}

}  // namespace
