#include "state/macro_search_state.h"

TTextGrid KensakuOutGrid(4, 2);
std::string MacroUpperText;
