#pragma once
// The main window's one timer (Timer1) as logic sees it. Logic sets the interval; the
// window applies it to its timer after every handler that may change it and runs the tick
// routine on each timeout.
#include <cstdint>

struct TMainTimer {
    int32_t Interval = 0;          // milliseconds; 0 stops the timer
    bool TimerDisplayOff = false;  // while set the ticks do nothing
};

extern TMainTimer MainTimer;
