/*
 * Decides whether a set of screening conditions can be run and turns its texts into the bounds and
 * flags of the run. CheckEasySearchConditions goes through the conditions in source order; the
 * first one with an unusable parameter ends the check through Refuse, so the user sees one message
 * at a time. ParseJikasogaku and ParsePrice write their bounds into the plan on the way, and the
 * remaining plan fields are filled only after the summary has been accepted. A plan therefore
 * counts only when the result is true.
 */
#include "screening/easy_search_checks.h"

#include "core/field_split.h"
#include "core/sisu_periods.h"
#include "core/text_parse.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "screening/easy_search_panel.h"
#include "screening/easy_search_summary.h"
#include "screening/kensaku_scan.h"
#include "state/settings_record.h"

#include <algorithm>
#include <vector>

namespace {

bool AnyChart(const TKensaku2Conditions& c) {
    return c.chkItimoku || c.chkHLBand || c.chkBollin || c.chk3tencharge || c.ChkOshime || c.ChkModori ||
           c.ChkRatiocator || c.chkNeriAshiUp;
}

// Gives false so that a failing check can show its message and leave the caller in one return
// statement.
bool Refuse(const std::string& text, bool beep = true) {
    if (beep) WarningBeep();
    ShowMessage(text);
    return false;
}

// Compares the number and not the text, so "0" and "0.0" are refused alike.
bool Zero(const std::string& text) { return TextToFloat(text) == 0; }

// "100" is 100 and more, "100-500" 100 to 500; false for an upper bound of 0 or less.
bool ParseJikasogaku(const std::string& text, TEasySearchPlan& plan) {
    std::vector<std::string_view> fields;
    SplitFieldViews('-', text, fields);
    plan.JikaLow = plan.JikaHigh = 0;
    if (fields.size() == 1) {
        plan.JikaLow = TextToFloat(fields[0]);
        // "100" gives one field and so 100 to 2147483648, a bound that stands for no upper limit.
        // Three or more fields, as in "1-2-3", leave both bounds at 0 and the text is refused.
        plan.JikaHigh = 2147483648.0;
    } else if (fields.size() == 2) {
        plan.JikaLow = TextToFloat(fields[0]);
        plan.JikaHigh = TextToFloat(fields[1]);
    }
    return plan.JikaHigh > 0;
}

// "300" is 0 to 300, "200-800" 200 to 800 (more fields are ignored); false when both
// bounds of a range read as 0.
bool ParsePrice(const std::string& text, TEasySearchPlan& plan) {
    plan.PriceLow.clear();
    plan.PriceHigh.clear();
    // An empty text leaves both bounds empty and passes, because a price range is optional.
    if (text.empty()) return true;
    if (text.find('-') == std::string::npos) {
        plan.PriceLow = "0";
        plan.PriceHigh = text;
        return true;
    }
    std::vector<std::string_view> fields;
    SplitFieldViews('-', text, fields);
    if (!fields.empty()) plan.PriceLow = std::string(fields[0]);
    if (fields.size() > 1) plan.PriceHigh = std::string(fields[1]);
    // "0-1000" passes on its upper bound alone; "0-0" is refused.
    return TextToInt(plan.PriceLow) != 0 || TextToInt(plan.PriceHigh) != 0;
}

// "13,2" passes as period 13 and factor 2; "1,2" fails on the period and "13" for want of a second
// field.
bool BollingerValid(const std::string& text) {
    std::vector<std::string_view> fields;
    SplitFieldViews(',', text, fields);
    // A period below 2 leaves the variance without a divisor.
    return fields.size() == 2 && TextToInt(fields[0]) >= 2 && TextToFloat(fields[1]) != 0;
}

const char* const FullDigits[] = {"１", "２", "３", "４", "５"};

}  // namespace

bool AnyEasySearchDayCondition(const TKensaku2Conditions& c) {
    return AnyBoxChecked(c.ChkKabuIdo) || c.chkDeki1 || c.chkDeki2 || c.chkJikasogaku ||
           AnyBoxChecked(c.chkKigyo) || c.chkSinyo1 || c.chkSinyo2 || AnyChart(c) ||
           AnyBoxChecked(c.chkSisu) || AnyBoxChecked(c.chkRank) || AnyBoxChecked(c.ipCheck);
}

// Price and sector choices count here only, so either is enough to start a run but does not make a
// per-day condition.
bool AnyEasySearchCondition(const TKensaku2Conditions& c) {
    return AnyEasySearchDayCondition(c) || c.ChkKabuka || AnyBoxChecked(c.ChkGyoshu);
}

