/*
 * Defines the zeroed global settings record and the numbered access to its user indicator slots.
 */
#include "state/settings_record.h"

TSettingsRec Settings;

int32_t UserSisuSlotNo(int32_t n) {
    const int32_t TSettingsRec::*const fields[5] = {&TSettingsRec::UserSisuNo1, &TSettingsRec::UserSisuNo2,
                                                   &TSettingsRec::UserSisuNo3, &TSettingsRec::UserSisuNo4,
                                                   &TSettingsRec::UserSisuNo5};
    // The range test comes first: 3 reads UserSisuNo3 through fields[2], while 6 never indexes the
    // array.
    return n >= 1 && n <= 5 ? Settings.*fields[n - 1] : 0;
}
