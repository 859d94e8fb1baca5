/*
 * Checks the confirmation text shown before a search, and the OK/Cancel question that carries it.
 * Each case fills a fresh set of conditions, lets JokenSummaryText turn it into text, and compares
 * the whole string, so line breaks, section order and omissions count as much as the wording.
 * ShowJokenSummary is then run against a recording handler, which supplies the answers and keeps
 * the requests for comparison with the same text.
 */
#include "screening/easy_search_summary.h"

#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Holds the frame shared by all cases, so that the table lists only what varies. An empty heading
// leaves the opening sentence without a side.
std::string Question(const std::string& heading, const std::string& body) {
    return heading + "下記条件で検索します。\r\n\r\n" + body + "\r\n\r\n上記条件でいいですか？";
}

// The side is buy unless a case changes it, which is why the first case expects the buy heading
// without setting one. Line breaks at the start of a body come from sections that have nothing to
// say but still leave their separators, so they belong to the expected result.
TEST(EasySearchSummary, WholeTexts) {
    const struct {
        const char* Note;
        std::function<void(TKensaku2Conditions&)> Set;
        std::string Heading, Body;
    } cases[] = {
        {"market and price",
         [](TKensaku2Conditions& c) {
             c.ChkSijo = true;
             c.SijoBoxText = "東証1部";
             c.ChkKabuka = true;
             c.Kabuka = "100-500";
         },
         "＜買＞銘柄を", "検索市場 ： 東証1部\r\n検索株価 ： 100-500"},
        {"average box 9 on the sell side",
         [](TKensaku2Conditions& c) {
             c.BuySell = EasySearchSell;
             c.ChkKabuIdo[9] = true;
             c.KabuIdo9Rate = "15";
         },
         "＜売＞銘柄を", "\r\n\r\n株価移動 ： 株価の長期線からのカイリが15％以上。"},
        {"ranking hides the watch-list output",
         [](TKensaku2Conditions& c) {
             // Both the watch-list output and a ranking are switched on. The ranking wins: the
             // output line disappears and the heading names the ranking in place of the side.
             c.chkOutChumoku = true;
             c.OutChumoku = "A";
             c.chkRank[1] = true;
             c.Rank1 = "5";
         },
         "＜ランキング＞銘柄を", "\r\nランキング ： １．株価の5前からの変化率。"},
        {"no side: side lines left out",
         [](TKensaku2Conditions& c) {
             // Of the five boxes ticked here only two give a line, the rising short-term line and
             // the buying on dips. The other three depend on the side and are dropped without one.
             c.BuySell = -1;
             c.ChkKabuIdo[1] = true;
             c.ChkKabuIdo[5] = true;
             c.chkDeki2 = true;
             c.chk3tencharge = true;
             c.ChkOshime = true;
         },
         "", "\r\n\r\n株価移動 ： 短期線が上昇中\r\n\r\n\r\nチャート ： 押し目買い"},
        {"every section in order",
         [](TKensaku2Conditions& c) {
             // Sector 2 gets a caption below but no tick, so only 1 and 3 may be listed: the tick
             // decides, not the text.
             c.ChkGyoshu[1] = c.ChkGyoshu[3] = true;
             c.GyoshuBoxText[1] = "水産";
             c.GyoshuBoxText[2] = "鉱業";
             c.GyoshuBoxText[3] = "建設";
             c.ChkExGyoshu[6] = true;
             c.ExGyoshuBoxText[6] = "銀行";
             c.chk225 = true;
             c.chkJikasogaku = true;
             c.Jikasogaku = "100";
             c.chkOutChumoku = true;
             c.OutChumoku = "c";
             c.chkKijitu = true;
             c.CalcKijitu = "5";
             c.ChkKabuIdo[7] = c.ChkKabuIdo[14] = true;
             c.KabuIdo7 = "20";
             c.kabuIdo7Rate = "10";
             c.chkDeki1 = c.chkDeki2 = true;
             c.Deki1Ido = "25";
             c.Deki1Rate = "50";
             c.Deki2Rate = "3";
             c.chkSinyo2 = true;
             c.Sinyo2Rate = "0.5";
             // Choice 1 puts the consolidated mark in front of both company result lines.
             c.tandokurenketu = 1;
             c.chkKigyo[1] = c.chkKigyo[8] = true;
             c.kigyo1Rate = "20";
             c.chkBollin = c.ChkRatiocator = c.ChkModori = true;
             c.BollinRate = "13,2";
             c.RatiocatorDate = "10";
             c.RatiocatorRate = "105";
             // Choice 1 is "or less" here, as it is for the indicator condition further down.
             c.RatiocatorUpDnNo = 1;
             c.chkSisu[2] = true;
             c.SisuBoxText[2] = "ＲＳＩ";
             c.SisuRate[2] = "30";
             c.SisuUpDn[2] = 1;
         },
         "＜買＞銘柄を",
         "\r\n検索業種 ： 水産,建設\r\n除外業種 ： 銀行\r\n日経２２５\r\n時価総額 ： 100(億円)"
         "\r\n注目出力 ： c\r\n計算期日 ： 5日間"
         "\r\n\r\n株価移動 ： 株価が20日間の高値から10％下落\r\n株価移動 ： 中期線の陰転。"
         "\r\n\r\n出 来 高  ： 過去25日平均から50％増加\r\n出 来 高  ： 出来高が3万株以上"
         "\r\n信用倍率 ： 売／買比率が0.5以下"
         "\r\n(連結) １．当期経常益（予想）が20％以上増益\r\n(連結) ８．今期経常利益(予想)が赤字"
         "\r\n\r\nチャート ： 株価がボリンジャーバンド13,2以下。"
         "\r\nチャート ： オシレーター・レシオ10日比105以下。\r\nチャート ： 戻り売り"
         "\r\n指数 ： ＲＳＩが30以下で"},
    };
    for (const auto& c : cases) {
        TKensaku2Conditions conditions;
        c.Set(conditions);
        EXPECT_EQ(Question(c.Heading, c.Body), JokenSummaryText(conditions)) << c.Note;
    }
}

// Only 0 and 1 have a word. Other values, including -1 for no choice, give an empty string and no
// default direction.
TEST(EasySearchSummary, UpDownWords) {
    EXPECT_EQ("以上で", UpDownWord(0));
    EXPECT_EQ("以下で", UpDownWord(1));
    EXPECT_EQ("", UpDownWord(2));
    EXPECT_EQ("", UpDownWord(-1));
}

// The same conditions are asked twice, so the differing results can come only from the answer:
// Cancel gives false and OK gives true.
TEST(EasySearchSummary, AsksWithOkAndCancel) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    TKensaku2Conditions c;
    c.ChkKabuka = true;
    c.Kabuka = "300";
    recorder.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Ok};
    EXPECT_FALSE(ShowJokenSummary(c));
    EXPECT_TRUE(ShowJokenSummary(c));
    ASSERT_EQ(2u, recorder.Events.size());
    const TMsgRequest& ask = recorder.Events[0].Request;
    EXPECT_EQ(JokenSummaryText(c), ask.Text);
    EXPECT_EQ(TMsgIcon::Information, ask.Icon);
    EXPECT_EQ(TMsgButtons::OkCancel, ask.Buttons);
}

}  // namespace
