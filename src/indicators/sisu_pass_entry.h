#pragma once
// The frame of the pane entries that draw with the common pass and write their fault
// message at PaneY itself (Kalman, Hilbert, sine wave, E-ROC): a working copy of the bars
// for the call, and any fault turned into the entry's prefix plus the fault text, shown
// in use 0 only. The body returns the entry's result; a fault keeps what the body had
// put into `result` before it.
#include "indicators/sisu_pane.h"

#include <cstdint>
#include <string>

template <typename Body>
int32_t RunSisuPassEntry(const TSisuPaneArgs& args, const char* errorPrefix, Body&& body) {
    int32_t result = 0;
    try {
        try {
            if (args.Bars == nullptr) throw ERangeError("no bars");
            TSisuWorkCopy copy(*args.Bars);
            result = body(copy, result);
        } catch (...) {
            if (args.SisuDrawMode == SisuDrawChart)
                DrawSisuMessage(args.Canvas, args.PaneY, std::string(errorPrefix) + CurrentFaultText());
        }
    } catch (...) {
        // Writing the message failed as well: nothing more to show.
    }
    return result;
}

// Whether a pass-style pane adds to the composite sign: its pane takes part, use 4, or
// the first sign is on.
bool SisuPassAddsToSum(int32_t kind, uint8_t use);
