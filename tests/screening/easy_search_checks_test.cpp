/*
 * Runs CheckEasySearchConditions on hand-made conditions and checks the message and beeps of a
 * refusal, or the plan parsed when the conditions pass. The checks also read the global Settings
 * and SisuPeriodTable, so the fixture saves both, sets the few values the cases rely on and puts
 * the originals back. Most tests go through Refusal, which records the messages of one call and
 * leaves its plan in Plan for the test to read afterwards.
 */
#include "screening/easy_search_checks.h"

#include "core/sisu_periods.h"
#include "platform/message_handler.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class EasySearchChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The copies are taken before the values below are changed, since TearDown writes them
        // back for the tests that follow.
        savedSettings = std::make_unique<TSettingsRec>(Settings);
        savedPeriods = SisuPeriodTable;
        // The cases depend on these three values: ranking 4 needs a long average period above 0,
        // and the three-charge box passes on the buy side with 9 but is refused on the sell side
        // with 0.
        SisuPeriodTable.KabukaIdoPeriod3 = 75;
        Settings.ThreeCharg1.B = 9;
        Settings.ThreeChargSell1.B = 0;
    }
    void TearDown() override {
        Settings = *savedSettings;
        SisuPeriodTable = savedPeriods;
    }

    // The message of the first refusal ("" when the checks pass) and its beeps.
    std::string Refusal(const TKensaku2Conditions& c, int* beeps = nullptr, int32_t openMode = 2) {
        TRecordingMessageHandler recorder;
        TScopedMessageHandler scope(&recorder);
        // A fresh plan for each call, so no value parsed by an earlier call can be taken for a new
        // one.
        Plan = TEasySearchPlan{};
        const bool passed = CheckEasySearchConditions(c, openMode, Plan);
        if (beeps != nullptr) *beeps = recorder.BeepCount();
        const auto texts = recorder.Texts();
        // A refusal must show a message and a pass must show none. This holds only in open modes
        // that ask for no confirmation, hence the default of 2.
        EXPECT_EQ(passed, texts.empty());
        return texts.empty() ? "" : texts.front();
    }

    TEasySearchPlan Plan;

private:
    std::unique_ptr<TSettingsRec> savedSettings;
    TSisuPeriodTable savedPeriods{};
};

TEST_F(EasySearchChecks, RefusalsInOrder) {
    using TSet = std::function<void(TKensaku2Conditions&)>;
    // A valid checked price gets a case past the refusal for having no search item, so the check
    // it is meant for is reached.
    const auto price = [](TKensaku2Conditions& c) { c.ChkKabuka = true, c.Kabuka = "300"; };
    // Each case starts from default conditions, and several show the order or limits of the
    // checks. Market, 225, due-date and watch-list boxes alone do not count as a search item. With
    // market value checked and the price text "0-0", the missing market value is reported, so it
    // is checked before the price. For the due date both "201" and "0050" are refused. With index
    // boxes 1 and 3 checked and only the first given a rate, the message names box 3.
    const struct {
        TSet Set;
        std::string Message;
        int Beeps;
    } cases[] = {
        {[](TKensaku2Conditions& c) { c.ChkSijo = c.chk225 = c.chkKijitu = c.chkOutChumoku = true; },
         "検索項目が選択されていません。", 1},
        {[](TKensaku2Conditions& c) { c.ipCheck[2] = true; }, "", 0},
        {[](TKensaku2Conditions& c) { c.chkJikasogaku = true; }, "時価総額の指定がありません。", 0},
        {[](TKensaku2Conditions& c) { c.chkJikasogaku = true, c.Jikasogaku = "250-0"; },
         "時価総額の設定が不正です。", 0},
        {[](TKensaku2Conditions& c) { c.chkJikasogaku = true, c.Kabuka = "0-0"; }, "時価総額の指定がありません。", 0},
        {[&](TKensaku2Conditions& c) { price(c), c.Kabuka = "0-0"; },
         "株価の指定範囲が不正です。(ex 100-500, 0-1000など)", 1},
        {[&](TKensaku2Conditions& c) { c.chkRank[2] = true, c.Kabuka = "0-0"; },  // parsed unchecked too
         "株価の指定範囲が不正です。(ex 100-500, 0-1000など)", 1},
        {[&](TKensaku2Conditions& c) { price(c), c.chkOutChumoku = true; }, "注目銘柄の指定がありません。", 1},
        {[&](TKensaku2Conditions& c) { price(c), c.chkKijitu = true, c.CalcKijitu = "x"; },
         "計算期日のパラメータがありません。", 1},
        {[&](TKensaku2Conditions& c) { price(c), c.chkKijitu = true, c.CalcKijitu = "201"; },
         "計算期日の指定が不正です(Max 200)。", 1},
        {[&](TKensaku2Conditions& c) { price(c), c.chkKijitu = true, c.CalcKijitu = "0050"; },
         "計算期日の指定が不正です(Max 200)。", 1},
        {[](TKensaku2Conditions& c) { c.ChkKabuIdo[7] = true, c.KabuIdo7 = "20"; },
         "移動平均７のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.ChkKabuIdo[7] = true, c.KabuIdo7 = "20", c.kabuIdo7Rate = "100"; },
         "株価下落に１００％以上はありません。", 1},
        {[](TKensaku2Conditions& c) { c.ChkKabuIdo[8] = true, c.KabuIdo8Rate = "5"; },
         "移動平均８のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.ChkKabuIdo[9] = true; }, "移動平均９のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.ChkKabuIdo[9] = true, c.KabuIdo9Rate = "-1"; },
         "移動平均９のパラメータは０以下は不可です。", 1},
        {[](TKensaku2Conditions& c) { c.chkDeki1 = true, c.Deki1Ido = "25"; }, "出来高１のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.chkDeki2 = true; }, "出来高２のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.chkKigyo[4] = true; }, "企業業績４のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.chkKigyo[6] = true, c.kigyo6Rate = "5", c.tandokurenketu = 1; },
         "一株配当の項目は単独決算のみです。", 0},
        {[](TKensaku2Conditions& c) { c.chkKigyo[7] = true; }, "企業業績７のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.chkSinyo2 = true; }, "信用データ２のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.chkBollin = true, c.BollinRate = "1,2"; },
         "ボリンジャーのパラメータが不正です(ex 13,2)。", 1},
        {[](TKensaku2Conditions& c) { c.chkBollin = true, c.BollinRate = "13"; },
         "ボリンジャーのパラメータが不正です(ex 13,2)。", 1},
        {[](TKensaku2Conditions& c) { c.chkBollin = true, c.BollinRate = "13,2"; }, "", 0},
        {[](TKensaku2Conditions& c) { c.ChkRatiocator = true, c.RatiocatorDate = "10", c.RatiocatorRate = "-5"; },
         "レシオ・ケーターのパラメータが不正です。", 1},
        {[](TKensaku2Conditions& c) { c.chk3tencharge = true; }, "", 0},
        {[](TKensaku2Conditions& c) { c.chk3tencharge = true, c.BuySell = EasySearchSell; },
         "３点チャージのパラメータが不正です。", 1},
        {[](TKensaku2Conditions& c) { c.chkSisu[1] = c.chkSisu[3] = true, c.SisuRate[1] = "30"; },
         "指数データ３のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.chkRank[3] = true; }, "ランキング３のパラメータがありません。", 1},
        {[](TKensaku2Conditions& c) { c.chkRank[4] = c.chkRank[10] = true, c.Rank4 = "5"; }, "", 0},
    };
    for (const auto& t : cases) {
        TKensaku2Conditions c;
        t.Set(c);
        // Starts at a count no case expects, so a count that was not filled in would show.
        int beeps = -1;
        EXPECT_EQ(t.Message, Refusal(c, &beeps)) << t.Message;
        EXPECT_EQ(t.Beeps, beeps) << t.Message;
    }
    TKensaku2Conditions c;
    c.chkRank[4] = true;
    c.Rank4 = "5";
    // The table above passes ranking 4 with the same "5" while the long period is 75; only the
    // period of 0 causes this refusal. TearDown restores it.
    SisuPeriodTable.KabukaIdoPeriod3 = 0;
    EXPECT_EQ("ランキング４の計算には、長期線周期が必要です。", Refusal(c));
}

