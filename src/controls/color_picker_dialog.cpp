/*
 * Builds the colour picker window and ties its widgets to a TColorPickerModel, which does the
 * colour arithmetic. User input goes from a box, an edit or a radio button into a model method,
 * which changes the state and returns a TPickerRefresh; ShowRefresh then brings the edits, swatch,
 * images and boxes up to date. The three paint boxes keep no colour state of their own and read
 * the form's images and model as its friends. TColorPickerDialog fills a new form with
 * PrepareForm, runs it, and copies the result back with TakeForm after OK.
 */
#include "controls/color_picker_dialog.h"

#include "controls/dialog_runner.h"
#include "platform/text_codec.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

namespace {

int Brightness3(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

// The channel sum runs from 0 to 765, so 384 splits it near the middle: white (765) gets a black
// marker, pure green (255) a white one.
QColor MarkColor(TColor under) { return Brightness3(under) >= 384 ? Qt::black : Qt::white; }

}  // namespace

// The colour field: the rendered image and the marker of the current colour.
class TColorFieldBox : public QWidget {
public:
    explicit TColorFieldBox(TColorPickerForm* form) : QWidget(form), form_(form) {
        setFixedSize(FieldSize, FieldSize);
        setCursor(Qt::CrossCursor);
    }

protected:
    // The image holds only the field, and the marker is drawn over it at each paint, so a pick
    // that just moves the marker needs no new rendering.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, form_->fieldImage_);
        const TColorPickerModel& m = form_->Model;
        const TPoint pos = m.MarkerPos();
        // The sample point is clamped because FieldColorAt expects a pixel of the field. The 9 x 9
        // circle is centred on the unclamped position and may be cut off at the edge.
        p.setPen(MarkColor(m.FieldColorAt(std::min(std::max(pos.X, 0), m.FieldWidth - 1),
                                          std::min(std::max(pos.Y, 0), m.FieldHeight - 1))));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(pos.X - 4, pos.Y - 4, 9, 9));
    }
    void mousePressEvent(QMouseEvent* e) override { Pick(e); }
    // While a button is held, Qt keeps sending moves to this widget even outside its area, so a
    // drag can carry coordinates beyond the field; PickField clamps them.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) Pick(e);
    }

private:
    void Pick(QMouseEvent* e) {
        const QPoint pt = e->position().toPoint();
        form_->ShowRefresh(form_->Model.PickField(pt.x(), pt.y()));
    }
    TColorPickerForm* form_;
};

// The gradient strip of the switched component.
class TColorStripBox : public QWidget {
public:
    explicit TColorStripBox(TColorPickerForm* form) : QWidget(form), form_(form) {
        setFixedSize(StripWidth, FieldSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, form_->stripImage_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) Pick(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) Pick(e);
    }

private:
    // Only the row counts: a drag may wander sideways off the strip and still set the value, and
    // PickStrip clamps rows above or below it.
    void Pick(QMouseEvent* e) {
        form_->ShowRefresh(form_->Model.PickStrip(e->position().toPoint().y()));
    }
    TColorPickerForm* form_;
};

// The palette of 4 x 7 cells.
class TColorCellBox : public QWidget {
public:
    explicit TColorCellBox(TColorPickerForm* form) : QWidget(form), form_(form) {
        // A rectangle drawn with a one-pixel pen covers one pixel more than its width and height;
        // the extra 1 leaves room for the last right and bottom lines.
        setFixedSize(PaletteColumns * PaletteCellStep + 1, PaletteRows * PaletteCellStep + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const TColorPickerModel& m = form_->Model;
        // Cells run row by row from the top left, the same numbering that ClickCell works out from
        // a mouse position.
        auto cellRect = [](int i) {
            return QRect((i % PaletteColumns) * PaletteCellStep,
                         (i / PaletteColumns) * PaletteCellStep, PaletteCellStep,
                         PaletteCellStep);
        };
        for (int i = 0; i < PaletteCellCount; ++i) {
            p.setPen(Qt::black);
            p.setBrush(TColorToQColor(m.CellColors[i]));
            p.drawRect(cellRect(i));
        }
        // Neighbouring cells share their border lines, so the selected cell is drawn last;
        // otherwise the black outline of a later cell would cover part of its white one.
        p.setPen(Qt::white);
        p.setBrush(TColorToQColor(m.SelectedColor()));
        p.drawRect(cellRect(m.SelectedCell));
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        if (e->button() == Qt::LeftButton)
            form_->ShowRefresh(form_->Model.ClickCell(pt.x(), pt.y(), TCellButton::Left));
        else if (e->button() == Qt::RightButton)
            form_->ShowRefresh(form_->Model.ClickCell(pt.x(), pt.y(), TCellButton::Right));
    }
    // A left drag moves the selection along with the pointer. The right button acts on the press
    // alone, so dragging it does not spread a colour over several cells.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton)) return;
        const QPoint pt = e->position().toPoint();
        if (!rect().contains(pt)) return;
        form_->ShowRefresh(form_->Model.ClickCell(pt.x(), pt.y(), TCellButton::Left));
    }

private:
    TColorPickerForm* form_;
};

