/*
 * Turns menu clicks into changes of the shared records Settings and MainState, followed in most
 * cases by a repaint or a new layout. The table at the end pairs event names with handlers; these
 * take no arguments, so what they need comes from the shared records or from a prompt. Switches
 * keep a setting and its check mark in step, while the number commands ask, limit, store and then
 * rebuild the item's caption. The checks for daily bars and for an empty trade list run before
 * anything is changed, so a refused command leaves the state as it was.
 */
#include "pages/small_handlers.h"

#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "chart/paint_entry.h"
#include "core/sjis_text.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "lists/list_dialogs.h"
#include "lists/navigation_toggles.h"
#include "state/line_table.h"
#include "state/sim_grids.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "platform/html_help.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <filesystem>
#include <string>

using namespace command_steps;
using namespace page_steps;

namespace {

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }

// The number passes through a float, so whole numbers are exact only up to 16,777,216.
std::string Num(int32_t n) { return NumToText(static_cast<float>(n)); }

// The current value is offered as the preset answer. The result has no range check, so each caller
// applies its own limits before storing it.
int32_t AskInt(const char* title, const char* prompt, int32_t current) {
    return TextToInt(InputBox(title, prompt, Num(current)));
}

void OpenManual(const std::string& fileName) {
    Window().EndLineEdit();
    if (FullCanvasRefused()) return;
    const std::string path = ProgramFolder() + fileName;
    // With an error code, exists() does not throw; a check that fails counts as "not there" and
    // ends in the same message as a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(SysPath(path), ec)) {
        ShowMessage("Quelbaのフォルダーにマニュアル(" + fileName + ")がありません。");
        return;
    }
    CallHtmlHelp(nullptr, path, HH_HELP_CONTEXT, 0);
    Repaint();
}

// Flips a switch shown on the chart; the multi-issue page is painted again from its start.
void ToggleAndRepaint(bool TSettingsRec::*flag, bool TMainState::*check, bool rewindWidePage) {
    if (rewindWidePage) RewindWidePage();
    ToggleBoth(flag, check);
    Repaint();
}

// TRIN and the holdings need the daily bars of the share data: true when refused.
bool NotDailyShareBars() {
    // DataKind 3 together with AshiKind 0 is the one accepted pair. The message is shown here, so
    // callers simply return.
    if (S().DataKind == 3 && S().AshiKind == 0) return false;
    ShowMessage("株価の日足モードのみです。");
    return true;
}

// The holdings of an issue are kept with its drawn lines.
void LoadLinesWhenNeeded() {
    // A table that already has entries is not read again, so lines held in memory are not
    // overwritten from the file.
    if (LineTable == nullptr || LineTable->Count == 0) LoadLineFile(M().MeigaraIndex);
}

bool ShownIssueIsIndex() {
    const int32_t index = M().MeigaraIndex;
    // The null and range tests must stand before the access to Rec; a missing table or an index
    // outside 1 to MaxMeigaraCount gives false.
    return MeigaraInfo != nullptr && index >= 1 && index <= MaxMeigaraCount && MeigaraInfo->Rec[index].Sijo == 5;
}

// No trade has been booked: the list's first row is blank.
bool TradeListEmpty() {
    // A cell holding only blanks counts as empty, and one filled cell in row 1 is enough to make
    // the list non-empty.
    for (int32_t col = 0; col < TradeOutShownCols; ++col)
        if (!TrimBlanks(TradeOutGrid.At(col, 1)).empty()) return false;
    return true;
}

}  // namespace

bool mnTrin = false;

void DispTradeSonekizuClick() { SwitchSonekizu(&TMainState::mnDispTradeSonekizu, true); }

void DispTejimaiLineClick() {
    ToggleAndRepaint(&TSettingsRec::DispTejimaiLineFlag, &TMainState::mnDispTejimaiLine, true);
}

