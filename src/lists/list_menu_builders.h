#pragma once
// The menus whose items come from files and tables at run time: the list page's watch-list
// popups, the text-series and US lists, the saved display conditions, the markets, the
// sectors, the history, the bookmarks, the ten text lists and the watched-sector groups.
// Every builder empties its menus first and ends quietly on a fault.
#include <cstdint>

// The ten market captions of the market menu, in market-code order.
extern const char* const SijoMenuNames[10];

// Rebuilds every menu above but the text lists and the watched-sector groups.
void BuildListMenus();
// The saved display conditions: the save item, then one item per "*.cht" file of the
// program folder.
void BuildChtFileMenu();
// The ten text-list submenus (members known to the master list) and their counts.
void RebuildTextListMenus();
// Counts the watched-sector groups and captions the named ones.
void UpdateChumokuGyoshuMenu();
// At start-up, unless the text series are the current kind: loads "textfile.lst" into
// the master list and sets MeigaraCount and MainState.TextFileCount to the series read.
void ReloadTextSeriesList();
