/*
 * Creates and releases the single work area; freeing nulls the pointer, so allocation can follow
 * again.
 */
#include "state/tanki_sign_work.h"

TTankiSignWork* TankiSignWork = nullptr;

void AllocateTankiSignWork() {
    if (!TankiSignWork) TankiSignWork = new TTankiSignWork();  // value-initialised: zero
}

void FreeTankiSignWork() {
    delete TankiSignWork;
    TankiSignWork = nullptr;
}
