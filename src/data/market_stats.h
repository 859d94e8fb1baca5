#pragma once
// Market-wide statistics series of the text folder, loaded one at a time into
// SijoStatTable for the chart, and the finders that read them bar by bar.
//
//     騰落ﾚｼｵ.csv   advance/decline counts (written by UpdateTorakuRatioCsv)
//     三市場残.csv  margin balances of the three markets
//     裁定残.csv    arbitrage balances
//     売買ｻｲﾝ.csv   buy/sell sign values
#include "state/short_string.h"

#include <cstdint>
#include <string_view>

constexpr int32_t SijoStatRowCount = 12000;

#pragma pack(push, 1)
// One row: the date yymmdd and up to three values.
struct TSijoStatRow {
    ShortString<6> Date;
    float A;
    float B;
    float C;
};
// Rows 1..12000, reached as Row(r); filled from row 1 in file order.
struct TSijoStatTable {
    TSijoStatRow Rows[SijoStatRowCount];

    TSijoStatRow& Row(int32_t r) { return Rows[r - 1]; }
    const TSijoStatRow& Row(int32_t r) const { return Rows[r - 1]; }
};
#pragma pack(pop)
static_assert(sizeof(TSijoStatRow) == 19 && sizeof(TSijoStatTable) == 228000);

extern TSijoStatTable SijoStatTable;

// The table emptied and its rows dated like the bars loaded now, for the signs of a
// verification to count into.
void ResetSijoStatDates();

// Each loader clears the table, then reads at most 12,000 rows of its file in
// Settings.TextDir; false when the file is missing or cannot be read (the table stays
// cleared).
// A = risers, B = fallers, C = A / B when B > 0. Sets Settings.ChartTorakuRatioHeikatuNum to
// 20 when it is not positive.
bool LoadTorakuRatioCsv();
// A = the first value of 三市場残.csv.
bool LoadSanShijoZanCsv();
// kind 1: 裁定残.csv rows of more than five fields, A = field 5, B = field 4; kind 2:
// 三市場残.csv rows of exactly four fields, A, B, C = fields 2..4. Only rows beginning with a
// digit are taken. max = the largest B, rounded (0 when none is positive). Other kinds read
// nothing and give false.
bool LoadZanCsv(int32_t kind, int32_t& max);
// A, B = fields 2 and 3 of 売買ｻｲﾝ.csv; max = the largest of A and B (at least 0).
bool LoadBaibaiSignCsv(float& max);

// The finders look for the row of date (yymmdd; a two-digit year below 50 is 20yy, 50 and
// above 19yy) from
// row `row` on (1-based, the row of the previous find) and on success set row to the
// row found. A date whose month or day is 0 gives false.
//
// FindStatValueByDate and FindStatRowByDate: a start outside 1..12000 gives false; the
// search ends at the first row of a later month, or at the first empty row. Rows whose
// date is not a date (the name and column lines of a series) are passed over.
// a = A rounded.
bool FindStatValueByDate(std::string_view date, int32_t& row, int32_t& a);
// a = A rounded, b = B rounded, c = C.
bool FindStatRowByDate(std::string_view date, int32_t& row, int32_t& a, int32_t& b, float& c);
// FindStat3ByDate and FindStat2ByDate: a start outside 1..12000 starts at row 1; the
// search ends at the first row whose month or day reads as 0, or at row 12,000.
// a = A, b = B and, only when mode is 2, c = C.
bool FindStat3ByDate(int32_t mode, std::string_view date, int32_t& row, float& a, float& b,
                     float& c);
bool FindStat2ByDate(std::string_view date, int32_t& row, float& a, float& b);
