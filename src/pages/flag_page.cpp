/*
 * Carries the chart's display switches between the main menus and a page of check boxes, using a
 * table that ties each box to a menu check and a settings flag. ShowFlagPage fills FlagChecks from
 * MainState and Settings, a press changes FlagChecks, and ApplyFlagPage writes the whole set back,
 * at once when the jump option is on. ShowFlagPage has to run before the first apply, since boxes
 * that were never filled would be written as off. Labels run menu commands by name; the font
 * buttons also recompute the areas measured from the fonts.
 */
#include "pages/flag_page.h"

#include "chart/chart_kind_commands.h"
#include "chart/paint_entry.h"
#include "commands/command_handlers.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/text_parse.h"
#include "pages/settei_page.h"
#include "platform/faults.h"
#include "state/main_window_services.h"

#include <algorithm>

// Starts with all boxes off. It keeps its contents between visits to the page until ShowFlagPage
// reads the menus and settings again.
TFlagChecks FlagChecks;

namespace {

using B = TFlagBox;
using R = TFlagRule;
using M = TMainState;
using S = TSettingsRec;

// Indexed by the Group number of a row; the last caption belongs to FlagFontGroup, which has no
// rows in the table.
const char* const kGroups[FlagGroupCount + 1] = {"表示フラグ・条件", "決算データ", "チャート", "カーソル・目盛ライン",
                                                 "株価・指数フラグ・条件", "表示フォントサイズ"};

// Rows must stand in the order of TFlagBox, because they are found by the enum value. The array
// size rejects a surplus row but not a missing one, which would leave an empty row at the end.
// Each row needs a Check or a Flag, since ShowFlagPage reads the Flag whenever Check is null.
const TFlagRow kRows[FlagBoxCount] = {
    {"pcDataPageRight", "データボックスの右配置", 0, &M::mnDataPageRight, &S::DataPageRightFlag, R::Plain},
    {"pcKakugen", "売買ルールのランダム表示", 0, &M::mnKakugen, &S::KakugenFlag, R::Plain},
    {"pcDispYobiLine", "曜日ライン", 0, &M::mnDispYobiLine, nullptr, R::YobiLine},
    {"pcMonth", "月齢", 0, &M::mnMonth, &S::MonthFlag, R::Plain},
    {"pcTomeikaOfForm", "フォームの透明化", 0, &M::mnTomeikaOfForm, &S::TomeikaOfForm, R::Plain},
    {"pcToolbarflat", "ﾕｰｻﾞｰ・ﾂｰﾙﾊﾞｰのﾌﾗｯﾄ化", 0, &M::mnToolBarFlat, &S::ToolBarFlatFlag, R::Plain},
    {"pcSpeedBtnflat", "ｽﾋﾟｰﾄﾞ･ﾎﾞﾀﾝのﾌﾗｯﾄ化", 0, &M::mnSpeedBtnFlat, &S::SpeedBtnFlatFlag, R::Plain},
    {"pcUseToolbar", "ﾕｰｻﾞｰ･ﾂｰﾙ･ﾊﾞｰの表示", 0, &M::mnToolBar, &S::UseToolBarFlag, R::Plain},
    {"pcMemo", "メモ表示", 0, &M::mnDispMemoInChart, &S::MemoInChartFlag, R::Plain},
    {"pcLine", "ライン表示", 0, &M::mnLineDisp, &S::DispLineFlag, R::Plain},
    {"pcTatiai", "日柄データ表示", 0, &M::mnDispTatiai, &S::DispTatiaiFlag, R::Plain},
    {"pcDispSayaInGraph", "商品サヤグラフ表示(全限月)", 0, &M::mnDispSayaInGraph, &S::SayaGraphFlag, R::Plain},
    {"pcComment", "銘柄データ欄の表示", 0, &M::mnComment, &S::DispCommentFlag, R::Plain},
    {"pcDispKigyoGraph", "決算ﾃﾞｰﾀのｸﾞﾗﾌ表示", 1, &M::mnDispKigyoGraph, &S::GraphFlag, R::Plain},
    {"pcDispKigyoData", "ｸﾞﾗﾌﾃﾞｰﾀの数字表示", 1, &M::mnDispKigyoData, &S::KigyoDataFlag, R::Plain},
    {"pcSWofTandoku_Renketu", "単独・連結の切り替え", 1, &M::mnUseRenketuGraph, nullptr, R::RenketuKind},
    {"pcReverse", "リバースチャート", 2, &M::mnReverse, &S::ReverseChartFlag, R::Plain},
    {"pcDispLogChart", "対数チャート", 2, &M::mnDispLogChart, &S::DispLogChartFlag, R::Plain},
    {"pcZigZag", "天底ライン(ZIGZAG)", 2, &M::mnZigZag, &S::ZigzagFlag, R::Plain},
    {"pcFixMemori", "チャートメモリ固定", 2, &M::mnFixMemori, &S::FixMemoriFlag, R::Plain},
    {"pcDispRuisekidekidaka", "累積出来高", 2, &M::mnDispRuisekiDekidaka, &S::DispRuisekiDekidakaFlag, R::Plain},
    {"pcDispTenzokoMark", " 〃 転換マークの表示", 2, &M::mnDispTenzokoMark, &S::DispTenzokoMarkFlag, R::Plain},
    {"pcPlusCursor", "十字カーソルライン", 3, &M::mnPlusCursor, &S::PlusCursorFlag, R::Plain},
    // No menu item of its own yet: the box shows the setting itself.
    {"pcCursorAtWide", "複数銘柄時の十字カーソル", 3, nullptr, &S::CursorAtWideFlag, R::Plain},
    {"pcChartYokoLine", "目盛横ライン", 3, &M::mnChartYokoLine, &S::ChartYokoLineFlag, R::Plain},
    {"pcChartTateLine", "目盛縦ライン", 3, &M::mnChartTateLine, &S::ChartTateLineFlag, R::Plain},
    {"pcDekidakaLine", "出来高横ライン", 3, &M::mnDekidakaLine, &S::DekidakaLineFlag, R::Plain},
    {"pcDispDataInChart", "株価ﾃﾞｰﾀのﾁｬｰﾄ内表示", 4, &M::mnDispDataInChart, &S::DataInChartFlag, R::Plain},
    {"pcDispSisuInChart", "同上指数データの表示", 4, &M::mnDispSisuInChart, &S::SisuInChartFlag, R::Plain},
    {"pcDataSamePos", "同上全銘柄同一表示位置", 4, &M::mnDataSamePos, &S::DataSamePosFlag, R::Plain},
    {"pcDispTenzokoData", "天底位置の株価", 4, &M::mnDispTenzokoData, &S::DispTenzokoDataFlag, R::Plain},
    {"pcSisuTenkan", "指数上の転換マーク", 4, &M::mnSisuTenkan, &S::SisuTenkanFlag, R::Plain},
    {"pcSisuTenkanAlarm", "指数転換時のマーク点灯", 4, &M::mnSisuTenkanAlarm, &S::SisuTenkanAlarmFlag, R::Plain},
    {"pcMotikabuHyoka", "持株評価益の表示", 4, &M::mnMotikabuHyoka, &S::MotikabuHyokaFlag, R::Plain},
    {"pcHeikatuKenri", "権利落ち株価の修正表示", 4, &M::mnHeikatuKenri, &S::HeikatuKenriFlag, R::Plain},
};

constexpr int32_t At(B b) { return static_cast<int32_t>(b); }

// Same rule as for kRows: the order is that of TFlagLabel. The two rows without a command are
// served by functions of their own in FlagLabelClick.
const TFlagLabelRow kLabels[FlagLabelCount] = {
    {"StaticText1", "", At(B::pcDispYobiLine), "mnDispYobiLineClick"},
    {"pcLineInput", "新しいラインを引く", At(B::pcLine), nullptr},
    {"pcMemoInput", "メモを入力", At(B::pcMemo), nullptr},
    {"prFixMemoriRate", "", At(B::pcFixMemori), "mnFixMemoriRateClick"},
    {"prTomeikaOfForm", "", At(B::pcTomeikaOfForm), "mnTomeikaRateClick"},
    {"prToolbarParameter", "", At(B::pcUseToolbar), "mnToolBarParameterClick"},
    {"prDispTenzokoData", "", At(B::pcDispTenzokoData), "mnSPTenzokoRateClick"},
    {"prMotikabuHyoka", "", At(B::pcMotikabuHyoka), "mnMotikabuParameterClick"},
    {"prPlusCursor", "", At(B::pcPlusCursor), "mnPlusCursorWidthClick"},
    {"prChartAreaRate", "", -1, "mnRateOfChartClick"},
    {"prWidthOfDataBox", "", -1, "mnDataAreaWidthClick"},
};

TMainWindowServices& Window() { return MainWindowServices(); }

void ShowValues() {
    // The rate is stored as a fraction, so 0.75 is shown as 75.
    FlagChecks.ChartShareText = NumToText(MainState.ChartAreaRate * 100.0f);
    FlagChecks.KasanariText = NumToText(static_cast<float>(Settings.KasanariRate));
    FlagChecks.DataBoxWidthText = NumToText(static_cast<float>(Settings.DataArea));
}

void ApplyRow(const TFlagRow& row, bool on) {
    TSettingsRec& s = Settings;
    // Either pointer may be null: pcCursorAtWide has no menu check, and the rows with a special
    // rule have no flag and set their value in the switch below.
    if (row.Check != nullptr) MainState.*row.Check = on;
    if (row.Flag != nullptr) s.*row.Flag = on;
    switch (row.Rule) {
        case R::YobiLine:
            if (!on)
                s.ChartDispYobiLine = 0;
            else if (s.ChartDispYobiLine < 1 || s.ChartDispYobiLine > 5)
                s.ChartDispYobiLine = 1;
            break;
        // ShowFlagPage ticks the box only for 2, so any other stored kind becomes 1 once the page
        // is applied.
        case R::RenketuKind: s.KigyoGraphKind = on ? 2 : 1; break;
        case R::Plain: break;
    }
}

// The chart shows what the page now says.
void ShowChart() {
    Window().ShowChartPage();
    // Cleared between the page change and the layout, so the layout that follows may paint.
    MainState.SuppressPaint = 0;
    Window().LayoutMainWindow(true, MainState.MeigaraIndex);
}

}  // namespace

