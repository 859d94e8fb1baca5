/*
 * Drives the path between the trade settings form and the stored settings. The Fill functions load
 * form values from the global records, StoreTradeValues parses the edited texts back, and a second
 * fill shows what the form would display next time. Three-point charge slots also travel through a
 * text file. Items on the form are zero-based with -1 for no choice, while the records and files
 * hold the item plus one with 0 for none. The settings are globals, so tests put a known state in
 * place before they check.
 */
#include "signals/trade_settings.h"

#include "core/sisu_periods.h"
#include "data/small_file_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a single selected issue, because storing the form also writes the issue record's
// Kizami, and restores the period table, which the tests overwrite.
class TradeSettingsTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        savedTable_ = SisuPeriodTable;
        Settings.DataKind = 3;
        MeigaraCount = 1;
        MeigaraList->Rec[1].Code = 1301;
        MainState.MeigaraIndex = 1;
    }
    void TearDown() override {
        SisuPeriodTable = savedTable_;
        MainState.MeigaraIndex = 0;
        SmallFileTest::TearDown();
    }
    TSisuPeriodTable savedTable_{};
    TRecordingMessageHandler Messages;
    // Declared after Messages, so it is destroyed first and the recorder outlives the scope that
    // points to it.
    TScopedMessageHandler MessagesScope{&Messages};
};

}  // namespace

// Works on the global Settings without the fixture, so it saves and restores them itself. EXPECT
// rather than ASSERT lets a failed check still reach the restoring line.
TEST(TradePages, StartPageAndShownPages) {
    const TSettingsRec saved = Settings;
    Settings = TSettingsRec{};
    EXPECT_EQ(tpScreenExamples, TradeStartPage(false));
    int shown = 0;
    for (int p = 0; p < TradePageCount; ++p) shown += TradePageShown(p, false);
    EXPECT_EQ(12, shown);
    // The count carries on from the first loop, hence the sum of 12 and 18 below.
    for (int p = 0; p < TradePageCount; ++p) shown += TradePageShown(p, true);
    EXPECT_EQ(12 + 18, shown);
    Settings.KingKeltnerFlag = true;
    Settings.RiskSisuFlag = true;
    // Both flags are set, and the argument decides which one picks the page. Once Chugensen is set
    // too, it goes before Risk.
    EXPECT_EQ(tpRisk, TradeStartPage(false));
    EXPECT_EQ(tpKingKeltner, TradeStartPage(true));
    Settings.HLBandFlag = true;
    Settings.ChugensenFlag = true;
    EXPECT_EQ(tpChugensen, TradeStartPage(false));
    Settings = saved;
}

// The text is split at the first equals sign only, and a text without one comes back whole. For
// file names, up to two endings are dropped in either letter case before .CHG is added, so three
// endings leave one behind.
TEST(TradeTexts, ValueAfterEqualsAndChgNames) {
    EXPECT_EQ("8,3", ValueAfterEquals("SisuBuy1P=8,3"));
    EXPECT_EQ("a=b", ValueAfterEquals("k=a=b"));
    EXPECT_EQ("plain", ValueAfterEquals("plain"));
    EXPECT_EQ("abc.CHG", ChgFileName("abc.chg.CHG"));
    EXPECT_EQ("abc.CHG", ChgFileName("abc"));
    EXPECT_EQ("abc.CHG", ChgFileName("abc.Chg"));
    EXPECT_EQ("abc.chg.CHG", ChgFileName("abc.chg.chg.chg"));
}

