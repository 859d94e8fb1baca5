#pragma once
// The 31 indicator pane kinds: display names, short labels, keys, and the entry that the
// chart calls for each kind. Kind 0 is an empty pane.
#include "core/settings_record.h"
#include "core/short_string.h"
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

// The entry of a kind (1..31); null for another kind. Kinds 23..27 have no entry of their
// own: they go to DispUserSisuPane.
TSisuEntry SisuKindEntry(int32_t kind);

// Calls the entry of a kind with the common arguments: MACD gets the kind (11 or 12) and
// DMI its mode (1 for kind 17, 2 for 18) in args.Kind, kinds 23..27 go to DispUserSisuPane
// with slot 1..5, and a kind outside 1..31 draws nothing and gives 0.
int32_t CallSisuEntry(int32_t kind, const TSisuPaneArgs& args);

// The user indicator panes: runs the user-indicator macro of the slot (1..5) over the bars
// and draws its series. The macro subsystem supplies the work through the hook; without
// one the pane stays empty and the result is 0.
using TUserSisuPaneHook = int32_t (*)(int32_t slot, const TSisuPaneArgs& args);
void SetUserSisuPaneHook(TUserSisuPaneHook hook);
int32_t DispUserSisuPane(int32_t slot, const TSisuPaneArgs& args);
