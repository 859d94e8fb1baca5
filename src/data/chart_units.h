#pragma once
// Chart units: candle width in dots and day numbers of the pack files back to dates.
#include <cstdint>
#include <string>

// Width of one candle in dots from Settings (AshiDot, the multi-issue columns of display
// mode 4, doubled for all contract months of commodities); 0 on overflow.
int32_t CandleDotWidth();

// Day number dayNo (1 = 1 January of baseYear, every fourth year 366 days) as "YYYYMMDD",
// or as "YYMMDD" when kind is 0. Numbers below 1 and any arithmetic fault leave date as it
// was.
void DayCountToDate(uint8_t kind, int32_t baseYear, int32_t dayNo, std::string& date);
