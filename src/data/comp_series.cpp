#include "data/comp_series.h"

#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/shown_bars_scope.h"
#include "data/text_series_loader.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

constexpr int32_t kMinCompBars = 50;

// Whether entry index of the current data kind can be compared.
bool EntryPasses(int32_t index) {
    if (index < 1 || index > MaxMeigaraCount || !MeigaraList) return false;
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    if (Settings.DataKind == 3) {
        int32_t found = 0;
        const int16_t code = rec.Code;
        return MeigaraCodeToIndex(std::to_string(code), found);
    }
    if (Settings.DataKind == 7) {
        // The name comes from TextFile.lst, which downloads extend.
        const std::string path = JoinListFileName(Settings.TextDir.View(), rec.Name.View(), ".csv");
        std::error_code ec;
        return !path.empty() && std::filesystem::is_regular_file(SysPath(path), ec);
    }
    return false;
}

enum class TCompValue { Open, High, Close };

// Which value of a bar a text series compares with.
TCompValue ValueOfSeries(std::string_view name) {
    for (std::string_view n : {"三市場残", "新安値", "新高値", "値上り数", "値下り数"})
        if (name == n) return TCompValue::Open;
    if (name == "騰落ﾚｼｵ") return TCompValue::High;
    return TCompValue::Close;
}

float BarValue(const TKabukaRec& bar, TCompValue v) {
    switch (v) {
    case TCompValue::Open: return bar.Open;
    case TCompValue::High: return bar.High;
    default: return bar.Close;
    }
}

// Fills CompSeries at the bars of shown (shownCount bars) from the loaded entry in
// KabukaData (loadedCount bars).
void AlignByDate(const TKabukaDataBlock& shown, int32_t shownCount, int32_t loadedCount,
                 TCompValue which) {
    const auto& loaded = KabukaData->Rec;
    const auto findIn = [](const auto& recs, int32_t count, std::string_view date) {
        for (int32_t i = 1; i <= count; ++i)
            if (recs[i].Date.View() == date) return i;
        return 0;
    };
    const auto firstDated = [](const auto& recs, int32_t count) {
        for (int32_t i = 1; i <= count; ++i)
            if (recs[i].Date.Length() != 0) return i;
        return 0;
    };
    int32_t q = firstDated(shown.Rec, shownCount);
    int32_t p = q != 0 ? findIn(loaded, loadedCount, shown.Rec[q].Date.View()) : 0;
    if (p == 0) {
        p = firstDated(loaded, loadedCount);
        q = p != 0 ? findIn(shown.Rec, shownCount, loaded[p].Date.View()) : 0;
    }
    if (p == 0 || q == 0) return;
    int32_t pos = p - 1;
    for (; q <= shownCount; ++q) {
        const std::string date = shown.Rec[q].Date.Str();
        if (date.empty()) continue;
        if (FindBarNear(date, pos)) CompSeries[q] = BarValue(loaded[pos], which);
    }
}

// Puts the shown series aside, loads entry index, calls use(loadedCount) and puts the
// shown series back, also when the load or use fails.
template <typename Use>
void WithEntryLoaded(int32_t index, Use use) {
    if (!KabukaData || !EntryPasses(index)) return;
    TShownBarsScope shown;
    std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    try {
        if (KabukaCount != 0) {
            bool ok = false;
            const int32_t loaded = std::clamp(LoadKabukaData(1, "", index, ok), 0, MaxBarCount);
            // Bars past the entry's end may still hold the shown series: FindBarNear must
            // not find them.
            ClearBarsBehind(*KabukaData, loaded);
            std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
            use(shown.Shown(), shown.ShownCount(), loaded);
        }
    } catch (...) {
        // the comparison is left out; the shown series comes back with the scope
    }
}

}  // namespace

bool FindBarNear(const std::string& date, int32_t& pos) {
    ++pos;
    if (pos >= 1 && pos <= MaxBarCount && KabukaData->Rec[pos].Date.View() == date) return true;
    const int32_t from = std::max(1, pos - 10), to = std::min(MaxBarCount, pos + 100);
    for (int32_t i = from; i <= to; ++i) {
        if (KabukaData->Rec[i].Date.View() == date) {
            pos = i;
            return true;
        }
    }
    return false;
}

void LoadCompMeigaraSeries(int32_t index) {
    WithEntryLoaded(index, [&](const TKabukaDataBlock& shown, int32_t shownCount, int32_t loaded) {
        if (loaded <= kMinCompBars) return;
        const TCompValue which = Settings.DataKind == 7
                                     ? ValueOfSeries(MeigaraList->Rec[index].Name.View())
                                     : TCompValue::Close;
        AlignByDate(shown, shownCount, loaded, which);
    });
}

void LoadCompMeigaraClose(int32_t index) {
    WithEntryLoaded(index, [&](const TKabukaDataBlock&, int32_t, int32_t loaded) {
        for (int32_t i = 1; i <= loaded; ++i) CompSeries[i] = KabukaData->Rec[i].Close;
    });
}
