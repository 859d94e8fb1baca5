#pragma once
// The simulation macro scan of the screening window: the condition macro of the chosen
// slot runs on every issue that passes the window's filters. The search lists the issues
// whose last simulated trade began within the last few bars in the macro editor's hit
// list (KensakuOutGrid) and sends the admitted ones to the output watch list; the
// verification adds up the closed trades of every issue into a win/loss summary.
#include "platform/faults.h"
#include "screening/kensaku_form_state.h"

#include <cstdint>
#include <functional>

constexpr int32_t SimKensakuSearch = 4;
constexpr int32_t SimKensakuVerify = 6;

// The text that names a fault of one issue in ErrorMemo ("レンジエラー" ...).
const char* SimKensakuFaultText(TFaultClass faultClass);

// True, with the message shown, when the macro editor's last macro names the composite
// indicator (SUMSISU, in any case) while the chart shows no indicator pane.
bool RefuseSumSisuMacro();

// Runs the slot's macro on the loaded issue `index` over MainState.CalcStartDno ..
// CalcEndDno, leaving its trades in TradeOutGrid. The program's runs RunSimMacro; tests
// put their own in place. Returns the one replaced; an empty one restores the program's.
using TSimKensakuMacro = std::function<void(int32_t slot, int32_t mode, int32_t index)>;
TSimKensakuMacro SetSimKensakuMacro(TSimKensakuMacro run);

// The scan: mode SimKensakuSearch or SimKensakuVerify, `days` search days. listAlways
// makes the verification list the issues' last trades too.
void RunSimKensaku(TKensakuFormState& form, bool listAlways, int32_t mode, int32_t days);

// Puts the search and the verification into the screening window's "実行".
void RegisterSimKensakuRuns();
