/*
 * Carries out the sign menu: switching single signs, the options for showing them, and the issue
 * searches. SignMenuCommands pairs each handler name with its function; SignItemClick is entered
 * directly because it needs the name of the clicked item, which SignMenuItems turns into a flag
 * index. The handlers share MainState for the menu checks and Settings for the flags, and keep the
 * two in step before painting or laying out.
 */
#include "pages/sign_menu_commands.h"

#include "chart/chart_kind.h"
#include "chart/command_steps.h"
#include "chart/paint_entry.h"
#include "core/number_format.h"
#include "core/settings_keys.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "data/issue_change.h"
#include "data/market_stats.h"
#include "data/meigara_list.h"
#include "platform/message_handler.h"
#include "signals/sign_settings.h"

using namespace command_steps;
using namespace page_steps;

namespace {

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }

void Paint() { Window().FormPaint(); }

// The remembered issue position of the data kinds that keep one.
int32_t* RememberedIssue(uint8_t kind) {
    switch (kind) {
        case 0: return &S().UNoBefore;
        case 3: return &S().QNoBefore;
        case 6: return &S().CNoBefore;
        case 7: return &S().TNoBefore;
        default: return nullptr;
    }
}

// An unknown name gives -1, and SignItemClick then does nothing.
int SignOfItem(const std::string& itemName) {
    for (const TSignMenuItem& item : SignMenuItems)
        if (itemName == item.ItemName) return item.FlagIndex;
    return -1;
}

// The searches work on the share data only.
bool NotShareData() {
    // True means the message has been shown and the caller must stop.
    if (S().DataKind == 3) return false;
    ShowMessage("株データ(QPAC)専用です。");
    return true;
}

void OpenKensaku(int32_t mode) {
    M().KensakuMode = mode;
    ShowModalForm("TKensakuForm");
}

}  // namespace

// Returns a reference, so assigning to it changes the stored check itself. For the indexes that
// fall through to the end, that is the settings flag.
bool& SignCheck(int f) {
    TMainState& m = M();
    if (f == 0) return m.mnSGNQuelba;
    // Elements count from 1 here: FirstTankiSignIndex maps to element 1, the next index to element
    // 2.
    if (f >= FirstTankiSignIndex) return m.mnTankiSGN[f - FirstTankiSignIndex + 1];
    // The items of signs 2 to 4 show their flags.
    return S().SignFlags[f];
}

void SignItemClick(const std::string& itemName) {
    const int f = SignOfItem(itemName);
    if (f < 0) return;
    TSettingsRec& s = S();
    M().SuppressPaint = 0;
    // Sign 0 needs data kind 1 and sign 1 needs kind 0. If the change fails, the click ends before
    // any check or flag has been altered.
    if (f == 0 && !ChangeDataKind(s.DataKind, 1)) return;
    if (f == 1 && !ChangeDataKind(s.DataKind, 0)) return;
    bool& check = SignCheck(f);
    check = !check;
    s.SignFlags[f] = check;
    // Switching sign 1 on also sets up its chart: candles with the trend line, and five overlays
    // off. Switching it off has no step here that brings the overlays back.
    if (f == 1 && check) {
        SetBoth(&TSettingsRec::TrendLineFlag, &TMainState::mnTrendLine, true);
        SetChartKind(ChartKindCandle, false);
        SetBoth(&TSettingsRec::KabukaIdoFlag, &TMainState::mnKabukaido, false);
        SetBoth(&TSettingsRec::ParabolicFlag, &TMainState::mnParabolic, false);
        SetBoth(&TSettingsRec::HLBandFlag, &TMainState::mnHLBand1, false);
        SetBoth(&TSettingsRec::EnvelopeFlag, &TMainState::mnEnvelope, false);
        SetBoth(&TSettingsRec::BollingerFlag, &TMainState::mnBollinger, false);
    }
    // Switching off a sign below FirstTankiSignIndex clears the remembered issue position. The
    // pointer is null for data kinds that keep none.
    if (f < FirstTankiSignIndex && !check)
        if (int32_t* remembered = RememberedIssue(s.DataKind)) *remembered = 0;
    // Works from the settings, so it has to follow the write to SignFlags.
    RecomputeSignOnFlags(s);
    ResetForIssueChange();
    Layout();
}

void SGNTotalQuelbaClick() {
    M().SuppressPaint = 0;
    RewindWidePage();
    const bool on = !M().mnSGNTotalQuelba;
    SetBoth(&TSettingsRec::TotalQuelbaSignFlag, &TMainState::mnSGNTotalQuelba, on);
    if (on) {
        const int32_t index = M().MeigaraIndex;
        // The range test comes first so that the list is not read outside 1 to MeigaraCount;
        // otherwise the code is 0, which matches neither value below.
        const int32_t code = index >= 1 && index <= MeigaraCount ? MeigaraList->Rec[index].Code : 0;
        if (code == 1001 || code == 1010) {
            float max = 0;
            LoadBaibaiSignCsv(max);
        }
        M().mnDispSaiteiZan = false;
    }
    Paint();
}

void DispSGNOnNDotClick() {
    TSettingsRec& s = S();
    const std::string answer = InputBox("短期売買ｻｲﾝを指定ﾄﾞｯﾄ以上で表示", "表示するﾄﾞｯﾄ数を入力(0で全表示,20で非表示)。",
                                        NumToText(static_cast<float>(s.DispSgnOnNDot)));
    s.DispSgnOnNDot = TextToInt(answer);
    M().MenuItemStates.Caption("mnDispSGNOnNDot") =
        "　　〃　　　を指定ﾄﾞｯﾄ以上で表示(" + NumToText(static_cast<float>(s.DispSgnOnNDot)) + ")";
    Paint();
}

void CheckTankiSignClick() {
    ShowModalForm("TTankiSignForm");
    Paint();
}

void DispTankiSignClick() {
    Window().EndLineEdit();
    SetBoth(&TSettingsRec::DispTankiSignFlag, &TMainState::mnDispTankiSign, !M().mnDispTankiSign);
    Paint();
}

void QuelbaMeigaraKensakuClick() {
    RewindWidePage();
    if (NotShareData()) return;
    OpenKensaku(2);
    Paint();
}

void TankiSignMeigaraKensakuClick() {
    RewindWidePage();
    if (NotShareData()) return;
    // AshiKind 0 is the daily mode the message asks for.
    if (S().AshiKind != 0) {
        ShowMessage("日足モードで実行して下さい。");
        return;
    }
    OpenKensaku(11);
    Paint();
}

void SimulationkensakuClick() {
    RewindWidePage();
    if (Refuse(IsFullCanvasUserChartOn() || S().DispMode == 4)) return;
    if (NotShareData()) return;
    OpenKensaku(12);
    // Unlike the two searches above, this one ends by clearing SuppressPaint and does not paint
    // itself.
    M().SuppressPaint = 0;
}

const std::vector<TSenderCommand>& SignMenuCommands() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<TSenderCommand> commands = {
        {"mnSGNTurtleSoupPlusOneClick", SignItemClick},
        Command("mnSGNTotalQuelbaClick", SGNTotalQuelbaClick),
        Command("mnDispSGNOnNDotClick", DispSGNOnNDotClick),
        Command("mnCheckTankiSignClick", CheckTankiSignClick),
        Command("mnDispTankiSignClick", DispTankiSignClick),
        Command("mnQuelbaMeigaraKensakuClick", QuelbaMeigaraKensakuClick),
        Command("mnTankiSignMeigaraKensakuClick", TankiSignMeigaraKensakuClick),
        Command("mnSimulationkensakuClick", SimulationkensakuClick),
    };
    return commands;
}
