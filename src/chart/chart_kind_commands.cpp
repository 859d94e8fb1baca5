/*
 * Carries out the menu commands that switch the price pane to another chart kind, ask for step
 * sizes and periods, and toggle display options. A command typically makes its refusal test first,
 * changes Settings together with the matching menu check, and then lays out, repaints or shows the
 * issue afresh. Kind changes go through SetChartKind, which resets the range start, the overlay
 * modes and the checks of the kinds, so a command sets whatever should differ from that outcome
 * around the call. Except for pcHeikatuKenriClick, the command bodies run inside Guarded.
 */
#include "chart/chart_kind_commands.h"

#include "chart/chart_kind.h"
#include "chart/chart_menu_sync.h"
#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "chart/paint_entry.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/state_queries.h"
#include "core/text_parse.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

namespace {

using namespace command_steps;

void AveragesOn() {
    Settings.KabukaIdoFlag = true;
    MainState.mnKabukaido = true;
}

void CumulativeVolumeOff() {
    Settings.DispRuisekiDekidakaFlag = false;
    MainState.mnDispRuisekiDekidaka = false;
}


// Some callers, such as ChugensenClick, do not pass through SetChartKind, which would otherwise
// zero SuppressPaint for them.
void Paint() {
    MainState.SuppressPaint = 0;
    Window().FormPaint();
}

// The steps after the kind of six commands; the candlestick command shows the issue
// afresh, the others repaint.
void KindTail(bool showAfresh) {
    RewindWidePage();
    SyncChartMenus();
    TMainState& m = MainState;
    // Undoes an oversized chart area once the panes are back. Coming from NeriAshiClick the share
    // is 0.96 and SetChartKind has just set pane mode 2; 96 exceeds 90, so with ChartAreaPercent
    // at 70 the share becomes 0.70.
    if (Settings.SisuPaneMode == 2 && m.ChartAreaRate * 100.0f > 90.0f)
        m.ChartAreaRate = static_cast<float>(Settings.ChartAreaPercent) / 100.0f;
    Settings.RangeStartDno = 0;
    // Layout has to come before the drawing because the pane mode and the area share may just have
    // changed.
    Layout();
    if (showAfresh)
        Window().ShowMeigaraChart();
    else
        Window().FormPaint();
}

// Works as a toggle: choosing the kind already shown goes back to candlesticks, and choosing the
// other one switches straight across. SetChartKind has already set both checks by the time they
// are assigned here.
void Kokonoe(uint8_t kind) {
    RewindWidePage();
    TMainState& m = MainState;
    if (Settings.ChartKind == kind) {
        // Kind 0 keeps the averages flag it finds. Kinds 14 and 15 took theirs from the true
        // passed on entry, so candlesticks return with averages unless the flag was changed in
        // between.
        SetChartKind(0, true);
        m.mnKokonoe1 = m.mnKokonoe2 = false;
    } else {
        SetChartKind(kind, true);
        m.mnKokonoe1 = kind == 14;
        m.mnKokonoe2 = kind == 15;
        // Widths of 3 or less, including the negative ones that stand for fractions of a dot, are
        // raised to 6; a width of 4 or more stays. The wider setting is not taken back when the
        // kind is left.
        if (Settings.AshiDot <= 3) {
            Settings.AshiDot = 6;
            ReleaseDotButtons();
        }
    }
    Paint();
}

std::string Cut255(std::string text) {
    // The limit counts bytes, not characters; shorter text passes through unchanged.
    if (text.size() > 255) text.resize(255);
    return text;
}

// Captions of the amount and rate items of the kagi or the neri-ashi chart.
void StepCaptions(bool neriAshi) {
    const TSettingsRec& s = Settings;
    const float amount = neriAshi ? s.NeriAshiNehaba : s.KagiAshiNehaba;
    const float rate = neriAshi ? s.NeriAshiRitu : s.KagiAshiRitu;
    TMainState& m = MainState;
    // The item names are this stem plus Nehaba or Ritu. Both captions are rewritten together
    // because entering one value zeroes the other.
    const std::string item = neriAshi ? "mnNeriAshi" : "mnKagiAshi";
    m.MenuItemStates.Caption(item + "Nehaba") = "  〃   金額値幅設定( " + NumToText(amount) + "円)";
    m.MenuItemStates.Caption(item + "Ritu") = "  〃   率値幅設定( " + FloatToFixedText(3, 1, rate) + "％)";
}

// Flips a flag and its menu check together; returns the new value.
bool Flip(bool& flag, bool& check) {
    flag = !flag;
    // The check is copied from the flag rather than inverted itself, so the two agree afterwards
    // even if they differed before.
    check = flag;
    return flag;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Chart kinds

void RosokuAshiClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        // Has to precede SetChartKind: kind 0 keeps whatever averages flag it finds and ignores
        // the true passed to it.
        AveragesOn();
        SetChartKind(0, true);
        KindTail(true);
    });
}

