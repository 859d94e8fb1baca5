#include "state/main_state.h"

#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/line_table.h"
#include "state/sisu_series.h"
#include "state/tanki_sign_work.h"

TMainState MainState;

void InitMainState() {
    MainState = TMainState();
    MainState.KenriList.Clear();
    MainState.CommentList.Clear();
    // The fixed data blocks live for the whole run; allocating again keeps them.
    AllocateTankiSignWork();
    AllocateLineTable();
    AllocatePriceBlocks();
    AllocateListBlocks();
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
    FreePriceBlocks();
    FreeListBlocks();
    FreeTankiSignWork();
    FreeSisuSeries();
    FreeLineTable();
}
