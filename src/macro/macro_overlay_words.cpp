/*
 * Looks for overlay words in a macro's text and runs the matching computations over the displayed
 * range, drawing only when there is a canvas. Words match as plain substrings, and nothing happens
 * without price data.
 */
#include "macro/macro_overlay_words.h"

#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/kabuka_ido_draw.h"
#include "signals/hl_band.h"
#include "state/hl_band_series.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace {
bool Has(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }
}  // namespace

void DrawMacroOverlayWords(const std::string& text, bool quotedNames, TCanvas* canvas) {
    const TMainState& m = MainState;
    if (KabukaData == nullptr) return;
    if (Has(text, "HLBAND"))
        DrawSignalMarks(m.DispStartDno, m.DispEndDno, HLBandHigh, HLBandLow, SisuPeriodTable.HlBandPeriods[0],
                        canvas == nullptr ? 1 : 0, canvas, *KabukaData);
    const char* const q = quotedNames ? "'" : "";
    bool named = Has(text, "KABU");
    // With quotedNames the quotes are part of the search: 'KH' counts, a bare KH does not.
    for (const char* word : {"KH", "IDO", "KAIRI", "PARABOLIC"}) named = named || Has(text, q + std::string(word) + q);
    if (!named) return;
    const bool parabolic = Settings.ParabolicFlag;
    // The flag is a shared setting, raised for this one call and then put back.
    if (Has(text, "PARABOLIC")) Settings.ParabolicFlag = true;
    DispKabukaIdo(KabukaIdoGlobalArgs(m.DispStartDno, m.DispEndDno, canvas == nullptr ? SisuDrawMacroFill : SisuDrawChart,
                                      canvas));
    Settings.ParabolicFlag = parabolic;
}
