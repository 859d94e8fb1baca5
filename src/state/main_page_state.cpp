/*
 * Defines the one shared page state, which starts zeroed except NotedDataKind, 3.
 */
#include "state/main_page_state.h"

TMainPageState MainPageState;
