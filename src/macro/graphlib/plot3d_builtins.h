#pragma once
// The 3-D entries of the drawing library: Plot3D and ParametricPlot3D hand their texts to
// the plotter, Reg3DEquat fills the user canvas window's equation box.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindPlot3DBuiltin(const std::string& name);
