#pragma once
// The widgets of the issue list page (tab "銘柄ﾘｽﾄ"): the list buttons of Notebook1, the
// sector buttons of ListPanel, the title, the grid MeigaraGrid over ListPageState.Grid and
// the two information lines. The widget only shows ListPageState and hands clicks to the
// page's routines (list_page.h, list_page_choose.h).
#include <QWidget>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TListGridModel;

class TListPageWidget : public QWidget {
    Q_OBJECT

public:
    explicit TListPageWidget(QWidget* parent = nullptr);
    ~TListPageWidget() override;

    // Shows the page afresh (the page became active or was resized while active).
    void ShowPage();
    // The page is being left: keeps the grid's top row, then puts back the data kind.
    void LeavePage();
    // Brings every widget in line with ListPageState.
    void Sync();

    std::array<QToolButton*, 32> ListButtons{};  // by selection; 27 (the sector array) null
    std::array<QToolButton*, 37> GyoshuNameBtn{};
    QToolButton* ListKind = nullptr;
    QCheckBox* ListFlatBtn = nullptr;
    QLabel* ListGyoshuComment = nullptr;
    QPushButton* ListComment2 = nullptr;
    QTableView* MeigaraGrid = nullptr;
    QLabel* MeigaraLabel1 = nullptr;
    QLabel* MeigaraLabel2 = nullptr;
    QLabel* ListComment1 = nullptr;
    QPushButton* ShuseiOfList = nullptr;  // the master list correction

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();
    void Measure();
    void GridWheel(bool down);
    void PopupAt(const QPoint& global);
    bool CellAt(const QPoint& pos, int& row, int& col) const;
    QWidget* notebook_ = nullptr;
    QWidget* panel_ = nullptr;
    TListGridModel* model_ = nullptr;
    std::array<QButtonGroup*, 4> groups_{};  // markets, lists, REIT/ETF/225/JPX, sectors
    bool syncing_ = false;
    bool shown_ = false;
};
