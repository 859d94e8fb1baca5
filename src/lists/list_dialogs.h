#pragma once
// The dialogs of the issue lists that other commands open by class name: "TSearchForm"
// (銘柄検索), "TSetJokenForm" (表示条件設定), "TZosiForm" (増減資情報の編集),
// "TBookMarkForm" (ブックマークの編集), "TTextListForm" (テキスト管理銘柄リストの編集),
// "TMemoForm" (メモ入力), "TEditMemoForm" (メモの全銘柄編集), "TChumokuSubForm"
// (任意の銘柄リストから銘柄をコピー), "TChumokuGyoshuForm" (注目銘柄２一覧・編集),
// "TMeigaraForm" (銘柄情報編集), "TGyoshuForm" (業種の指定), "TShohinListForm"
// (商品リストの編集), "TPrintForm" (複数銘柄印刷), "TSelectGyoshuForm" (業種選択),
// "TSelectReitForm" (Reit銘柄の指定), "TMotikabuForm" (持ち株評価データ), "TMinnaForm"
// (売買推奨株式リストの編集) and "TMinSub3Form" (the recommended lists' fetch), and the
// main-window commands that open them.
class QWidget;

// Registers the openers (ShowModalForm): each creates its dialog over parent, shows
// it modally and releases it.
void RegisterListDialogs(QWidget* parent);

// The search button "名": for stock data (kind 3) opens the issue search from the chart
// page and takes the chosen issue as the start of the watch-list walk; any other data kind
// beeps. The chart is shown afterwards in every case.
void SearchNameClick();
// The display conditions items: opens the dialog, then repaints.
void SetUserClick();
// The memo of the shown issue ("MEMO入力・変更" and a click on the chart's memo box):
// the memo dialog, then the chart again.
void OpenMemoForm();
// "MEMO全銘柄編集": the all-issue memo editor, then a repaint.
void EditMemoClick();
// The rights-off item: opens the editor on the shown issue; the series and side
// data load afresh at the repaint.
void ZosijohoClick();
