/*
 * Decides whether one issue passes the display conditions in TankiSignWork. CheckMeigaraJoken
 * compares the market first, then the last close, then the chosen indicators through
 * DispSisuByKind, and stops at the first condition that fails. It reads the loaded bars in
 * KabukaData, so the series of the issue passed as index has to be loaded beforehand.
 */
#include "lists/meigara_joken.h"

#include "lists/kensaku_codes.h"

#include "chart/chart_range.h"
#include "core/field_split.h"
#include "state/settings_record.h"
#include "core/text_parse.h"
#include "data/chart_units.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane.h"
#include "state/main_state.h"
#include "state/tanki_sign_work.h"

#include <algorithm>
#include <memory>

int32_t DispSisuByKind(int32_t index, int32_t kind, uint8_t mode, int32_t first, int32_t last,
                       int32_t span) {
    if (kind < 1 || kind == 15 || kind > 21) return 0;
    return CalcKensakuSisu(index, kind, mode, first, last, span);
}

bool CheckMeigaraJoken(int32_t index) {
    if (!TankiSignWork || !KabukaData || KabukaCount <= 0 || !MeigaraInfo) return false;
    if (index < 1 || index > MaxMeigaraCount) return false;
    const TTankiSignWork& joken = *TankiSignWork;
    const int32_t last = std::min(KabukaCount, MaxBarCount);
    // Covers the bars that fit the chart width plus 30 more, e.g. last 500 with 120 fitting bars
    // gives first 350.
    const int32_t first =
        std::max(1, last - CalcBarsInWidth(MainState.ChartBox.Width(), CandleDotWidth()) - 30);

    // A sijono of 0 accepts every market; otherwise it is one above the Sijo code, so sijono 1
    // matches Sijo 0.
    if (joken.sijono >= 1 && MeigaraInfo->Rec[index].Sijo != joken.sijono - 1) return false;

    auto fields = std::make_unique<TFieldTable>();
    const int32_t n = SplitFields('-', joken.kabuka.View(), *fields);
    const float close = KabukaData->Rec[last].Close;
    bool priceTested = false;
    if (n == 1) {
        if (close > TextToFloat((*fields)[1])) return false;
        priceTested = true;
    } else if (n == 2) {
        if (close < TextToFloat((*fields)[1]) || close > TextToFloat((*fields)[2])) return false;
        priceTested = true;
    }

    for (int k = 1; k <= 6; ++k) {
        if (!joken.sisuchk[k]) continue;
        // The bounds travel in shared globals, so they must be set before the call for this k.
        SisuLowLevelText = joken.sisudn[k].View();
        SisuHighLevelText = joken.sisuup[k].View();
        if (DispSisuByKind(index, Settings.SisuKinds[k], 3, first, last, 0) == 0) return false;
    }
    return priceTested;
}
