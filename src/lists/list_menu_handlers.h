#pragma once
// The clicks of the list menus on the main window: the members of the watch lists and
// text lists, the markets, the sectors, the watched-sector groups and their editor, today's
// ranking and the bookmark commands of the chart popup. Each sets the shown issue and the
// walked list with its position, so that "次" and "前" go on in the list the issue came
// from. Handlers named after a menu item take the name of the item or command that ran
// them ("mnS3", "pmG7", "cmd277"); a name that is no item of theirs falls back to
// MainState.LastCommandNo where the handler serves numbered commands.
#include "platform/menu_model.h"

#include <cstdint>
#include <functional>
#include <string>

// Brings the chart page to the front and lifts the paint lock.
void BringChartPage();
// Makes the issue the shown one of the single chart.
void SelectMeigaraFromList(int32_t index);
// The stock data that the market, sector and watched-sector items need: data kind 3 with
// a QPAC price file, or 5 with a DPAC one (quietOnDpac: no message when it lacks one), and
// the switch to that kind. False, after the message, when something is missing.
bool CheckListStockData(bool quietOnDpac);

// A member item of watch list 1..10 (its caption begins with the code) or the item at
// `itemNo` (from 0) of text list 1..10's submenu.
void ChumokuItemClick(int32_t list, const std::string& caption);
void TextListItemClick(int32_t list, int32_t itemNo);

// Market items mnS1..mnS10 / pmSj1..pmSj10, sector items mnG1..mnG36 / pmG1..pmG36,
// watched-sector groups mnCg1..mnCg30 / pmCg1..pmCg30.
void pmSj1Click(const std::string& sender);
void pmG1Click(const std::string& sender);
void pmCg1Click(const std::string& sender);
// The items of the stand-alone market and sector popups, by their place in the popup.
void SijoPopupItemClick(const TMenuItemModel& item);
void GyoshuPopupItemClick(const TMenuItemModel& item);
// The watched-sector group editor, today's ranking and the bookmark commands
// (AddBookMark1..3, DelBookMark1..3; commands 274..276 add, 277..279 delete).
void pmChumokuGyoshuListClick(const std::string& sender);
void mnRankingClick(const std::string& sender);
void AddBookMark1Click(const std::string& sender);
void DelBookMark1Click(const std::string& sender);

// The multi-issue display of a list (pmWideChumokuAClick), which the window provides; the
// group items open it with their own sender. Without one they open nothing.
using TWideListOpener = std::function<void(const std::string& sender)>;
void SetWideListOpener(TWideListOpener opener);