void ThreeChargClick() { ToggleAndRepaint(&TSettingsRec::ThreeChargFlag, &TMainState::mn3Charg, false); }

void UserSGNClick() {
    S().UserSgnFlag = !S().UserSgnFlag;
    Repaint();
}

void DispDekidakaClick() {
    RewindWidePage();
    // The check mark is copied from the setting instead of being flipped itself, so the two agree
    // afterwards even if they differed before.
    S().DispDekidakaFlag = !S().DispDekidakaFlag;
    M().mnDispDekidaka = S().DispDekidakaFlag;
    Repaint();
}

void DispDataMenuClick() { DispDataClick(); }

void SihyoClick() { ShowMessage("改定中..."); }

void SGNoutClick() {
    if (TradeListEmpty()) {
        ShowMessage("取引データがありません。");
        return;
    }
    ShowModalForm("TQuelbaSignResultForm");
    Repaint();
}

void TrinClick() {
    if (NotDailyShareBars()) return;
    mnTrin = !mnTrin;
    // Switching TRIN on turns these two displays off. Switching it off again does not bring them
    // back.
    if (mnTrin) {
        SetBoth(&TSettingsRec::DispTripleMomentumFlag, &TMainState::mnTripleMomentum, false);
        SetBoth(&TSettingsRec::DispSumSisuFlag, &TMainState::mnSumSisu, false);
    }
    Repaint();
}

void MotikabuParameterClick() {
    if (NotDailyShareBars()) return;
    if (Refuse(ShownIssueIsIndex())) return;
    // The form works on the holdings, which come with the lines, so these must be loaded before it
    // opens. The valuation is switched on afterwards whatever the user did in the form.
    LoadLinesWhenNeeded();
    ShowModalForm("TMotikabuForm");
    SetBoth(&TSettingsRec::MotikabuHyokaFlag, &TMainState::mnMotikabuHyoka, true);
    Repaint();
}

void MotikabuHyokaClick() {
    if (NotDailyShareBars()) return;
    // Lines are needed only when the valuation has just been switched on.
    if (ToggleBoth(&TSettingsRec::MotikabuHyokaFlag, &TMainState::mnMotikabuHyoka)) LoadLinesWhenNeeded();
    Repaint();
}

void UserSGNParameterClick() {
    ShowModalForm("TUserSGNForm");
    Repaint();
}

void PandFParameterClick() {
    M().SisuParaPageIndex = 0;  // the point-and-figure page
    ShowModalForm("TSisuParameterForm");
    Repaint();
}

std::string DataAreaCaption(int32_t width) { return "ﾃﾞｰﾀｴﾘｱ(画面左)の幅設定( " + Num(width) + " )"; }

void SetTrinClick() {
    TSettingsRec& s = S();
    // A period below 1 would reach the indicator's smoothing as it is.
    s.TraderParameter = std::max<int32_t>(
        1, AskInt("トレーダー指数", "平滑パラメーターを指定して下さい(推奨 13)。", s.TraderParameter));
    // The caption is built from the stored value, not the typed one: an answer of 0 is stored and
    // shown as 1.
    M().MenuItemStates.Caption("mnSetTrin") = "　　　〃　　平滑パラメータ(" + Num(s.TraderParameter) + ")";
    Repaint();
}

void DataAreaWidthClick() {
    TSettingsRec& s = S();
    // An answer of 80 becomes 120; there is no upper limit here. The new width changes the
    // arrangement of the window, so a layout follows instead of a plain repaint.
    s.DataArea = std::max(MinDataAreaWidth, AskInt("チャート左画面の横幅指定(Defalt=120)",
                                                   "チャート左のデータ幅をドットで指定します。", s.DataArea));
    M().MenuItemStates.Caption("mnDataAreaWidth") = DataAreaCaption(s.DataArea);
    Window().LayoutMainWindow(false, M().MeigaraIndex);
}

