#pragma once
// The market-indicator page "指標": a silver scroll box with the view buttons, the table of
// the view, the period buttons, the chart image and the data-file button. Each press runs
// the page's logic and shows the image and table it left.
#include <QScrollArea>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TSihyoImageView;

class TSihyoPageWidget : public QScrollArea {
    Q_OBJECT

public:
    explicit TSihyoPageWidget(QWidget* parent);
    // Lays the page out and shows the current view.
    void ShowSihyoPage();
    // Image and table as the views left them, the captions' colours.
    void ShowViewResult();
    // The file of the data-file button; views that offer several ask with a file dialog.
    void OtherDataBtnClick();
    // The mouse left the image: the cross cursor is erased.
    void SihyoScrollBoxMouseMove();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildButtons();
    void ArrangeControls();
    void ShowComment(int view);
    QWidget* content_ = nullptr;
    QWidget* panel_ = nullptr;
    QTableWidget* grid_ = nullptr;
    TSihyoImageView* image_ = nullptr;
    QPushButton* periodButtons_[4] = {};
    QPushButton* helpBtn_ = nullptr;
    QPushButton* dataBtn_ = nullptr;
    QLabel* dataLabel_ = nullptr;
    QLabel* comment_ = nullptr;
    bool showing_ = false;
};

// Puts the page on the tab sheet and registers its page steps and its views.
void InstallSihyoPage(QWidget* sheet);
