#pragma once
// The next-issue step of the 次 button (and command 59): moves MainState.MeigaraIndex to
// the next issue of the current list (Settings.SelectMeigara) and shows it, or keeps the
// last issue of the data kind when the list has none. Any fault ends the step silently.
#include <cstdint>

void ShowNextMeigara();
