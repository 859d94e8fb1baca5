#pragma once
// The display conditions dialog "表示条件設定": market, sector, price range and six
// indicator bounds of the user-condition list. "終り" (and Escape) stores them and closes;
// closing by the frame stores nothing. The logic is joken_settings.h.
#include "lists/joken_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSetJokenForm : public QDialog {
    Q_OBJECT

public:
    explicit TSetJokenForm(QWidget* parent = nullptr);

    QComboBox* SijoBox = nullptr;
    QComboBox* GyoshuBox = nullptr;
    QLineEdit* Kabuka = nullptr;
    // Panes 1..6 (element 0 unused).
    QCheckBox* SisuChk[JokenPaneCount + 1] = {};
    QLabel* Sisu[JokenPaneCount + 1] = {};
    QLineEdit* SisuDn[JokenPaneCount + 1] = {};
    QLineEdit* SisuUp[JokenPaneCount + 1] = {};
    QLineEdit* KensakuOutFname = nullptr;  // kept from the old dialog; nothing reads it
    QPushButton* SansyoBtn = nullptr;       // "参照", no function
    QPushButton* CanselBtn = nullptr;       // "終り"

    void FormCreate();
    void FormActivate();
    void CanselBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TJokenFormTexts texts_;
    bool activated_ = false;
};
