#pragma once
// Four views of the market-indicator page that compare several series over the display
// period: the chosen sectors against the Nikkei average (view 12), the REIT issues (view 16),
// six exchange rates (view 10) and the shown issue's margin balances (view 15). Each fills
// the page's table and series slots and draws on MainState.OtherDataImage.
#include <cstdint>
#include <functional>
#include <string>

void ShowSihyoGyoshu(int32_t view);
void ShowSihyoReit(int32_t view);
void ShowSihyoKawase(int32_t view);
void ShowSihyoSinyo(int32_t view);

// The steps every view starts with: its number stored, its button painted red (none for
// an empty name), the series table emptied.
void BeginSihyoView(int32_t view, const char* button);

// Puts the four views into the page's view table.
void RegisterSihyoCompareViews();

// Fills points pointCount, pointCount - 1, ... of series slot `slot` from CompSeries,
// backwards from its last non-zero bar, with the dates of the shown issue's bars. With
// rebase, the slot is then rebased on the Nikkei average in slot 1 (each value / the slot's
// first value x slot 1's first value); a slot whose first value is 0 loses its name so that
// the chart leaves it out. False, with nothing filled, when CompSeries has no non-zero bar;
// lastValue is the value of that bar.
bool FillCompSlot(int32_t slot, int32_t pointCount, bool rebase, std::string& name, float& lastValue);
// The rebasing step alone, for a slot filled from a series file; a series that starts later
// in the period is rebased on its own first point (firstPoint).
void RebaseOnNikkei(int32_t slot, std::string& name, int32_t firstPoint = 1);
// The Nikkei average (list entry 2) into slot 1 as FillCompSlot fills it, name "日経平均".
bool LoadNikkeiSlot(int32_t pointCount, std::string& name, float& lastValue);

// The sector ranking window's selection of the six sectors with the highest and the lowest
// rise. The window's folder sets them while the window exists; while they are empty the
// sector view keeps the user's own selection.
struct TSectorRankingHooks {
    std::function<void()> SelectUpRate;
    std::function<void()> SelectDownRate;
};
void SetSectorRankingHooks(TSectorRankingHooks hooks);
