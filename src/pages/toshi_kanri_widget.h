#pragma once
// The widgets of the investment management page: a silver scroll box holding the two
// sheets "持株管理" and "投資履歴", each a grid with its buttons and notes. Every edit and
// button goes to the page's logic, and the grids show the tables it leaves.
#include "pages/toshi_kanri.h"

#include <QScrollArea>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TToshiKanriPageWidget : public QScrollArea {
public:
    explicit TToshiKanriPageWidget(QWidget* parent);
    // The page became active: fonts, layout, the holdings sheet in front, both files read.
    void ShowToshiKanriPage();
    // The page is left: both files written.
    void LeavePage();
    // Places the sheets and grids in the box as it is now.
    void Arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TSheet {
        QWidget* Page = nullptr;
        QTableWidget* Grid = nullptr;
        QLabel* KindLabel = nullptr;
        QLabel* Note = nullptr;
        QWidget* Buttons = nullptr;
    };
    void BuildSheet(TSheet& sheet, bool hyoka);
    // The grid shows its table again.
    void ShowGrid(bool hyoka);
    void ShowGrids();
    void CellEdited(bool hyoka, int row, int col);
    void ApplyFont();

    QWidget* content_ = nullptr;
    QTabWidget* control_ = nullptr;
    TSheet hyoka_;
    TSheet rireki_;
    bool filling_ = false;
};

// Puts the page on the tab sheet and registers its page handlers.
TToshiKanriPageWidget* InstallToshiKanriPage(QWidget* page);