void BarChartClick() {
    Guarded([] {
        AveragesOn();
        SetChartKind(5, true);
        KindTail(false);
    });
}

void OresenClick() {
    Guarded([] {
        SetChartKind(3, Settings.KabukaIdoFlag);
        KindTail(false);
    });
}

void ItimeClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        // Kind 11 turns the averages off inside SetChartKind, whatever flag is passed here.
        SetChartKind(11, Settings.KabukaIdoFlag);
        KindTail(false);
    });
}

void KagiAshiClick() {
    Guarded([] {
        if (Refuse(IsCompositeDisplay())) return;
        // Not a toggle: choosing it while kind 8 is shown enters kind 8 again. The averages go off
        // regardless of the argument.
        SetChartKind(8, Settings.KabukaIdoFlag);
        KindTail(false);
    });
}

void KamakubiAshiClick() {
    Guarded([] {
        if (Refuse(IsCompositeDisplay())) return;
        // The averages survive in both directions: kind 1 takes the current flag passed here, and
        // kind 0 keeps the one it finds. Entering kind 1 also ends the reversed chart.
        SetChartKind(Settings.ChartKind == 1 ? 0 : 1, Settings.KabukaIdoFlag);
        KindTail(false);
    });
}

void ArmsClick() {
    Guarded([] {
        RewindWidePage();
        if (Settings.ChartKind == 2) {
            SetChartKind(0, Settings.KabukaIdoFlag);
            // Needed because kind 2 switched the averages off and kind 0 keeps that state; without
            // this line the candlesticks would come back without them.
            AveragesOn();
        } else {
            CumulativeVolumeOff();
            SetChartKind(2, false);
            Settings.RangeStartDno = 0;
        }
        SavePeriods();
        Window().FormPaint();
    });
}

void SinneAshiClick() {
    Guarded([] {
        if (Refuse(IsCompositeDisplay())) return;
        RewindWidePage();
        if (Settings.ChartKind == 6) {
            CumulativeVolumeOff();
            SetChartKind(0, true);
            // Kind 6 left the averages off, so they are switched on again for the candlesticks.
            AveragesOn();
        } else {
            SetChartKind(6, false);
        }
        Layout();
    });
}

void SinneAshiRosokuClick() {
    Guarded([] {
        if (Refuse(IsCompositeDisplay())) return;
        if (Settings.ChartKind == 7)
            SetChartKind(0, true);
        else
            SetChartKind(7, false);
        // SetChartKind restores pane mode 2 only when kinds 8 to 10 are left, so this command sets
        // it itself, in both directions.
        Settings.SisuPaneMode = 2;
        Layout();
    });
}

void NeriAshiClick() {
    Guarded([] {
        if (Refuse(IsCompositeDisplay())) return;
        RewindWidePage();
        TSettingsRec& s = Settings;
        if (s.ChartKind == 9) {
            SetChartKind(0, true);
            s.RangeStartDno = 0;
            s.SisuPaneMode = 2;
            AveragesOn();
        } else {
            CumulativeVolumeOff();
            s.RangeStartDno = 0;
            SetChartKind(9, false);
            s.SisuPaneMode = 0;
            // The panes are dropped by mode 0 and the chart takes 96 percent of the area. That
            // lies above the 90 percent limit in KindTail, which is how a later kind command
            // recognises the share and replaces it.
            MainState.ChartAreaRate = 0.96f;
        }
        SavePeriods();
        Layout();
    });
}

void HeikinAshiClick() {
    Guarded([] {
        if (Refuse(IsCompositeDisplay())) return;
        RewindWidePage();
        if (Settings.ChartKind == 12) {
            CumulativeVolumeOff();
            SetChartKind(0, true);
            MainState.mnHeikinAshi = false;
        } else {
            // Kind 12 leaves the averages as they are, so the false passed here does not turn them
            // off.
            SetChartKind(12, false);
            MainState.mnHeikinAshi = true;
        }
        Paint();
    });
}

