#pragma once
// A chart with no window: settings cleared to the normal single chart, a fresh main state
// with its images sized, n made-up daily bars loaded for issue 1 and the no-op window
// services replaced by a recorder. Everything is put back afterwards.
#include "data/chart_globals.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "fixtures/recording_main_window_services.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>

class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        *saved_ = Settings;
        savedPeriods_ = SisuPeriodTable;
        Settings = TSettingsRec{};
        InitMainState();
        services_.emplace(&Services);
        Settings.DispMode = 8;
        Settings.DataKind = 3;
        Settings.SisuPaneMode = 2;
        Settings.AshiDot = 6;
        Settings.FontSize = 9;
        Settings.MaxSisu = 3;
        MainState.ChartBox.SetSize(600, 500);
        MainState.ChartMemoriBox.SetSize(60, 500);
        MainState.YYMMDateBox.SetSize(600, 20);
        MainState.SisuBox.SetSize(600, 400);
        MainState.SisuMemoriBox.SetSize(60, 400);
        MeigaraCount = 2;
        MeigaraList->Rec[1].Code = 1301;
        MeigaraList->Rec[1].Name = "極洋";
        MeigaraInfo->Rec[1].Sijo = 1;
        MainState.MeigaraIndex = 1;
        MainState.KabukaLoadedOk = true;
        LoadBars(500);
    }
    void TearDown() override {
        services_.reset();
        FreeMainState();
        Settings = *saved_;
        SisuPeriodTable = savedPeriods_;
    }

    // A fresh start within one test (for tables of whole cases).
    void Reset() {
        TearDown();
        SetUp();
    }

    // n bars, one a day from 1 January 2001 (28-day months keep the dates simple), closes
    // rising from 100.
    static void LoadBars(int32_t n) {
        ClearBlock(*KabukaData);
        for (int32_t i = 1; i <= n; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            const int32_t d = i - 1;
            char date[8];
            std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + d / 336 % 99, 1 + d / 28 % 12, 1 + d % 28);
            r.Date = date;
            r.Open = r.High = r.Low = r.Close = static_cast<float>(100 + i);
            r.Dekidaka = 1000.0f;
        }
        KabukaCount = n;
    }

    // Prices 100..400 on rows 310..10 (one row a yen) of the 600 x 500 chart, volumes on
    // rows 350..450.
    static void UseThreeHundredRowPanes() {
        MainState.ChartRect = TRect{0, 0, 600, 500};
        PricePaneTop = 10;
        PricePaneBottom = 310;
        PricePaneHeight = 300;
        VolumePaneTop = 350;
        VolumePaneBottom = 450;
        VolumePaneHeight = 100;
        ScaleLow = 100;
        ScaleHigh = 400;
        ScaleRange = 300;
    }

    TRecordingMainWindowServices Services;

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    TSisuPeriodTable savedPeriods_{};
    std::optional<TScopedMainWindowServices> services_;
};
