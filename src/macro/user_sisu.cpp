/*
 * Runs the macro of user indicator n, 1 to 5, and draws its five series and queued shapes in an
 * indicator pane. The pane hook leads to UserSisuPaneWork, which fills Call; Disp_User_Sisu then
 * catches faults around UserSisuSteps, which reads, checks, wraps and runs the macro and fixes the
 * scale. Mid and K must be set before any drawing, since lines and shapes both get their y from
 * UserSisuValueToY. A message of the checker ends the indicator before the run, and errors come
 * back through MainState.MacroErrorText for the pane to show.
 */
#include "macro/user_sisu.h"

#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "core/small_math.h"
#include "core/text_parse.h"
#include "data/chart_globals.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "data/data_paths.h"
#include "data/macro_slot_files.h"
#include "data/price_model.h"
#include "data/recent_period.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_marks.h"
#include "indicators/sisu_scale.h"
#include "indicators/sisu_scale_labels.h"
#include "macro/biml.h"
#include "macro/chartlib/macro_precalc.h"
#include "macro/macro_checker.h"
#include "macro/macro_loop_wrap.h"
#include "macro/macro_overlay_words.h"
#include "macro/macro_run_reset.h"
#include "macro/macro_slots.h"
#include "macro/user_chart.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_state.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

TBaseBiML* Interpreter = nullptr;

constexpr int32_t UserSisuKind = 2;
constexpr uint8_t ChartBackgroundSetting = 2;

// The arguments of the running call and the scale Disp_User_Sisu fixed.
struct TUserSisuCall {
    int32_t N = 1;
    int32_t First = 0;
    int32_t Last = 0;
    TCanvas* Canvas = nullptr;
    bool ComputeOnly = false;
    int32_t Pane = 0;
    int32_t IssueIndex = 0;
    TSisuSeries* Series[5] = {};
    int32_t Y0 = 0;
    float Mid = 0;
    float K = 0;  // pixels per value unit
};
TUserSisuCall Call;

bool CloseIsZero(int32_t b) { return KabukaData->Rec[CheckedIndex(b, 0, MaxBarCount)].Close == 0; }

int32_t BarWidth(int32_t b) {
    if (AshiDotTable == nullptr) return 0;
    return SafeRound(AshiDotTable->Dot[CheckedIndex(b, 0, MaxBarCount)] * MainState.ScaleX);
}

// Step 4: the run's range in DispStartDno .. DispEndDno; never tested further.
void RunRange() {
    TMainState& m = MainState;
    const TMacroRunState& r = m.MacroRunState;
    m.DispStartDno = m.DispEndDno = 0;
    std::string period;
    if (Settings.DispMode != 8 && r.CalcPriod != 0) GetRecentPeriodRange(r.CalcPriod, m.DispStartDno, m.DispEndDno, period);
    if (m.DispStartDno == 0 || m.DispEndDno == 0) {
        // Repairs the settings themselves, not just a copy: a start of 0 becomes 1, and an end
        // below the start becomes the start.
        if (Settings.RangeStartDno <= 0) Settings.RangeStartDno = 1;
        if (Settings.RangeEndDno <= 0 || Settings.RangeEndDno < Settings.RangeStartDno)
            Settings.RangeEndDno = Settings.RangeStartDno;
        m.DispStartDno = Settings.RangeStartDno;
        m.DispEndDno = Settings.RangeEndDno;
    }
    // Moves the start back for lead-in bars: 100 with SetStartDno 25 gives 75, and nothing goes
    // below bar 1.
    int32_t s = CheckedSub(m.DispStartDno, r.SetStartDno);
    if (s < 1) s = 1;
    while (s < m.DispEndDno && KabukaData->Rec[CheckedIndex(s, 0, MaxBarCount)].Date.Length() == 0) ++s;
    m.DispStartDno = s;
}


