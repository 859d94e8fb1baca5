/*
 * Carries out chart menu and button commands. A switch flips its flag in Settings along with the
 * matching menu check, a parameter command asks for text, replaces unusable numbers by defaults
 * and saves the result, and the others open a form or the macro editor. Refusals are tested before
 * a flag is touched, so a refused command leaves the flags as they were. The local Paint lifts
 * SuppressPaint before it repaints, and the handlers that raise it rely on that closing call.
 */
#include "chart/tool_overlay_commands.h"

#include "chart/chart_kind.h"
#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "chart/fibonacci_lines.h"
#include "chart/paint_entry.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "platform/message_handler.h"

#include <string>

using namespace command_steps;

namespace {

// SuppressPaint goes to 0 first because JokensikiClick and MeigaraKensakuClick raise it before
// they open their window.
void Paint() {
    MainState.SuppressPaint = 0;
    Window().FormPaint();
}

bool CompositeDisplay() { return Settings.DispMode >= 5 && Settings.DispMode <= 7; }

// The three parabolic factors with their defaults for values of 0 or less.
struct TParabolicFactor {
    // 1-based; the same number picks the entry of Settings.ChartParabolic and the field of the
    // typed answer.
    int Index;
    float Default;
};
constexpr TParabolicFactor kParabolicFactors[] = {{1, 0.02f}, {2, 0.02f}, {3, 0.2f}};

void DefaultParabolicFactors() {
    for (const TParabolicFactor& f : kParabolicFactors)
        if (Settings.ChartParabolic[f.Index] <= 0) Settings.ChartParabolic[f.Index] = f.Default;
}

std::string ParabolicFactorsText() {
    std::string text;
    for (const TParabolicFactor& f : kParabolicFactors) {
        if (!text.empty()) text += ",";
        text += FloatToFixedText(4, 2, Settings.ChartParabolic[f.Index]);
    }
    return text;
}

void SaveSharedPeriods() { WriteSisuPeriods("Quelba", Settings.DataKind, Settings.AshiKind); }

}  // namespace

void ParabolicClick() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    Guarded([&] {
        RewindWidePage();
        m.mnParabolic = !m.mnParabolic;
        s.ParabolicFlag = m.mnParabolic;
        m.mnKabukaido = true;
        s.KabukaIdoFlag = true;
        if (m.mnParabolic) {
            // The overlays go off with the moving averages; a line or bar chart stays.
            const uint8_t kind = s.ChartKind;
            ClearPriceOverlays();
            // Both flags are set again after ClearPriceOverlays, so the overlay ends up on
            // whatever that call cleared.
            s.ParabolicFlag = true;
            m.mnParabolic = true;
            // Kind 5, for example, stays 5, while kind 8 turns into candles.
            if (kind == 0 || kind == 3 || kind == 5) {
                s.ChartKind = kind;
            } else {
                s.ChartKind = ChartKindCandle;
                m.mnRosokuAshi = true;
            }
            SisuPeriodTable.IdoKind = 1;
        } else {
            SetChartKind(ChartKindCandle, true);
        }
    });
    Paint();
}

void ParabolicParameterClick() {
    DefaultParabolicFactors();
    const std::string answer = InputBox("ﾊﾟﾗﾎﾞﾘｯｸのﾊﾟﾗﾒｰﾀｰ設定(全ﾃﾞｰﾀﾀｲﾌﾟ共通)",
                                        "初期値、増加値、最大値(defalt 0.02,0.02,0.2)", ParabolicFactorsText());
    TFloatFields values;
    SplitToFloats(',', answer, values);
    for (const TParabolicFactor& f : kParabolicFactors) Settings.ChartParabolic[f.Index] = values[f.Index];
    DefaultParabolicFactors();
    MainState.MenuItemStates.Caption("mnParabolicParameter") = "　　〃　　ﾊﾟﾗﾒｰﾀｰ (" + ParabolicFactorsText() + ")";
    SaveSharedPeriods();
    Paint();
}