bool CheckEasySearchConditions(const TKensaku2Conditions& c, int32_t openMode, TEasySearchPlan& plan) {
    if (!AnyEasySearchCondition(c)) return Refuse("検索項目が選択されていません。");
    if (c.chkJikasogaku) {
        if (c.Jikasogaku.empty()) return Refuse("時価総額の指定がありません。", false);
        if (!ParseJikasogaku(c.Jikasogaku, plan)) return Refuse("時価総額の設定が不正です。", false);
    }
    if (!ParsePrice(c.Kabuka, plan)) return Refuse("株価の指定範囲が不正です。(ex 100-500, 0-1000など)");
    if (c.chkOutChumoku && c.OutChumoku.empty()) return Refuse("注目銘柄の指定がありません。");
    if (c.chkKijitu) {
        if (TextToInt(c.CalcKijitu) == 0) return Refuse("計算期日のパラメータがありません。");
        // "200" passes; "201" is over the limit and "0200" has too many characters.
        if (c.CalcKijitu.size() > 3 || TextToInt(c.CalcKijitu) > 200)
            return Refuse("計算期日の指定が不正です(Max 200)。");
    }
    if (c.ChkKabuIdo[7]) {
        if (Zero(c.kabuIdo7Rate) || TextToInt(c.KabuIdo7) == 0) return Refuse("移動平均７のパラメータがありません。");
        if (TextToFloat(c.kabuIdo7Rate) >= 100) return Refuse("株価下落に１００％以上はありません。");
    }
    if (c.ChkKabuIdo[8] && (TextToInt(c.KabuIdo8) == 0 || Zero(c.KabuIdo8Rate)))
        return Refuse("移動平均８のパラメータがありません。");
    if (c.ChkKabuIdo[9]) {
        if (c.KabuIdo9Rate.empty()) return Refuse("移動平均９のパラメータがありません。");
        if (TextToFloat(c.KabuIdo9Rate) <= 0) return Refuse("移動平均９のパラメータは０以下は不可です。");
    }
    if (c.chkDeki1 && (TextToInt(c.Deki1Ido) == 0 || Zero(c.Deki1Rate)))
        return Refuse("出来高１のパラメータがありません。");
    if (c.chkDeki2 && Zero(c.Deki2Rate)) return Refuse("出来高２のパラメータがありません。");
    if (c.chkKigyo[1] && Zero(c.kigyo1Rate)) return Refuse("企業業績１のパラメータがありません。");
    if (c.chkKigyo[4] && Zero(c.kigyo4Rate)) return Refuse("企業業績４のパラメータがありません。");
    if (c.chkKigyo[5] && Zero(c.kigyo5Rate)) return Refuse("企業業績５のパラメータがありません。");
    if (c.chkKigyo[6]) {
        if (Zero(c.kigyo6Rate)) return Refuse("企業業績６のパラメータがありません。");
        if (c.tandokurenketu == 1) return Refuse("一株配当の項目は単独決算のみです。", false);
    }
    if (c.chkKigyo[7] && c.kigyo7Rate.empty()) return Refuse("企業業績７のパラメータがありません。");
    if (c.chkSinyo1 && Zero(c.sinyo1Rate)) return Refuse("信用データ１のパラメータがありません。");
    if (c.chkSinyo2 && Zero(c.Sinyo2Rate)) return Refuse("信用データ２のパラメータがありません。");
    if (c.chkBollin && !BollingerValid(c.BollinRate)) return Refuse("ボリンジャーのパラメータが不正です(ex 13,2)。");
    if (c.ChkRatiocator && (TextToInt(c.RatiocatorDate) <= 0 || TextToInt(c.RatiocatorRate) <= 0))
        return Refuse("レシオ・ケーターのパラメータが不正です。");
    if (c.chk3tencharge) {
        // A side that is neither buy nor sell takes 1, which lets it past the zero test.
        const int32_t period = c.BuySell == EasySearchBuy    ? Settings.ThreeCharg1.B
                               : c.BuySell == EasySearchSell ? Settings.ThreeChargSell1.B
                                                             : 1;
        if (period == 0) return Refuse("３点チャージのパラメータが不正です。");
    }
    for (int32_t k = 1; k <= SisuLineCount; ++k)
        if (c.chkSisu[k] && c.SisuRate[k].empty())
            return Refuse(std::string("指数データ") + FullDigits[k - 1] + "のパラメータがありません。");
    if (c.chkRank[1] && c.Rank1.empty()) return Refuse("ランキング１のパラメータがありません。");
    if (c.chkRank[3] && c.Rank3.empty()) return Refuse("ランキング３のパラメータがありません。");
    if (c.chkRank[4]) {
        if (c.Rank4.empty()) return Refuse("ランキング４のパラメータがありません。");
        if (SisuPeriodTable.KabukaIdoPeriod3 == 0) return Refuse("ランキング４の計算には、長期線周期が必要です。");
    }
    // Asked last, so the summary shows only conditions that passed the checks above.
    if (openMode != 1 && openMode != 2 && !ShowJokenSummary(c)) return false;

    plan.Ranking = AnyBoxChecked(c.chkRank);
    plan.OutList = c.chkOutChumoku ? KensakuListOfText(c.OutChumoku) : 0;
    // The window is one day or more: a negative text such as "-5" passes the zero test above and
    // becomes 1 here.
    plan.Days = c.chkKijitu ? std::max(TextToInt(c.CalcKijitu), 1) : 1;
    return true;
}
