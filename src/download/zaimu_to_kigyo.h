#pragma once
// The company records (Kigyo.Dat and its two older files) brought up to date from the
// financial records (Zaimu.Dat) of an index range, and the two copy buttons of the
// acquisition window's earnings tab.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Copies the financial record of every listed issue from first to last (list indexes) that
// has a company record into it: the feature text, the settled years, the forecasts, capital,
// shares issued and trading unit, relabelling the periods when the financial year moved on.
// errorText stays empty on success; showProgress shows each issue in the connection line.
// Saves the issue list and reopens the four files at the end.
void CopyZaimuToKigyo(int32_t first, int32_t last, std::string& errorText, bool showProgress);

// The button "財務データを決算データへコピー" (sender "AddFromZaimuToKigyoData"); the
// earnings fetch calls it with its own sender after a fetch, and then no success box is
// shown and the window stays open.
void AddFromZaimuToKigyoDataClick(const std::string& sender);
// The reverse copy, which is refused.
void AddFromKigyoToZaimuDataClick();

// The settlement-period roll of the company records (kind, flag), which the company
// folder registers at start-up; without it a new fiscal year is filled in place.
void SetKessanShiftHook(std::function<void(int32_t kind, std::string_view flag)> shift);
