#pragma once
// View 13 of the market-indicator page: the Nikkei average against two US series, the
// Microsoft share ("msft.csv") and the Dow Jones average ("^DJI.csv") of the US folder,
// each rebased so that its first point starts at the Nikkei average's first point.
#include <cstdint>

// Fills the table and slots 1..3 and draws on MainState.OtherDataImage; the page passes 13.
// A missing US file leaves its row and slot empty. Faults end the view silently.
void ShowSihyoUsa(int32_t view);

// Puts view 13 into the page's view table.
void RegisterSihyoUsaView();
