#pragma once
// The "米株" tab of the acquisition window: the US symbol list "Usa.Lst" of the program
// folder (one "symbol,name" line per issue, at most 250) and the runs that read the
// history pages, saved by an outside script into the US folder, into the US series.
#include <cstdint>
#include <string>
#include <string_view>

// Most symbols the list may hold.
inline constexpr int32_t MaxUsaListLines = 250;

// Whether a symbol may name its files in the US folder: letters, digits, "^", ".", "_" and
// "-" only, and not empty.
bool IsUsSymbolUsable(std::string_view symbol);
// The US folder (Settings.UsaDir); an empty setting becomes the program folder + "USA".
std::string UsShareFolder();

// "実行" of "ﾋｽﾄﾘｶﾙ･ﾃﾞｰﾀの取得": the saved page of the symbol in KabukaDataView.meigaraname,
// or of every listed symbol for "ALL", from KabukaDataView.StartDate on; then the closing
// box and the window closes. Refusals (shown only when run interactively) change nothing.
void HistoricalBtnClick();
// "実行" of "日々ﾃﾞｰﾀの取得": every listed symbol from KabukaDataView.NewDate on.
void GetNewDataBtnClick();
// "保存" of "銘柄ﾘｽﾄ": the memo's lines (KabukaDataView.UsaList) become "Usa.Lst", the main
// window's list is read again and its list menus rebuilt. True when saved.
bool SaveUsaListClick();
// The memo was edited.
void UsaListChange();
// Another page of the tab was chosen: an edited list that is not saved is offered for saving.
void PageControl3Change(int32_t page);

// Puts HistoricalBtnClick in the run slot of the unattended "usadata" start.
void RegisterUsShareRuns();
