#pragma once
// The basic settings dialog: folders, web addresses, the QPAC day-file range, outside
// programs, the eight candle widths and the screen colours with their five schemes.
// Created per use, shown modally on MainState.ParameterPage and released; colour changes
// act at once, everything else on OK.
#include "controls/color_picker_dialog.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
struct TParameterFields;

class TParameterForm : public QDialog {
    Q_OBJECT

public:
    explicit TParameterForm(QWidget* parent);

    QTabWidget* Pages = nullptr;
    // Folder page, in its order, with their "参照" buttons.
    QLineEdit* QpacDrive = nullptr;
    QLineEdit* SinyoDrive = nullptr;
    QLineEdit* ChokanDrive = nullptr;
    QLineEdit* GyosekiDrive = nullptr;
    QLineEdit* UsaDrive = nullptr;
    QLineEdit* ShohinDrive = nullptr;
    QLineEdit* TextDataDrive = nullptr;
    QLineEdit* OtherDataDrive = nullptr;
    QLabel* RestartNote = nullptr;
    QLineEdit* HPAdrs = nullptr;
    QLineEdit* ToshoAdrs = nullptr;
    QLineEdit* DataDotComAdrs = nullptr;
    QLineEdit* MujinzoAdrs = nullptr;
    QLineEdit* KabukaJoho2Adrs = nullptr;
    QLineEdit* QpacDayFile = nullptr;
    QLineEdit* EditorName = nullptr;
    QLineEdit* TermName = nullptr;
    QLineEdit* OtherSoftName = nullptr;
    QLineEdit* DotButton[8] = {};
    QCheckBox* UpFillAshi = nullptr;
    QCheckBox* DnFillAshi = nullptr;
    QListWidget* SelectColorPos = nullptr;
    QComboBox* ColorBox1 = nullptr;
    QPushButton* SetColor = nullptr;
    QLabel* NowColorBox = nullptr;
    QLabel* NewColorBox = nullptr;
    QButtonGroup* SetDefaltColor = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TColorPickerDialog ColorPickerDialog1;

    // The handlers, also for tests.
    void FormActivate();
    void OKBtnClick();
    void DpacBtnClick(QLineEdit* edit);
    void EditorButtonClick(QLineEdit* edit);
    void SelectColorPosChange();
    void StoreNewColor(TColor color);
    void SetColorClick();
    void ColorBox1Change(int index);
    void SetDefaltColorClick(int item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The line edits of the folder, address and program texts and the fields they show.
    std::vector<std::pair<QLineEdit*, std::string*>> TextEdits(TParameterFields& f) const;
    int ChosenSlot() const;
    void ClearNewColorBox();
    bool filled_ = false;
};

// Opens the dialog on MainState.ParameterPage modally, then lays out and repaints the main
// window.
void OpenParameterForm(QWidget* mainWindow);
