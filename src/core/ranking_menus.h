#pragma once
// The captions of the user's saved ranking searches: sections "rankingup" and "rankingdn"
// of the second settings file (keys "1" .. "50"), shown in the main window's popup menus
// MainState.PopupMenuRankUp and MainState.PopupMenuRankDn in columns of 20.
#include "state/main_state.h"

#include <string>
#include <vector>

constexpr int RankingMenuKeyCount = 50;
constexpr int RankingMenuColumnLength = 20;

// Appends an item for every key 1..50 of the section whose value is not blank. Every 20th
// item after the first 20 (items 21, 41 counted from 1) starts a new column.
void LoadRankingMenu(const std::string& fileName, const char* section,
                     TMenuModel& menu);
// Writes the caption of item i (from 1) as key i; keys above the item count stay.
void SaveRankingMenu(const std::string& fileName, const char* section,
                     const TMenuModel& menu);

// The same on the second settings file and the two menus of MainState. Failures are
// swallowed.
void LoadRankingUpMenu();
void LoadRankingDnMenu();
void SaveRankingUpMenu();
void SaveRankingDnMenu();
