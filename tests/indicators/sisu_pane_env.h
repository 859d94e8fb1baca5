#pragma once
// Clean indicator-pane environments for the pane tests: settings, main state, period
// table and chart globals saved and restored; price blocks and series table allocated;
// SisuPaneEnv adds every bar one dot wide at scale 1 in a 400 x 400 SisuBox.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>

#include <memory>
#include <string>
#include <vector>

// The globals the pane code changes saved and restored; price blocks and series table
// allocated; no bars and one issue (code 1301) in the master list.
class SisuGlobalsTest : public ::testing::Test {
protected:
    static constexpr int32_t kIssue = 3;

    void SetUp() override {
        savedSettings = std::make_unique<TSettingsRec>(Settings);
        savedState = std::make_unique<TMainState>(MainState);
        savedPeriods = SisuPeriodTable;
        savedUnit = SisuStepPixels;
        savedOffset = SisuBoxShiftX;
        AllocatePriceBlocks();
        AllocateListBlocks();
        AllocateSisuSeries();
        ClearMeigaraTables();
        MeigaraList->Rec[kIssue].Code = 1301;
        ClearBlock(*KabukaData);
        SisuLowLevelText = "";
        SisuHighLevelText = "";
    }
    void TearDown() override {
        Settings = *savedSettings;
        MainState = *savedState;
        SisuPeriodTable = savedPeriods;
        SisuStepPixels = savedUnit;
        SisuBoxShiftX = savedOffset;
        SisuLowLevelText = "";
        SisuHighLevelText = "";
        ClearMeigaraTables();
    }

    // Bars 1.. with these closes (open, high and low equal to the close).
    static void SetCloses(const std::vector<float>& closes) {
        for (size_t k = 0; k < closes.size(); ++k) {
            TKabukaRec& bar = KabukaData->Rec[k + 1];
            bar.Date = "050301";
            bar.Open = bar.High = bar.Low = bar.Close = closes[k];
            bar.Dekidaka = 1000;
        }
    }

private:
    std::unique_ptr<TSettingsRec> savedSettings;
    std::unique_ptr<TMainState> savedState;
    TSisuPeriodTable savedPeriods{};
    float savedUnit = 0;
    int32_t savedOffset = 0;
};

// Every bar one dot wide at scale 1, one pane at row 200 of a 400 x 400 SisuBox on the
// pane background.
class SisuPaneEnv : public SisuGlobalsTest {
protected:
    static constexpr TColor kPaneBack = RGB(0, 0, 96);

    void SetUp() override {
        SisuGlobalsTest::SetUp();
        for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = 1;
        for (int32_t n = 0; n < SisuSeriesSlotCount; ++n) SisuSeriesSlot(n).Clear();

        Settings.AshiDot = 1;
        Settings.DispMode = 0;
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        Settings.RangeStartDno = 0;
        Settings.RangeEndDno = MaxBarCount;
        Settings.ReverseChartFlag = false;
        Settings.SisuTenkanFlag = false;
        Settings.DispSumSisuFlag = false;
        Settings.SisuPaneMode = 1;
        for (int32_t s = 0; s <= 25; ++s) Settings.SignFlags[s] = false;
        Settings.FontSize = 9;
        Settings.SisuLineWidth = "111111";
        SetSettingColor(3, kPaneBack);
        SisuPeriodTable.IdoKind = 1;

        MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
        MainState.SisuRect = TRect{0, 0, 400, 400};
        MainState.ChartRect = TRect{0, 0, 400, 400};
        MainState.ChildFormCount = 1;
        MainState.mnHeikatuKenri = false;
        MainState.KenriList.Clear();
        MainState.SisuBox = TBitmap(400, 400);
        MainState.SisuMemoriBox = TBitmap(60, 400);
        MainState.SisuBox.Canvas().Brush.Color = kPaneBack;
        MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
        SisuStepPixels = 50.0f;
        SisuBoxShiftX = 0;
    }
    static TColor Pixel(int x, int y) { return MainState.SisuBox.Canvas().Pixels(x, y); }

    // Whether colour c is found in rows y0..y1 of SisuBox.
    static bool ColourInRows(TColor c, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < 400; ++x)
                if (Pixel(x, y) == c) return true;
        return false;
    }

    // The pane background with a message at (3, y + 8), as DrawSisuMessage writes it.
    static QImage MessageImage(int32_t y, const std::string& text) {
        TBitmap expected(400, 400);
        TCanvas& c = expected.Canvas();
        c.Brush.Color = kPaneBack;
        c.FillRect(TRect{0, 0, 400, 400});
        c.Font.Color = clRed;
        c.Font.Size = 9;
        c.TextOut(3, y + 8, text);
        return expected.Image();
    }

    // Nothing but the pane background in SisuBox.
    static bool PaneIsBlank() {
        const QImage& img = MainState.SisuBox.Image();
        const QRgb back = qRgb(0, 0, 96);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) | 0xFF000000u) != back) return false;
        return true;
    }

    static TSisuPaneArgs Args(uint8_t use, int32_t startDno, int32_t endDno) {
        TSisuPaneArgs a;
        a.StartDno = startDno;
        a.EndDno = endDno;
        a.Bars = KabukaData;
        a.Canvas = &MainState.SisuBox.Canvas();
        a.SisuDrawMode = use;
        a.PaneY = 200;
        a.PaneNo = 1;
        a.IssueIndex = kIssue;
        return a;
    }
};

// Bars 1..300 of a random walk with open = high = low = close, every 17th volume 0 when
// `holes`, and the given bars marked with the issue's rights-off of 2015-03-01.
inline void RandomPaneBars(std::initializer_list<int32_t> markedBars, bool holes) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> step(-9, 9), volume(1, 9000);
    float close = 800.0f;
    for (int32_t i = 1; i <= 300; ++i) {
        TKabukaRec& b = KabukaData->Rec[i];
        close = std::max(100.0f, close + step(random));
        b.Date = "150301";
        b.Open = b.High = b.Low = b.Close = close;
        b.Dekidaka = holes && i % 17 == 0 ? 0.0f : float(volume(random));
        b.KenriDate = "";
    }
    for (int32_t i : markedBars) KabukaData->Rec[i].KenriDate = "150301";
    MainState.KenriList.Clear();
    MainState.KenriList.Add("1301=20150301:1:30");
    KabukaCount = 300;
}

// How two images of one size compare: the pixels where they differ, and the pixels of the
// second that are not the background (so that a test sees something was drawn at all).
struct TImageComparison {
    int32_t Differ = 0;
    int32_t Drawn = 0;
};

inline TImageComparison CompareImages(const QImage& first, const QImage& second,
                                      QRgb background) {
    TImageComparison result;
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x) {
            result.Differ += first.pixel(x, y) != second.pixel(x, y);
            result.Drawn += (second.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
        }
    return result;
}