void RosokuAndHeikinAshiClick() {
    Guarded([] {
        // Outside display mode 8 the command ends without any change or repaint, and without going
        // through Refuse.
        if (Settings.DispMode != 8) return;
        if (Settings.ChartKind == 13) {
            SetChartKind(0, true);
            MainState.mnRosokuAndHeikinAshi = false;
        } else {
            SetChartKind(13, Settings.KabukaIdoFlag);
            MainState.mnRosokuAndHeikinAshi = true;
        }
        Paint();
    });
}

void Kokonoe1Click() {
    Guarded([] {
        if (Refuse(IsCompositeDisplay())) return;
        Kokonoe(14);
    });
}

void Kokonoe2Click() {
    Guarded([] { Kokonoe(15); });
}

// ---------------------------------------------------------------------------------------
// Parameters

void KagiAshiNehabaClick(bool neriAshi) {
    Guarded([neriAshi] {
        TSettingsRec& s = Settings;
        // These are references, so the assignments below write straight into Settings for
        // whichever chart neriAshi selects.
        float& amount = neriAshi ? s.NeriAshiNehaba : s.KagiAshiNehaba;
        float& rate = neriAshi ? s.NeriAshiRitu : s.KagiAshiRitu;
        const std::string answer = neriAshi
            ? InputBox("ねり足の金額値幅(円)", "ねり足の値幅を額(円)で入力して下さい。", NumToText(amount))
            : InputBox("カギ足の金額値幅(円)", "カギ足の値幅を額(円)で入力して下さい。", NumToText(amount));
        amount = static_cast<float>(TextToInt(Cut255(answer)));
        // Amount and rate exclude each other. Entering 20 yen while the rate is 2.5 leaves an
        // amount of 20 and a rate of 0, and StepCaptions then rewrites both menu texts.
        rate = 0;
        StepCaptions(neriAshi);
        SavePeriods();
        Window().FormPaint();
    });
}

void KagiAshiRituClick(bool neriAshi) {
    Guarded([neriAshi] {
        TSettingsRec& s = Settings;
        float& amount = neriAshi ? s.NeriAshiNehaba : s.KagiAshiNehaba;
        float& rate = neriAshi ? s.NeriAshiRitu : s.KagiAshiRitu;
        const std::string given = FloatToFixedText(3, 1, rate);
        const std::string answer = neriAshi
            ? InputBox("ねり足の率値幅(％)", "ねり足の値幅を率(％)で入力して下さい。", given)
            : InputBox("カギ足の率値幅(％)", "カギ足の値幅を率(％)で入力して下さい。", given);
        rate = TextToFloat(answer);
        // The counterpart of the amount input: a new rate cancels the amount.
        amount = 0;
        StepCaptions(neriAshi);
        Window().FormPaint();
    });
}

void SinneAshiNumClick() {
    Guarded([] {
        const std::string answer = InputBox("n本新値足本数指定", "新値足の本数を入力して下さい。",
                                            NumToText(static_cast<float>(Settings.SinneAshiNum)));
        const int32_t n = TextToInt(answer);
        // Zero ends the command before the bar count, the caption or the chart is touched.
        if (n == 0) return;
        Settings.SinneAshiNum = n;
        MainState.MenuItemStates.Caption("mnSinneAshiNum") = "  〃   本数設定( " + std::to_string(n) + "本)";
        SavePeriods();
        Window().FormPaint();
    });
}

void SetHeikinAshiClick() {
    Guarded([] {
        int32_t* periods = SisuPeriodTable.HeikinAshiPeriods;
        const std::string answer = Cut255(InputBox("平均足の計算周期の設定", "平均足の計算周期を入力して下さい。",
                                                   NumToText(static_cast<float>(periods[0]))));
        // An empty answer keeps the periods and the caption, yet the save and the repaint below
        // still run.
        if (!answer.empty()) {
            MainState.MenuItemStates.Caption("mnSetHeikinAshi") = "  〃   計算周期の設定( " + answer + ")";
            // "5,3" sets the two periods to 5 and 3, while "5" sets only the first and leaves the
            // second as it was. The caption shows the answer as typed, not the parsed numbers.
            const size_t comma = answer.find(',');
            if (comma != std::string::npos) {
                periods[0] = TextToInt(std::string_view(answer).substr(0, comma));
                periods[1] = TextToInt(std::string_view(answer).substr(comma + 1));
            } else {
                periods[0] = TextToInt(answer);
            }
        }
        SavePeriods();
        Paint();
    });
}

