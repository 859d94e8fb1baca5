/*
 * Defines the two global objects shared by acquisition logic and window.
 */
#include "download/kabuka_data_state.h"

TKabukaDataState KabukaDataState;
TKabukaDataView KabukaDataView;
