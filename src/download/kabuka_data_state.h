#pragma once
// What the logic of the price-data acquisition reads and writes of its window: a plain
// struct that the window shows, as the main window shows MainState.
#include "state/settings_record.h"
#include "platform/canvas_types.h"

#include <cstdint>
#include <cstdio>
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

    // The day import: the day files' folder, the current pack file (a name in the pack
    // folder of the data kind; empty = the last of the kind's pack list) and its header
    // words, the run's message, the open error list with its line count, and whether the
    // import took the last date slot.
    std::string DayFolder;
    std::string PackFileName;
    int32_t PackNumP = 0;
    int32_t PackNumQ = 0;
    int32_t PackNumW = 0;
    std::string RunMessage;
    std::FILE* ErrListFile = nullptr;
    std::string ErrListPath;
    int32_t NewIssueCount = 0;
    bool PackFullFlag = false;

    // The dates the add button works on (yyyymmdd, rows 1..32) and how many are filled.
    TRangeArray<std::string, 1, 32> DateRows;
    int32_t DateRowCount = 0;
};

extern TKabukaDataState KabukaDataState;
