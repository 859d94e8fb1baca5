#pragma once
// How a condition panel of the easy screening combines its checked boxes: each passes,
// fails or is skipped (its data are missing); the first failing box ends the panel with
// false, and the panel is met when at least one box passed and none failed.
#include <cstdint>

enum class TBoxOutcome : uint8_t { Pass, Fail, Skip };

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
