#pragma once
// The margin-balance panel over the volume area of the price pane: the weekly sell and buy
// balances of the shown stock from the three margin files, as two lines labelled "信用売"
// and "信用買", with two dotted scale lines. Balances before a split or consolidation of
// the rights-off list are rescaled so that the lines compare across it; SinyoEntryIndex
// marks the bars that received margin data.
#include "data/sinyo_records.h"
#include "platform/canvas.h"

#include <cstdint>
#include <string>
#include <string_view>

// What one panel call's date lookup keeps: which older records still take part and the
// entry dates of SinyoRec, Sinyo1Rec and Sinyo2Rec read once, as numbers yyyymmdd sorted
// with their entry numbers, so that a bar's entry is found without a walk over them.
struct TSinyoDateEntry {
    long Date;      // yyyymmdd of an entry whose month and day read above 0
    int32_t Entry;  // 1..100
};
struct TSinyoLookup {
    bool Sinyo2Active = false;  // Sinyo2.Dat exists and no later record answered yet
    bool Sinyo1Active = false;
    // [0] SinyoRec, [1] Sinyo1Rec, [2] Sinyo2Rec.
    TSinyoDateEntry Sorted[3][100] = {};
    int32_t SortedCount[3] = {};
    bool HasFirst[3] = {};  // entry 1's date reads as a date
    long First[3] = {};     // and is this
};
// The lookup over the buffers as they stand, the older records active as ReadSinyoData found
// their files.
TSinyoLookup MakeSinyoLookup(const TSinyoOlderFiles& olderFiles);

// The balances of the entry of the bar dated date (its first 10 characters): the older
// records first while they are active, each scanned from entry max(start, 1) on; start
// becomes the entry matched. A key before a record's first entry finds nothing. Bars must
// be looked up in date order.
bool FindSinyoByDate(TSinyoLookup& lookup, std::string_view date, int32_t& start, float& sell, float& buy);

// The weekly bar `bar` dated date answers for a rights-off record of the issue dated on it
// or within the four days before; kind and rate are the record's.
bool FindWeeklyKenri(int32_t issueIndex, const std::string& date, int32_t bar, int32_t& outBar, bool& found,
                     int32_t& kind, int32_t& rate);

// The panel's scale: D digits after the leading one of the largest balance, R the leading
// figure rounded up (an exact figure rounds to the even one above: 3 x 10^D gives 4) and
// the top R x 10^D.
struct TSinyoScale {
    int32_t D = 0;
    int32_t R = 0;
    double Top = 0;
};
TSinyoScale CalcSinyoScale(float largest);
// y of a balance in the chart image; 0 when R < 1.
int32_t SinyoToY(const TSinyoScale& scale, float balance);
// A scale line's label: "2kk" from a million on, "300k" from a thousand, else the number.
std::string SinyoScaleText(float v);

// The panel of the issue on canvas (the chart image). With computeOnly the scale lines are
// drawn but no balance line, and entryIndex (SinyoEntryIndex) stays cleared. A fault while
// drawing the lines shows "信用データの表示にエラーがありました。" captioned with its class.
void DrawSinyoPanel(TCanvas* canvas, bool computeOnly, int32_t issueIndex, int32_t* entryIndex);
