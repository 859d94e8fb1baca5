/*
 * Each click here changes the global Settings and MainState, and a handler that redraws does so
 * last, so the drawing sees the finished state. On/off items flip a setting and its menu check as
 * a pair, clearing displays that cannot be shown with the new one. The numeric items ask for a
 * value, force it into range and rebuild the menu caption from it. DisplayToggleCommands ties the
 * handlers to their command names.
 */
#include "pages/display_toggles.h"

#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "chart/menu_captions.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "platform/message_handler.h"

using namespace command_steps;
using namespace page_steps;

namespace {

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }

}  // namespace

void DispNValueClick() {
    // The flag is set again after ClearPriceOverlays, so the N-value display stays on whatever the
    // clearing did to it.
    if (ToggleBoth(&TSettingsRec::NValueFlag, &TMainState::mnDispNValue)) {
        ClearPriceOverlays();
        SetBoth(&TSettingsRec::NValueFlag, &TMainState::mnDispNValue, true);
        NowMeigaraNo = 0;
        KigyoIndex = 0;
    }
    Repaint();
}

void DispLastNValueClick() {
    ToggleBoth(&TSettingsRec::LastNValueFlag, &TMainState::mnDispLastNValue);
    SavePeriods();
    Repaint();
}

void NValueParameterClick() {
    M().SisuParaPageIndex = 1;
    ShowModalForm("TSisuParameterForm");
    Repaint();
}

void NValueSongiriLevelClick() {
    TSettingsRec& s = S();
    // The negated test also replaces a NaN, so the input box opens with a positive level.
    if (!(s.NValueSongiriLevel > 0)) s.NValueSongiriLevel = 2;
    const std::string answer = InputBox("損切ﾚﾍﾞﾙをＮ値の乗数で指定します。", "損切ﾚﾍﾞﾙのＮ値の乗数を入力(ex 1, 2, 1.5など)。",
                                        FloatToText1(s.NValueSongiriLevel));
    s.NValueSongiriLevel = TextToFloat(answer);
    if (s.NValueSongiriLevel > 0) {
        M().MenuItemStates.Caption("mnNValueSongiriLevel") = SongiriLevelCaption(s.NValueSongiriLevel);
    } else {
        s.NValueSongiriLevel = 2;
    }
    SavePeriods();
    Repaint();
}

void DispYobiLineClick() {
    TSettingsRec& s = S();
    const std::string answer = InputBox("指定曜日のﾗｲﾝ表示", "曜日指定(不要=0,月=1,火=2,水=3,木=4,金=5)",
                                        NumToText(static_cast<float>(s.ChartDispYobiLine)));
    int32_t day = TextToInt(answer);
    // Weekdays outside 0 to 5 count as none: 6 becomes 0 and clears the check, while 3 is kept and
    // sets it.
    if (day < 0 || day > 5) day = 0;
    s.ChartDispYobiLine = day;
    M().MenuItemStates.Caption("mnDispYobiLine") = YobiLineCaption(day);
    M().mnDispYobiLine = day >= 1;
}

void RiskSisuClick() {
    if (ToggleBoth(&TSettingsRec::RiskSisuFlag, &TMainState::mnRiskSisu)) {
        // The risk indicator and the saya display exclude each other; DispSayaInSisuClick clears
        // this flag in return.
        SetBoth(&TSettingsRec::ReadDataWithinChartFlag, &TMainState::mnReadDataWithinChart, false);
        SetBoth(&TSettingsRec::SayaFlag, &TMainState::mnDispSayaInSisu, false);
    }
    Repaint();
}

void DispLogChartClick() {
    TSettingsRec& s = S();
    s.DispLogChartFlag = !s.DispLogChartFlag;
    M().mnDispLogChart = s.DispLogChartFlag;
    // Switching the logarithmic scale on drops the reversed chart; switching it off leaves that
    // flag alone.
    if (s.DispLogChartFlag) SetBoth(&TSettingsRec::ReverseChartFlag, &TMainState::mnReverse, false);
    // The user's choice, which the drawing restores after modes that switch the scale off.
    s.SavedLogChartFlag = s.DispLogChartFlag;
    Repaint();
}

void SpeedBtnFlatClick() {
    if (Refuse(S().DispMode != 8)) return;
    ToggleBoth(&TSettingsRec::SpeedBtnFlatFlag, &TMainState::mnSpeedBtnFlat);
    // The layout applies the style.
    M().SuppressPaint = 0;
    Layout();
}

void NotDispJojohaishiClick() {
    ToggleBoth(&TSettingsRec::NotDispJojoHaishiFlag, &TMainState::mnNotDispJojohaishi);
    Repaint();
}

const std::vector<TSenderCommand>& DisplayToggleCommands() {
    static const std::vector<TSenderCommand> commands = {
        Command("mnDispNValueClick", DispNValueClick),
        Command("mnDispLastNValueClick", DispLastNValueClick),
        Command("mnNValueParameterClick", NValueParameterClick),
        Command("mnNValueSongiriLevelClick", NValueSongiriLevelClick),
        Command("mnDispYobiLineClick", DispYobiLineClick),
        Command("mnRiskSisuClick", RiskSisuClick),
        Command("mnDispLogChartClick", DispLogChartClick),
        Command("mnSpeedBtnFlatClick", SpeedBtnFlatClick),
        Command("mnNotDispJojohaishiClick", NotDispJojohaishiClick),
    };
    return commands;
}