void GraphAreaWidthClick() {
    TSettingsRec& s = S();
    s.GraphAreaPercent = std::max<int32_t>(20, AskInt("グラフボックスの横幅を％で指定(Defalt=24%)",
                                                      "チャート幅との割合を％で指定します(Min 20%)。", s.GraphAreaPercent));
    // The percentage is also kept as a fraction: 24 gives 0.24, and an answer of 10 is first
    // raised to 20 and gives 0.20.
    M().GraphAreaRate = static_cast<float>(s.GraphAreaPercent) / 100.0f;
    M().MenuItemStates.Caption("mnGraphAreaWidth") = "ｸﾞﾗﾌｴﾘｱ(決算)の幅設定( " + Num(s.GraphAreaPercent) + "%)";
    Window().LayoutMainWindow(false, M().MeigaraIndex);
}

void TomeikaRateClick() {
    TSettingsRec& s = S();
    int32_t rate = AskInt("Quelbaフォームの透明化率の設定", "30-255の間で数値を入力して下さい。", s.TomeikaRate);
    // A value out of range becomes 150, not the nearest limit: 20 gives 150, while 30 and 255 are
    // kept.
    if (rate < 30 || rate > 255) rate = 150;
    s.TomeikaRate = rate;
    M().MenuItemStates.Caption("mnTomeikaRate") = "　　〃　　透明化率の設定(" + Num(rate) + ")";
    // While translucency is off the rate is only stored; TomeikaOfFormClick applies it when the
    // switch goes on.
    if (M().mnTomeikaOfForm) M().WindowAlpha = rate;
    Repaint();
}

void TomeikaOfFormClick() {
    TMainState& m = M();
    // Switching on succeeds only if the window can be made translucent; otherwise the flag stays
    // false and the alpha stays at 255, fully opaque. Switching off does not ask the window.
    m.mnTomeikaOfForm = !m.mnTomeikaOfForm && Window().CanMakeWindowTranslucent();
    S().TomeikaOfForm = m.mnTomeikaOfForm;
    m.WindowAlpha = m.mnTomeikaOfForm ? S().TomeikaRate : 255;
    Repaint();
}

void Quelbachm1Click() { OpenManual("Quelba.chm"); }
void Macrochm1Click() { OpenManual("Macro.chm"); }

void FormDeactivate() { M().SuppressPaint = 0; }

const std::vector<TSenderCommand>& SmallHandlerCommands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The event name is the key and may differ from the function's name, as with
    // mnDispDataClick and DispDataMenuClick.
    static const std::vector<TSenderCommand> commands = {
        Command("mnDispTradeSonekizuClick", DispTradeSonekizuClick),
        Command("mnDispTejimaiLineClick", DispTejimaiLineClick),
        Command("mn3ChargClick", ThreeChargClick),
        Command("mnUserSGNClick", UserSGNClick),
        Command("mnDispDekidakaClick", DispDekidakaClick),
        Command("mnDispDataClick", DispDataMenuClick),
        Command("mnSihyoClick", SihyoClick),
        Command("mnSGNoutClick", SGNoutClick),
        Command("mnTrinClick", TrinClick),
        Command("mnSetTrinClick", SetTrinClick),
        Command("mnMotikabuParameterClick", MotikabuParameterClick),
        Command("mnMotikabuHyokaClick", MotikabuHyokaClick),
        Command("mnUserSGNParameterClick", UserSGNParameterClick),
        Command("mnPandFParameterClick", PandFParameterClick),
        Command("sbSearchNameClick", SearchNameClick),
        Command("mnDataAreaWidthClick", DataAreaWidthClick),
        Command("mnGraphAreaWidthClick", GraphAreaWidthClick),
        Command("mnTomeikaRateClick", TomeikaRateClick),
        Command("mnTomeikaOfFormClick", TomeikaOfFormClick),
        Command("Quelbachm1Click", Quelbachm1Click),
        Command("Macrochm1Click", Macrochm1Click),
    };
    return commands;
}
