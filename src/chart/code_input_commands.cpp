/*
 * Carries out the commands that choose an issue or shift the chart by one candle. A handler checks
 * whether the current mode allows the command, writes the choice into MainState and Settings, and
 * calls FormPaint, which shows the result. Dialogs and state changes that may fail run inside
 * Guarded. Code input relies on the sign of FindIssueByCodeText to tell a found issue, an unknown
 * one and unusable text apart.
 */
#include "chart/code_input_commands.h"

#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "core/message_box.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "platform/message_handler.h"

#include <string_view>

namespace {

using namespace command_steps;

// Texts of one direction of the one-candle moves.
struct TCandleMoveTexts {
    const char* NotPrice;
    const char* NotStandard;
    const char* RealScreen;
    const char* NotChartPage;
    const char* OtherChart;
};

const TCandleMoveTexts kRightTexts = {
    "ローソク足右移動は株価のみです", "ローソク足右移動は株価標準画面のみです",
    "ローソク足右移動はリアル画面では使用出来ません。", "ローソク足右移動はチャート表示中のみです。",
    "ローソク足右移動はこのチャートでは使用出来ません。"};
const TCandleMoveTexts kLeftTexts = {
    "ローソク足左移動は株価のみです", "ローソク足左移動は株価標準画面のみです",
    "ローソク足左移動はリアル画面では使用出来ません。", "ローソク足左移動はチャート表示中のみです。",
    "ローソク左右移動はこのチャートでは使用出来ません。"};

const char* const kAtLimit =
    "スピードボタンの＜位＞で開始あるいは終了位置を指定してください。\r\n\r\n"
    "この機能をユーザーツールバーへ登録して使ってください。";

// The first refusal of a one-candle move, or null. The real-time screen is not part of
// this program, so its refusal never applies.
const char* CandleMoveRefusal(const TCandleMoveTexts& t) {
    const TSettingsRec& s = Settings;
    if (s.DataKind != 3) return t.NotPrice;
    if (s.DispMode != 8) return t.NotStandard;
    if (!MainState.ChartPageActive) return t.NotChartPage;
    switch (s.ChartKind) {
        case 0: case 3: case 5: case 11: return nullptr;
        default: return t.OtherChart;
    }
}

// A newly entered code passes true and starts from 0; the issue editor passes false and keeps the
// current range start.
void ApplyResetSet(bool withRangeStart) {
    if (withRangeStart) Settings.RangeStartDno = 0;
    ForgetLoaded();
}

}  // namespace

void SearchMeigaraClick() {
    Guarded([] {
        MainState.sbStartThisPointDown = false;
        if (Settings.DataKind < 3 || Settings.DataKind > 5) {
            ShowMsgBox("銘柄検索は株式のみです。", "", 3);
            return;
        }
        // Set before the dialog opens; nothing here restores the former mode when the user leaves
        // the dialog without a choice.
        Settings.DispMode = 8;
        MainState.SearchText.clear();
        ShowModalForm("TSearchForm");
        Window().FormPaint();
    });
}

int32_t FindIssueByCodeText(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return -1;
    const bool withMarket = text.size() == 5;
    // For "16645" the first character gives market 1 and the rest the code 6645; "6645" has no
    // market part and matches on the code alone.
    const std::string_view digits = std::string_view(text).substr(withMarket ? 1 : 0);
    const int32_t code = TextToInt(digits);
    if (code == 0) return -1;
    const int32_t market = withMarket ? TextToInt(std::string_view(text).substr(0, 1)) : 0;
    // Without the lists a well-formed code is answered like an unknown one, so CodeClick reports
    // that the issue does not exist.
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) return 0;
    // The scan runs upward from 1, so among several matching entries the lowest index wins.
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (MeigaraList->Rec[i].Code != code) continue;
        // The last entry is taken on its code alone.
        if (!withMarket || i == MaxMeigaraCount || MeigaraInfo->Rec[i].Sijo == market) return i;
    }
    return 0;
}

