#pragma once
// What the kagi, neri-ashi and N-bar new-price charts share: their fault report, checked
// rounding and bar reads, the bar's date label and the outlined boxes they draw.
#include "core/message_box.h"
#include "data/price_model.h"
#include "platform/canvas.h"
#include "platform/faults.h"

#include <cstdint>
#include <string>

// Runs one drawer's work. A division by zero, an input/output, range or overflow fault
// shows errorText (as it stands when the fault happens) in a warning box captioned with the
// fault's class; any other error passes to the caller.
template <class F>
void RunMovementDrawer(const std::string& errorText, F&& work) {
    try {
        work();
    } catch (const EQuelbaFault& e) {
        const TFaultClass k = e.FaultClass;
        if (k != TFaultClass::DivByZero && k != TFaultClass::InOut && k != TFaultClass::Range &&
            k != TFaultClass::IntOverflow)
            throw;
        ShowMsgBox(errorText, FaultText(k), 3);
    }
}

// Nearest integer, ties to even; a value that is no number or does not fit 32 bits is an
// overflow fault.
int32_t RoundChecked(double x);

// Bar i of bars; an index outside the array is a range fault.
const TKabukaRec& MovementBar(const TKabukaDataBlock& bars, int64_t i);
// Bar i, or the empty bar (no date, prices 0) past the last loaded bar.
const TKabukaRec& MovementBarOrEmpty(const TKabukaDataBlock& bars, int64_t i);

// The first six characters of the bar's date ("YYMMDD").
std::string MovementDateText(const TKabukaRec& bar);

// Left and right half widths of a box w pixels wide: l = w div 2, one less when
// narrower is set, at least 1; r = l, one less when 2l >= w.
void MovementHalfWidths(int32_t w, bool narrower, int32_t& l, int32_t& r);

// The outline of the box from (x1, y1) to (x2, y2) (corners in any order) in colour, filled
// with the chart background.
void MovementOutlineBox(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor colour);
