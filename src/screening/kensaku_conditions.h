#pragma once
// The conditions of the screening window: filling the window from the saved settings,
// saving them back, and the checks and preparation of "実行" before a scan starts. Each
// scan plugs in as a runner; the window only decides which one runs.
#include "screening/kensaku_form_state.h"
#include "screening/kensaku_scan.h"

#include <cstdint>
#include <functional>

// The runs that "実行" can start.
enum class TKensakuRun : uint8_t {
    Sisu,         // indicator search
    OwnSign,      // the program's weekly sign
    TankiSign,    // short-term signals
    Sim,          // simulation macro
    TankiKensho,  // verification of the short-term signals
    SimKensho,    // verification of the simulation
};
constexpr int32_t KensakuRunCount = 6;

struct TKensakuRunner {
    // Checks of the run's own inputs before anything is emptied, created or saved; false
    // stops "実行" (the check shows its message). Optional.
    std::function<bool(TKensakuFormState& form)> Ready;
    // The scan itself over `days` search days.
    std::function<void(TKensakuFormState& form, int32_t days)> Run;
};
// Installs a run; an empty runner removes it. Returns the runner it replaced.
TKensakuRunner SetKensakuRunner(TKensakuRun run, TKensakuRunner runner);

// Empties watch list 1..10 that a scan fills, each member's popup item first.
void EmptyKensakuOutputList(int32_t list);

// The slot file jokenA.sim..jokenE.sim (slot 1..5) of the data folder into MacroMemo.
void LoadJokenSlot(TKensakuFormState& form, int32_t slot);
// Every control from the saved conditions and the work area (the window's activation).
void ActivateKensakuForm(TKensakuFormState& form);
void ShowKensakuConditions(TKensakuFormState& form);
// The window into the settings and the work area, then the main ini file. False (nothing
// written) when a checked row names no indicator.
bool SaveKensakuConditions(TKensakuFormState& form);

// "実行": checks, output preparation, the run and the common end step.
void KensakuOkClick(TKensakuFormState& form);

// The small handlers.
void KensakuSisuChange(TKensakuFormState& form, int32_t row);  // a row's combo changed
void KensakuKeisuChange(TKensakuFormState& form, int32_t row); // a row's threshold edited
void KensakuClearGyoshu(TKensakuFormState& form);
void KensakuClearSijo(TKensakuFormState& form);
// "検索ｻｲﾝの選択": the short-term signal dialog, then sign kind "2".
void KensakuSelTankiSignClick(TKensakuFormState& form);
// "マクロ選択・編集": the choices kept, the macro editor on the simulation conditions, then
// sign kind "3" and the slot the editor left.
void KensakuSimSelClick(TKensakuFormState& form);
// "終り" before the window closes, and the window's close.
void KensakuCancelClick(TKensakuFormState& form);
void KensakuFormClose(TKensakuFormState& form);