// The three lookups do not check their index: a group must lie between 0 and FlagFontGroup.
const char* FlagGroupCaption(int32_t group) { return kGroups[group]; }
const TFlagRow& FlagRow(TFlagBox box) { return kRows[At(box)]; }
const TFlagLabelRow& FlagLabelRow(TFlagLabel label) { return kLabels[static_cast<int32_t>(label)]; }

void ShowFlagPage() {
    Guarded([] {
        TMainState& m = MainState;
        const TSettingsRec& s = Settings;
        FlagChecks.DispChartOfClick2 = s.DispChartOfClickFlag;
        // This check has to be derived before the loop, because its row has no flag and the loop
        // reads the check itself.
        m.mnUseRenketuGraph = s.KigyoGraphKind == 2;
        for (int32_t i = 0; i < FlagBoxCount; ++i) {
            const TFlagRow& row = kRows[i];
            // The saya graph box is left out here and read below only in data kind 6; in other
            // kinds it keeps the state it had.
            if (static_cast<B>(i) != B::pcDispSayaInGraph)
                FlagChecks.Checked[i] = row.Check != nullptr ? m.*row.Check : s.*row.Flag;
        }
        ShowValues();
        FlagChecks.SayaEnabled = s.DataKind == 6;
        if (FlagChecks.SayaEnabled) FlagChecks[B::pcDispSayaInGraph] = m.mnDispSayaInGraph;
    });
}

