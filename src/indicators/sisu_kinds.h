#pragma once
// The 31 indicator pane kinds: display names, short labels, keys, and the entry that the
// chart calls for each kind. Kind 0 is an empty pane.
#include "state/settings_record.h"
#include "state/short_string.h"
#include "indicators/sisu_pane.h"

#include <cstdint>

constexpr int32_t SisuKindCount = 31;
constexpr int32_t FirstUserSisuKind = 23;  // kinds 23..27 are user indicators A..E
constexpr int32_t LastUserSisuKind = 27;

// Display names (settings, screening and condition dialogs), short labels (pane titles)
// and keys (display-condition dialog) of kinds 1..31.
extern const TRangeArray<ShortString<30>, 1, 31> SisuKindNames;
extern const TRangeArray<ShortString<30>, 1, 31> SisuKindLabels;
extern const TRangeArray<ShortString<30>, 1, 31> SisuKindKeys;

// What the other parts of the program read about a kind, one row per kind: its period
// elements of SisuPeriodTable (the settings dialog's period text, the chart's pane call, the
// data box), its turn-level index into Settings.SisuMarkPara1/2 and its result slots of the
// series table.
struct TSisuKindInfo {
    int8_t PeriodElement;  // first period element; -1 = none
    int8_t PeriodCount;    // consecutive elements from PeriodElement
    bool PeriodsShownOnly; // the dialog shows the periods but never takes them back
    int8_t LevelIndex;     // turn-level index 0..32; -1 = none
    int8_t SeriesSlots[3]; // result slots of Series1..Series3; -1 = none
    int8_t EntryKind;      // args.Kind for the entries that serve several kinds; 0 = not read
    int8_t MoreSlots[2] = {-1, -1};  // result slots of Series4 and Series5; -1 = none
};

// The row of kind 1..31; another kind gets a row with nothing in it.
const TSisuKindInfo& SisuKindInfo(int32_t kind);

// The common arguments of a kind's entry, built from its row: periods 1..3 from its first
// period elements (a Single element rounded), result series from its slots (null while the
// series table is not allocated or the kind has no slot), Kind where the entry reads it,
// bars KabukaData and the issue MainState.MeigaraIndex. Window 0, PaneNo 1. Beyond the
// common block: Series4 and Series5 from the row, the price averages KabukaIdoSeries1..3
// and the rate of change's out value IdoRateOutValue, as the chart passes them.
TSisuPaneArgs SisuKindArgs(int32_t kind, int32_t startDno, int32_t endDno, uint8_t use,
                           TCanvas* canvas, int32_t paneY = 0, int32_t paneNo = 1);

// Points the result series, Series4/Series5 and the price averages 1..3 of a kind's
// arguments at the kind's slots of `table` (a worker's own table, or the program's).
void PointSisuKindSeries(TSisuPaneArgs& args, int32_t kind, TSisuSeriesTable& table);

// The entry of a kind (1..31); null for another kind. Kinds 23..27 have no entry of their
// own: they go to DispUserSisuPane.
TSisuEntry SisuKindEntry(int32_t kind);

// Calls the entry of a kind with the arguments given, args.Kind set from the kind's row
// where the entry reads it (MACD 11 or 12, the histogram 29, DMI mode 1 for kind 17 and 2
// for 18), kinds 23..27 go to DispUserSisuPane
// with slot 1..5, and a kind outside 1..31 draws nothing and gives 0.
int32_t CallSisuEntry(int32_t kind, const TSisuPaneArgs& args);

// The user indicator panes: runs the user-indicator macro of the slot (1..5) over the bars
// and draws its series. The macro subsystem supplies the work through the hook; without
// one the pane stays empty and the result is 0.
using TUserSisuPaneHook = int32_t (*)(int32_t slot, const TSisuPaneArgs& args);
void SetUserSisuPaneHook(TUserSisuPaneHook hook);
int32_t DispUserSisuPane(int32_t slot, const TSisuPaneArgs& args);
