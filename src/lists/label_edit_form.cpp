/*
 * Shows the group names in a grid of number and name, and passes the buttons' commands to Labels,
 * which holds the logic. Pressing a row only tells Labels which one is meant; a command then goes
 * through Run, which redraws the names, puts the selection back and notifies the owner. Labels is
 * opened at the first show, so the grid has no cells before that.
 */
#include "lists/label_edit_form.h"

#include "controls/named_widgets.h"
#include "platform/text_codec.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

TLabelEditForm::TLabelEditForm(TChumokuGyoshuEditor& editor, std::function<void()> changed, QWidget* parent)
    : QDialog(parent), Labels(editor), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("LabelEditForm"));
    setWindowTitle(ToQt(std::string("注目業種ﾗﾍﾞﾙ編集")));
    LabelGrid = new QTableWidget(ChumokuGyoshuLabelRows, 2, this);
    LabelGrid->setObjectName(QStringLiteral("LabelGrid"));
    LabelGrid->horizontalHeader()->hide();
    LabelGrid->verticalHeader()->hide();
    LabelGrid->verticalHeader()->setDefaultSectionSize(18);
    // Typing in a cell is off, so names change only through Labels and the redraw that follows.
    LabelGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LabelGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LabelGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    LabelGrid->setColumnWidth(0, 32);
    LabelGrid->setColumnWidth(1, 160);
    LabelGrid->setMinimumSize(210, 420);

    UpBtn = NamedButton(this, "UpBtn", "上へ");
    DownBtn = NamedButton(this, "DownBtn", "下へ");
    AddBtn = NamedButton(this, "AddBtn", "追加");
    Button1 = NamedButton(this, "Button1", "削除");
    ChangeBtn = NamedButton(this, "ChangeBtn", "変更");
    OKBtn = NamedButton(this, "OKBtn", "OK");
    NoAutoDefault(this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {UpBtn, DownBtn, AddBtn, Button1, ChangeBtn}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(NamedLabel(this, "登録項目の最大数は３０です。"));
    buttons->addWidget(OKBtn);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(LabelGrid, 1);
    layout->addLayout(buttons);

    // cellPressed comes from the mouse alone; the setCurrentCell calls below do not raise it and
    // so never call Press.
    connect(LabelGrid, &QTableWidget::cellPressed, this, [this](int row, int) { LabelGridMouseDown(row); });
    connect(UpBtn, &QPushButton::clicked, this, [this] { Run([this] { Labels.Up(); }); });
    connect(DownBtn, &QPushButton::clicked, this, [this] { Run([this] { Labels.Down(); }); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { Run([this] { Labels.Add(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Run([this] { Labels.Delete(); }); });
    connect(ChangeBtn, &QPushButton::clicked, this, [this] { Run([this] { Labels.Change(); }); });
    // OK only closes the dialog. Each command has already been reported through changed_, and
    // closing in another way undoes nothing.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// Runs one label command. A standard exception ends the command but not the refresh, so the grid
// and the owner still follow whatever state Labels was left in.
template <class F>
void TLabelEditForm::Run(F&& command) {
    try {
        command();
    } catch (const std::exception&) {
    }
    ShowNames();
    // Read after the command, which may have moved the selection; a negative value means no row is
    // selected.
    if (Labels.Selected >= 0) LabelGrid->setCurrentCell(Labels.Selected, 1);
    if (changed_) changed_();
}

void TLabelEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog appears again, and only the first may open
    // Labels.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TLabelEditForm::FormActivate() {
    // Must come before ShowNames, which reads the names from Labels.
    Labels.Open();
    ShowNames();
    LabelGrid->setCurrentCell(0, 1);
}

void TLabelEditForm::ShowNames() {
    for (int r = 0; r < ChumokuGyoshuLabelRows; ++r) {
        // The table owns its items and deletes the old one when a new one is set, so repeated
        // redraws do not pile up.
        LabelGrid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        LabelGrid->setItem(r, 1, new QTableWidgetItem(ToQt(Labels.Name(r))));
    }
}

void TLabelEditForm::LabelGridMouseDown(int row) { Labels.Press(row); }