TColorPickerForm::TColorPickerForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQt(std::string("色の選択")));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* fieldPanel = new QFrame(this);
    fieldPanel->setFrameShape(QFrame::Panel);
    fieldPanel->setFrameShadow(QFrame::Sunken);
    auto* fieldLayout = new QHBoxLayout(fieldPanel);
    fieldLayout->setContentsMargins(2, 2, 2, 2);
    ColorListPaintBox = new TColorFieldBox(this);
    fieldLayout->addWidget(ColorListPaintBox);

    auto* stripPanel = new QFrame(this);
    stripPanel->setFrameShape(QFrame::Panel);
    stripPanel->setFrameShadow(QFrame::Sunken);
    auto* stripLayout = new QHBoxLayout(stripPanel);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    GradPaintBox = new TColorStripBox(this);
    stripLayout->addWidget(GradPaintBox);

    switches_ = new QButtonGroup(this);  // one group over both boxes: a choice clears the other
    // Fills edits in row order, and that index is the channel number RgbEdited and HsbEdited
    // receive. The switch value serves as the button id, so the checked id can be cast straight
    // back to TColorSwitch.
    auto makeGroup = [this](const char* caption, const char* const labels[3],
                            const TColorSwitch ids[3], QLineEdit* edits[3]) {
        auto* box = new QGroupBox(ToQt(std::string(caption)), this);
        auto* grid = new QGridLayout(box);
        for (int i = 0; i < 3; ++i) {
            auto* radio = new QRadioButton(ToQt(std::string(labels[i])), box);
            switches_->addButton(radio, ids[i]);
            edits[i] = new QLineEdit(box);
            // Four characters still admit out-of-range entries such as 1000 or -100; the edit
            // handlers bound them.
            edits[i]->setMaxLength(4);
            edits[i]->setFixedWidth(48);
            grid->addWidget(radio, i, 0);
            grid->addWidget(edits[i], i, 1);
        }
        return box;
    };
    const char* const hsbLabels[3] = {"色相 [°]", "彩度 [％]", "明度 [％]"};
    const TColorSwitch hsbIds[3] = {csHue, csSaturation, csBrightness};
    QLineEdit* hsbEdits[3];
    QGroupBox* fadeGroup = makeGroup("カラーリング", hsbLabels, hsbIds, hsbEdits);
    UHEd = hsbEdits[0];
    USEd = hsbEdits[1];
    UBEd = hsbEdits[2];
    const char* const rgbLabels[3] = {"赤レベル", "緑レベル", "青レベル"};
    const TColorSwitch rgbIds[3] = {csRed, csGreen, csBlue};
    QLineEdit* rgbEdits[3];
    QGroupBox* colorGroup = makeGroup("プライマリ", rgbLabels, rgbIds, rgbEdits);
    RedEd = rgbEdits[0];
    GreenEd = rgbEdits[1];
    BlueEd = rgbEdits[2];

    auto* paletteGroup = new QGroupBox(ToQt(std::string("ﾃﾝﾎﾟﾗﾘ ﾊﾟﾚｯﾄ")), this);
    auto* paletteLayout = new QHBoxLayout(paletteGroup);
    ColCelPaintBox = new TColorCellBox(this);
    paletteLayout->addWidget(ColCelPaintBox);

    auto* swatchBox = new QVBoxLayout;
    swatchBox->addWidget(new QLabel(ToQt(std::string("選択色")), this));
    GetShape = new QFrame(this);
    GetShape->setFixedSize(64, 40);
    GetShape->setFrameShape(QFrame::Box);
    GetShape->setAutoFillBackground(true);  // the swatch is opaque
    swatchBox->addWidget(GetShape);
    swatchBox->addStretch();

    OKBtn = new QPushButton(ToQt(std::string("O   K")), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(ToQt(std::string("ｷｬﾝｾﾙ")), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();

    auto* right = new QGridLayout;
    right->addWidget(fadeGroup, 0, 0);
    right->addWidget(colorGroup, 0, 1);
    right->addWidget(paletteGroup, 1, 0);
    auto* lower = new QHBoxLayout;
    lower->addLayout(swatchBox);
    lower->addLayout(buttons);
    right->addLayout(lower, 1, 1);

    auto* top = new QHBoxLayout(this);
    top->addWidget(fieldPanel, 0, Qt::AlignTop);
    top->addWidget(stripPanel, 0, Qt::AlignTop);
    top->addLayout(right);
    top->setSizeConstraint(QLayout::SetFixedSize);

    for (int ch = 0; ch < 3; ++ch) {
        // textEdited fires for typing but not for setText, so the texts ShowRefresh writes do not
        // come back as new input.
        connect(rgbEdits[ch], &QLineEdit::textEdited, this, [this, ch] { RgbEdited(ch); });
        connect(hsbEdits[ch], &QLineEdit::textEdited, this, [this, ch] { HsbEdited(ch); });
    }
    // idClicked likewise reports user clicks; the setChecked in SetColorSwitch does not trigger
    // it.
    connect(switches_, &QButtonGroup::idClicked, this, [this](int id) {
        ShowRefresh(Model.SetSwitch(static_cast<TColorSwitch>(id)));
    });
    connect(OKBtn, &QPushButton::clicked, this, &TColorPickerForm::OkClicked);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The switch has to be set first, since both images are rendered according to it. Code 0 then
    // derives and shows all components of the selected cell.
    SetColorSwitch(csHue);
    ShowRefresh(Model.RefreshPicker(0));
}

void TColorPickerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    OKBtn->setFocus();
}

