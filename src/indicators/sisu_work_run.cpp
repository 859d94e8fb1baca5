#include "indicators/sisu_work_run.h"

#include "core/settings_record.h"
#include "indicators/sisu_kinds.h"
#include "platform/faults.h"

#include <algorithm>

int32_t RunSisuWork(const TSisuPaneArgs& args, const char* prefix,
                    const std::function<void(TSisuWorkRun&)>& body) {
    int32_t result = 0;
    int32_t messageY = args.PaneY;
    std::string message;
    try {
        if (args.Bars == nullptr) throw ERangeError("no bars");
        TSisuWorkCopy copy(*args.Bars);
        TSisuWorkRun run{copy.Bars(), copy, 0, args.PaneY};
        try {
            body(run);
        } catch (...) {
            result = run.Result;
            messageY = run.MessageY;
            throw;
        }
        result = run.Result;
    } catch (...) {
        message = std::string(prefix) + CurrentFaultText();
    }
    if (args.SisuDrawMode == SisuDrawChart && !message.empty()) {
        try {
            DrawSisuMessage(args.Canvas, messageY, message);
        } catch (...) {
            // Nothing more to show.
        }
    }
    return result;
}

void ClearSisuSeriesAfter(TSisuSeries& s, int32_t bar) {
    for (int64_t i = std::max<int64_t>(int64_t(bar) + 1, 0); i <= SisuSeriesLast; ++i)
        s.Value[i] = 0.0f;
}

namespace {
float Level(const TRangeArray<float, 0, 32>& levels, int32_t kind, float factor) {
    const int8_t index = SisuKindInfo(kind).LevelIndex;
    return index < 0 ? 0.0f : levels[index] * factor;
}
}  // namespace

float SisuSellLevel(int32_t kind, float factor) {
    return Level(Settings.SisuMarkPara1, kind, factor);
}
float SisuBuyLevel(int32_t kind, float factor) {
    return Level(Settings.SisuMarkPara2, kind, factor);
}

bool SisuScaleShown() { return Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2; }
