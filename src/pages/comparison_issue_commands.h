#pragma once
// The chart menu's comparison issue: choosing it by code and switching the spread chart
// between the shown issue and it. Settings, check mark and caption stay in step.
#include "pages/page_steps.h"

#include <vector>

void mnCompMeigaraNoClick();
void mnDispCompMeigaraChartClick();

const std::vector<TSenderCommand>& ComparisonIssueCommands();
