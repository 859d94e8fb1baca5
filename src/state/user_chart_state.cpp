/*
 * Defines the one shared editor state, starting from its member defaults.
 */
#include "state/user_chart_state.h"

TUserChartState UserChartState;