void SinoharaClick() {
    // Modes 5 to 7 are refused here, ahead of the silent return that takes the remaining modes
    // except 8.
    if (Refuse(CompositeDisplay())) return;
    if (Settings.DispMode != 8) return;
    Settings.SinoharaFlag = !Settings.SinoharaFlag;
    MainState.mnSinohara = Settings.SinoharaFlag;
    Paint();
}

void SinoharaParameterClick() {
    const int32_t n = TextToInt(InputBox("篠原ﾚｼｵのﾊﾟﾗﾒｰﾀｰ設定(全ﾃﾞｰﾀﾀｲﾌﾟ共通)", "計算周期(ﾃﾞﾌｫﾙﾄ 26)",
                                         std::to_string(Settings.ChartSinohara)));
    // An answer of 0 or -5 gives the default period of 26.
    Settings.ChartSinohara = n > 0 ? n : 26;
    MainState.MenuItemStates.Caption("mnSinoharaParameter") =
        "   〃   ﾊﾟﾗﾒｰﾀｰ (" + std::to_string(Settings.ChartSinohara) + ")";
    SaveSharedPeriods();
    Paint();
}

// The button adds the full-canvas refusal, which YosoSimClick does not test itself.
void YosoSimBtnClick() {
    if (FullCanvasRefused()) return;
    YosoSimClick();
}

void YosoSimClick() {
    if (Refuse(CompositeDisplay())) return;
    Window().EndLineEdit();
    ShowModalForm("TYosoForm");
    Settings.RangeStartDno = 0;
    Window().FormPaint();
}

// One static handed out by reference, so FibonatchClick and FibonatchDelClick change the same
// check.
bool& FibonatchChecked() {
    static bool checked = false;
    return checked;
}

void FibonatchClick() {
    TMainState& m = MainState;
    bool& checked = FibonatchChecked();
    checked = !checked;
    Settings.DispFibonatchFlag = checked;
    if (!checked) return;  // the levels go with the next repaint
    Window().EndLineEdit();
    // Switching the levels on turns this display off in both places; the levels are then drawn
    // directly, without a full repaint.
    m.mnDispTatiai = false;
    Settings.DispTatiaiFlag = false;
    Guarded(DrawFibonacciLines);
}

void FibonatchDelClick() {
    Settings.DispFibonatchFlag = false;
    FibonatchChecked() = false;
    const int32_t issue = MainState.MeigaraIndex;
    // With an index out of range or no table only the flags are cleared; the chart is redrawn in
    // either case.
    if (issue >= 1 && issue <= MaxMeigaraCount && MeigaraInfo != nullptr) {
        TMeigaraInfoRec& info = MeigaraInfo->Rec[issue];
        info.PointDate1 = "";
        info.PointDate2 = "";
        info.PointPrice1 = 0;
        info.PointPrice2 = 0;
    }
    Window().ShowMeigaraChart();
}

void JokensikiClick() {
    TMainState& m = MainState;
    if (FullCanvasRefused() || Refuse(Settings.DispMode == 4)) return;
    Window().EndLineEdit();
    m.SuppressPaint = 1;
    m.MacroKind = 3;
    Window().ShowMacroEditor();
    Paint();
}

void DispMemoInChartClick() {
    if (Settings.DispMode != 8) return;
    MainState.mnDispMemoInChart = !MainState.mnDispMemoInChart;
    Settings.MemoInChartFlag = MainState.mnDispMemoInChart;
    Paint();
}

void MeigaraKensakuClick() {
    TMainState& m = MainState;
    Window().EndLineEdit();
    if (Settings.DataKind != 3) {
        ShowMessage("株データ(QPAC)専用です。");
        return;
    }
    // Rewound only once the data kind fits, so a refusal leaves the page position alone.
    RewindWidePage();
    m.KensakuMode = 1;
    m.SuppressPaint = 1;
    ShowModalForm("TKensakuForm");
    Paint();
}
