#pragma once
// What the logic of the price-data acquisition reads and writes of its window: a plain
// struct that the window shows, as the main window shows MainState.
#include <cstdint>

struct TKabukaDataState {
    // Price source 1..7: the position in the window's source list + 1 (1 the paid vendor,
    // 2..4 free day-file sites, 5 and 6 the current-price files of all or the watched
    // issues, 7 not read as day files); 0 = none chosen.
    int32_t SourceNo = 0;
};

extern TKabukaDataState KabukaDataState;
