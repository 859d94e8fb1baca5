#pragma once
// How a condition panel of the easy screening combines its checked boxes: each passes,
// fails or is skipped (its data are missing); the first failing box ends the panel with
// false, and the panel is met when at least one box passed and none failed.
#include "state/settings_record.h"

#include <algorithm>
#include <cstdint>

enum class TBoxOutcome : uint8_t { Pass, Fail, Skip };

// Whether any box of a panel's row of check boxes is checked.
template <int Low, int High>
bool AnyBoxChecked(const TRangeArray<bool, Low, High>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [](bool checked) { return checked; });
}

inline TBoxOutcome PassIf(bool passes) { return passes ? TBoxOutcome::Pass : TBoxOutcome::Fail; }

class TPanelVerdict {
public:
    // Counts one checked box; false once the panel has failed (stop judging).
    bool Add(TBoxOutcome outcome) {
        if (outcome == TBoxOutcome::Fail) failed_ = true;
        else if (outcome == TBoxOutcome::Pass) met_ = true;
        return !failed_;
    }
    bool Result() const { return met_ && !failed_; }

private:
    bool met_ = false;
    bool failed_ = false;
};
