#pragma once
// The lists the multi-issue display pages through (Settings.SelectMeigara): the title of
// each list kind, the step to its next issue and the test for the end of the list, one
// table row per kind. The walkers of the lists whose entries do not live in the master
// list (bookmarks, code lists, text lists, display conditions) come from the lists
// folder through the hook below.
#include <cstdint>
#include <string>

struct TWideListWalkers {
    int32_t (*NextBookMark)() = nullptr;             // next entry of bookmark list 1..3
    int32_t (*NextListLine)(int32_t& position) = nullptr;  // next code of MainState.ListWorkList
    int32_t (*NextTextList)() = nullptr;             // next entry of the current text list
    bool (*CheckJoken)(int32_t index) = nullptr;     // the display conditions on the loaded bars
    int32_t* GyoshuNo = nullptr;  // the sector (kind 17) or watched-sector group (kind 26) walked
};
// Set by the lists folder at start-up; a walker left null ends its list.
void SetWideListWalkers(const TWideListWalkers& walkers);
const TWideListWalkers& WideListWalkers();

// The walk of one pass: a is the master-list index (0 ends the pass), Wraps the times the
// list started again.
struct TWideWalk {
    int32_t A = 0;
    int32_t Wraps = 0;
};

// The title above the grid for the list kind, with the page's position where the kind has
// one (a stored position outside the list starts it again); empty for kinds without one.
std::string WideListTitle(int32_t kind, int32_t pageSize);
// Moves walk.A to the next issue of the list kind.
void WideListStep(int32_t kind, TWideWalk& walk);
// After the pass drew `panels` panels: restarts the list when the page reached its end.
void WideListEnd(int32_t kind, int32_t panels, TWideWalk& walk);
