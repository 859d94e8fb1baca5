/*
 * Keeps one process-wide callable in a function-local static, built on first use, and forwards
 * each request to it unless it is empty.
 */
#include "macro/chartlib/macro_precalc.h"

#include <utility>

namespace {
TPrecalcMacroSisuEntry& Entry() {
    static TPrecalcMacroSisuEntry entry;
    return entry;
}
}  // namespace

void SetPrecalcMacroSisuEntry(TPrecalcMacroSisuEntry entry) { Entry() = std::move(entry); }

void CallPrecalcMacroSisu(TMacroRunState& runState, int32_t meigaraIndex, int32_t startDno, int32_t endDno) {
    if (Entry()) Entry()(runState, meigaraIndex, startDno, endDno);
}
