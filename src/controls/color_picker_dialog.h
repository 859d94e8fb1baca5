#pragma once
// The colour picker: TColorPickerDialog is the component that forms keep (its Color,
// switch and 28 custom colours last as long as the owner); Execute shows a
// TColorPickerForm modally for one choice.
#include "controls/color_picker_model.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <string>

class QButtonGroup;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

class TColorPickerForm : public QDialog {
    Q_OBJECT

public:
    explicit TColorPickerForm(QWidget* parent = nullptr);

    TColorPickerModel Model;

    // Selects the cell of the opened colour and shows the state (the part of RunPicker
    // before the modal loop); RunPicker then runs the form modally and gives true on OK.
    void OpenPicker();
    bool RunPicker();

    TColorSwitch GetColorSwitch() const;
    void SetColorSwitch(TColorSwitch sw);

    // Shows what a change of the model asks for: edits, swatch, palette, strip, field.
    void ShowRefresh(const TPickerRefresh& refresh);

    const QImage& FieldImage() const { return fieldImage_; }
    QWidget* ColorListPaintBox = nullptr;
    QWidget* GradPaintBox = nullptr;
    QWidget* ColCelPaintBox = nullptr;
    QFrame* GetShape = nullptr;
    QLineEdit* UHEd = nullptr;
    QLineEdit* USEd = nullptr;
    QLineEdit* UBEd = nullptr;
    QLineEdit* RedEd = nullptr;
    QLineEdit* GreenEd = nullptr;
    QLineEdit* BlueEd = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RgbEdited(int channel);
    void HsbEdited(int channel);
    void OkClicked();

    QButtonGroup* switches_ = nullptr;
    QImage fieldImage_;
    QImage stripImage_;

    friend class TColorFieldBox;
    friend class TColorStripBox;
    friend class TColorCellBox;
};

class TColorPickerDialog {
public:
    std::string Title = "色の選択";
    TColor Color = clBlack;
    TColorSwitch ColorSwitch = csHue;
    std::array<TColor, PaletteCellCount> CustomColors{};

    // Shows the picker on Color; true when the user pressed OK (Color, ColorSwitch and the
    // custom colours then hold the choice; Cancel leaves them as they were).
    bool Execute(QWidget* parent = nullptr);

    // The two halves of Execute around the modal loop.
    void PrepareForm(TColorPickerForm& form) const;
    void TakeForm(const TColorPickerForm& form);
};
