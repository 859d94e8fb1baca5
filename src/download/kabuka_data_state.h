#pragma once
// What the logic of the price-data acquisition reads and writes of its window: a plain
// struct that the window shows, as the main window shows MainState.
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>

struct TKabukaDataState {
    // Price source 1..7: the position in the window's source list + 1 (1 the paid vendor,
    // 2..4 free day-file sites, 5 and 6 the current-price files of all or the watched
    // issues, 7 not read as day files); 0 = none chosen.
    int32_t SourceNo = 0;

    // The two status lines (the window's Prompt and ConectPrompt labels) and the progress
    // of the current transfer: bytes received and expected (0 when unknown).
    std::string Prompt;
    TColor PromptColor = 0;
    std::string ConectPrompt;
    TColor ConectPromptColor = 0;
    int64_t ProgressReceived = 0;
    int64_t ProgressExpected = 0;
};

extern TKabukaDataState KabukaDataState;