// Step 18: the five series as lines, with the turn marks of the marked one.
void DrawSeries(int32_t warmUp, int32_t dot) {
    const TMainState& m = MainState;
    const TMacroRunState& r = m.MacroRunState;
    TCanvas& c = *Call.Canvas;
    uint8_t direction = 0;
    for (int32_t j = 1; j <= 5; ++j) {
        const TSisuSeries& series = *Call.Series[j - 1];
        int32_t x = m.ChartRect.Left + dot - SafeRound(static_cast<float>(SisuBoxShiftX) * m.ScaleX);
        if (r.CalcPriod != 0 && Call.First > Settings.RangeStartDno)
            x = CheckedAdd(x, CheckedMul(Call.First - Settings.RangeStartDno, dot));
        int32_t px = 0, py = 0;
        c.Pen.Color = Settings.DispMode == 3 ? clBlack : static_cast<TColor>(r.SisuColor[j]);
        c.Pen.Width = r.SisuWidth[j];
        for (int32_t b = Call.First; b <= Call.Last; ++b) {
            // A bar without a close still takes its width, so later bars keep their place; px and
            // py keep the last point before it.
            if (CloseIsZero(b)) {
                x = CheckedAdd(x, BarWidth(b));
                continue;
            }
            const int32_t y = UserSisuValueToY(series[b]);
            // The segment needs a non-zero value on the bar before; b > 1 is tested ahead of the
            // access to b - 1.
            if (b > Call.First && b > warmUp && b <= Settings.RangeEndDno && x > 10 && px != 0 && b > 1 &&
                series[b - 1] != 0) {
                c.MoveTo(px, py);
                c.LineTo(x, y);
                if (py > 0 && r.SisuMark && j == r.SisuMarkNo)
                    DrawSisuTenkanMarks(&c, b, y, x, r.SisuMarkLevel2, r.SisuMarkLevel1, series, direction);
            }
            px = x;
            py = y;
            if (b >= Settings.RangeStartDno) x = CheckedAdd(x, BarWidth(b));
        }
    }
}

// Step 19: the shapes the macro queued, read field by field; a missing field reads as 0.
void DrawQueuedShapes() {
    TCanvas& c = *Call.Canvas;
    const TColor background = GetSettingColor(ChartBackgroundSetting);
    std::vector<std::string_view> f;
    for (const std::string& line : UserChartState.SisuDrawList.Lines) {
        SplitFieldViews(',', line, f);
        if (f.empty()) continue;
        // Fields count from 1: in "1,255,2" num(3) reads f[2] and gives 2, while num(4) is missing
        // and gives 0.
        auto num = [&](size_t k) { return k <= f.size() ? TextToInt(f[k - 1]) : 0; };
        auto value = [&](size_t k) { return UserSisuValueToY(k <= f.size() ? TextToFloat(f[k - 1]) : 0.0f); };
        const int32_t kind = num(1);
        if (kind < 1 || kind > 5) continue;
        const TColor colour = static_cast<TColor>(num(2));
        c.Pen.Color = colour;
        c.Pen.Width = num(3);
        const int32_t x = BarToChartX(num(4), true);
        // Field 5 goes left of the bar and field 7 right of it: a bar at x 200 with 5 in both
        // gives a line from 195 to 205.
        if (kind == 1) {
            c.MoveTo(x - num(5), value(6));
            c.LineTo(x + num(7), value(8));
            continue;
        }
        if (kind <= 3) {
            // Kind 2 is filled with the background and looks hollow; kind 3 is filled with its own
            // colour.
            c.Brush.Color = kind == 2 ? background : colour;
            const int32_t cx = x + num(5), cy = value(6), rad = num(7);
            c.Ellipse(cx - rad, cy + rad, cx + rad, cy - rad);
            continue;
        }
        const int32_t x1 = x + num(5), y1 = value(6);
        // The far corner has its own bar in field 7, moved by the pixels in field 8.
        const int32_t x2 = BarToChartX(num(7), true) + num(8), y2 = value(9);
        if (kind == 4) {
            c.Brush.Color = background;
            c.Rectangle(x1, y1, x2, y2);
        } else {
            c.Brush.Color = colour;
            // Either corner may be the higher or the left one, so the edges are sorted first.
            c.FillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
        }
    }
}

