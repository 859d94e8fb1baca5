#pragma once
// Watch lists A..J as the menus and the list walk see them: member counts, the captions of
// the items that name a list, and the place of an issue among a list's members.
#include <cstdint>
#include <string>

// The full-width letters of the lists, "Ａ" .. "Ｊ", for lists 1..10 (element 0 empty).
extern const char* const ChumokuLetters[11];

// Recounts MainState.ChumokuCount of lists 1..10 over the usable master entries (a code,
// not delisted), then refreshes the captions.
void CountChumokuMembers();
// Sets the nine list-naming captions of every list from Settings.ChumokuName and
// MainState.ChumokuCount; does not recount.
void UpdateChumokuCaptions();

// Places the shown issue `index` in watch list `list` (0: the first list that holds it) for
// the list walk: listKind becomes 0, the list (1..5) or the list + 100 (6..10); position
// the 0-based place among the list's members and MainState.ListMeigaraIndex the
// entry before it. An issue in no list, while Settings.WideStartFromOneFlag is off, changes
// nothing; an issue not found leaves position as it was.
void LocateMeigaraInChumoku(int32_t index, int32_t list, int32_t& listKind, int32_t& position);
