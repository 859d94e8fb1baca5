#pragma once
// User indicators 1..5 in the indicator panes: each call reads the slot file that the
// indicator shows again, checks and wraps the macro, runs it over the shown bars and draws
// its five result series with a scale of their own, the turn marks and the shapes the
// macro queued for the pane. Whatever goes wrong ends that indicator only.
#include "indicators/sisu_pane.h"

#include <cstdint>
#include <string>

class TBaseBiML;

// The interpreter the user indicators run on; it also becomes the indicator panes' user
// hook (DispUserSisuPane). None: no user indicator runs.
void SetUserSisuInterpreter(TBaseBiML* interpreter);

// The hook's work for user indicator n (1..5): args.SisuDrawMode not 0 computes the
// series only and draws and writes nothing (pane 0, the easy screening); args.Series1..5
// are its series (UserSisuData group n where not given). Always 0.
int32_t UserSisuPaneWork(int32_t n, const TSisuPaneArgs& args);

// The work of one user indicator inside UserSisuPaneWork; warmUp: bars up to it are never
// joined by lines.
void Disp_User_Sisu(int32_t warmUp);

// y of a value in the pane of the running call: its middle line holds the scale's middle
// value, larger values lie above it (below it on a reversed chart).
int32_t UserSisuValueToY(float value);

// A fixed-scale label of the pane: five places, two decimals where the value has a fraction.
std::string UserSisuScaleLabel(float value);
// The pane's title: the indicator's letter (by n, whichever slot it shows) and the name.
std::string UserSisuTitle(int32_t n, const std::string& name);
