/*
 * Carries the display conditions between TankiSignWork and the plain texts of their dialog.
 * Loading turns stored numbers into list items, storing reverses that and then writes the main
 * settings file, so both directions must keep the same offset of one.
 */
#include "lists/joken_settings.h"

#include "core/main_ini.h"
#include "core/sjis_text.h"
#include "data/market_codes.h"
#include "data/sector_names.h"
#include "indicators/sisu_kinds.h"
#include "state/settings_record.h"
#include "state/tanki_sign_work.h"

namespace {

// The item of a stored number (item + 1), -1 when it names none of count items.
int ItemOf(int32_t stored, int count) { return stored >= 1 && stored <= count ? stored - 1 : -1; }

}  // namespace

TJokenFormTexts LoadJokenFormTexts() {
    TJokenFormTexts t;
    for (int code = 0; code < JokenSijoCount; ++code) t.SijoItems.push_back(GetSijoName(code));
    for (int code = 1; code <= MaxGyoshuCode; ++code) t.GyoshuItems.push_back(GyoshuNames[code].Str());
    // Without the record the two item lists are still offered and everything else keeps its
    // defaults.
    if (!TankiSignWork) return t;
    const TTankiSignWork& w = *TankiSignWork;
    t.SijoItem = ItemOf(w.sijono, JokenSijoCount);
    t.GyoshuItem = ItemOf(w.gyoshuno, MaxGyoshuCode);
    // Negative and 0 both select no item, but only a negative number raises the prompt; storing
    // writes 0 or more, which ends it.
    t.GyoshuPrompt = w.gyoshuno < 0;
    t.Kabuka = w.kabuka.Str();
    const int32_t panes = Settings.AshiKind == 0 ? Settings.MaxSisu : Settings.ShuashiMaxSisu;
    for (int k = 1; k <= JokenPaneCount; ++k) {
        const int32_t kind = Settings.SisuKinds[k];
        // Other kinds have no key here and leave the label empty.
        if (kind >= 1 && kind <= 31) t.SisuLabel[k] = SisuKindKeys[kind].Str();
        t.SisuLabelEnabled[k] = k <= panes;
        t.SisuDn[k] = w.sisudn[k].Str();
        t.SisuUp[k] = w.sisuup[k].Str();
        t.SisuChk[k] = w.sisuchk[k];
    }
    return t;
}

void StoreJokenFormTexts(const TJokenFormTexts& t) {
    if (!TankiSignWork) return;
    TTankiSignWork& w = *TankiSignWork;
    w.kabuka = t.Kabuka;
    // Item 0 is stored as 1 and item 9 as 10; -1 becomes 0.
    w.sijono = t.SijoItem >= 0 && t.SijoItem < JokenSijoCount ? t.SijoItem + 1 : 0;
    w.gyoshuno = t.GyoshuItem >= 0 && t.GyoshuItem < MaxGyoshuCode ? t.GyoshuItem + 1 : 0;
    for (int k = 1; k <= JokenPaneCount; ++k) {
        w.sisudn[k] = TrimBlanks(t.SisuDn[k]);
        w.sisuup[k] = TrimBlanks(t.SisuUp[k]);
        w.sisuchk[k] = t.SisuChk[k];
    }
    WriteMainIni("");
}