void ApplyFlagPage() {
    Guarded([] {
        // Every box is written, changed or not, so values set elsewhere since the page was filled
        // are replaced by what FlagChecks holds.
        for (int32_t i = 0; i < FlagBoxCount; ++i) ApplyRow(kRows[i], FlagChecks.Checked[i]);
    });
}

void pcDispLogChartMouseDown(TFlagBox box) {
    Guarded([box] {
        bool& checked = FlagChecks[box];
        // Serves whichever box is passed, despite the name. The toggle stays in FlagChecks and
        // reaches the settings only through ApplyFlagPage.
        checked = !checked;
        if (!FlagChecks.DispChartOfClick2) return;
        ApplyFlagPage();
        ShowChart();
    });
}

void pcLineInputMouseUp() {
    Guarded([] {
        if (!FlagChecks.DispChartOfClick2) return;
        // The command runs before the boxes are applied, so for a flag that both of them set, the
        // box on the page has the last word.
        CommandHandlers().Run("mnLineEditClick", "pcLineInput");
        ApplyFlagPage();
        ShowChart();
    });
}

void pcSpeedBtnflatClick() {
    // Takes the box as it already stands and does not toggle it, so the press must have been
    // recorded first. It writes the setting whether or not the jump option is on.
    const bool on = FlagChecks[B::pcSpeedBtnflat];
    MainState.mnSpeedBtnFlat = Settings.SpeedBtnFlatFlag = on;
}