TEST_F(TradeSettingsTest, OpenAndCloseRoundTripWithTheReadBackRules) {
    SisuPeriodTable.HlBandPeriods[0] = 20;
    SisuPeriodTable.HlBandPeriods[1] = 7;
    Settings.ChartVolaSignPara2 = 3;
    TTradeFormValues v;
    FillTradeValues(v);
    // The empty Chugen-sen step is written into the issue record on opening.
    EXPECT_EQ("1/650", MeigaraList->Rec[1].Kizami.Str());
    EXPECT_EQ("1/650", v.Kizami);
    EXPECT_EQ("20", v.HLBandW);
    EXPECT_EQ(-1, v.Sisu);

    const struct {
        const char* Hl;
        int32_t Period, Next;
    } hl[] = {{"30,2", 30, 2}, {"30,2,5", 20, 7}, {"25", 25, 7}};
    // The periods are reset for each row to show what the store changed. Two parts replace both
    // periods, one part replaces only the first, and three parts leave 20 and 7 as they were.
    for (const auto& c : hl) {
        SisuPeriodTable.HlBandPeriods[0] = 20;
        SisuPeriodTable.HlBandPeriods[1] = 7;
        v.HLBandW = c.Hl;
        StoreTradeValues(v);
        EXPECT_EQ(c.Period, SisuPeriodTable.HlBandPeriods[0]) << c.Hl;
        EXPECT_EQ(c.Next, SisuPeriodTable.HlBandPeriods[1]) << c.Hl;
    }
    v.VolaPara2 = "2.8";
    v.SumSisuAlarmHigh = "79.6";
    // The blanks are trimmed and the nine characters left are cut to eight, which gives 1/100000.
    v.Kizami = "  1/1000000 ";
    v.isEnvelopePara = "13,2.5,5";
    v.Unify = {true, false, true, false, false, false, false, true};
    v.Ido = "25";
    // Item 5 is stored as 6 in OshimeModori[2]. The two periods go to [3] and [4], and the absent
    // third one becomes 0 in [5].
    v.Sisu = 5;
    v.SisuP = "14,3";
    v.Alarm = "30,70";
    StoreTradeValues(v);
    EXPECT_EQ(3.0f, Settings.ChartVolaSignPara2);
    EXPECT_EQ(80.0f, Settings.SisuMarkPara1[24]);
    EXPECT_EQ("1/100000", MeigaraList->Rec[1].Kizami.Str());
    EXPECT_EQ(13, SisuPeriodTable.InpulseEnvelopeW);
    EXPECT_EQ(2.5f, SisuPeriodTable.InpulseEnvelopeRate[0]);
    EXPECT_EQ("10100001", Settings.UnifySign.Str());
    EXPECT_EQ(25, Settings.OshimeModori[1]);
    EXPECT_EQ(6, Settings.OshimeModori[2]);
    EXPECT_EQ(14, Settings.OshimeModori[3]);
    EXPECT_EQ(3, Settings.OshimeModori[4]);
    EXPECT_EQ(0, Settings.OshimeModori[5]);
    EXPECT_EQ(30, Settings.OshimeModori[6]);
    EXPECT_EQ(70, Settings.OshimeModori[7]);
    EXPECT_TRUE(Exists("Priod.ini"));

    TTradeFormValues again;
    FillTradeValues(again);
    EXPECT_EQ("3", again.VolaPara2);
    EXPECT_EQ("13,2.5,5", again.isEnvelopePara);
    // The 0 stored for the absent third period is not shown, so the text comes back as it was
    // typed.
    EXPECT_EQ("14,3", again.SisuP);
    EXPECT_EQ("30,70", again.Alarm);
    EXPECT_EQ(5, again.Sisu);
}

// Data kind 6 keeps its charge sets in the Shohin records and kind 3 in the plain ones. The same
// form values must reach the records of the current kind.
TEST_F(TradeSettingsTest, ChargeSetsFollowTheDataKind) {
    for (uint8_t kind : {uint8_t{3}, uint8_t{6}}) {
        SCOPED_TRACE(kind);
        Settings.DataKind = kind;
        TTradeFormValues v;
        DefaultChargeSlots(v, 0, 1);
        DefaultChargeSlots(v, 1, 2);
        EXPECT_EQ(1, v.Buy[0].Item);
        EXPECT_EQ(kind == 6 ? "-10" : "-15", v.Buy[0].Level);
        EXPECT_EQ("8,3", v.Sell[0].Period);
        EXPECT_EQ("60", v.Sell[0].Level);
        // A cleared slot is stored with A = 0 and must be shown again as item -1.
        ClearChargeSlot(v.Buy[2]);
        StoreTradeValues(v);
        const TThreeChargRec& b1 = kind == 6 ? Settings.ThreeChargShohin1 : Settings.ThreeCharg1;
        const TThreeChargRec& b3 = kind == 6 ? Settings.ThreeChargShohin3 : Settings.ThreeCharg3;
        const TThreeChargRec& s1 = kind == 6 ? Settings.ThreeChargShohinSell1 : Settings.ThreeChargSell1;
        EXPECT_EQ(2, b1.A);
        EXPECT_EQ(26, b1.B);
        EXPECT_EQ(kind == 6 ? -10 : -15, b1.E);
        EXPECT_EQ(0, b3.A);
        EXPECT_EQ(7, s1.A);
        EXPECT_EQ(8, s1.B);
        EXPECT_EQ(3, s1.C);
        TTradeFormValues shown;
        FillChargeSlots(shown);
        EXPECT_EQ("8,3", shown.Sell[0].Period);
        EXPECT_EQ(-1, shown.Buy[2].Item);
    }
    // The second pass stored -10 for kind 6; the records of kind 3 must still hold the -15 of the
    // first.
    EXPECT_EQ(2, Settings.ThreeCharg1.A);
    EXPECT_EQ(-15, Settings.ThreeCharg1.E);
}

