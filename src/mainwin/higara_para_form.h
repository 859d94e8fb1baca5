#pragma once
// The day-count parameter window: the three day lists and their colours, the line length
// of new sets and the three switches of the sets' drawing. Shown modally by the tool
// window's "設定"; "OK" closes it only when the three lists are valid.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class THigaraParaForm : public QDialog {
    Q_OBJECT

public:
    explicit THigaraParaForm(QWidget* mainWindow);
    ~THigaraParaForm() override;

    QLineEdit* Date[3] = {};
    QPushButton* Color[3] = {};
    QLineEdit* LineLength = nullptr;
    QCheckBox* CalcFromStart = nullptr;
    QLabel* CalcFromStartLabel = nullptr;
    QCheckBox* HigaraArc = nullptr;
    QCheckBox* ReDraw = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FillFromSettings();
    void ShowColor(int n);
    void ShowCalcLabel();
    void OkClick();
};

// The window of the run (created at start-up); nullptr before and after.
extern THigaraParaForm* HigaraParaForm;
