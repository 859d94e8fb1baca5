#pragma once
// The advance calculation of the indicator series that a macro names, requested by
// ReadKabuData and done by Ref before it reads a series. The screening side installs the
// calculation; until then the request does nothing.
#include <cstdint>
#include <functional>

struct TMacroRunState;

// (run state, issue index, first bar, last bar); the installer supplies the macro text.
using TPrecalcMacroSisuEntry = std::function<void(TMacroRunState&, int32_t, int32_t, int32_t)>;

// Replaces the calculation; an empty entry restores the no-op.
void SetPrecalcMacroSisuEntry(TPrecalcMacroSisuEntry entry);
void CallPrecalcMacroSisu(TMacroRunState& runState, int32_t meigaraIndex, int32_t startDno, int32_t endDno);
