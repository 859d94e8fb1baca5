#pragma once
// A chart of 500 daily bars showing bars 401..500 at 6 dots a bar, a linear price scale of
// 100..800 over rows 0..350 (a price p lies on row (800 - p) / 2), lines and day-count sets
// shown, and a temporary data folder for the line file of issue 1 (1301.Lin).
#include "chart/chart_colors.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "platform/atomic_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class LineChartFixture : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        Settings.DataDir = dir_.path().toStdString();
        Settings.RangeStartDno = 401;
        Settings.RangeEndDno = 500;
        ScaleLow = 100;
        ScaleHigh = 800;
        ScaleStep = 100;
        PricePaneTop = 0;
        PricePaneBottom = 350;
        MainState.mnLineDisp = true;
        MainState.mnDispTatiai = true;
        SetSettingColor(ciChartBk, 0xE8E8E8);
    }
    void TearDown() override {
        ScaleLow = ScaleHigh = ScaleStep = 0;
        PricePaneTop = PricePaneBottom = 0;
        ChartFixture::TearDown();
    }

    std::filesystem::path LineFile() const {
        return std::filesystem::path(dir_.path().toStdString()) / "1301.Lin";
    }
    std::string FileText() const {
        std::string s;
        ReadWholeFile(LineFile(), s);
        return s;
    }
    static std::string Date(int bar) { return KabukaData->Rec[bar].Date.Str(); }

private:
    QTemporaryDir dir_;
};