void UserSisuSteps(int32_t warmUp) {
    TMainState& m = MainState;
    TMacroRunState& r = m.MacroRunState;
    const int32_t dot = CandleDotWidth();
    TSisuSeries* const* sv = Call.Series;
    ResetMacroRunState(sv[0], sv[1], sv[2], sv[3], sv[4]);
    // The user indicators follow each other from FirstUserSisuKind, so n 2 looks up the kind after
    // it. Without a valid level index the mark levels stay as the reset left them.
    const int32_t level = SisuKindInfo(FirstUserSisuKind - 1 + Call.N).LevelIndex;
    if (level >= 0 && level < SisuMarkCount) {
        r.SisuMarkLevel1 = Settings.SisuMarkPara2[level];
        r.SisuMarkLevel2 = Settings.SisuMarkPara1[level];
    }
    float max = 0.0f, min = 2147483648.0f;
    m.PenPosX = m.PenPosY = 0;
    m.MacroText.Clear();

    const std::string path = MacroSlotFileName(UserSisuKind, UserSisuSlotNo(Call.N));
    std::string text;
    // An empty path leaves MacroText empty, so the test below ends the call.
    if (!path.empty()) ReadUserSisuMacro(path, text);
    if (m.MacroText.Empty() || (m.MacroText.Count() == 1 && m.MacroText.Get(0).empty())) return;

    RunRange();

    m.MacroErrorText.clear();
    m.UserSisuNo = Call.N;
    int32_t lineIndex = 0, textLength = 0;
    std::string message;
    CheckMacroSource(Call.Pane, true, UserSisuKind, lineIndex, textLength, message);
    if (!message.empty()) {
        m.MacroErrorLine[UserSisuKind] = lineIndex + 1;
        m.MacroErrorText = message;
        return;
    }
    const bool wrapped =
        WrapMacroLoop(m.MacroText, UserSisuWrap, r.DnoLoop, r.OrgAllChart, r.UseUserCanvas != 0, m.FirstFunctionLine);

    CallPrecalcMacroSisu(r, Call.IssueIndex, Call.First, Call.Last);
    DrawMacroOverlayWords(text, false, &m.ChartBox.Canvas());

    Interpreter->Abort();
    Interpreter->AllowPause = false;
    // Emptied before the run, so DrawQueuedShapes sees just what this run queued.
    UserChartState.SisuDrawList.Clear();
    m.UserSisuNo = Call.N;
    m.MacroErrorText.clear();
    Interpreter->Run(m.MacroText);
    if (!Interpreter->ErrorText.empty()) {
        const int32_t line = Interpreter->ErrorLine();
        // Takes the wrapper's lines out of the reported number: 12 with a shift of 3 gives 10.
        m.MacroErrorLine[UserSisuKind] = line + 1 - MacroLineShift(wrapped, m.FirstFunctionLine, line);
        m.MacroErrorText = Interpreter->ErrorText;
        return;
    }

    UserMacroValueRange(Call.Series, max, min);
    // The series are filled by now, which is all a compute-only call needs.
    if (Call.ComputeOnly) return;

    float mid = 0, range = 0;
    std::string top, middle, bottom;
    // A top with either a middle or a bottom is enough, so 100, 50 and 0 is accepted and gives
    // range 100.
    if (r.SisuMemori[0] != 0 && (r.SisuMemori[1] != 0 || r.SisuMemori[2] != 0)) {
        max = r.SisuMemori[0];
        mid = r.SisuMemori[1];
        min = r.SisuMemori[2];
        range = max - min;
        top = UserSisuScaleLabel(max);
        middle = UserSisuScaleLabel(mid);
        bottom = UserSisuScaleLabel(min);
    } else {
        MakeScaleLabels(0, max, min, r.SisuMemoriRate, mid, top, bottom, middle, range);
        if (range == 0 && m.MacroErrorText.empty() && IsDeveloperRun()) return;
    }

    if (Call.Canvas != nullptr && m.SisuMemoriBox.Width() > 0 && (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2)) {
        // Has its own catch, so a fault while the scale is written does not stop the series from
        // being drawn.
        try {
            DrawSisuScale(true, UserSisuTitle(Call.N, r.SisuName), false, Call.Canvas,
                          &m.SisuMemoriBox.Canvas(), Call.Y0, Call.Pane, Settings.SisuKinds[Call.Pane], top, middle,
                          bottom);
        } catch (const EQuelbaFault&) {
            if (IsDeveloperRun()) ShowMessage("エラー:WriteOneScale or Disp_User_Sisu in Cal_Sisu(NewText)");
        }
    }

    // K stretches the range over two pane steps: if SisuStepPixels were 40 at ScalePen 1, the span
    // would be 80 and a range of 100 would give K 0.8. A flat range with a positive max divides by
    // max instead, and a max of 0 still works while the range is positive.
    const double span = 2.0 * SisuStepPixels * m.ScalePen;
    if ((mid > 0 || max > 0) && range > 0) Call.K = static_cast<float>(span / range);
    else if (mid == 0 && max > 0 && range == 0) Call.K = static_cast<float>(span / max);
    else if (max == 0 && range > 0) Call.K = static_cast<float>(span / range);
    else {
        m.MacroErrorText = "CenterS=0";
        return;
    }
    Call.Mid = mid;
    if (Call.Canvas == nullptr) return;
    DrawSeries(warmUp, dot);
    // Shapes come after the series and so lie on top of the lines.
    DrawQueuedShapes();
}

