#pragma once
// The general library's statistics over the numbered elements of array variables (sums,
// means, deviations, variances, covariance and correlation, rank correlation, skewness,
// kurtosis, a least-squares line) and the standard deviation of closing prices over bars.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindStatisticsBuiltin(const std::string& name);
