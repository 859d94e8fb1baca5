#pragma once
// "売買内訳": the trade list of the simulations and system trades (TradeOutGrid) in a
// table, the commission rate of the simulations, and a copy of the list to the clipboard.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class TTradeOutModel;

class TQuelbaSignResultForm : public QDialog {
    Q_OBJECT

public:
    explicit TQuelbaSignResultForm(QWidget* parent = nullptr);

    QTableView* TradeOutView = nullptr;
    QLineEdit* Tesuryo = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "終り"
    QPushButton* BitBtn2 = nullptr;  // "クリップボードへ"

    // Shows the rate and the list as they are now.
    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TTradeOutModel* model_ = nullptr;
};

// The window created at start-up, or null.
extern TQuelbaSignResultForm* QuelbaSignResultForm;
