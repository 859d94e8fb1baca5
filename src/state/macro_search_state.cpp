/*
 * Defines the storage behind the scans' shared hit grid and macro text.
 */
#include "state/macro_search_state.h"

// The 6 matches the six fields per issue, row number to name.
TTextGrid KensakuOutGrid(6, 2);
std::string MacroUpperText;
