#pragma once
// One-step commands of the main menus: the TRIN smoothing period, the widths of the data
// area and the graph box, the window's translucency, the two manuals and the focus
// bookkeeping. Each stores its setting, sets its item's caption and lays out or repaints.
#include "pages/page_steps.h"

#include <cstdint>
#include <vector>

// The least data-area width in dots and the caption that shows the width.
constexpr int32_t MinDataAreaWidth = 120;
std::string DataAreaCaption(int32_t width);

void SetTrinClick();
void DataAreaWidthClick();
void GraphAreaWidthClick();
void TomeikaRateClick();
void TomeikaOfFormClick();
void Quelbachm1Click();
void Macrochm1Click();
void FormDeactivate();

const std::vector<TSenderCommand>& SmallHandlerCommands();
