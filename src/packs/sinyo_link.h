#pragma once
// Linking the issue master list of the current data kind with Sinyo.DAT: each issue gets
// the number of the first margin record that carries its code (TMeigaraInfoRec::SinyoRecNo).
#include <cstdint>

// The link page's execute button and the chart redraw after its question. done is 0 first
// and 1 once the data kind is 3, 4 or 5 and MainState.SinyoDataOpen is set. Not quiet, it
// shows its progress in the link page's labels and sets MainState.SinyoDataOpen.
void LinkSinyoFile(bool quiet, uint8_t& done);

// Settings.DateOfSinyoFile from the date of "sinyo.dat" of the margin folder, when that file
// exists and its year is 2000 or later; true when it was stored.
bool StoreSinyoFileDate();
