#include "indicators/pane_values.h"

#include "core/rounding.h"
#include "state/settings_record.h"

#include <algorithm>

int32_t PaneValueToY(int32_t baseY, float value, float scale) {
    const double factor = Settings.AshiKind == 0 ? 2.0 : 1.0;
    const double offset = static_cast<double>(value) * scale * factor;
    const double y = Settings.ReverseChartFlag ? baseY + offset : baseY - offset;
    // Out of range (or not a number) rounds to 0, as SafeRound answers.
    return SafeRound(static_cast<float>(std::clamp(y, -3e9, 3e9)));
}
