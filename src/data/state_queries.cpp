#include "data/state_queries.h"

#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"

#include <algorithm>
#include <string_view>

bool IsMeigaraUsable(int32_t n) {
    if (n < 1 || n > MaxMeigaraCount || MeigaraList == nullptr) return false;
    const TMeigaraRec& rec = MeigaraList->Rec[n];
    // US issues and text series are known by name and keep code 0.
    if (Settings.DataKind != 0 && Settings.DataKind != 7 && rec.Code == 0) return false;
    if (rec.Name == "新規上場") return false;
    return rec.Haishi == 0;
}

bool IsDateInLastBars(const std::string& d, int32_t n) {
    if (d.empty() || n <= 0 || KabukaData == nullptr) return false;
    const int64_t last = std::min<int64_t>(KabukaCount, MaxBarCount);
    // Bars are numbered from 1: a count beyond the series looks at the whole series.
    const int64_t first = std::max<int64_t>(int64_t{KabukaCount} - n + 1, 1);
    for (int64_t i = first; i <= last; ++i) {
        if (SlashedDateText(KabukaData->Rec[i].Date.View()) == d) return true;
    }
    return false;
}

bool IsFullCanvasUserChartOn() {
    const bool fullCanvas[6] = {false,
                                Settings.FullCanvas1Flag,
                                Settings.FullCanvas2Flag,
                                Settings.FullCanvas3Flag,
                                Settings.FullCanvas4Flag,
                                Settings.FullCanvas5Flag};
    for (int i = 1; i <= 5; ++i) {
        if (MainState.mnUserChart[i] && fullCanvas[i]) return true;
    }
    return false;
}

bool IsSimulationOn() {
    for (int i = 1; i <= 5; ++i) {
        if (MainState.mnSGNUser[i]) return true;
    }
    return false;
}

namespace {

bool DevTestDisplayOn() { return IsDeveloperRun() && MainState.mnDispTradeSonekizu; }

}  // namespace

bool IsDevSimTestOn() {
    if (!DevTestDisplayOn()) return false;
    if (Settings.DataKind != 3 && Settings.DataKind != 4) return false;
    return IsSimulationOn() || Settings.SignFlags[0] || Settings.SignFlags[2] ||
           Settings.SignFlags[3];
}

bool IsDevSignTestOn() {
    if (!DevTestDisplayOn()) return false;
    const TSettingsRec& s = Settings;
    return s.DispDirectionalMovementFlag || s.HLBandFlag || s.DispCrossIdoHeikinFlag ||
           s.ReactionTrendFlag || s.DispSumSisuFlag || s.DispTrendSmaFlag ||
           s.DispCrossIdoHeikinWithStopFlag || s.KingKeltnerFlag || s.ThermostatFlag;
}

namespace {

// Company data exists for ordinary stocks only: not for the ETFs of codes 1305..1330, the
// indexes 1001 and 1010, the index market (5) or sectors 37..39.
bool HasKigyoGraph(const TMeigaraRec& rec, const TMeigaraInfoRec& info) {
    const int code = rec.Code;
    if ((code >= 1305 && code <= 1330) || code == 1001 || code == 1010) return false;
    if (info.KigyoRecNo < 1 || !MainState.mnDispKigyoGraph) return false;
    if (info.Sijo == 5) return false;
    const int gyoshu = rec.GyoshuCode;
    return gyoshu != 37 && gyoshu != 38 && gyoshu != 39;
}

}  // namespace

bool CanShowKigyoGraph(int32_t n) {
    if (!MainState.Active || n == 0) return false;
    // No issue lives outside the table, so there is no graph to show for it.
    if (n < 1 || n > MaxMeigaraCount) return false;
    // A table that cannot be read counts as showing the pane.
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) return true;
    const TSettingsRec& s = Settings;
    switch (s.DataKind) {
    case 3:
        if (!HasKigyoGraph(MeigaraList->Rec[n], MeigaraInfo->Rec[n])) return false;
        break;
    case 0:
    case 7:
        if (!s.DispUnifySignFlag &&
            !(IsDeveloperRun() && (s.DispCrossIdoHeikinFlag || s.HLBandFlag)))
            return false;
        break;
    default:
        return false;
    }
    return s.SisuPaneMode == 2 && s.DispMode != 5 && s.DispMode != 6 && s.DispMode != 7;
}

int32_t GetWindowsVersionCode() {
    // Not a Windows system: the code of every other version.
    return 12;
}

bool IsCompositeDisplay() { return Settings.DispMode >= 5 && Settings.DispMode <= 7; }