void FlagLabelClick(TFlagLabel label) {
    switch (label) {
        case TFlagLabel::StaticText1: CommandHandlers().Run("mnDispYobiLineClick", "StaticText1"); break;
        case TFlagLabel::pcLineInput: pcLineInputMouseUp(); break;
        case TFlagLabel::pcMemoInput: pcMemoInputClick(); break;
        // The remaining labels differ only in the command named in their table row, so one
        // function handles them.
        default: prFixMemoriRateClick(label); break;
    }
}

void prFixMemoriRateClick(TFlagLabel label) {
    const TFlagLabelRow& row = FlagLabelRow(label);
    if (row.Command == nullptr) return;
    CommandHandlers().Run(row.Command, row.Name);
    // The command may have changed a displayed number, for example the data box width through
    // mnDataAreaWidthClick, so the texts are rebuilt.
    ShowValues();
}

void pcMemoInputClick() {
    const uint8_t kind = Settings.DataKind;
    // The memo window opens for data kind 1 and for 3 to 5; in other kinds the click does nothing.
    if (kind == 1 || (kind >= 3 && kind <= 5)) Window().OpenMemoForm();
}

// Goes straight into the setting with each change, without waiting for ApplyFlagPage.
void pcKasanariRateChange(const std::string& text) { Settings.KasanariRate = TextToInt(text); }

void BaseParameterBtn1Click() {
    // Painting stays off while the page is rewound and the layout changes; it is allowed again
    // only before the single FormPaint at the end.
    MainState.SuppressPaint = 1;
    RewindWidePage();
    MainState.ParameterPage = 0;
    Window().ParameterClick();
    Window().LayoutMainWindow(true, MainState.MeigaraIndex);
    MainState.SuppressPaint = 0;
    Window().FormPaint();
}

// Both pages' boxes show the one setting.
void DispChartOfClick2Click(bool checked) { DispChartOfClick1Click(checked); }

int32_t FontButtonSize(TFontButton button) {
    switch (button) {
        case TFontButton::ChartMemori: return Settings.ChartMemoriFontSize;
        case TFontButton::SisuMemori: return Settings.SisuMemoriFontSize;
        // Data and ListPage share the one data font size.
        default: return Settings.FontSize;
    }
}

std::string FontSizeCaption(TFontButton button) {
    const char* head = button == TFontButton::ChartMemori  ? "ﾁｬｰﾄ目盛･ﾌｫﾝﾄ･ｻｲｽﾞ("
                       : button == TFontButton::SisuMemori ? "指数目盛･ﾌｫﾝﾄ･ｻｲｽﾞ("
                                                           : "ﾃﾞｰﾀ･ﾌｫﾝﾄ･ｻｲｽﾞ(";
    return head + NumToText(static_cast<float>(FontButtonSize(button))) + ")";
}

