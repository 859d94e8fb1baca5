#pragma once
// What the macro editor keeps for the macro scans over all issues: the hit list that the
// editor's search page shows and the text of the editor's last macro run.
#include "state/sim_grids.h"

#include <string>

// Rows from 1: row number, code, side, market, sector and name of each issue a scan listed.
extern TTextGrid KensakuOutGrid;

// The editor's lines of its last run, upper-cased and joined without separators.
extern std::string MacroUpperText;