void CodeClick() {
    Guarded([] {
        TMainState& m = MainState;
        m.sbStartThisPointDown = false;
        m.sbWideDown = false;
        // Reset before the input box appears, so the list selection is dropped even when the box
        // is cancelled or the code is unknown.
        Settings.SelectMeigara = 0;
        const std::string text = InputBox("銘柄コード入力", "銘柄コードを入力して下さい(ex. 6645 or 16645)。", "");
        const int32_t found = FindIssueByCodeText(text);
        if (found > 0) {
            Settings.DispMode = 8;
            m.MeigaraIndex = found;
            ApplyResetSet(true);
        } else if (found == 0) {
            ShowMsgBox("この銘柄はありません。", "", 3);
        } else {
            // Reached for -1 only. The range start is reset in each case, but "664" then returns
            // without a repaint, while "0000" goes on to FormPaint.
            Settings.RangeStartDno = 0;
            // Empty, or a code of 0: shown again; any other length: nothing.
            if (!text.empty() && text.size() != 4 && text.size() != 5) return;
        }
        Window().FormPaint();
    });
}

// Both moves: the refusals, the limit of the data, then the step that the redraw applies.
static void MoveOneCandle(bool right) {
    Guarded([right] {
        TMainState& m = MainState;
        // Refers to the clicked item's check, so that a refusal can clear it without touching the
        // opposite one.
        bool& item = right ? m.mnMoveRight1Rosoku : m.mnMoveLeft1Rosoku;
        Window().EndLineEdit();
        if (const char* refusal = CandleMoveRefusal(right ? kRightTexts : kLeftTexts)) {
            ShowMessage(refusal);
            item = false;
            return;
        }
        // Moving right stops once the range end reaches the last price entry, moving left once the
        // start is 2 or less. With 300 entries, an end of 299 may still move and an end of 300 may
        // not.
        if (right ? Settings.RangeEndDno >= KabukaCount : Settings.RangeStartDno <= 2) {
            WarningBeep();
            // A pending move to the right ends with either limit.
            m.OneCandleMoved = false;
            m.mnMoveRight1Rosoku = false;
            ShowMessage(kAtLimit);
            item = false;
            return;
        }
        ClearStartPosition();
        // These flags only request the step. Exactly one direction is true, so a new move replaces
        // a pending one the other way, and they must be set before FormPaint is called.
        m.OneCandleStep = true;
        m.OneCandleMoved = right;
        m.OneCandleMovedLeft = !right;
        m.mnMoveRight1Rosoku = m.mnMoveLeft1Rosoku = false;
        Window().FormPaint();
    });
}

void MoveRight1RosokuClick() { MoveOneCandle(true); }

void MoveLeft1RosokuClick() { MoveOneCandle(false); }

void ChgMeigaraClick() {
    if (Settings.DataKind != 3) {
        ShowMessage("株式モード専用です。");
        return;
    }
    const int32_t i = MainState.MeigaraIndex;
    // An unusable index or a missing list gives 0, which matches neither excluded code, so the
    // editor still opens.
    const int32_t code = MeigaraList != nullptr && i >= 1 && i <= MaxMeigaraCount ? MeigaraList->Rec[i].Code : 0;
    if (code == 1010 || code == 1001) {
        WarningBeep();
        ShowMessage("財務、決算データがありません。");
        return;
    }
    Guarded([] {
        Window().EndLineEdit();
        // Held at 1 while the dialog is open and the loaded data is dropped, then lowered before
        // FormPaint so that the final redraw is not suppressed.
        MainState.SuppressPaint = 1;
        ShowModalForm("TMeigaraForm");
        ApplyResetSet(false);
        MainState.SuppressPaint = 0;
        Window().FormPaint();
    });
}

// The window's opener repaints after the dialog.
void DispPriceAndDateInChartClick() {
    Guarded([] { Window().OpenDispPriceSubForm(); });
}

void ChartPageMouseMove() { MainState.LineEditArmed = false; }

void SearchCodeClick() {}
