/*
 * Shows the short-term signs in two blocks of rows, each with a name, a parameter text, its
 * default and a check box. All editing goes through a TTankiSignEdits value: Read collects it from
 * the widgets, the sign settings functions work on it, and Show puts it back. The form loads the
 * stored values at every show and stores them only through BitBtn1. A registered opener creates
 * the single form on first use and runs it modally.
 */
#include "controls/tanki_sign_form.h"

#include "chart/cursor_readout.h"
#include "controls/dialog_runner.h"
#include "platform/text_codec.h"
#include "signals/sign_settings.h"
#include "state/main_window_services.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTankiSignForm* TankiSignForm = nullptr;

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

// Two blocks of this many rows have headings, enough for 22 signs; a larger TankiSignCount would
// need a third block.
constexpr int RowsPerColumn = 11;

}  // namespace

TTankiSignForm::TTankiSignForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q("短期サインの設定"));
    auto* grid = new QGridLayout;
    // Each block takes five grid columns: number, name, parameter, default and check box. The
    // second block therefore starts at column 5.
    for (int half = 0; half < 2; ++half) {
        const int col = half * 5;
        grid->addWidget(new QLabel(Q("サインの名前"), this), 0, col + 1);
        grid->addWidget(new QLabel(Q("パラメーター"), this), 0, col + 2);
    }
    for (int k = 0; k < TankiSignCount; ++k) {
        // Fills the first block downwards, then the second: k = 10 is T11 in row 11 of column 0,
        // and k = 11 is T12 in row 1 of column 5. Row 0 holds the headings.
        const int col = k / RowsPerColumn * 5, row = k % RowsPerColumn + 1;
        const QString n = QString::number(k + 1);
        grid->addWidget(new QLabel(QStringLiteral("T") + n, this), row, col);
        Edit[k] = new QLineEdit(this);
        // Object names count from 1 while the arrays count from 0, so Edit[0] is "Edit1", with
        // "Edit1a" and "chk1" beside it.
        Edit[k]->setObjectName(QStringLiteral("Edit") + n);
        Edit[k]->setMaxLength(60);
        Edit[k]->setMinimumWidth(160);
        EditA[k] = new QLineEdit(this);
        EditA[k]->setObjectName(QStringLiteral("Edit") + n + QStringLiteral("a"));
        EditA[k]->setFixedWidth(70);
        DefaultLabel[k] = new QLabel(Q(TankiSignDefaultLabels[k]), this);
        chk[k] = new QCheckBox(this);
        chk[k]->setObjectName(QStringLiteral("chk") + n);
        grid->addWidget(Edit[k], row, col + 1);
        grid->addWidget(EditA[k], row, col + 2);
        grid->addWidget(DefaultLabel[k], row, col + 3);
        grid->addWidget(chk[k], row, col + 4);
    }
    auto* notes = new QVBoxLayout;
    for (const char* text : {"注 ( ) 内は ﾃﾞﾌｫﾙﾄ値", "各ﾊﾟﾗﾒｰﾀは他の指数ﾊﾟﾗﾒｰﾀと無関係です。",
                             "(多数のｻｲﾝを指定すると時間が掛かります)"})
        notes->addWidget(new QLabel(Q(text), this));
    Label1 = new QLabel(Q("サイン名の変更"), this);
    Label1->setCursor(Qt::PointingHandCursor);
    // A plain QLabel has no clicked signal, so eventFilter watches its mouse events to make it
    // work like the ChangeName button.
    Label1->installEventFilter(this);
    notes->addWidget(Label1);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(Q("ｷｬﾝｾﾙ"), this);
    Button1 = new QPushButton(Q("ﾊﾟﾗﾒｰﾀを全てﾃﾞﾌｫﾙﾄへ戻す"), this);
    ChangeName = new QPushButton(Q("サイン名の変更"), this);
    BitBtn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(ChangeName);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(notes);
    main->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // reject closes without calling Read or StoreTankiSignEdits, so the typed changes are dropped.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ChangeName, &QPushButton::clicked, this, [this] { ChangeName1Click(); });
}

// Gives a separate copy of the widgets' contents. Handlers can change it freely, and nothing
// appears on screen until Show is called.
TTankiSignEdits TTankiSignForm::Read() const {
    TTankiSignEdits e;
    for (int k = 0; k < TankiSignCount; ++k) {
        e.Names[k] = FromQt(Edit[k]->text());
        e.Params[k] = FromQt(EditA[k]->text());
        e.Checks[k] = chk[k]->isChecked();
    }
    return e;
}

void TTankiSignForm::Show(const TTankiSignEdits& e) {
    for (int k = 0; k < TankiSignCount; ++k) {
        Edit[k]->setText(ToQt(e.Names[k]));
        EditA[k]->setText(ToQt(e.Params[k]));
        chk[k]->setChecked(e.Checks[k]);
    }
}

// Overwrites every row with the stored values, including anything typed and not stored.
void TTankiSignForm::FormActivate() { Show(LoadTankiSignEdits()); }

void TTankiSignForm::BitBtn1Click() {
    StoreTankiSignEdits(Read());
    accept();
}

// Works on the current contents, so names and checks the user has just edited are part of what is
// shown again. The widgets are rewritten only when the function returns true; the result is stored
// later, by BitBtn1.
void TTankiSignForm::Button1Click() {
    TTankiSignEdits e = Read();
    if (ResetTankiSignParams(e)) Show(e);
}

void TTankiSignForm::ChangeName1Click() {
    TTankiSignEdits e = Read();
    if (ChangeTankiSignNames(e, TankiSignName)) Show(e);
}

// The same form object serves repeated openings, so it reloads at each show; otherwise edits
// dropped by a cancel would still be there next time. Loading before the base call fills the rows
// first.
void TTankiSignForm::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

// Reacts to the release of any mouse button on Label1 and consumes that event. Everything else
// goes to the base class, which keeps the normal handling.
bool TTankiSignForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        ChangeName1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Registering creates no window; the form is made when the opener first runs. The owner pointer is
// captured, so it must still be valid at that moment.
void RegisterTankiSignForm(QWidget* owner) {
    RegisterModalForm("TTankiSignForm", [owner] {
        if (TankiSignForm == nullptr) {
            TankiSignForm = new TTankiSignForm(owner);
            // The form can be destroyed together with its owner. Clearing the pointer then makes
            // the next opening create a new form instead of using a dead one.
            QObject::connect(TankiSignForm, &QObject::destroyed, [] { TankiSignForm = nullptr; });
        }
        RunModal(*TankiSignForm);
    });
}
