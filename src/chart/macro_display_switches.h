#pragma once
// The display switches with which the macro of the checked user chart (ChartA.sim ..
// ChartE.sim) or simulation (JokenA.sim .. JokenE.sim) suppresses parts of the ordinary
// chart: "ORGIDOHEIKIN := OFF" and so on.
#include <string>

struct TMacroDisplaySwitches {
    bool NoIdoHeikin = false;  // ORGIDOHEIKIN: no price moving averages
    bool NoChart = false;      // ORGCHART: no price chart
    bool NoAllChart = false;   // ORGALLCHART: no chart at all
    bool FullCanvas = false;   // FULLCANVAS: the macro's canvas fills the chart
};

// The switches a joined macro text sets: NAME":=OFF" or NAME":=FALSE" (any case, blanks
// anywhere) while the text does not also hold "/"NAME. True when any is set.
bool FindMacroDisplaySwitches(const std::string& joined, TMacroDisplaySwitches& out);

// The switches of the first checked user chart; false, all clear, when none is checked,
// its file is missing or it sets none.
bool ReadUserChartSwitches(TMacroDisplaySwitches& out);
// The same for the first checked simulation slot.
bool ReadSimSwitches(TMacroDisplaySwitches& out);
