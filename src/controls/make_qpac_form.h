#pragma once
// "DPACファイルからQPACファイルを作成します。": converting the DPAC files of the DPAC pack
// list into QPAC files, and the re-add page. The window is thin: its fields are a
// TMakeQpacState, the work is in packs/make_qpac_actions.h.
#include "packs/make_qpac_actions.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TMakeQpacForm : public QDialog {
    Q_OBJECT

public:
    explicit TMakeQpacForm(QWidget* parent = nullptr);
    ~TMakeQpacForm() override;

    TMakeQpacState State;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* Q00Btn = nullptr;

    template <typename T>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

    void FormActivate();
    // "実行": runs the active page; the window closes after every press.
    void OKBtnClick();
    void Q00BtnClick();
    // Copies State into the widgets.
    void ShowState();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the re-add page's boxes into State.
    void ReadBoxes();
    bool activated_ = false;
};

// The window while it is shown; nullptr otherwise.
extern TMakeQpacForm* MakeQpacForm;
