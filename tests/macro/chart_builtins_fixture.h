#pragma once
// Macro runs against a loaded issue: bars put into KabukaData, the series table and the
// main state saved and restored, and an interpreter with the chart library registered and
// an out() built-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro_program_fixture.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

struct TBar {
    float Open, High, Low, Close, Volume;
    const char* Date = "240105";
};

// Runs a Pascal-style macro; the lines out() wrote joined with ",", or the error text.
inline std::string RunChartMacro(const std::string& source,
                                 const std::vector<std::pair<const char*, TBuiltinHandler>>& extra = {}) {
    TBiMLp biml;
    biml.AllowPause = false;
    biml.AddFunction("out", ProgramOutHandler);
    for (const auto& [name, handler] : extra) biml.AddFunction(name, handler);
    RegisterKabuFunctions(biml);
    RegisterInitFinalFunctions(biml);
    ProgramOutput().clear();
    biml.Run(source);
    if (!biml.ErrorText.empty()) return biml.ErrorText;
    std::string joined;
    for (size_t i = 0; i < ProgramOutput().size(); ++i) joined += (i ? "," : "") + ProgramOutput()[i];
    return joined;
}

class ChartBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedState = std::make_unique<TMainState>(MainState);
        savedPeriods = SisuPeriodTable;
        savedCount = KabukaCount;
        AllocatePriceBlocks();
        AllocateSisuSeries();
        ClearBlock(*KabukaData);
        for (TSisuSeries& s : SisuSeriesTable->Slot) s.Clear();
        KabukaCount = 0;
        MainState = TMainState();
        MainState.MeigaraIndex = 1;
    }
    void TearDown() override {
        MainState = *savedState;
        SisuPeriodTable = savedPeriods;
        ClearBlock(*KabukaData);
        KabukaCount = savedCount;
    }

    // Bars 1.. as given; the drawn range is all of them.
    static void SetBars(const std::vector<TBar>& bars) {
        for (size_t k = 0; k < bars.size(); ++k) {
            TKabukaRec& rec = KabukaData->Rec[k + 1];
            rec.Date = bars[k].Date;
            rec.Open = bars[k].Open;
            rec.High = bars[k].High;
            rec.Low = bars[k].Low;
            rec.Close = bars[k].Close;
            rec.Dekidaka = bars[k].Volume;
        }
        KabukaCount = static_cast<int32_t>(bars.size());
        MainState.DispStartDno = 1;
        MainState.DispEndDno = KabukaCount;
    }
    // Bars 1..closes.size() with open, high and low equal to the close.
    static void SetCloses(const std::vector<float>& closes) {
        std::vector<TBar> bars;
        for (float c : closes) bars.push_back({c, c, c, c, 100});
        SetBars(bars);
    }

    static std::string Run(const std::string& source,
                           const std::vector<std::pair<const char*, TBuiltinHandler>>& extra = {}) {
        return RunChartMacro(source, extra);
    }

    struct TCase {
        const char* Source;
        const char* Expected;
    };
    static void RunCases(const std::vector<TCase>& cases) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Source);
            EXPECT_EQ(Run(c.Source), c.Expected);
        }
    }

private:
    std::unique_ptr<TMainState> savedState;
    TSisuPeriodTable savedPeriods{};
    int32_t savedCount = 0;
};