TEST_F(EasySearchChecks, ParsedPlan) {
    TKensaku2Conditions c;
    c.ChkKabuka = true;
    // A single price is the upper bound with 0 below it, a third part after a second dash is
    // dropped, a text that is no number is passed on as it stands, and an empty text gives two
    // empty bounds without a refusal.
    const struct {
        const char* Text;
        const char* Low;
        const char* High;
    } prices[] = {{"300", "0", "300"}, {"200-800-50", "200", "800"}, {"abc", "0", "abc"}, {"", "", ""}};
    for (const auto& p : prices) {
        c.Kabuka = p.Text;
        ASSERT_EQ("", Refusal(c)) << p.Text;
        EXPECT_EQ(p.Low, Plan.PriceLow) << p.Text;
        EXPECT_EQ(p.High, Plan.PriceHigh) << p.Text;
    }
    c.chkJikasogaku = true;
    c.Jikasogaku = "250";
    ASSERT_EQ("", Refusal(c));
    // Unlike a price, a single market value is the lower bound; the upper one is then 2147483648,
    // which is 2 to the 31st.
    EXPECT_EQ(250, Plan.JikaLow);
    EXPECT_EQ(2147483648.0, Plan.JikaHigh);
    c.Jikasogaku = "100-500";
    ASSERT_EQ("", Refusal(c));
    EXPECT_EQ(500, Plan.JikaHigh);

    // With the due-date and watch-list boxes unchecked, the plan holds one day and no list.
    EXPECT_EQ(1, Plan.Days);
    EXPECT_EQ(0, Plan.OutList);
    c.chkKijitu = true;
    c.CalcKijitu = "5";
    c.chkOutChumoku = true;
    c.OutChumoku = "c";
    ASSERT_EQ("", Refusal(c));
    EXPECT_EQ(5, Plan.Days);
    // The list letter becomes its place in the alphabet, so "c" gives 3. Further down "K" gives 0,
    // and is not refused.
    EXPECT_EQ(3, Plan.OutList);
    EXPECT_FALSE(Plan.Ranking);
    c.OutChumoku = "K";
    ASSERT_EQ("", Refusal(c));
    EXPECT_EQ(0, Plan.OutList);
}

TEST_F(EasySearchChecks, ConfirmationOnlyFromTheMenu) {
    TKensaku2Conditions c;
    c.ChkKabuka = true;
    c.Kabuka = "300";
    // Refusal cannot be used here, because it treats any message as a failed check, while a
    // confirmation answered with Ok is a message followed by a pass.
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    // The two answers go to the two mode 0 calls in turn. Modes 1 and 2 pass without asking, so
    // two messages remain at the end.
    recorder.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Ok};
    TEasySearchPlan plan;
    EXPECT_FALSE(CheckEasySearchConditions(c, 0, plan));
    EXPECT_TRUE(CheckEasySearchConditions(c, 0, plan));
    EXPECT_TRUE(CheckEasySearchConditions(c, 1, plan));
    EXPECT_TRUE(CheckEasySearchConditions(c, 2, plan));
    EXPECT_EQ(2u, recorder.Texts().size());
}

}  // namespace
