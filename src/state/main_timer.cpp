/*
 * Defines the one shared timer state, which starts stopped.
 */
#include "state/main_timer.h"

TMainTimer MainTimer;
