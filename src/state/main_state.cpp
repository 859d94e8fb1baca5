#include "state/main_state.h"

#include "state/line_table.h"
#include "state/sisu_series.h"
#include "state/tanki_sign_work.h"

#include <cstdlib>

TMainState MainState;

namespace {

struct TBlockHooks {
    void (*Allocate)();
    void (*Release)();
};

// Filled while the program starts (static initialisers of the data folder), so a plain
// zero-initialised array that needs no constructor of its own.
constexpr int MaxBlockHooks = 8;
TBlockHooks BlockHooks[MaxBlockHooks];
int BlockHookCount = 0;

}  // namespace

void RegisterMainStateBlocks(void (*allocate)(), void (*release)()) {
    if (BlockHookCount >= MaxBlockHooks) std::abort();
    BlockHooks[BlockHookCount++] = {allocate, release};
}

void InitMainState() {
    MainState = TMainState();
    MainState.KenriList.Clear();
    MainState.CommentList.Clear();
    // The fixed data blocks live for the whole run; allocating again keeps them.
    AllocateTankiSignWork();
    AllocateLineTable();
    for (int k = 0; k < BlockHookCount; ++k) BlockHooks[k].Allocate();
    AllocateSisuSeries();
    MainState.WidePanel.Reserve();
    TMacroRunState& run = MainState.MacroRunState;
    run.SimWorkA.Reserve();
    run.SimWorkB.Reserve();
    run.SimValueA.Reserve();
    run.SimValueB.Reserve();
    run.EminSeries.Reserve();
    run.EmaxSeries.Reserve();
}

void FreeMainState() {
    for (int k = 0; k < BlockHookCount; ++k) BlockHooks[k].Release();
    FreeTankiSignWork();
    FreeSisuSeries();
    FreeLineTable();
}
