/*
 * Builds the caption of the price moving averages from the period table and the display flags. It
 * draws nothing itself, and an exception on the way gives the same empty string as a hidden
 * caption.
 */
#include "chart/chart_titles.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/state_queries.h"
#include "state/main_state.h"

namespace {

const char* const IdoKindCaptions[] = {"単純移動平均(", "直近重み移動平均(", "加重移動平均(",
                                       "指数移動平均("};

}  // namespace

std::string KabukaIdoTitle() {
    try {
        if (!MainState.mnKabukaido || IsSimulationOn() || Settings.DispTankiSignFlag ||
            Settings.TrendLineFlag)
            return std::string();
        const TSisuPeriodTable& t = SisuPeriodTable;
        // IdoKind counts from 1 but the caption array from 0, so kind 4 reads entry 3; another
        // kind would index outside the array.
        if (t.IdoKind < 1 || t.IdoKind > 4) return std::string();
        return std::string(IdoKindCaptions[t.IdoKind - 1]) +
               JoinNumbers('/', t.KabukaIdoPeriod1, t.KabukaIdoPeriod2, t.KabukaIdoPeriod3,
                           t.KabukaIdoPeriod4, t.KabukaIdoPeriod5, t.KabukaIdoPeriod6) +
               ") ";
    } catch (...) {
        return std::string();
    }
}
