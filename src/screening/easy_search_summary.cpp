/*
 * Puts the chosen conditions of an easy screening into one Japanese question and asks it with OK
 * and Cancel. JokenSummaryText sets a heading and fixed sentences around Body, which hands one
 * TLines object through the section functions; these append a line per checked box. The order of
 * the calls in Body is therefore the order on the screen. Rates and periods go into the text as
 * typed, without being parsed, and the conditions are not changed.
 */
#include "screening/easy_search_summary.h"

#include "platform/message_handler.h"
#include "screening/easy_search_panel.h"

namespace {

const char* const Crlf = "\r\n";

// The body, line by line: every line but the first written starts with a line break.
class TLines {
public:
    // The break goes before the text and not after it, so the body ends without one and
    // JokenSummaryText can add its own breaks behind it.
    void Line(const std::string& text) {
        if (!first_) body_ += Crlf;
        body_ += text;
        first_ = false;
    }
    // An empty line before a section.
    void Gap() { body_ += Crlf; }
    // The first line of the body: the only one written without a break before it.
    void Opening(bool present, const std::string& text) {
        if (present) body_ += text;
        // Cleared even when nothing was written: with no market chosen the body is still empty
        // here, and the next Line starts it with a break.
        first_ = false;
    }
    const std::string& Body() const { return body_; }

private:
    std::string body_;
    bool first_ = true;
};

// Joins the texts of the checked boxes from..to, both ends included: boxes 1 and 3 of 1..4 give
// "text1,text3". The comma depends on what is already joined, so a checked box with an empty text
// at the front leaves no leading comma.
template <class Checks, class Texts>
std::string JoinChecked(const Checks& checks, const Texts& texts, int32_t from, int32_t to) {
    std::string joined;
    for (int32_t k = from; k <= to; ++k) {
        if (!checks[k]) continue;
        if (!joined.empty()) joined += ",";
        joined += texts[k];
    }
    return joined;
}

// Box texts of the averages that do not depend on the side: boxes 1..3 and 10..28.
const char* const SideFreeIdo[KabuIdoBoxCount + 1] = {
    nullptr,
    "株価移動 ： 短期線が上昇中",
    "株価移動 ： 中期線が上昇中",
    "株価移動 ： 長期線が上昇中",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "株価移動 ： 短期線の陽転。",
    "株価移動 ： 中期線の陽転。",
    "株価移動 ： 長期線の陽転。",
    "株価移動 ： 短期線の陰転。",
    "株価移動 ： 中期線の陰転。",
    "株価移動 ： 長期線の陰転。",
    "株価移動 ： 短期線が下落中",
    "株価移動 ： 中期線が下落中",
    "株価移動 ： 長期線が下落中",
    "株価移動 ： 短期線が中期線を下からクロス",
    "株価移動 ： 中期線が長期線を下からクロス",
    "株価移動 ： 短期線が中期線を上からクロス",
    "株価移動 ： 中期線が長期線を上からクロス",
    "株価移動 ： 株価(終値)が短期線より上",
    "株価移動 ： 株価(終値)が中期線より上",
    "株価移動 ： 株価(終値)が長期線より上",
    "株価移動 ： 株価(終値)が短期線より下",
    "株価移動 ： 株価(終値)が中期線より下",
    "株価移動 ： 株価(終値)が長期線より下",
};

// Boxes 4..6 of the averages by side.
const char* const SideIdo[2][3] = {
    {"株価移動 ： 中、長期線が下落中、短期が上昇中", "株価移動 ： 株価が短期、中期、長期線を越えた",
     "株価移動 ： 長期線が下落中、短期線が中期線を越えた"},
    {"株価移動 ： 中、長期線が上昇中、短期が下落中", "株価移動 ： 株価が短期、中期、長期線を下回った",
     "株価移動 ： 長期線が下落中、短期線が中期線を下回った"},
};

// Guards SideIdo, whose first index is the side itself, and the sided lines: with another BuySell
// they are left out.
bool KnownSide(int32_t side) { return side == EasySearchBuy || side == EasySearchSell; }

// The text of the side: buy or sell.
const char* BySide(int32_t side, const char* buy, const char* sell) {
    // Whatever is not buy gets the sell text, so the callers test KnownSide first.
    return side == EasySearchBuy ? buy : sell;
}

// Boxes with an entry in SideFreeIdo print it on either side. The null entries 4..9 fall through
// to the sided texts and need a known side.
void IdoLines(const TKensaku2Conditions& c, TLines& out) {
    const int32_t side = c.BuySell;
    for (int32_t box = 1; box <= KabuIdoBoxCount; ++box) {
        if (!c.ChkKabuIdo[box]) continue;
        if (SideFreeIdo[box] != nullptr) {
            out.Line(SideFreeIdo[box]);
            continue;
        }
        if (!KnownSide(side)) continue;
        // Boxes 4..6 map to columns 0..2. Of the rest, 7 and 8 have their own branch and 9 is what
        // remains for the last one. Box 7 with "20" and "10" reads 株価が20日間の高値から10％下落.
        if (box <= 6) out.Line(SideIdo[side][box - 4]);
        else if (box == 7)
            out.Line("株価移動 ： 株価が" + c.KabuIdo7 + "日間の高値から" + c.kabuIdo7Rate + "％下落");
        else if (box == 8)
            out.Line("株価移動 ： 株価が" + c.KabuIdo8 + "日間の安値から" + c.KabuIdo8Rate + "％上昇");
        else
            out.Line("株価移動 ： 株価の長期線からのカイリが" + c.KabuIdo9Rate + BySide(side, "％以下。", "％以上。"));
    }
}

void KigyoLines(const TKensaku2Conditions& c, TLines& out) {
    // With neither choice made (-1) the lines carry no prefix.
    const char* basis = c.tandokurenketu == 0 ? "(単独) " : c.tandokurenketu == 1 ? "(連結) " : "";
    // All nine texts are built whether checked or not. Box 4 with rate "15" on consolidated
    // figures prints (連結) ４．予想ＰＥＲがゼロを超え15以下.
    const std::string lines[9] = {
        "１．当期経常益（予想）が" + c.kigyo1Rate + "％以上増益",
        "２．前期赤字、当期経常益(予想)は黒字(黒転)",
        "３．前期、当期経常益(予想)２期連続増益",
        "４．予想ＰＥＲがゼロを超え" + c.kigyo4Rate + "以下",
        "５．一株利益が" + c.kigyo5Rate + "円以上",
        "６．予想一株当たりの配当が" + c.kigyo6Rate + "円以上",
        "７．予想ＲＯＥが" + c.kigyo7Rate + "％以上",
        "８．今期経常利益(予想)が赤字",
        "９．経常益が２期連続赤字(前期、当期予想)。",
    };
    // Boxes count from 1 and the local array from 0, hence box - 1.
    for (int32_t box = 1; box <= 9; ++box)
        if (c.chkKigyo[box]) out.Line(basis + lines[box - 1]);
}

// The oscillator, dip and rebound lines do not depend on the side; the others are left out when it
// is neither buy nor sell.
void ChartLines(const TKensaku2Conditions& c, TLines& out) {
    const int32_t side = c.BuySell;
    const bool sided = KnownSide(side);
    if (c.chkItimoku && sided)
        out.Line(BySide(side, "チャート ： 一目均衡表抵抗帯上抜け", "チャート ： 一目均衡の抵抗帯上抜け"));
    if (c.chkHLBand && sided)
        out.Line(BySide(side, "チャート ： ＨＬバンド(チャンネルブレイクアウト)の陽転。",
                        "チャート ： ＨＬバンド(チャンネルブレイクアウト)の陰転。"));
    if (c.chkBollin && sided)
        out.Line("チャート ： 株価がボリンジャーバンド" + c.BollinRate + BySide(side, "以下。", "以上。"));
    if (c.ChkRatiocator) {
        // Without a choice the line ends after the rate.
        const char* upDown = c.RatiocatorUpDnNo == 0 ? "以上。" : c.RatiocatorUpDnNo == 1 ? "以下。" : "";
        out.Line("チャート ： オシレーター・レシオ" + c.RatiocatorDate + "日比" + c.RatiocatorRate + upDown);
    }
    if (c.chk3tencharge && sided)
        out.Line(BySide(side, "チャート ： ３点チャージ(買い)", "チャート ： ３点チャージ(売り)"));
    if (c.ChkOshime) out.Line("チャート ： 押し目買い");
    if (c.ChkModori) out.Line("チャート ： 戻り売り");
}

void RankingLines(const TKensaku2Conditions& c, TLines& out) {
    const std::string lines[RankBoxCount] = {
        "ランキング ： １．株価の" + c.Rank1 + "前からの変化率。",
        "ランキング ： ２．株価の長期移動平均線からのカイリ率。",
        "ランキング ： ３．出来高の" + c.Rank3 + "日前からの変化率。",
        "ランキング ： ４．出来高の" + c.Rank4 + "日移動平均線からのカイリ率",
        "ランキング ： ５．信用残の売/買倍率順位。",
        "ランキング ： ６．前期、今期経常益変化率。",
        "ランキング ： ７．予想ＰＥＲ順位。",
        "ランキング ： ８．ＰＢＲ順位。",
        "ランキング ： ９．ＲＯＥ順位。",
        "ランキング ：１０．従業員数(単独)。",
        "ランキング ：１１．従業員数(連結)。",
        "ランキング ：１２．平均年齢。",
        "ランキング ：１３．平均年収。",
    };
    for (int32_t box = 1; box <= RankBoxCount; ++box)
        if (c.chkRank[box]) out.Line(lines[box - 1]);
}

std::string Body(const TKensaku2Conditions& c) {
    const int32_t side = c.BuySell;
    // A ranking run also changes the heading in JokenSummaryText; here it suppresses the 注目出力
    // line.
    const bool ranking = AnyBoxChecked(c.chkRank);
    TLines out;
    out.Opening(c.ChkSijo, "検索市場 ： " + c.SijoBoxText);
    if (AnyBoxChecked(c.ChkGyoshu)) out.Line("検索業種 ： " + JoinChecked(c.ChkGyoshu, c.GyoshuBoxText, 1, 4));
    if (AnyBoxChecked(c.ChkExGyoshu))
        out.Line("除外業種 ： " + JoinChecked(c.ChkExGyoshu, c.ExGyoshuBoxText, 1, 6));
    if (c.chk225) out.Line("日経２２５");
    if (c.chkJikasogaku) out.Line("時価総額 ： " + c.Jikasogaku + "(億円)");
    if (c.ChkKabuka) out.Line("検索株価 ： " + c.Kabuka);
    if (c.chkOutChumoku && !ranking) out.Line("注目出力 ： " + c.OutChumoku);
    if (c.chkKijitu) out.Line("計算期日 ： " + c.CalcKijitu + "日間");

    if (AnyBoxChecked(c.ChkKabuIdo)) {
        // Gap adds one break and the next Line another, which makes exactly one empty line between
        // the sections.
        out.Gap();
        IdoLines(c, out);
    }
    if (c.chkDeki1 || c.chkDeki2) {
        out.Gap();
        if (c.chkDeki1 && KnownSide(side))
            out.Line("出 来 高  ： 過去" + c.Deki1Ido + "日平均から" + c.Deki1Rate + BySide(side, "％増加", "％減少"));
        if (c.chkDeki2 && KnownSide(side))
            out.Line("出 来 高  ： 出来高が" + c.Deki2Rate + BySide(side, "万株以上", "万株以下"));
    }
    // Margin, company, index and ranking lines follow without a gap of their own.
    if (c.chkSinyo1) out.Line("信用倍率 ： 売／買比率が" + c.sinyo1Rate + "以上");
    if (c.chkSinyo2) out.Line("信用倍率 ： 売／買比率が" + c.Sinyo2Rate + "以下");
    KigyoLines(c, out);
    if (c.chkItimoku || c.chkHLBand || c.chkBollin || c.chk3tencharge || c.ChkRatiocator || c.ChkOshime ||
        c.ChkModori) {
        out.Gap();
        ChartLines(c, out);
    }
    // Every level edit of the indicator lines is always shown in this window.
    for (int32_t k = 1; k <= SisuLineCount; ++k)
        if (c.chkSisu[k]) out.Line("指数 ： " + c.SisuBoxText[k] + "が" + c.SisuRate[k] + UpDownWord(c.SisuUpDn[k]));
    RankingLines(c, out);
    // Returned by value, since TLines gives a reference into an object that ends with this
    // function.
    return out.Body();
}

}  // namespace

std::string UpDownWord(int32_t choice) {
    switch (choice) {
    case 0: return "以上で";
    case 1: return "以下で";
    default: return "";
    }
}

std::string JokenSummaryText(const TKensaku2Conditions& c) {
    // A checked ranking box outranks the side, so the heading is the ranking one even with BuySell
    // at buy. With no ranking and an unknown side it is empty and the question starts at 下記条件で.
    const char* heading = AnyBoxChecked(c.chkRank) ? "＜ランキング＞銘柄を"
                          : c.BuySell == EasySearchBuy           ? "＜買＞銘柄を"
                          : c.BuySell == EasySearchSell          ? "＜売＞銘柄を"
                                                                 : "";
    return std::string(heading) + "下記条件で検索します。" + Crlf + Crlf + Body(c) + Crlf + Crlf +
           "上記条件でいいですか？";
}

bool ShowJokenSummary(const TKensaku2Conditions& c) { return AskOkCancel(JokenSummaryText(c)); }
