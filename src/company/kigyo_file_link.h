#pragma once
// Linking the issue list with the company file: each issue gets the number of the record
// of Kigyo.Dat that carries its code.
#include <cstdint>

// Records of Kigyo.Dat looked at by the link; an issue whose code lies only further on
// stays unlinked.
inline constexpr int32_t MaxLinkedKigyoRecords = 15990;

// Works for data kinds 3 to 5 only (otherwise keepOpen is false at once). Matches every
// list entry with the first record of its code (entries with the same code share it),
// copies the record's margin kind into the entry, saves the list and stores the file date
// of Kigyo.Dat in Settings.DateOfKigyoFile; then opens the company files again and reads
// the shown issue's records. quiet leaves out the progress labels, the end message and the
// clearing of MainState.KigyoLinkPending. keepOpen is true when Kigyo.Dat is missing or
// cannot be opened.
void LinkKigyoFile(bool quiet, bool& keepOpen);

// Lets the chart redraw link the company file when the user agrees to it after the file
// changed. Called once at start-up.
void RegisterKigyoLinkHook();
