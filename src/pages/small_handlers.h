#pragma once
// One-step commands of the main menus: display switches, the trade list, the TRIN switch
// and its smoothing period, the holdings valuation, the parameter windows, the widths of
// the data area and the graph box, the window's translucency, the two manuals and the
// focus bookkeeping. Each stores its setting, sets its item's caption and lays out or
// repaints.
#include "pages/page_steps.h"

#include <cstdint>
#include <vector>

// The least data-area width in dots and the caption that shows the width.
constexpr int32_t MinDataAreaWidth = 120;
std::string DataAreaCaption(int32_t width);

// Display switches: each flips its flag and check mark and repaints (the user sign's item
// shows its setting).
void DispTradeSonekizuClick();
void DispTejimaiLineClick();
void ThreeChargClick();
void UserSGNClick();
void DispDekidakaClick();
void DispDataMenuClick();
void SihyoClick();

// The trade breakdown window, or "取引データがありません。" while its list is empty.
void SGNoutClick();
// The TRIN item's check, which is the switch itself: no setting keeps it.
extern bool mnTrin;
// TRIN and the holdings work on daily share bars only.
void TrinClick();
void SetTrinClick();
void MotikabuParameterClick();
void MotikabuHyokaClick();
void UserSGNParameterClick();
void PandFParameterClick();

void DataAreaWidthClick();
void GraphAreaWidthClick();
void TomeikaRateClick();
void TomeikaOfFormClick();
void Quelbachm1Click();
void Macrochm1Click();
void FormDeactivate();

const std::vector<TSenderCommand>& SmallHandlerCommands();
