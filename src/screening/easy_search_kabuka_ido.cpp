/*
 * Judges one issue at one test bar by comparing its close with its short, medium and long
 * averages. CheckKabukaIdoJoken settles the side, has the worker prepare its averages and then
 * sends each checked box to SideBox or PlainBox through a TIdoView. The outcomes meet in one
 * TPanelVerdict, so a single failing box ends the panel, while a skipped one neither helps nor
 * harms. The side has to be known first, because the mirrored boxes and the turn boxes take their
 * direction from it.
 */
#include "screening/easy_search_kabuka_ido.h"

#include "core/text_parse.h"
#include "screening/easy_search_panel.h"
#include "screening/easy_search_turns.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// The panel's view of the worker at the test bar t.
struct TIdoView {
    TEasySearchWorker& W;
    int32_t T;

    float Ma(int32_t k, int32_t i) const { return W.Average(k)[i]; }
    float Close(int32_t i) const { return W.Bar(i).Close; }
};

// Boxes 4, 5, 6 and 9, whose tests mirror with the side.
TBoxOutcome SideBox(const TKensaku2Conditions& c, const TIdoView& v, int32_t box, int32_t side) {
    const int32_t t = v.T;
    const bool buy = side == EasySearchBuy;
    // rises(a, b): b above a on the buy side, below it on the sell side
    auto rises = [buy](float before, float now) { return buy ? before < now : before > now; };
    switch (box) {
    case 4:
        if (t - 1 < 1 || v.Ma(1, t - 1) <= 0 || v.Ma(2, t - 1) <= 0 || v.Ma(3, t - 1) <= 0)
            return TBoxOutcome::Fail;
        // For buy, the medium and long lines must both have fallen since the bar before while the
        // short one rose; swapping the arguments of rises is what asks for a fall.
        return PassIf(rises(v.Ma(2, t), v.Ma(2, t - 1)) && rises(v.Ma(3, t), v.Ma(3, t - 1)) &&
                      rises(v.Ma(1, t - 1), v.Ma(1, t)));
    case 5:
        return PassIf(rises(v.Ma(1, t), v.Close(t)) && rises(v.Ma(2, t), v.Close(t)) &&
                      rises(v.Ma(3, t), v.Close(t)));
    case 6:
        return PassIf(rises(v.Ma(3, t), v.Ma(3, t - 1)) && rises(v.Ma(2, t - 1), v.Ma(1, t - 1)));
    default: {  // 9: the deviation from the long line
        const double x = TextToFloat(c.KabuIdo9Rate);
        const double ma3 = v.Ma(3, t);
        // With a rate of 5 and a long line at 1000, buy needs a close under 950 and sell one over
        // 1050.
        return PassIf(buy ? v.Close(t) < ma3 * (100 - x) / 100 : v.Close(t) > ma3 * (100 + x) / 100);
    }
    }
}

// Box 7 (the highest close of the N bars before t) and box 8 (the lowest non-zero one).
TBoxOutcome WindowBox(const TIdoView& v, bool high, const std::string& days, const std::string& rate) {
    const int32_t n = TextToInt(days);
    const double x = TextToFloat(rate);
    const int32_t t = v.T;
    // The window must start at bar 1 or later: with n 20, test bar 21 looks at bars 1 to 20, and
    // test bar 20 skips the box.
    if (t - n <= 0) return TBoxOutcome::Skip;
    double extreme = high ? 0.0 : 2147483648.0;
    for (int32_t i = t - n; i <= t - 1; ++i) {
        const float close = v.Close(i);
        if (high) extreme = std::max<double>(extreme, close);
        else if (close != 0) extreme = std::min<double>(extreme, close);
    }
    // With a rate of 10, a window high of 1000 asks for a close below 900, and a window low of 500
    // for one above 550.
    return PassIf(high ? v.Close(t) < extreme * (100 - x) / 100 : v.Close(t) > extreme * (100 + x) / 100);
}

