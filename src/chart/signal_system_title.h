#pragma once
// The chart message that says which signal systems are on, with their parameters, so that
// a shown or printed chart says what its marks mean; and the echo of the program's own
// start-up switches.
#include <string>
#include <vector>

// Whether a command-line parameter is one of the program's own switches (the developer
// switch and the start-up switches it knows), compared without regard to ASCII case.
bool IsKnownStartSwitch(const std::string& param);

// The echo of the first two parameters, keeping only the program's own switches: both
// joined by a blank, or "paramstr(1)=" and the first when it is the only parameter; empty
// when nothing is left to show.
std::string CommandLineEcho(const std::vector<std::string>& params);

// The title text (not trimmed). Stores the default HL band period (30) and the default
// step text of the shown issue ("1/650") when they are missing.
std::string SignalSystemTitleText();

// Shows the echo and the trimmed title as chart messages. Swallows its own faults.
void ShowSignalSystemTitle();
