/*
 * Puts the shared MainState.MacroRunState back to its defaults, empties the macro error text and
 * clears the result series handed in. The state is changed in place through a reference, so
 * whatever a previous run left in these fields is gone once the function returns.
 */
#include "macro/macro_run_reset.h"

#include "core/color_table.h"
#include "state/settings_record.h"
#include "platform/faults.h"
#include "state/main_state.h"

void ResetMacroRunState(TSisuSeries* s1, TSisuSeries* s2, TSisuSeries* s3, TSisuSeries* s4, TSisuSeries* s5) {
    TMacroRunState& r = MainState.MacroRunState;
    // An EQuelbaFault ends the reset where it arises and goes no further: fields set before it
    // keep their defaults, later ones keep their old values.
    try {
        r.BackTest = false;
        r.UseUserCanvas = 0;
        r.DnoLoop = true;
        r.MashiGyoku = true;
        r.UserCanvasBkColor = GetSettingColor(0);
        const uint8_t colours[5] = {16, 17, 18, 40, 41};
        // SisuColor and SisuWidth are filled from index 1, the colour list from 0: k = 4 takes
        // colours[3], setting 40.
        for (int k = 1; k <= 5; ++k) {
            r.SisuColor[k] = static_cast<int32_t>(GetSettingColor(colours[k - 1]));
            r.SisuWidth[k] = 1;
        }
        r.FullCanvas = false;
        r.SisuMark = Settings.SisuTenkanFlag;
        r.DispSisuData = false;
        r.SisuError = true;
        r.TejimaiAll = false;
        r.OrgChart = r.OrgAllChart = r.DispDekidaka = r.OrgIdoHeikin = true;
        r.SisuDispPos = 0;
        r.DispDekidakaBaseLine = true;
        r.SisuMarkNoSet = 1;
        r.SisuMemoriRate = 1.0f;
        r.LeftDataNum = 0;
        r.SetStartDno = 0;
        r.MacroTradeFlags = 0;
        // The middle scale value stays: a macro that sets only the upper one keeps it.
        r.SisuMemori[0] = r.SisuMemori[2] = 0;
        r.SisuMarkNo = 1;
        for (TSisuSeries* s : {s1, s2, s3, s4, s5})
            if (s != nullptr) s->Clear();
        MainState.MacroErrorText.clear();
    } catch (const EQuelbaFault&) {
    }
}
