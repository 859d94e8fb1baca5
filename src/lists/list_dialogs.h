#pragma once
// The dialogs of the issue lists that other commands open by class name: "TSearchForm"
// (銘柄検索), "TSetJokenForm" (表示条件設定) and "TZosiForm" (増減資情報の編集), and the
// main-window commands that open them.
class QWidget;

// Registers the three openers (ShowModalForm): each creates its dialog over parent, shows
// it modally and releases it.
void RegisterListDialogs(QWidget* parent);

// The search button "名": for stock data (kind 3) opens the issue search from the chart
// page and takes the chosen issue as the start of the watch-list walk; any other data kind
// beeps. The chart is shown afterwards in every case.
void SearchNameClick();
// The display conditions items: opens the dialog, then repaints.
void SetUserClick();
// The rights-off item: opens the editor on the shown issue; the series and side
// data load afresh at the repaint.
void ZosijohoClick();