int32_t Hook(int32_t n, const TSisuPaneArgs& args) { return UserSisuPaneWork(n, args); }

}  // namespace

void SetUserSisuInterpreter(TBaseBiML* interpreter) {
    Interpreter = interpreter;
    SetUserSisuPaneHook(interpreter ? Hook : nullptr);
}

// Mid lies at Y0. With Y0 200, Mid 50 and K 0.8 the value 75 is 20 pixels away: y 180, or 220 when
// the chart is reversed. While K is 0 every value gives Y0.
int32_t UserSisuValueToY(float value) {
    const double d = static_cast<double>(value - Call.Mid) * Call.K;
    return SafeRound(static_cast<float>(Settings.ReverseChartFlag ? Call.Y0 + d : Call.Y0 - d));
}

void Disp_User_Sisu(int32_t warmUp) {
    try {
        UserSisuSteps(warmUp);
    } catch (const EQuelbaFault&) {
        // The fault ends this indicator only; what it drew stays.
    }
}

int32_t UserSisuPaneWork(int32_t n, const TSisuPaneArgs& args) {
    if (!MacroEditorExists || Interpreter == nullptr || KabukaData == nullptr || Settings.RangeEndDno == 0 || n < 1 ||
        n > 5 || UserSisuData == nullptr)
        return 0;
    TSisuSeries* given[5] = {args.Series1, args.Series2, args.Series3, args.Series4, args.Series5};
    Call = TUserSisuCall{};
    Call.N = n;
    Call.First = args.StartDno;
    Call.Last = args.EndDno;
    Call.Canvas = args.Canvas;
    Call.ComputeOnly = args.SisuDrawMode != 0;
    Call.Pane = args.PaneNo;
    Call.IssueIndex = args.IssueIndex;
    // A series the caller leaves out is replaced by the slot's own, so the steps can count on five
    // non-null pointers.
    for (int32_t j = 0; j < 5; ++j) Call.Series[j] = given[j] ? given[j] : &UserSisuData[UserSisuSlot(n, j + 1)];
    if (!Call.ComputeOnly) Call.Y0 = SisuPaneTop(Call.Pane);
    TMainState& m = MainState;
    try {
        m.MacroErrorText.clear();
        const int32_t* para = SisuPeriodTable.UserSisuPeriods[n - 1];
        Disp_User_Sisu(MaxInt3(para[0], para[1], para[2]));
        // Shown on SisuError alone, without the developer test the user chart makes.
        if (!m.MacroRunState.SisuError || Call.ComputeOnly || Call.Canvas == nullptr) return 0;
        std::string text;
        if (m.MacroErrorLine[UserSisuKind] > 0 && !m.MacroErrorText.empty())
            text = "マクロ : " + NumToText(static_cast<float>(m.MacroErrorLine[UserSisuKind])) + "行目 :" + m.MacroErrorText;
        else if (!m.MacroErrorText.empty())
            text = "マクロ : " + m.MacroErrorText;
        if (text.size() > 255) text.resize(255);
        DrawSisuMessage(Call.Canvas, Call.Y0, text);
    } catch (const EQuelbaFault&) {
    }
    return 0;
}

// Whole numbers get no decimals and others two, so 12.5 shows as 12.50.
std::string UserSisuScaleLabel(float value) {
    return FloatToFixedText(5, value == std::trunc(value) ? 0 : 2, value);
}

std::string UserSisuTitle(int32_t n, const std::string& name) {
    static const char* const Titles[5] = {"ﾕｰｻﾞｰA:", "ﾕｰｻﾞｰB:", "ﾕｰｻﾞｰC:", "ﾕｰｻﾞｰD:", "ﾕｰｻﾞｰE:"};
    return n >= 1 && n <= 5 ? Titles[n - 1] + name : name;
}
