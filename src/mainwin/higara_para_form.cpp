/*
 * Edits the day-count settings in one dialog that is kept and shown again. Values take two routes:
 * the switches and colours act at the click, while the three lists and the line length are handed
 * over together on OK. Every showing refills the controls from the settings, so text left without
 * OK is gone at the next opening. The ShowHigaraPara hook runs the dialog modally.
 */
#include "mainwin/higara_para_form.h"

#include "chart/higara_commands.h"
#include "chart/line_tool_hooks.h"
#include "controls/dialog_runner.h"
#include "mainwin/higara_menu_form.h"
#include "platform/canvas_types.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QWindow>

#include <array>
#include <string>

THigaraParaForm* HigaraParaForm = nullptr;

namespace {

QString Text(const char* cp932) { return ToQt(std::string(cp932)); }

}  // namespace

THigaraParaForm::THigaraParaForm(QWidget* mainWindow) : QDialog(mainWindow) {
    setObjectName(QStringLiteral("HigaraParaForm"));
    setWindowTitle(Text("　　　　　　　　　　"));
    auto* grid = new QGridLayout(this);
    const char* const dateNames[] = {"Date1", "Date2", "Date3"};
    const char* const dateCaptions[] = {"日柄１", "日柄２", "日柄３"};
    const char* const colorNames[] = {"Color1", "Color2", "Color3"};
    // Arrays and grid rows count from 0, the list functions from 1: i = 0 builds Date1 and Color1
    // in row 0 and works on list 1.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(Text(dateCaptions[i]), this), i, 0);
        Date[i] = new QLineEdit(this);
        Date[i]->setObjectName(QString::fromLatin1(dateNames[i]));
        Date[i]->setMinimumWidth(260);
        grid->addWidget(Date[i], i, 1);
        Color[i] = new QPushButton(Text("色"), this);
        Color[i]->setObjectName(QString::fromLatin1(colorNames[i]));
        grid->addWidget(Color[i], i, 2);
        // i is captured by value, because the loop variable is gone when the click comes. A false
        // result from the picker leaves the button's colour as it was.
        connect(Color[i], &QPushButton::clicked, this, [this, i] {
            if (PickHigaraColor(i + 1)) ShowColor(i + 1);
        });
    }
    grid->addWidget(new QLabel(Text("ライン縦長さ"), this), 3, 0);
    LineLength = new QLineEdit(this);
    LineLength->setObjectName(QStringLiteral("LineLength"));
    grid->addWidget(LineLength, 3, 1);

    CalcFromStart = new QCheckBox(Text("計算区間に始日を追加"), this);
    CalcFromStart->setObjectName(QStringLiteral("CalcFromStart"));
    CalcFromStartLabel = new QLabel(this);
    CalcFromStartLabel->setObjectName(QStringLiteral("CalcFromStartLabel"));
    grid->addWidget(CalcFromStart, 4, 1);
    grid->addWidget(CalcFromStartLabel, 4, 2);
    HigaraArc = new QCheckBox(Text("区間円弧の作図"), this);
    HigaraArc->setObjectName(QStringLiteral("HigaraArc"));
    grid->addWidget(HigaraArc, 5, 1);
    ReDraw = new QCheckBox(Text("ライン操作後再描画"), this);
    ReDraw->setObjectName(QStringLiteral("ReDraw"));
    grid->addWidget(ReDraw, 6, 1);
    grid->addWidget(new QLabel(Text("（ライン移動時、残像がある場合、チェックしてください）"), this), 7, 1, 1, 2);
    // Each switch is stored as soon as it is clicked.
    connect(CalcFromStart, &QCheckBox::clicked, this, [this](bool on) {
        Settings.CalcHigaraDateOfStartEnd = on;
        ShowCalcLabel();
    });
    // The clicked signal comes from a user's click, not from setChecked, so FillFromSettings can
    // set the boxes without writing to the settings.
    connect(HigaraArc, &QCheckBox::clicked, this, [](bool on) { Settings.DispHigaraArc = on; });
    connect(ReDraw, &QCheckBox::clicked, this, [](bool on) { Settings.HigaraRedraw = on; });

    const char* const help[] = {"新規作成は＜新＞ボタン後、指定の位置でクリック",
                                "日柄データは、9,17,26,33,42,51のように入力します。",
                                "図形はマウスドラッグで位置・サイズ変更が可能です。"};
    // The help lines take rows 8 to 10 across all three columns, which leaves row 11 to the OK
    // button.
    for (int i = 0; i < 3; ++i) grid->addWidget(new QLabel(Text(help[i]), this), 8 + i, 0, 1, 3);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grid->addWidget(BitBtn1, 11, 2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { OkClick(); });
    adjustSize();

    // The hook reuses this instance, so the controls keep their contents between openings until
    // showEvent refills them.
    LineToolHooks().ShowHigaraPara = [this] { RunModal(*this); };
    HigaraParaForm = this;
}

