#pragma once
// The work area of the short-term signal engine: one block allocated when the main window
// is created and kept for the whole run. Its header holds the screening and own-sign
// parameters that the main settings file reads and writes (section "kensaku", keys named
// like the fields); the engine's own fields follow it.
#include "state/settings_record.h"
#include "state/short_string.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <type_traits>

struct TTankiSignWork {
    int32_t sijono;                                // chosen market, -1 none
    int32_t gyoshuno;                              // chosen sector, -1 none
    ShortString<30> kabuka;
    TRangeArray<ShortString<10>, 1, 6> sisudn;
    TRangeArray<ShortString<10>, 1, 6> sisuup;
    TRangeArray<bool, 1, 6> sisuchk;
    ShortString<3> inchumokukind;
    ShortString<3> outchumokukind;
    ShortString<3> outtextfilekind;
    bool disphlband;
    int32_t buysellkind;
    int32_t quelbasignkind;
    int32_t quelbastartmeigaracode;
    int32_t quelbameigaranum;
    int32_t quelbasignk1;
    int32_t quelbasignk2;
    int32_t quelbasignk3;
    int32_t quelbasignk4;
    int32_t quelbasignk5;
    int32_t quelbasignk6;

    // Own-sign periods and smoothing widths.
    int32_t quelbasignd1;
    int32_t quelbasignd2;
    int32_t quelbasignw1;
    int32_t quelbasignw2;
    int32_t sisusumheikatu;
    int32_t quelbasignkalw;
    TRangeArray<int32_t, 1, 3> quelbasignmacd;
    TRangeArray<int32_t, 1, 3> quelbasignmacdosc;
    int32_t quelbasignadxw;

    // The engine's own series, filled by the redraw before the signs run: the six price
    // moving averages and their periods, the directional movement of the signal being run,
    // the exponential average of signal 22 and the HL channel of the weekly own signs (its
    // periods are the weekly pair quelbasignw1 / quelbasignw2): Channel[0] the highest highs
    // whose turns up buy, Channel[1] the lowest lows whose turns down sell.
    int32_t IdoPeriods[6];
    TSisuSeries IdoSeries[6];
    TSisuSeries PlusDi;
    TSisuSeries MinusDi;
    TSisuSeries Dx;
    TSisuSeries Adx;
    TSisuSeries Adxr;
    TSisuSeries Ema;
    TSisuSeries Channel[2];
};

static_assert(std::is_trivial_v<TTankiSignWork>, "the work area is allocated zeroed");

extern TTankiSignWork* TankiSignWork;

// Allocates the work area, zeroed, when it is not allocated yet; a second call keeps the
// block and what it holds.
void AllocateTankiSignWork();
void FreeTankiSignWork();
