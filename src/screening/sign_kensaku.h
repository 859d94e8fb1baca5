#pragma once
// The sign scans of the screening window: the program's own weekly sign and the chosen
// short-term signals run over every issue through the shared scan. The search lists the
// issues whose sign arose within the last days; the short-term verification adds up every
// closed trade over all issues.
#include "screening/kensaku_form_state.h"

#include <cstdint>

constexpr uint8_t SignKensakuSearch = 5;
constexpr uint8_t SignKensakuVerify = 6;

// The own weekly sign ("Quelbaｻｲﾝ(週足)"), search mode only, over `days` search days.
void RunOwnSignKensaku(TKensakuFormState& form, uint8_t mode, int32_t days);
// The short-term signals switched on in the settings, in search or verification mode.
void RunTankiSignKensaku(TKensakuFormState& form, uint8_t mode, int32_t days);

// Plugs the three runs into the screening window's "実行".
void InstallSignKensaku();