// checkedId gives -1 while no button is checked; hue stands in for that case.
TColorSwitch TColorPickerForm::GetColorSwitch() const {
    const int id = switches_->checkedId();
    return id < 0 ? csHue : static_cast<TColorSwitch>(id);
}

// Changes the button and the model but draws nothing: a ShowRefresh has to follow, as in the
// constructor, or through OpenPicker after PrepareForm.
void TColorPickerForm::SetColorSwitch(TColorSwitch sw) {
    if (QAbstractButton* b = switches_->button(sw)) b->setChecked(true);
    Model.Switch = sw;
}

// Writes only the flagged edits, so the one being typed in keeps its text and cursor. The swatch,
// the strip and the repaints are done on every call, even for an empty refresh.
void TColorPickerForm::ShowRefresh(const TPickerRefresh& refresh) {
    QLineEdit* rgb[3] = {RedEd, GreenEd, BlueEd};
    const int rgbValues[3] = {Model.Red, Model.Green, Model.Blue};
    for (int ch = 0; ch < 3; ++ch)
        if (refresh.RgbEdit[ch]) rgb[ch]->setText(QString::number(rgbValues[ch]));
    if (refresh.HsbEdits) {
        UHEd->setText(QString::number(Model.HueDegrees()));
        USEd->setText(QString::number(Model.SatPercent()));
        UBEd->setText(QString::number(Model.BriPercent()));
    }
    QPalette pal = GetShape->palette();
    pal.setColor(QPalette::Window, TColorToQColor(Model.SelectedColor()));
    GetShape->setPalette(pal);
    // The strip image contains its marker line, so it is rendered each time. The field is rendered
    // only on request, or when no image exists yet for the first paint.
    RenderColorStrip(Model, stripImage_);
    if (refresh.FieldChanged || fieldImage_.isNull()) RenderColorField(Model, fieldImage_);
    ColCelPaintBox->update();
    GradPaintBox->update();
    ColorListPaintBox->update();
}

