#pragma once
// Fields of the main window's pages that the page handlers set and the pages read: the
// issue list's button state (2 after a page change), the list's top row kept while another
// page is shown, the watch-list editor's cell, the market-indicator count button shown
// in red (1..4, 0 none), and the data kind and issue noted at the last page change.
#include <cstdint>

struct TMainPageState {
    int32_t MeigaraGridButton = 0;
    int32_t ListTopRow = 0;
    int32_t ChumokuGridMeigara = 0;  // issue of the watch-list editor's pressed cell
    int32_t ChumokuGridRow = 0;
    int32_t ChumokuGridCol = 0;
    int32_t OtherDataRedButton = 0;
    int32_t NotedDataKind = 3;
    int32_t NotedMeigaraIndex = 0;
    bool ListPageActive = false;
};

extern TMainPageState MainPageState;
