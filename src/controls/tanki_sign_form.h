#pragma once
// "短期サインの設定": the name, parameters and switch of each of the 22 short-term signals.
// Created when first needed and kept; every activation reloads the controls, so Cancel
// drops the edits.
#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct TTankiSignEdits;

class TTankiSignForm : public QDialog {
    Q_OBJECT

public:
    explicit TTankiSignForm(QWidget* parent = nullptr);

    // Element k - 1 is the control of signal k (Edit1 .. Edit22, Edit1a .. Edit22a,
    // chk1 .. chk22, and the default labels).
    std::array<QLineEdit*, 22> Edit{};
    std::array<QLineEdit*, 22> EditA{};
    std::array<QCheckBox*, 22> chk{};
    std::array<QLabel*, 22> DefaultLabel{};
    QPushButton* BitBtn1 = nullptr;     // OK
    QPushButton* BitBtn2 = nullptr;     // "ｷｬﾝｾﾙ"
    QPushButton* Button1 = nullptr;     // "ﾊﾟﾗﾒｰﾀを全てﾃﾞﾌｫﾙﾄへ戻す"
    QPushButton* ChangeName = nullptr;  // "サイン名の変更"
    QLabel* Label1 = nullptr;

    void FormActivate();
    void BitBtn1Click();
    void Button1Click();
    void ChangeName1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTankiSignEdits Read() const;
    void Show(const TTankiSignEdits& edits);
};

// The kept window, or null before its first opening.
extern TTankiSignForm* TankiSignForm;

// Registers the opener under "TTankiSignForm" (ShowModalForm); owner is the window's parent.
void RegisterTankiSignForm(QWidget* owner);
