#pragma once
// Drawing indicators for an issue of the sample program folder: the folder built in a
// temporary place, the main state set up and freed, and the settings, period table and
// chart globals the drawing changes restored afterwards.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "state/main_state.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

class SampleIssueRender : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        savedSettings = std::make_unique<TSettingsRec>(Settings);
        savedPeriods = SisuPeriodTable;
        savedUnit = SisuStepPixels;
        savedOffset = SisuBoxShiftX;
        savedPrice = {ScaleLow, ScaleHigh, ScaleRange, PricePaneHeight, PriceAreaMargin};
        savedPane = {PricePaneTop, PricePaneBottom, BandClipY};
        InitMainState();
    }
    void TearDown() override {
        FreeMainState();
        Settings = *savedSettings;
        SisuPeriodTable = savedPeriods;
        SisuStepPixels = savedUnit;
        SisuBoxShiftX = savedOffset;
        ScaleLow = savedPrice[0], ScaleHigh = savedPrice[1], ScaleRange = savedPrice[2];
        PricePaneHeight = savedPrice[3], PriceAreaMargin = savedPrice[4];
        PricePaneTop = savedPane[0], PricePaneBottom = savedPane[1], BandClipY = savedPane[2];
        RegistryFolderTest::TearDown();
    }

    // Builds the sample folder and loads one of its issues with default settings read
    // from its ini: the issue with the rights-off record, or else the first. Returns the
    // bar count (0 when anything failed, which is reported).
    int32_t LoadSampleIssue(bool withRightsOff) {
        TSampleDataInfo info;
        std::string error;
        if (!BuildSampleProgramFolder(Program(), info, error)) {
            ADD_FAILURE() << error;
            return 0;
        }
        Settings = TSettingsRec{};
        ReadMainIni("");
        EXPECT_GT(LoadMeigaraList(), 0);
        EXPECT_TRUE(LoadKenriIni());
        LoadPackList();
        int32_t issue = 1;
        if (withRightsOff)
            for (int32_t i = 1; i <= info.IssueCount; ++i)
                if (MeigaraList->Rec[i].Code == info.KenriCode) issue = i;
        bool ok = false;
        const int32_t bars = LoadKabukaData(0, "", issue, ok);
        EXPECT_TRUE(ok);
        MainState.MeigaraIndex = issue;
        return ok ? bars : 0;
    }

    // Bars start..end shown `dots` dots a bar, `width` pixels wide, in six panes of
    // 3 x `unit` rows on black (the images themselves are made by the caller).
    static void ShowSixPanes(int32_t start, int32_t end, int32_t dots, int32_t unit,
                             int32_t width) {
        const int32_t height = 6 * 3 * unit;
        Settings.AshiDot = dots;
        Settings.DispMode = 0;
        Settings.SisuPaneMode = 1;
        Settings.RangeStartDno = start;
        Settings.RangeEndDno = end;
        Settings.ReverseChartFlag = false;
        Settings.SisuLineWidth = "111111";
        for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = dots;
        MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
        MainState.ChildFormCount = 1;
        MainState.SisuRect = TRect{0, 0, width, height};
        MainState.ChartRect = TRect{0, 0, width, 400};
        MainState.SisuMemoriBox = TBitmap(60, height);
        SisuStepPixels = static_cast<float>(unit);
        SetSettingColor(3, RGB(0, 0, 0));
    }
    // A new width x height image filled with one colour.
    // The last 150 of `bars` shown in six panes as ShowSixPanes does, with 40 columns to
    // spare: the first bar shown and the panes' width.
    struct TShownBars {
        int32_t Start;
        int32_t Width;
    };
    static TShownBars ShowLastBarsInSixPanes(int32_t bars, int32_t dots, int32_t unit) {
        const int32_t start = std::max(1, bars - 150);
        const int32_t width = dots * (bars - start + 1) + 40;
        ShowSixPanes(start, bars, dots, unit, width);
        return {start, width};
    }

    static void Blank(TBitmap& image, int32_t width, int32_t height, TColor colour) {
        image = TBitmap(width, height);
        image.Canvas().Brush.Color = colour;
        image.Canvas().FillRect(TRect{0, 0, width, height});
    }

    // Pane p's line l gets a colour of its own (colour slots 58.. for panes 1..6).
    static TColor PaneLineColor(int32_t p, int32_t l) {
        return RGB(40 * p, 255 - 60 * l, 60 * l + 20 * p);
    }
    static void SetPaneLineColors() {
        for (int32_t p = 1; p <= 6; ++p)
            for (int32_t l = 1; l <= 3; ++l)
                SetSettingColor(static_cast<uint8_t>(58 + 3 * (p - 1) + (l - 1)),
                                PaneLineColor(p, l));
    }

    struct TColourCount {
        int inside = 0;    // pixels in rows top..bottom - 1
        int anywhere = 0;  // pixels in the whole image
    };
    static TColourCount CountColour(const QImage& image, TColor colour, int top, int bottom) {
        const QRgb want = TColorToQRgb(colour);
        TColourCount n;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) | 0xFF000000u) == want) {
                    ++n.anywhere;
                    n.inside += y >= top && y < bottom;
                }
        return n;
    }

private:
    std::unique_ptr<TSettingsRec> savedSettings;
    TSisuPeriodTable savedPeriods{};
    float savedUnit = 0;
    int32_t savedOffset = 0;
    std::array<float, 5> savedPrice{};
    std::array<int32_t, 3> savedPane{};
};
