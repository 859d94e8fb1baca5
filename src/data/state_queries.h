#pragma once
// Small questions that many subsystems ask of the shared state: the settings, the issue
// list, the loaded series and the main window's menu check marks.
#include <cstdint>
#include <string>

// Whether entry n of the current issue list may be shown or scanned: n in 1..8000, a code
// for the kinds that number their issues (all but 0 and 7), not the new-listing
// placeholder "新規上場", and not delisted.
bool IsMeigaraUsable(int32_t n);

// Whether one of the last n bars of the loaded series has the date d ("YY/MM/DD").
bool IsDateInLastBars(const std::string& d, int32_t n);

// The composite display: three periods (display modes 5 to 7) side by side.
bool IsCompositeDisplay();

// A user chart A..E is on in the menu and draws on the full canvas.
bool IsFullCanvasUserChartOn();
// A simulation A..E is on in the menu.
bool IsSimulationOn();
// Developer test displays: only in a developer run with mnDispTradeSonekizu checked.
bool IsDevSimTestOn();
bool IsDevSignTestOn();

// Whether the lower graph pane of the chart is shown for issue n.
bool CanShowKigyoGraph(int32_t n);

// A code of the running Windows version: 0 95, 1 98, 2 Me, 3 and 4 NT 3 and 4, 5 2000,
// 6 XP, 7 Vista, 8 Windows 7, 9 Windows 8, 10 Windows 8.1, 12 any other system.
int32_t GetWindowsVersionCode();
