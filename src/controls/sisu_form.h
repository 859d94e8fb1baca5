#pragma once
// The indicator settings dialog "指数条件の設定". The window moves texts between its widgets
// and TSisuFormTexts; the logic (sisu_settings.h) does the rest.
#include "controls/color_picker_dialog.h"
#include "controls/sisu_edits.h"
#include "indicators/sisu_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TColorMark;

class TSisuForm : public QDialog, public TSisuEdits {
    Q_OBJECT

public:
    explicit TSisuForm(QWidget* parent = nullptr);
    ~TSisuForm() override;

    TSisuFormTexts Texts;
    TColorPickerDialog ColorDialog1;

    // Widgets, indexed by row 1..6 where there are six (element 0 unused).
    QCheckBox* idoLW[7] = {};
    QPushButton* BitBtn1 = nullptr;  // save a set
    QPushButton* BitBtn2 = nullptr;  // load a set
    QPushButton* UserSisuBtn = nullptr;
    QPushButton* BitBtn3 = nullptr;  // help
    QPushButton* OKBtn = nullptr;

    // The 29 colour marks, each with its colour-table index.
    std::vector<TColorMark*> ColorMarks;

    void FormActivate();
    // Widgets from Texts, and Texts from the widgets.
    void ShowTexts();
    void ReadTexts();

    void Sisu1Change(int row);
    void SaveToDefaltSisuClick();
    void LoadFromDefaltSisuClick();
    void Color1sClick(TColorMark* mark);
    void UserSisuBtnClick();
    void BitBtn3Click();

    // Closing, by any way, stores the settings.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool activated_ = false;
};

// A clickable colour swatch bound to one entry of the colour table.
class TColorMark : public QWidget {
    Q_OBJECT

public:
    TColorMark(uint8_t colorIndex, const char* hint, QWidget* parent);
    uint8_t ColorIndex() const { return colorIndex_; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    uint8_t colorIndex_;
    TColor color_ = clBlack;
};

// The dialog of the current opening; nullptr while none is open.
extern TSisuForm* SisuForm;
