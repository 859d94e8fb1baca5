#pragma once
// View 14 of the market-indicator page: a recommended buy/sell list ("*.cmp" of the data
// folder, the one "Before.cmp" names) judged after the fact. Every listed issue's closes are
// rebased on the Nikkei average at the list's date; the view shows the buy and the sell
// average against the Nikkei average (mode 0), or the buy issues (1) or the sell issues (2)
// one by one. And the panel buttons that choose the mode and open the sites' home pages.
#include "core/field_split.h"

#include <cstdint>
#include <string>

// ShowMinnaHikaku(view, 0); the page passes 14.
void ShowSihyoMinna(int32_t view);
// Shows the list of "Before.cmp" in mode 0, 1 or 2 on MainState.OtherDataImage, with the
// table and the series slots; the first ten codes of each side are used. KabukaCount is
// as before on every way out; faults end the view silently.
void ShowMinnaHikaku(int32_t view, int32_t mode);

// Listed issue l (codes[l]) into slot and table row `row`: its closes from its last bar
// backwards over the period, rebased so that point k equals nikkeiBase (a point without a
// close takes the nearest earlier rebased close, else the first later one). An unknown
// code or an issue without closes leaves the slot empty; one without a close from point k
// on keeps its closes unrebased.
void LoadMinnaIssueSeries(int32_t l, int32_t row, const TFieldTable& codes, int32_t k, float nikkeiBase,
                          const TFieldTable& names);

// The names of a "," list of codes (at most 100): one per code position, the first 20
// bytes of the formal name (whole characters), empty for a code the issue list does not
// hold; joined by ",".
std::string MinnaCodesToNames(const std::string& codes);

// "買売のまとめ", "買", "売": modes 0, 1 and 2 of view 14.
void MeigaraHikakuBtnClick();
void MinnaBuyBtnClick();
void MinnaSellBtnClick();
// "HP1" (button "MinnaURLBtn") and "HP2" ("KabuTechURLBtn"): the home page of the first or
// the second recommendation site, from its address setting; then the window repaints.
void MinnaURLBtnClick(const std::string& button);

// Puts view 14 into the page's view table.
void RegisterSihyoMinnaView();
