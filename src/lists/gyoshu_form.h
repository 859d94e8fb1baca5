#pragma once
// "業種の指定": the sector of the shown issue, chosen from the 41 sectors. The list file is
// written with the next save of the issue list.
#include <QDialog>

class QComboBox;
class QPushButton;

class TGyoshuForm : public QDialog {
    Q_OBJECT

public:
    explicit TGyoshuForm(QWidget* parent = nullptr);

    QComboBox* GyoshuBox = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK

    void FormActivate();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool activated_ = false;
};