// The hook captures this and must not outlive it. The global pointer is cleared only if it still
// names this form.
THigaraParaForm::~THigaraParaForm() {
    LineToolHooks().ShowHigaraPara = nullptr;
    if (HigaraParaForm == this) HigaraParaForm = nullptr;
}

// CalcFromStart has to be set before ShowCalcLabel, which reads the box and not the settings.
void THigaraParaForm::FillFromSettings() {
    const TSettingsRec& s = Settings;
    HigaraArc->setChecked(s.DispHigaraArc);
    ReDraw->setChecked(s.HigaraRedraw);
    for (int n = 1; n <= 3; ++n) {
        Date[n - 1]->setText(ToQt(HigaraDayList(n)));
        ShowColor(n);
    }
    LineLength->setText(QString::number(s.HigaraLineLength));
    CalcFromStart->setChecked(s.CalcHigaraDateOfStartEnd);
    ShowCalcLabel();
}

// n runs from 1 to 3. The button's own palette is copied and only its text colour replaced, so the
// other colours stay.
void THigaraParaForm::ShowColor(int n) {
    QPalette pal = Color[n - 1]->palette();
    pal.setColor(QPalette::ButtonText, TColorToQColor(HigaraColor(n)));
    Color[n - 1]->setPalette(pal);
}

// The word beside the box says whether both ends ("両端") or one end ("片端") of the span count.
void THigaraParaForm::ShowCalcLabel() {
    CalcFromStartLabel->setText(Text(CalcFromStart->isChecked() ? "両端" : "片端"));
}

// Passes the raw texts on, the length included, and closes only when HigaraParaOk accepts them. On
// false the dialog stays open with the typed text still in place.
void THigaraParaForm::OkClick() {
    const std::array<std::string, 3> lists = {FromQt(Date[0]->text()), FromQt(Date[1]->text()),
                                              FromQt(Date[2]->text())};
    if (HigaraParaOk(lists, FromQt(LineLength->text()))) accept();
}

// Opens under the day-count tool window; the lists show the settings each time.
void THigaraParaForm::showEvent(QShowEvent* event) {
    if (HigaraMenuForm != nullptr && HigaraMenuForm->isVisible()) {
        // Centres the dialog under the tool window, 30 pixels below its lower edge. With a tool
        // window at left 100, top 40, size 300 by 33, and a dialog 400 wide, x is 100 + 150 - 200
        // = 50 and y is 40 + 33 + 30 = 103. If the tool window is not visible, the dialog's place
        // is left alone.
        const QRect t = HigaraMenuForm->frameGeometry();
        move(t.left() + t.width() / 2 - width() / 2, t.top() + t.height() + 30);
    }
    FillFromSettings();
    QDialog::showEvent(event);
}

// A press anywhere outside the controls drags the window.
void THigaraParaForm::mousePressEvent(QMouseEvent* event) {
    // As in the tool window, the drag is left to the windowing system and needs a native window.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}
