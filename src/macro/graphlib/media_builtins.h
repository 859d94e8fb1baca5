#pragma once
// Pictures, sound and the watch-list setter of the drawing library: LoadImage (a bitmap
// file drawn on the surface), SoundWave (a wave file played without waiting), Beep and
// WriteChumoku (an issue put into watch list A..J).
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindMediaBuiltin(const std::string& name);
