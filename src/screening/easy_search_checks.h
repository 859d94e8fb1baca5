#pragma once
// The checks before an easy screening run: every chosen condition must have its
// parameters, in a fixed order, each refusal with its message; then, unless the window
// runs by itself, the confirmation of the summary.
#include "screening/kensaku2_conditions.h"

#include <cstdint>
#include <string>

// What the checks parse for the run.
struct TEasySearchPlan {
    // Price bounds as texts (read with TextToFloat per day); used when ChkKabuka is
    // checked and Kabuka is not empty.
    std::string PriceLow;
    std::string PriceHigh;
    // Market-value bounds in 100 million yen; used when chkJikasogaku is checked.
    double JikaLow = 0;
    double JikaHigh = 0;
    int32_t Days = 1;     // the calculation window
    int32_t OutList = 0;  // watch list 1..10 of the output, 0 none
    bool Ranking = false;
};

// Whether any condition is chosen that the pre-filters alone do not make (market,
// Nikkei, exclusions, window and output are not enough).
bool AnyEasySearchCondition(const TKensaku2Conditions& c);
// Whether any per-day condition is chosen (the price alone is not one).
bool AnyEasySearchDayCondition(const TKensaku2Conditions& c);

// Runs the checks; false after showing the first refusal (or a refused confirmation),
// with nothing changed. openMode 1 and 2 (runs not started from the menu) skip the
// confirmation.
bool CheckEasySearchConditions(const TKensaku2Conditions& c, int32_t openMode, TEasySearchPlan& plan);
