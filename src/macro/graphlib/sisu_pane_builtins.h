#pragma once
// The indicator-pane built-ins: SisuLine, SisuCircle, SisuFillCircle, SisuRectAngle and
// SisuFillRect draw nothing themselves but queue one command line each in
// UserChartState.SisuDrawList, which the user indicator draws into its pane after its run;
// GetSisuX gives the x of a bar in the indicator panes.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindSisuPaneBuiltin(const std::string& name);
