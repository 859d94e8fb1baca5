/*
 * Connects the widgets of the sector and REIT dialogs to Settings. In the sector dialog, list row
 * s - 1 stands for sector s; the ranking functions choose sectors, and ShowGyoshuChecks copies the
 * flags in Settings back to the list. Hand-made checks reach Settings only through OK, whereas the
 * periods and the two always boxes are stored on every close. The REIT dialog loads its six codes
 * when built and stores them when closed. Both dialogs save in FormClose, which done calls once
 * before the base class closes the window.
 */
#include "lists/sector_reit_forms.h"

#include "controls/text_grid_model.h"
#include "core/number_format.h"
#include "data/sector_names.h"
#include "lists/gyoshu_rate_rank.h"
#include "lists/sector_reit_choice.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <string>

namespace {

QString Q(const std::string& cp932) { return ToQt(cp932); }

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default, so Enter in an edit could press one of them; Enter is
    // left to OK, which is made the default.
    button->setAutoDefault(false);
    if (hint != nullptr) button->setToolTip(Q(hint));
    return button;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* box = new QCheckBox(Q(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(Q(hint));
    return box;
}

constexpr int kListRows = 18;  // two columns of 18 sectors
constexpr int kListRowHeight = 18;

}  // namespace

// SortGrid gets its size here because the model built below works on it; ShowSortGrid later fills
// this same grid.
TSelectGyoshuForm::TSelectGyoshuForm(QWidget* parent) : QDialog(parent), SortGrid(3, GyoshuSortGridRows) {
    setObjectName(QStringLiteral("SelectGyoshuForm"));
    setWindowTitle(Q("業種選択"));

    GyoshuListBox = new QListWidget(this);
    GyoshuListBox->setObjectName(QStringLiteral("GyoshuListBox"));
    GyoshuListBox->setFlow(QListView::TopToBottom);
    GyoshuListBox->setWrapping(true);
    GyoshuListBox->setResizeMode(QListView::Adjust);
    GyoshuListBox->setGridSize(QSize(120, kListRowHeight));
    GyoshuListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The height is 18 * 18 + 8 = 332, room for 18 rows, so wrapping puts sectors 19 to 36 in the
    // second column.
    GyoshuListBox->setFixedSize(250, kListRows * kListRowHeight + 8);
    // Items are added in sector order and must stay so: the other methods find sector s at row s -
    // 1.
    for (int32_t s = 1; s <= SelectableGyoshuCount; ++s) {
        auto* item = new QListWidgetItem(Q(GyoshuNames[s].Str()), GyoshuListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    model_ = new TTextGridModel(SortGrid, SortGrid.ColCount(), this);
    GyoshuSortGrid = new QTableView(this);
    GyoshuSortGrid->setObjectName(QStringLiteral("GyoshuSortGrid"));
    GyoshuSortGrid->setModel(model_);
    GyoshuSortGrid->verticalHeader()->hide();
    GyoshuSortGrid->verticalHeader()->setDefaultSectionSize(18);
    GyoshuSortGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[3] = {25, 65, 42};
    for (int c = 0; c < 3; ++c) GyoshuSortGrid->setColumnWidth(c, widths[c]);
    GyoshuSortGrid->setFixedWidth(25 + 65 + 42 + 24);
    SortGyoshuLabel = new QLabel(this);
    SortGyoshuLabel->setObjectName(QStringLiteral("SortGyoshuLabel"));
    SortGyoshuLabel->setToolTip(Q("選択されている表示期間での上昇率のランキングです。"));
    SortGyoshuLabel->setAlignment(Qt::AlignHCenter);

    auto* periods = new QGridLayout;
    const char* const captions[4] = {"表示期間１", "表示期間２", "表示期間３", "表示期間４"};
    for (int k = 0; k < 4; ++k) {
        Priod[k] = new QLineEdit(this);
        Priod[k]->setObjectName(QStringLiteral("Priod%1").arg(k + 1));
        Priod[k]->setMaximumWidth(60);
        periods->addWidget(new QLabel(Q(captions[k]), this), k, 0);
        periods->addWidget(Priod[k], k, 1);
        // editingFinished comes on Enter and on loss of focus. k is captured by value because the
        // loop variable is gone by then, and it is passed on counted from 1.
        connect(Priod[k], &QLineEdit::editingFinished, this, [this, k] { PriodExit(k + 1); });
    }
    UpAllwayRate = NewCheck(this, "UpAllwayRate", "常時上位６業種", "業種別指数の表示は常時上位６業種とします");
    DnAllwayRate = NewCheck(this, "DnAllwayRate", "常時下位６業種", "業種別指数の表示は常時下位６業種とします");
    ClearBtn = NewButton(this, "ClearBtn", "全てクリア", "業種のチェックを全て外します。");
    UpRateBtn = NewButton(this, "UpRateBtn", "上位６業種", "上昇率ランキングの上位６業種を選択");
    DnRateBtn = NewButton(this, "DnRateBtn", "下位６業種", "上昇率ランキングの下位６業種を選択");
    OKBtn = NewButton(this, "OKBtn", "OK", nullptr);
    OKBtn->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(Q("選択数は最大１０個です"), this));
    left->addWidget(GyoshuListBox);
    auto* choiceButtons = new QHBoxLayout;
    choiceButtons->addWidget(ClearBtn);
    choiceButtons->addWidget(UpRateBtn);
    choiceButtons->addWidget(DnRateBtn);
    left->addLayout(choiceButtons);
    left->addWidget(UpAllwayRate);
    left->addWidget(DnAllwayRate);
    left->addLayout(periods);
    left->addStretch(1);
    left->addWidget(OKBtn, 0, Qt::AlignRight);
    auto* right = new QVBoxLayout;
    right->addWidget(SortGyoshuLabel);
    right->addWidget(GyoshuSortGrid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    // A press on the list counts as a choice by hand, which ends the always modes.
    connect(GyoshuListBox, &QListWidget::pressed, this, [this] { GyoshuListBoxClick(); });
    connect(ClearBtn, &QPushButton::clicked, this, [this] { ClearBtnClick(); });
    connect(UpRateBtn, &QPushButton::clicked, this, [this] { UpRateBtnClick(true); });
    connect(DnRateBtn, &QPushButton::clicked, this, [this] { UpRateBtnClick(false); });
    // Checking a box, by hand or by the dialog itself, runs its handler.
    connect(UpAllwayRate, &QCheckBox::toggled, this, [this](bool on) {
        // Only switching on acts. Each handler unchecks the other box, and without this test that
        // would start the opposite handler, which would uncheck the first box again.
        if (on) UpAllwayRateClick();
    });
    connect(DnAllwayRate, &QCheckBox::toggled, this, [this](bool on) {
        if (on) DnAllwayRateClick();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

void TSelectGyoshuForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The edits and checks are filled on the first show only, so a later show event does not
    // overwrite what the user entered.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// Overwrites the checks in the list with the flags in Settings; checks made by hand and not yet
// stored with OK are lost.
void TSelectGyoshuForm::ShowGyoshuChecks() {
    for (int32_t s = 1; s <= SelectableGyoshuCount; ++s)
        GyoshuListBox->item(s - 1)->setCheckState(Settings.SelectGyoshuFlags[s] ? Qt::Checked : Qt::Unchecked);
}

void TSelectGyoshuForm::ShowSortGrid() {
    FillGyoshuSortGrid(SortGrid);
    // The grid was filled behind the model's back, so the model has to be refreshed before the
    // view can show the new rows.
    model_->Refresh();
    SortGyoshuLabel->setText(Q(GyoshuSortLabelText()));
}

void TSelectGyoshuForm::FormActivate() {
    ShowGyoshuChecks();
    // OKBtnClick sets the real count, so closing by Escape leaves 0.
    SelCount = 0;
    for (int k = 0; k < 4; ++k)
        Priod[k]->setText(Q(NumToText(static_cast<float>(Settings.MaxOtherDataNumSet[k + 1]))));
    // If the stored flag is on, this fires toggled and runs the whole handler. Should both flags
    // be on, the next line checks the second box, whose handler unchecks this one, so the lower
    // six win.
    UpAllwayRate->setChecked(Settings.UpAllwayRateFlag);
    DnAllwayRate->setChecked(Settings.DnAllwayRateFlag);
    SelectUpRateGyoshu();
    // The checks are read again because the ranking selection ran after they were first shown.
    ShowGyoshuChecks();
    ShowSortGrid();
}

// Copies all 36 check states, row 0 as sector 1, to Settings. More than ten bring a message from
// StoreChosenGyoshu, but the dialog still closes; accept then leads through done to FormClose for
// the periods and always flags.
void TSelectGyoshuForm::OKBtnClick() {
    std::array<bool, SelectableGyoshuCount> checks{};
    for (int32_t s = 1; s <= SelectableGyoshuCount; ++s)
        checks[static_cast<std::size_t>(s - 1)] = GyoshuListBox->item(s - 1)->checkState() == Qt::Checked;
    SelCount = StoreChosenGyoshu(checks);
    accept();
}

// Changes the widgets only: the sector flags in Settings stay until OK. The always boxes go off
// too, so that neither mode is stored for a choice that was cleared.
void TSelectGyoshuForm::ClearBtnClick() {
    UpAllwayRate->setChecked(false);
    DnAllwayRate->setChecked(false);
    for (int32_t s = 1; s <= SelectableGyoshuCount; ++s) GyoshuListBox->item(s - 1)->setCheckState(Qt::Unchecked);
}

// Both boxes are switched off first so that checking one is a real change even if it was already
// on. That change fires toggled, whose handler selects again and also refreshes the ranking grid.
void TSelectGyoshuForm::UpRateBtnClick(bool up) {
    UpAllwayRate->setChecked(false);
    DnAllwayRate->setChecked(false);
    if (up) {
        UpAllwayRate->setChecked(true);
        SelectUpRateGyoshu();
    } else {
        DnAllwayRate->setChecked(true);
        SelectDownRateGyoshu();
    }
    ShowGyoshuChecks();
}

// The other box goes off first, keeping at most one always mode on. Then the upper six are
// selected, and both the checks and the ranking are redrawn to match.
void TSelectGyoshuForm::UpAllwayRateClick() {
    DnAllwayRate->setChecked(false);
    SelectUpRateGyoshu();
    ShowGyoshuChecks();
    ShowSortGrid();
}

// Mirror of UpAllwayRateClick for the lower six.
void TSelectGyoshuForm::DnAllwayRateClick() {
    UpAllwayRate->setChecked(false);
    SelectDownRateGyoshu();
    ShowGyoshuChecks();
    ShowSortGrid();
}

// The checks themselves stay, so the user can start from the upper or lower six and adjust them by
// hand.
void TSelectGyoshuForm::GyoshuListBoxClick() {
    UpAllwayRate->setChecked(false);
    DnAllwayRate->setChecked(false);
}

// k counts from 1 like the edit names. If edit 1 holds "500", a message appears, 400 becomes the
// period in force and the edit shows the corrected number.
void TSelectGyoshuForm::PriodExit(int32_t k) {
    if (k < 1 || k > 4) return;
    QLineEdit* edit = Priod[static_cast<std::size_t>(k - 1)];
    const int32_t period = CorrectOtherDataPeriod(k, FromQt(edit->text()));
    // Shown without a second exit: the corrected text is not a new edit.
    const QSignalBlocker blocker(edit);
    edit->setText(Q(NumToText(static_cast<float>(period))));
}

// Runs on cancelling too, so periods and always flags are kept even when the checked sectors are
// not. The texts are taken as they stand in the edits.
void TSelectGyoshuForm::FormClose() {
    std::array<std::string, 4> periods;
    for (int k = 0; k < 4; ++k) periods[static_cast<std::size_t>(k)] = FromQt(Priod[k]->text());
    StoreGyoshuChoiceClose(periods, UpAllwayRate->isChecked(), DnAllwayRate->isChecked());
}

void TSelectGyoshuForm::done(int result) {
    // closed_ is set before FormClose, so a second call of done while it runs, or after it, stores
    // nothing again.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

TSelectReitForm::TSelectReitForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectReitForm"));
    setWindowTitle(Q("Reit銘柄の指定"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q("銘柄コードは、Reitに限らず、任意のコードで可。"), this));
    auto* edits = new QGridLayout;
    const char* const captions[6] = {"銘柄コード１", "銘柄コード２", "銘柄コード３",
                                     "銘柄コード４", "銘柄コード５", "銘柄コード６　"};
    // The six edits and captions must match ReitCodeCount, as FormCreate and FormClose use the
    // same positions in their arrays.
    for (int k = 0; k < 6; ++k) {
        CodeEdit[k] = new QLineEdit(this);
        CodeEdit[k]->setObjectName(QStringLiteral("CodeEdit%1").arg(k + 1));
        CodeEdit[k]->setMaximumWidth(80);
        edits->addWidget(new QLabel(Q(captions[k]), this), k, 0);
        edits->addWidget(CodeEdit[k], k, 1);
    }
    layout->addLayout(edits);
    OKBtn = NewButton(this, "OKBtn", "OK", nullptr);
    OKBtn->setDefault(true);
    layout->addWidget(OKBtn, 0, Qt::AlignRight);
    // accept is enough: it ends in done, where the codes are stored.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

void TSelectReitForm::FormCreate() {
    const std::array<std::string, ReitCodeCount> texts = ReitCodeTexts();
    for (int k = 0; k < 6; ++k) CodeEdit[k]->setText(Q(texts[static_cast<std::size_t>(k)]));
}

// The texts go out and come back. If the third code is not in the issue list, its text returns
// empty, the edit is cleared and Settings.ReitCode[3] keeps its old value, while the other valid
// codes are stored.
void TSelectReitForm::FormClose() {
    std::array<std::string, ReitCodeCount> texts;
    for (int k = 0; k < 6; ++k) texts[static_cast<std::size_t>(k)] = FromQt(CodeEdit[k]->text());
    StoreReitCodes(texts);
    for (int k = 0; k < 6; ++k) CodeEdit[k]->setText(Q(texts[static_cast<std::size_t>(k)]));
}

// The codes are stored however the dialog is closed, Escape included. A wrong code brings its
// message but does not stop the closing.
void TSelectReitForm::done(int result) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}
