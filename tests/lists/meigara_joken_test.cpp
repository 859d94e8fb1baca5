#include "lists/meigara_joken.h"

#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/sample_folder_test.h"
#include "lists/next_meigara.h"
#include "state/main_state.h"
#include "state/tanki_sign_work.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The sample program folder with its issues and prices loaded.
class MeigaraJokenTest : public SampleFolderPricesTest {
protected:
    void SetUp() override {
        SampleFolderPricesTest::SetUp();
        MainState.ChartBox.SetSize(400, 200);
    }
    bool Check(int32_t index) {
        bool ok = false;
        LoadKabukaData(1, "", index, ok);
        return CheckMeigaraJoken(index);
    }
};

}  // namespace

TEST_F(MeigaraJokenTest, PriceTextDecidesAndMustBePresent) {
    const auto [issue, close] = *closes_.begin();
    const struct {
        std::string Text;
        float Offset;  // added to the close to make the bound(s)
        bool Passes;
    } cases[] = {
        {"v", 20.0f, true},     // close at most v
        {"v", -20.0f, false},
        {"lohi", 0.0f, true},   // close between lo and hi
        {"", 0.0f, false},      // no price test: nothing passes
        {"1-2-3", 0.0f, false}, // three fields: no price test
    };
    for (const auto& c : cases) {
        std::string text = c.Text;
        if (text == "v") text = std::to_string(static_cast<int>(close + c.Offset));
        if (text == "lohi")
            text = std::to_string(static_cast<int>(close) - 1) + "-" +
                   std::to_string(static_cast<int>(close) + 1);
        TankiSignWork->kabuka = text;
        EXPECT_EQ(c.Passes, Check(issue)) << text;
    }
    // The market condition holds the market + 1.
    TankiSignWork->kabuka = std::to_string(static_cast<int>(close) + 20);
    TankiSignWork->sijono = MeigaraInfo->Rec[issue].Sijo + 2;
    EXPECT_FALSE(Check(issue));
    TankiSignWork->sijono = MeigaraInfo->Rec[issue].Sijo + 1;
    EXPECT_TRUE(Check(issue));
}

TEST_F(MeigaraJokenTest, UnknownPaneKindsGiveNothing) {
    bool ok = false;
    LoadKabukaData(1, "", closes_.begin()->first, ok);
    for (int32_t kind : {0, 15, 22, 31, -1})
        EXPECT_EQ(0, DispSisuByKind(closes_.begin()->first, kind, 3, 1, KabukaCount, 0)) << kind;
}

TEST_F(MeigaraJokenTest, ConditionWalkShowsTheNextIssueThatPasses) {
    TRecordingMainWindowServices window;
    TScopedMainWindowServices scoped(&window);
    MainState.ChartPageActive = false;  // the walk's result only, not the chart
    Settings.SelectMeigara = 27;
    Settings.DispMode = 8;
    // A price bound that only issues at or below the lowest other close pass.
    auto cheapest = closes_.begin();
    for (auto it = closes_.begin(); it != closes_.end(); ++it)
        if (it->second < cheapest->second) cheapest = it;
    float next = 1e9f;
    for (const auto& [i, c] : closes_)
        if (c > cheapest->second && c < next) next = c;
    ASSERT_LT(next, 1e9f) << "the sample needs two different closes";
    TankiSignWork->kabuka = std::to_string(static_cast<int>(cheapest->second));
    MainState.ChartBox.Canvas().Brush.Color = clWhite;
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 200});
    const QImage before = MainState.ChartBox.Image().copy();

    MainState.MeigaraIndex = 0;
    Settings.QNoBefore = 1;
    ShowNextMeigara();
    EXPECT_EQ(cheapest->first, MainState.MeigaraIndex);
    EXPECT_EQ(cheapest->first, MainState.ListMeigaraIndex);
    // The progress line was written near (10, 20).
    const QImage after = MainState.ChartBox.Image();
    bool changed = false;
    for (int y = 18; y < 34 && !changed; ++y)
        for (int x = 10; x < 120 && !changed; ++x) changed = after.pixel(x, y) != before.pixel(x, y);
    EXPECT_TRUE(changed);

    // Without a price text the walk finds nothing and the shown issue stays.
    TankiSignWork->kabuka = "";
    MainState.MeigaraIndex = 2;
    Settings.QNoBefore = 2;
    ShowNextMeigara();
    EXPECT_EQ(2, MainState.MeigaraIndex);
}