// All three texts must be numbers before anything happens, since TypeRgb replaces all three
// channels at once.
void TColorPickerForm::RgbEdited(int channel) {
    QLineEdit* edits[3] = {RedEd, GreenEd, BlueEd};
    int values[3];
    for (int ch = 0; ch < 3; ++ch) {
        bool ok = false;
        values[ch] = edits[ch]->text().trimmed().toInt(&ok);
        if (!ok) return;  // a text that is not a number is left for the user to finish
    }
    TPickerRefresh refresh = Model.TypeRgb(channel, values[0], values[1], values[2]);
    const int taken[3] = {Model.Red, Model.Green, Model.Blue};
    // RefreshPicker does not flag the edit being typed in. With 300 typed for red the model takes
    // 255, the two differ, and the flag makes ShowRefresh write 255 over the 300.
    if (taken[channel] != values[channel]) refresh.RgbEdit[channel] = true;  // bounded
    ShowRefresh(refresh);
}

// Only the edited value goes to the model; the other two components keep their finer model values
// instead of being read back from whole degrees or percents.
void TColorPickerForm::HsbEdited(int channel) {
    QLineEdit* edits[3] = {UHEd, USEd, UBEd};
    int values[3];
    for (int ch = 0; ch < 3; ++ch) {
        bool ok = false;
        values[ch] = edits[ch]->text().trimmed().toInt(&ok);
        if (!ok) return;
    }
    const int bound = channel == 0 ? 360 : 100;
    TPickerRefresh refresh = Model.TypeHsb(channel, values[channel]);
    // The model uses other scales, so the typed number is checked here in its own unit: 400
    // degrees becomes 360 in the edit. TypeHsb does not set HsbEdits, so a number within range
    // stays as typed.
    if (values[channel] < 0 || values[channel] > bound)
        edits[channel]->setText(QString::number(std::min(std::max(values[channel], 0), bound)));
    ShowRefresh(refresh);
}

// The selected cell can be a different one from OpenedCell; the copy puts its colour where
// TakeForm looks for the new Color.
void TColorPickerForm::OkClicked() {
    Model.CellColors[OpenedCell] = Model.SelectedColor();
    accept();
}

void TColorPickerForm::OpenPicker() { ShowRefresh(Model.OpenPicker()); }

bool TColorPickerForm::RunPicker() {
    OpenPicker();
    return RunModal(*this) == QDialog::Accepted;
}

void TColorPickerDialog::PrepareForm(TColorPickerForm& form) const {
    // The form works on RGB values, so each colour passes through ColorToRGB on the way in.
    // Nothing is drawn here; OpenPicker does that when the form is run.
    for (int i = 0; i < PaletteCellCount; ++i) form.Model.CellColors[i] = ColorToRGB(CustomColors[i]);
    form.setWindowTitle(ToQt(Title));
    form.SetColorSwitch(ColorSwitch);
    form.Model.CellColors[OpenedCell] = ColorToRGB(Color);
}

void TColorPickerDialog::TakeForm(const TColorPickerForm& form) {
    // A colour is written back only if its RGB value changed, so an entry that ColorToRGB
    // translates, such as a system colour, keeps its original value when the user left it alone.
    for (int i = 0; i < PaletteCellCount; ++i)
        if (ColorToRGB(CustomColors[i]) != form.Model.CellColors[i])
            CustomColors[i] = form.Model.CellColors[i];
    if (ColorToRGB(Color) != form.Model.CellColors[OpenedCell])
        Color = form.Model.CellColors[OpenedCell];
    ColorSwitch = form.GetColorSwitch();
}

bool TColorPickerDialog::Execute(QWidget* parent) {
    // The form lives for this call alone; what has to last until the next one is kept in the
    // dialog's own members.
    TColorPickerForm form(parent);
    PrepareForm(form);
    const bool ok = form.RunPicker();
    if (ok) TakeForm(form);
    return ok;
}
