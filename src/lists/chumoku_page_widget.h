#pragma once
// The widgets of the watch-list editor page (tab "注目編集"): ChumokuScrollBox with the
// colour labels clA..clJ on ChumokuPanel, the grid ChumokuGrid over ChumokuPageState, the
// buttons on its right, the export row below it and the grid's popup PopupMenu2. The
// widget shows ChumokuPageState and hands presses, keys and clicks to the page's routines
// (chumoku_edit_page.h, chumoku_export.h); it owns the clipboard and the colour picker.
#include "controls/color_picker_dialog.h"

#include <QScrollArea>

#include <array>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TChumokuGridModel;

class TChumokuPageWidget : public QScrollArea {
    Q_OBJECT

public:
    explicit TChumokuPageWidget(QWidget* parent = nullptr);

    // Shows the page afresh in MainState.ChumokuEditMode (the page became active or was
    // resized while active).
    void ShowPage();
    // Writes the page back as it is left.
    void LeavePage();
    // Brings every widget in line with ChumokuPageState.
    void Sync();

    QWidget* ChumokuPanel = nullptr;
    std::array<QLabel*, 10> ListLabels{};  // clA .. clJ
    QTableView* ChumokuGrid = nullptr;
    QPushButton* DragMode = nullptr;
    QPushButton* KensakuBtn = nullptr;       // "検索で追加"
    QPushButton* ToClipBoard = nullptr;      // "注目銘柄をClipBrdへ"
    QPushButton* DefaltName = nullptr;       // "ラベル名を戻す"
    QPushButton* MeigaraListBtn = nullptr;   // "銘柄ﾘｽﾄから追加"
    QPushButton* TextListBTn = nullptr;      // "テキストから追加"
    QPushButton* ChangeListBtn = nullptr;
    QLabel* chumokuLabel1 = nullptr;
    QLabel* chumokuLabel2 = nullptr;
    QLabel* HintLabel = nullptr;
    QPushButton* OutcsvBtn = nullptr;        // "CSVﾌｧｲﾙへ出力"
    QLineEdit* OutCsvFileName = nullptr;
    QPushButton* OutCsvSanshoBtn = nullptr;  // "参照"
    QMenu* PopupMenu2 = nullptr;
    TColorPickerDialog ColorDialog1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();
    void BuildPopup();
    void ListLabelClick(int col);
    template <class F>
    void Run(F&& command);
    QWidget* box_ = nullptr;
    TChumokuGridModel* model_ = nullptr;
    bool shown_ = false;
};

// Fills ChumokuPage of the main window with the page and registers what the page change
// runs for it.
void InstallChumokuPage(QWidget* page);