TEST_F(TradeSettingsTest, ChgFilesRoundTrip) {
    TTradeFormValues v;
    DefaultChargeSlots(v, 0, 2);
    DefaultChargeSlots(v, 1, 1);
    ClearChargeSlot(v.Buy[1]);
    ASSERT_TRUE(WriteChgFile(Dir() / "set.CHG", v));
    const std::string text = Read("set.CHG");
    // Matching at position 0 fixes the order too: the three items come before the periods. The
    // cleared second slot is written as 0 with an empty period.
    EXPECT_EQ(0u, text.find("SisuBuy1=7\r\nSisuBuy2=0\r\nSisuBuy3=8\r\nSisuBuy1P=8,3\r\nSisuBuy2P=\r\n"));
    EXPECT_NE(std::string::npos, text.find("SisuSell3L=25\r\n"));
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    // Two sides with three slots each, and an item, period and level per slot, make 18 lines.
    EXPECT_EQ(18u, lines);

    TTradeFormValues back;
    // Preset so that the -1 expected below can only come from the file's 0.
    back.Buy[1].Item = 4;
    ASSERT_TRUE(ReadChgFile(Dir() / "set.CHG", back));
    EXPECT_EQ(-1, back.Buy[1].Item);
    EXPECT_EQ(6, back.Buy[0].Item);
    EXPECT_EQ("8,3", back.Buy[0].Period);
    EXPECT_EQ("25", back.Sell[2].Level);

    // A short file reads its missing lines as empty: the empty index lines clear.
    Write("short.CHG", "SisuBuy1=3\r\nSisuBuy2=6\r\n");
    // The values of the first file are still in back, so the -1 items and the empty level prove
    // that missing lines overwrite.
    ASSERT_TRUE(ReadChgFile(Dir() / "short.CHG", back));
    EXPECT_EQ(2, back.Buy[0].Item);
    EXPECT_EQ(-1, back.Buy[2].Item);
    EXPECT_EQ(-1, back.Sell[0].Item);
    EXPECT_EQ("", back.Sell[2].Level);

    // An index above 15 stops the reading with the message; the lines before it stay.
    Write("bad.CHG", "SisuBuy1=4\r\nSisuBuy2=16\r\nSisuBuy3=5\r\n");
    EXPECT_FALSE(ReadChgFile(Dir() / "bad.CHG", back));
    EXPECT_EQ(3, back.Buy[0].Item);
    // This -1 is left from the short file. Had the reading gone on, SisuBuy3=5 would have made it
    // 4.
    EXPECT_EQ(-1, back.Buy[2].Item);
    EXPECT_EQ(std::vector<std::string>{"３点チャージデータのロードでエラーがありました。"}, Messages.Texts());
}

TEST_F(TradeSettingsTest, DefaultsStoredAtOnce) {
    TTradeFormValues v;
    v.Alarm = "1,2";
    // Writes Settings and the form together, with item 13 stored as 14, but leaves the alarm text
    // alone.
    DefaultPullback(v);
    EXPECT_EQ(14, Settings.OshimeModori[2]);
    EXPECT_EQ(13, v.Sisu);
    EXPECT_EQ("12,24,9", v.SisuP);
    EXPECT_EQ("1,2", v.Alarm);
    DefaultUnify(v, 2);
    EXPECT_EQ("10110010", Settings.UnifySign.Str());
    EXPECT_EQ((std::array<bool, 8>{true, false, true, true, false, false, true, false}), v.Unify);
    // The item 2 is stored as 3 in UserSgn[2], and the last of the three periods lands in
    // UserSgn[5].
    StoreUserSgn("25", 2, "9,3,1");
    EXPECT_EQ(25, Settings.UserSgn[1]);
    EXPECT_EQ(3, Settings.UserSgn[2]);
    EXPECT_EQ(1, Settings.UserSgn[5]);
}
