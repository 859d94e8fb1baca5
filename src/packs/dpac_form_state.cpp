/*
 * Defines the single global instances that the window and page logic share.
 */
#include "packs/dpac_form_state.h"

TDpacFormState DpacFormState;
int32_t DpacNewIssueCount = 0;
