#include "state/settings_record.h"

TSettingsRec Settings;
