/*
 * Answers which indicator kinds are shown in the panes that count for the composite sign, scanning
 * Settings.SisuKinds from pane 1 up to a count chosen by the bar period, read afresh on each call.
 */
#include "data/sisu_panes.h"

#include "state/settings_record.h"

#include <algorithm>

namespace {

constexpr int32_t kFirstUserSisuKind = 23;
constexpr int32_t kLastCheckedUserSisuKind = 25;

bool IsDaily() { return Settings.AshiKind == 0; }

// Panes taking part in the composite sign, bounded by the six panes there are.
int32_t CompositePaneCount() {
    const int32_t count = IsDaily() ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu;
    // A negative setting becomes 0, so the scans find nothing; one that is too large stops at the
    // last index of SisuKinds, so they never read past it.
    return std::clamp<int32_t>(count, 0, decltype(Settings.SisuKinds)::HighIndex);
}

}  // namespace

int32_t GetSisuPaneCount() { return IsDaily() ? Settings.MaxSisu : Settings.ShuashiMaxSisu; }

bool FindSisuPane(int32_t kind, int32_t& position) {
    const int32_t count = CompositePaneCount();
    for (int32_t pane = 1; pane <= count; ++pane) {
        if (Settings.SisuKinds[pane] == kind) {
            // With count 4, pane 1 gives position 4 and pane 4 gives 1, so 0 is left to mean not
            // found.
            position = count - pane + 1;
            return true;
        }
    }
    position = 0;
    return false;
}

bool FindSisuPane(int32_t kind) {
    int32_t position = 0;
    return FindSisuPane(kind, position);
}

bool HasUserSisuPane() {
    const int32_t count = CompositePaneCount();
    for (int32_t pane = 1; pane <= count; ++pane) {
        const int32_t kind = Settings.SisuKinds[pane];
        if (kind >= kFirstUserSisuKind && kind <= kLastCheckedUserSisuKind) return true;
    }
    return false;
}