TBoxOutcome PlainBox(const TKensaku2Conditions& c, const TIdoView& v, int32_t box, int32_t side,
                     int32_t back) {
    const int32_t t = v.T;
    switch (box) {
    case 1:
    case 2:
        // Boxes 1 and 2 skip when the earlier average is not positive, but box 3 fails and so ends
        // the panel.
        if (t - 1 < 1 || v.Ma(box, t - 1) <= 0) return TBoxOutcome::Skip;
        return PassIf(v.Ma(box, t - 1) < v.Ma(box, t));
    case 3:
        if (t - 1 < 1 || v.Ma(3, t - 1) <= 0) return TBoxOutcome::Fail;
        return PassIf(v.Ma(3, t - 1) < v.Ma(3, t));
    case 7: return WindowBox(v, true, c.KabuIdo7, c.kabuIdo7Rate);
    case 8: return WindowBox(v, false, c.KabuIdo8, c.KabuIdo8Rate);
    case 10: case 11: case 12: case 13: case 14: case 15: {
        // No level bound: any value of the line at the test bar counts.
        const int32_t line = (box - 10) % 3 + 1;
        const float level = side == EasySearchBuy ? std::numeric_limits<float>::infinity()
                                                  : -std::numeric_limits<float>::infinity();
        return PassIf(IsSisuTurn(v.W, side, line, back, level, v.W.Average(1), v.W.Average(2),
                                 v.W.Average(3)));
    }
    case 16: case 17: case 18: {
        const int32_t k = box - 15;
        if (t < 1 || v.Ma(k, t) <= 0) return TBoxOutcome::Fail;
        return PassIf(v.Ma(k, t - 1) > v.Ma(k, t));
    }
    case 19: case 20: case 21: case 22: {
        // 19, 21: short over medium; 20, 22: medium over long. 19, 20 from below.
        const int32_t a = box == 19 || box == 21 ? 1 : 2;
        const int32_t b = a + 1;
        if (t < 1 || v.Ma(a, t - 1) <= 0 || v.Ma(b, t - 1) <= 0) return TBoxOutcome::Fail;
        // Equality at the bar before still counts as coming from below: 500 against 500, then 505
        // against 502, passes.
        if (box <= 20) return PassIf(v.Ma(a, t - 1) <= v.Ma(b, t - 1) && v.Ma(a, t) > v.Ma(b, t));
        return PassIf(v.Ma(a, t - 1) >= v.Ma(b, t - 1) && v.Ma(a, t) < v.Ma(b, t));
    }
    default: {  // 23..28: the close against a line at the bar before
        if (t < 1) return TBoxOutcome::Fail;
        const int32_t k = (box - 23) % 3 + 1;
        return PassIf(box <= 25 ? v.Close(t) > v.Ma(k, t - 1) : v.Close(t) < v.Ma(k, t - 1));
    }
    }
}

}  // namespace

int32_t EasySearchForcedSide(const TKensaku2Conditions& c) {
    int32_t side = c.BuySell;
    if (c.ChkKabuIdo[10] || c.ChkKabuIdo[11] || c.ChkKabuIdo[12]) side = EasySearchBuy;
    // Tested last, so sell wins when boxes of both groups are checked; the turn-up boxes are then
    // judged for the sell side as well.
    if (c.ChkKabuIdo[13] || c.ChkKabuIdo[14] || c.ChkKabuIdo[15]) side = EasySearchSell;
    return side;
}

bool ApplyEasySearchSide(TKensaku2Conditions& c) {
    const int32_t side = EasySearchForcedSide(c);
    if (side == c.BuySell) return false;
    c.BuySell = side;
    return true;
}

bool CheckKabukaIdoJoken(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t back) {
    try {
        const int32_t side = EasySearchForcedSide(c);
        w.EnsureAverages();
        const TIdoView v{w, w.KabukaCount - back};
        TPanelVerdict verdict;
        // With any other side value these four boxes are not judged, so a panel with only them
        // checked ends unmet.
        if (side == EasySearchBuy || side == EasySearchSell) {
            for (int32_t box : {4, 5, 6, 9})
                if (c.ChkKabuIdo[box] && !verdict.Add(SideBox(c, v, box, side))) return false;
        }
        for (int32_t box = 1; box <= KabuIdoBoxCount; ++box) {
            if (box == 4 || box == 5 || box == 6 || box == 9 || !c.ChkKabuIdo[box]) continue;
            if (!verdict.Add(PlainBox(c, v, box, side, back))) return false;
        }
        return verdict.Result();
    } catch (...) {
        return false;
    }
}
