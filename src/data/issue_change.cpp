/*
 * Sets three shared values to 0; nothing is reloaded here.
 */
#include "data/issue_change.h"

#include "state/settings_record.h"
#include "data/price_model.h"

void ResetForIssueChange() {
    Settings.RangeStartDno = 0;
    Settings.CompSeriesMeigaraNo = 0;
    NowMeigaraNo = 0;
}