void FontSanshoBtnClick(TFontButton button, int32_t size) {
    Guarded([button, size] {
        TSettingsRec& s = Settings;
        TMainState& m = MainState;
        switch (button) {
            case TFontButton::ChartMemori: s.ChartMemoriFontSize = size; break;
            case TFontButton::SisuMemori: s.SisuMemoriFontSize = size; break;
            default:
                // The data size also drives both scale fonts. The indicator scale is kept smaller,
                // by one below 13 and by two from there on: 12 and 13 both give 11, 14 gives 12.
                s.FontSize = s.ChartMemoriFontSize = size;
                s.SisuMemoriFontSize = size < 13 ? size - 1 : size - 2;
                break;
        }
        // The canvases must get their new fonts before the widths below are measured on them.
        for (TBitmap* box : {&m.DataBox1, &m.DataBox2, &m.DataBox3}) box->Canvas().Font.Size = s.FontSize;
        // The data width follows a sample text: a measured width of 98 at font size 12 gives 98 +
        // 64 - 48 = 114.
        s.DataArea = m.DataBox1.Canvas().TextWidth("設定文字列文例") + 64 - 4 * s.FontSize;
        m.ChartMemoriBox.Canvas().Font.Size = s.ChartMemoriFontSize;
        m.SisuMemoriBox.Canvas().Font.Size = s.SisuMemoriFontSize;
        // Room for seven digits plus a margin of 10 in the new scale font.
        s.MemoriArea = m.ChartMemoriBox.Canvas().TextWidth("1234567") + 10;
        // Keep room for the fifteen lines of the in-chart data below its top.
        const int32_t height = m.ChartBox.Height();
        const int32_t top = SafeRound(static_cast<float>(height) * static_cast<float>(s.DataPosY) / 100.0f);
        const int32_t lines = 15 * m.SisuBox.Canvas().TextHeight("山");
        // DataPosY is a percentage of the chart height. With height 600, position 70 and lines of
        // 14, the top is 420 and 160 pixels remain where 210 are needed, so the position moves up
        // to (600 - 210 - 20) / 600, about 62 percent. The height test also guards the division.
        if (height > 0 && height - top - 20 < lines)
            s.DataPosY = SafeRound(static_cast<float>(height - lines - 20) / static_cast<float>(height) * 100.0f);
        // The list page's own button leaves the list page in front.
        if (button != TFontButton::ListPage) Window().ShowChartPage();
        m.SuppressPaint = 0;
        Window().LayoutMainWindow(false, m.MeigaraIndex);
    });
}

TFlagLayout ChartFlagScrollBoxResize(const TFlagLayoutInput& in) {
    TFlagLayout out;
    const int32_t top = in.WindowHeight <= 750 ? 48 : 80;
    constexpr int32_t gap = 16;
    // Group numbers from top to bottom for each column; -1 marks an unused place.
    const int32_t columns[3][3] = {{2, 4, -1}, {0, -1, -1}, {3, 1, FlagFontGroup}};
    int32_t left = 0;
    int32_t widths[3] = {};
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t g : columns[c])
            if (g >= 0) widths[c] = std::max(widths[c], in.GroupWidth[g]);
    // A column is as wide as its widest group. With a client width of 1000 and widths of 200, 250
    // and 300, the first column starts at (1000 - 780) / 2 = 110, the next ones at 335 and 610. In
    // a narrow window the left edge stays at 20.
    left = std::max(20, (in.ClientWidth - (widths[0] + widths[1] + widths[2] + 30)) / 2);
    int32_t bottom = 0;
    for (int32_t c = 0; c < 3; ++c) {
        int32_t y = top;
        for (int32_t g : columns[c]) {
            if (g < 0) continue;
            out.GroupLeft[g] = left;
            out.GroupTop[g] = y;
            y += in.GroupHeight[g] + gap;
        }
        // The note belongs 5 pixels below the font group, so the gap already added is taken back:
        // a group ending at 400 leaves y at 416 and puts the note at 405. Then y is rebuilt with
        // the gap, as the next step expects.
        if (c == 2) {
            out.NoteLeft = left;
            out.NoteTop = y - gap + 5;
            y = out.NoteTop + in.NoteHeight + gap;
        }
        // The gap after the last item does not count; the tallest column decides the scroll
        // height.
        bottom = std::max(bottom, y - gap);
        if (c < 2) left += widths[c] + 25;
    }
    // The button stands above the third column and the jump box above the first, inside the margin
    // that top leaves free.
    out.ButtonLeft = out.GroupLeft[3];
    out.ButtonTop = 20;
    out.JumpBoxLeft = out.GroupLeft[2];
    out.JumpBoxTop = 24;
    out.RangeWidth = out.GroupLeft[3] + widths[2] + 50;
    out.RangeHeight = bottom + 50;
    return out;
}