// ---------------------------------------------------------------------------------------
// Display options

void ChugensenClick() {
    Guarded([] {
        RewindWidePage();
        Flip(Settings.ChugensenFlag, MainState.mnChugensen);
        Paint();
    });
}

void ChartYokoLineClick(int32_t which) {
    Guarded([which] {
        RewindWidePage();
        TSettingsRec& s = Settings;
        TMainState& m = MainState;
        // The two arrays run in parallel, so one index picks a flag and its menu check. Both are
        // inverted separately, which relies on them agreeing beforehand.
        bool* const flags[3] = {&s.ChartYokoLineFlag, &s.ChartTateLineFlag, &s.DekidakaLineFlag};
        bool* const checks[3] = {&m.mnChartYokoLine, &m.mnChartTateLine, &m.mnDekidakaLine};
        if (which < 0 || which > 2) return;
        *flags[which] = !*flags[which];
        *checks[which] = !*checks[which];
        // Volume lines cannot be switched on while mnSinyoZan is set: the flip just made is
        // undone, a message explains it and the repaint is skipped. Switching them off passes,
        // because the flag is then false.
        if (which == 2 && m.mnSinyoZan && *flags[which]) {
            *flags[which] = false;
            *checks[which] = false;
            ShowMessageRequest(TMsgRequest{"信用表示中は出来高目盛ラインは表示不可です。", "", TMsgButtons::Ok,
                                           TMsgIcon::None});
            return;
        }
        Window().FormPaint();
    });
}

void KakugenClick() {
    Guarded([] {
        RewindWidePage();
        // KakugenFlag and DispCommentFlag exclude each other, but only switching one on clears the
        // other; switching it off leaves the other alone.
        if (Flip(Settings.KakugenFlag, MainState.mnKakugen)) {
            Settings.DispCommentFlag = false;
            MainState.mnComment = false;
        }
        Layout();
    });
}

void CommentClick() {
    Guarded([] {
        RewindWidePage();
        if (Flip(Settings.DispCommentFlag, MainState.mnComment)) {
            Settings.KakugenFlag = false;
            MainState.mnKakugen = false;
        }
        Layout();
    });
}

void MemoriYobineClick() {
    Guarded([] {
        RewindWidePage();
        Flip(Settings.MemoriYobineFlag, MainState.mnMemoriYobine);
        Layout();
    });
}

void DispKigyoGraphClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        if (Settings.DispMode != 8) return;
        Flip(Settings.GraphFlag, MainState.mnDispKigyoGraph);
        ForgetLoaded();
        Settings.RangeStartDno = 0;
        // QNoBefore is the last-shown position of data kind 3, so that position is reset along
        // with the range start.
        Settings.QNoBefore = 0;
        Layout();
    });
}

void DispKigyoDataClick() {
    Guarded([] {
        Flip(Settings.KigyoDataFlag, MainState.mnDispKigyoData);
        ForgetLoaded();
        Window().FormPaint();
    });
}

void HeikatuKenriClick() {
    Guarded([] {
        Flip(Settings.HeikatuKenriFlag, MainState.mnHeikatuKenri);
        // The flag is flipped and the loaded state dropped before ShowMeigaraChart, so the issue
        // is shown under the new setting.
        ForgetLoaded();
        Settings.RangeStartDno = 0;
        Window().ShowMeigaraChart();
    });
}

void HeikatuKenriDekiClick() {
    Guarded([] {
        Flip(Settings.HeikatuKenriDekiFlag, MainState.mnHeikatuKenriDeki);
        ForgetLoaded();
        Settings.RangeStartDno = 0;
        Window().ShowMeigaraChart();
    });
}

// Only resets these two values: it flips no flag, requests no paint and runs outside Guarded.
void pcHeikatuKenriClick() {
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
}

void ReverseChartClick() {
    Guarded([] {
        RewindWidePage();
        Settings.ReverseChartFlag = !Settings.ReverseChartFlag;
        MainState.mnReverse = !MainState.mnReverse;
        // Reversed and logarithmic display exclude each other; switching the reversal off does not
        // bring the logarithmic chart back.
        if (Settings.ReverseChartFlag) {
            Settings.DispLogChartFlag = false;
            MainState.mnDispLogChart = false;
        }
        Window().FormPaint();
    });
}
