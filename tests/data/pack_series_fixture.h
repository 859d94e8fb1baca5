#pragma once
// A temporary QPAC folder with series files Q01, Q02 ... of one issue, the price blocks
// allocated and the state that the pack loads read set to a plain daily chart. Everything
// touched is restored afterwards.
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "fixtures/fixture_day.h"
#include "fixtures/pack_fixture.h"
#include "state/main_state.h"
#include "platform/window_services.h"
#include "small_file_fixture.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// "YYMMDD" of a fixture date, as the loaded bars carry it.
inline std::string PackTableDate(const TPackFixtureDate& d) {
    return TFixtureDay{d.Year, d.Month, d.Day}.Text();
}

// count calendar days from `from` on; `from` is left on the day after the last one.
inline std::vector<TPackFixtureDate> NextDates(TFixtureDay& from, int32_t count) {
    std::vector<TPackFixtureDate> dates;
    for (int32_t i = 0; i < count; ++i, from.Next()) dates.push_back({from.Year, from.Month, from.Day});
    return dates;
}

// A trading day whose prices stay exact in the pack codes (below 1,000).
inline TPackFixtureDay FixtureBar(int32_t t) {
    const float low = 100.0f + static_cast<float>(t % 700);
    return {low + 20, low + 50, low, low + 30, 1000.0f * static_cast<float>(t % 50 + 1)};
}

class PackSeriesTest : public SmallFileTest {
protected:
    static constexpr int32_t kCode = 1301;
    static constexpr int32_t kIssue = 1;

    void SetUp() override {
        SmallFileTest::SetUp();
        savedTable_ = std::make_unique<TPackTable>(*PackTable);
        savedPeriods_ = std::make_unique<TSisuPeriodTable>(SisuPeriodTable);
        savedParams_ = CommandLineParams();
        savedMaxSisuPeriod_ = MaxSisuPeriod;
        MaxSisuPeriod = 100;
        *PackTable = TPackTable{};
        SisuPeriodTable = TSisuPeriodTable{};
        SetCommandLineParams({});
        AllocatePriceBlocks();
        ClearBlock(*KabukaData);
        KabukaCount = 0;
        NowMeigaraNo = 0;
        Settings.DataKind = 3;
        Settings.DispMode = 8;
        Settings.AshiDot = 5;
        Settings.QpacDir = DirText();
        MeigaraList->Rec[kIssue].Code = kCode;
        MeigaraList->Rec[2].Code = 9984;
        ResetMainState();
    }
    void TearDown() override {
        ResetMainState();
        SetCommandLineParams(savedParams_);
        MaxSisuPeriod = savedMaxSisuPeriod_;
        SisuPeriodTable = *savedPeriods_;
        *PackTable = *savedTable_;
        KabukaCount = 0;
        NowMeigaraNo = 0;
        SmallFileTest::TearDown();
    }

    static void ResetMainState() {
        MainState.mnKasoTrade = false;
        MainState.mnReadDataWithinChart = false;
        MainState.mnHeikatuKenri = false;
        MainState.mnHeikatuKenriDeki = false;
        MainState.LeftArrowPressed = false;
        MainState.RightArrowPressed = false;
        MainState.ClientWidth = 0;
        MainState.DispStartDno = 0;
        MainState.YosoDays = 0;
        MainState.ChartBox.SetSize(0, 0);
    }

    // Kind of the files WriteSeriesFile writes: 3 QPAC ("Qnn"), 5 DPAC ("Knn").
    uint8_t FileKind = 3;

    std::string PackName(int32_t number) const {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%c%02d", FileKind == 5 ? 'K' : 'Q', number);
        return buffer;
    }

    // Pack file Qnn (or Knn) holding the dates, with the issue trading on the days given by `trades`
    // (all days when empty) and a second issue beside it. `daySlots` more than the dates
    // leaves free slots at the end; without the issue when `withIssue` is false.
    void WriteSeriesFile(int32_t number, const std::vector<TPackFixtureDate>& dates,
                         std::vector<bool> trades = {}, int32_t firstBar = 0,
                         uint16_t daySlots = 0, bool withIssue = true) {
        TPackFixture f;
        f.Kind = FileKind;
        f.NumQ = daySlots;
        f.Dates = dates;
        TPackFixtureIssue other{9984, 1, "OTHER", {}};
        TPackFixtureIssue issue{kCode, 7, "ISSUE", {}};
        for (std::size_t t = 0; t < dates.size(); ++t) {
            const bool traded = trades.empty() || trades[t];
            issue.Days.push_back(traded ? FixtureBar(firstBar + static_cast<int32_t>(t)) : TPackFixtureDay{});
            other.Days.push_back(FixtureBar(7));
        }
        f.Issues = {other};
        if (withIssue) f.Issues.push_back(issue);
        ASSERT_TRUE(WritePackFixture(Dir() / PackName(number), f)) << number;
    }

    // Q01-Q04 of 60, 130, 60 and 60 days for the multi-issue view, which starts at the last
    // file and reads one file earlier while it has fewer than the 117 bars its width wants.
    void WriteMultiIssueRestartSeries() {
        TFixtureDay day{2020, 1, 1};
        const int32_t sizes[] = {60, 130, 60, 60};
        int32_t firstBar = 0;
        for (int32_t number = 1; number <= 4; ++number) {
            WriteSeriesFile(number, NextDates(day, sizes[number - 1]), {}, firstBar);
            firstBar += sizes[number - 1];
        }
        Settings.QpacDayFile = "Q01-Q04";
        Settings.WideMeigaraFlag = true;
        Settings.WideMeigaraX = 1;
        MainState.mnKasoTrade = true;          // starts at the last file
        MainState.ChartBox.SetSize(600, 10);  // 600 / 5 - 3 = 117 bars wanted
    }

private:
    std::unique_ptr<TPackTable> savedTable_;
    std::unique_ptr<TSisuPeriodTable> savedPeriods_;
    std::vector<std::string> savedParams_;
    int32_t savedMaxSisuPeriod_ = 0;
};
