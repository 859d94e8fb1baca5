#pragma once
// The fields of the macro editor window that logic reads and writes: which slot boxes
// A..E are checked, the slot the editor shows and what the checker found about the user
// canvas. The editor window keeps its controls in step with them.
#include "state/sisu_series.h"
#include "state/string_list.h"

#include <cstdint>
#include <string>
#include <vector>

struct TUserChartState {
    bool SlotChecked[6] = {};          // slot boxes A..E as 1..5 (element 0 unused)
    int32_t CurSlot = 0;               // slot shown, 1..5; 0 none
    bool UserCanvasRequested = false;  // the macro asks for the user canvas
    // Drawing commands a user indicator queues for its pane; a user chart's are dropped.
    TStringList SisuDrawList;
    // The execution conditions ticked in their dialog, 1..25 (element 0 unused); the
    // insertion command writes their lines.
    bool InsertFlags[26] = {};
    // The editor's debug run: its views show the state of a run that ended or paused
    // (cleared when a run starts, by Clear and by clearing all breakpoints); the editor
    // lines upper-cased and joined, built anew by each run; the run's five result series.
    bool DebugResultValid = false;
    std::string MacroUpperText;
    std::vector<TSisuSeries> RunSeries = std::vector<TSisuSeries>(5);
};

extern TUserChartState UserChartState;
