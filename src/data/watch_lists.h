#pragma once
// Watch lists A..J (注目銘柄): list n (1..10) is bit n-1 of TMeigaraRec.ChumokuFlags.
//
// The membership routines work only on usable issues: index 1..8000, not delisted and a
// code other than 0. Anything else is never in a list and is never changed.
#include <cstdint>
#include <string>

constexpr int32_t ChumokuListCount = 10;

// Puts the issue in list 1..10; other lists: nothing.
void SetChumokuFlag(int32_t index, int32_t list);
// Takes the issue out of list 1..10, or out of all ten with list 0, and resets the list
// browsing (Settings.SelectMeigara) because its positions no longer hold.
void ClearChumokuFlag(int32_t index, int32_t list);
bool IsChumokuMeigara(int32_t index, int32_t list);
// The lowest list holding the issue, 0 when none.
int32_t GetChumokuNo(int32_t index);
// "[A,C]" for an issue in lists A and C, "[]" for none; a delisted issue leaves text as
// it was.
void GetChumokuLetters(int32_t index, std::string& text);
// Menu caption of list 1..10 (its user name, or its letter when unnamed), "全注目銘柄"
// for 0, empty for anything else.
void GetChumokuCaption(int32_t list, std::string& text);
// Letters of the lists chosen in Settings.ChumokuSelFlags joined by ",", or "全注目銘柄"
// when all ten are chosen.
void GetChumokuSelText(std::string& text);
// Whether the issue takes part in a list walk of the mode: mode 5 takes every issue,
// mode 6 the issues in one of the chosen lists.
bool IsInChumokuSel(int32_t mode, int32_t index);
