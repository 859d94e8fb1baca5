#pragma once
// The widgets of the page "指数": six pane rows (kind list, period and turn-level boxes,
// thick-line box, three colour marks), the pane counts, the moving-average, Ichimoku and
// smoothing boxes, eleven more colour marks and the set-file buttons, on the panel
// SisuPanel2 in the scroll box SisuScrollBox. The texts go through TSisuFormTexts.
#include "controls/color_picker_dialog.h"
#include "controls/sisu_edits.h"
#include "indicators/sisu_settings.h"

#include <QScrollArea>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TColorMark;

class TSisuPageWidget : public QScrollArea, public TSisuEdits {
public:
    explicit TSisuPageWidget(QWidget* parent);

    // Entering the page: lists, colours and texts from the settings, then the layout.
    void ShowPage();
    // Leaving it: the boxes into the settings, which are written.
    void LeavePage();
    // The panel's place in the box.
    void Arrange();

    TSisuFormTexts Texts;
    TColorPickerDialog ColorDialog1;

    QWidget* SisuPanel2 = nullptr;
    QPushButton* SaveSisuJokenBtn = nullptr;
    QPushButton* LoadSisuJokenBtn = nullptr;
    QPushButton* UserSisuBtn = nullptr;
    QPushButton* HelpBtn1 = nullptr;
    // The 29 colour marks, each with its colour-table index.
    std::vector<TColorMark*> ColorMarks;

    void Sisu1Change(int row);
    void SaveSisuJokenBtnClick();
    void LoadSisuJokenBtnClick();
    void colorSisu1Click(TColorMark* mark);
    void UserSisuBtnClick();
    void HelpBtn1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowTexts();
    void ReadTexts();
    QWidget* content_;
};

// Puts the page's widget on the tab sheet and joins the page-change table.
TSisuPageWidget* InstallSisuPage(QWidget* page);
