#pragma once
// Main-menu items that switch one display option of the chart or ask for one number: the
// N-value displays, the weekday lines, the risk indicator, the logarithmic chart, the flat
// speed buttons and the delisted issues. Each stores its setting (saved with the main ini
// file), keeps its check mark in step and repaints.
#include "pages/page_steps.h"

#include <vector>

void DispNValueClick();
void DispLastNValueClick();
void NValueParameterClick();
void NValueSongiriLevelClick();
void DispYobiLineClick();
void RiskSisuClick();
void DispLogChartClick();
void SpeedBtnFlatClick();
void NotDispJojohaishiClick();

const std::vector<TSenderCommand>& DisplayToggleCommands();
