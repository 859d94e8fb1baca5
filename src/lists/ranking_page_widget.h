#pragma once
// The widgets of the ranking page (tab "ﾗﾝｷﾝｸﾞ"): RankingScrollBox with the button panel
// RankPanel, the grid RankGrid over RankPageState, its popup PopupMenuRankingDoMenu, the
// side captions, comments, the date label and the display-only check box TanikabuDekidaka.
// The widget only shows RankPageState and hands clicks to the page's routines
// (ranking_page.h).
#include <QScrollArea>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class TRankGridModel;

class TRankingPageWidget : public QScrollArea {
    Q_OBJECT

public:
    explicit TRankingPageWidget(QWidget* parent = nullptr);
    ~TRankingPageWidget() override;

    // Shows the page afresh (the page became active or was resized while active).
    void ShowPage();
    // Brings every widget in line with RankPageState.
    void Sync();

    QWidget* RankPanel = nullptr;
    std::array<QPushButton*, 7> Buttons{};  // in the order of RankButtons
    QTableView* RankGrid = nullptr;
    QLabel* Neagariprompt = nullptr;
    QLabel* Nesagariprompt = nullptr;
    QLabel* RankComment1 = nullptr;
    QLabel* RankComment2 = nullptr;
    QLabel* RankComent3 = nullptr;
    QLabel* NowDate = nullptr;
    QCheckBox* TanikabuDekidaka = nullptr;
    QLabel* TaniKabuDekidakaLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Measure();
    void Place();
    void PopupAt(const QPoint& global);
    QWidget* box_ = nullptr;
    TRankGridModel* model_ = nullptr;
    bool shown_ = false;
};

// Fills RankingPage of the main window with the ranking page and registers what the page
// change runs for it.
void InstallRankingPage(QWidget* page);
