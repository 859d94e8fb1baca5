/*
 * Shows the trades of the shown issue in a table where they can be edited, deleted, imported and
 * stored. Grid holds the cells: model_ puts them before the table view, and the functions of
 * motikabu_entries.h work on the same Grid, so a change made there needs model_->Refresh() to
 * reach the screen. The first show fills Grid through FormActivate. The handlers of the delete,
 * import and OK buttons call CommitEdit first, since text in an open cell editor is not yet in
 * Grid.
 */
#include "lists/motikabu_form.h"

#include "controls/text_grid_model.h"
#include "lists/motikabu_entries.h"
#include "platform/text_codec.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <string>

namespace {

QString Q(const std::string& cp932) { return ToQt(cp932); }

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default otherwise, and Enter would press the one with the
    // focus; with this off, Enter goes to the default button OKBtn.
    button->setAutoDefault(false);
    return button;
}

// The buy/sell column is chosen from "買い" and "売り".
class TSideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("SideCombo"));
        combo->addItem(Q("買い"));
        combo->addItem(Q("売り"));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        // A text that is neither item, such as that of an empty cell, gives -1 and opens the list
        // on "買い".
        const int at = combo->findText(index.data(Qt::EditRole).toString().trimmed());
        combo->setCurrentIndex(at >= 0 ? at : 0);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

const char* const kNotes[] = {
    "約定月日は、半角で、020404のように入力。",
    "株価、株数は、約定された株価、株数を入力。",
    "入力内容は銘柄毎にファイル(ex. 6701.LIN)へ保存されます。",
    "買・売、種別の選択はクリックで選択項目が表示されます。",
    "桁補正は、表示株価を10倍にする時は10、100倍は100を入力。",
};

}  // namespace

TMotikabuForm::TMotikabuForm(QWidget* parent) : QDialog(parent), Grid(MotikabuGridCols, MotikabuGridRows) {
    setObjectName(QStringLiteral("MotikabuForm"));
    setWindowTitle(Q("持ち株評価データ"));

    model_ = new TTextGridModel(Grid, MotikabuGridCols, this, [](int col) { return col >= MotikabuDateCol; });
    MotikabuGrid = new QTableView(this);
    MotikabuGrid->setObjectName(QStringLiteral("MotikabuGrid"));
    MotikabuGrid->setModel(model_);
    MotikabuGrid->verticalHeader()->hide();
    MotikabuGrid->verticalHeader()->setDefaultSectionSize(20);
    MotikabuGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    MotikabuGrid->setItemDelegateForColumn(MotikabuSideCol, new TSideDelegate(MotikabuGrid));
    MotikabuGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    const int widths[MotikabuGridCols] = {40, 70, 60, 90, 70, 50};
    for (int c = 0; c < MotikabuGridCols; ++c) MotikabuGrid->setColumnWidth(c, widths[c]);
    MotikabuGrid->setMinimumSize(400, 300);

    LossCutEdit = new QLineEdit(this);
    LossCutEdit->setObjectName(QStringLiteral("LossCutEdit"));
    LossCutEdit->setToolTip(Q("ロスカットレベル(％)"));
    LossCutEdit->hide();

    DeleteBtn = NewButton(this, "DeleteBtn", "指定行削除");
    Button1 = NewButton(this, "Button1", "投資管理");
    Button1->setToolTip(Q("投資管理の未決済銘柄を読み込む"));
    OKBtn = NewButton(this, "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = NewButton(this, "CancelBtn", "ｷｬﾝｾﾙ");

    auto* notes = new QVBoxLayout;
    for (const char* note : kNotes) notes->addWidget(new QLabel(Q(note), this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MotikabuGrid, 1);
    layout->addLayout(notes);
    layout->addLayout(buttons);

    connect(MotikabuGrid, &QTableView::pressed, this, [this](const QModelIndex& index) {
        MotikabuGridMouseDown(index.row());
    });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// A show event also comes when the dialog is shown again; the flag keeps a second FormActivate
// from overwriting the edits in Grid.
void TMotikabuForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TMotikabuForm::FormActivate() {
    LossCutEdit->setText(Q(LossCutRateText()));
    FillMotikabuGrid(Grid);
    model_->Refresh();
}

// The titles are grid row 0 but no view row, so view row 0 is grid row 1 and view row 4 is grid
// row 5. A viewRow of -1 gives 0 and leaves ClickedRow at the row pressed before.
void TMotikabuForm::MotikabuGridMouseDown(int viewRow) {
    if (viewRow + 1 > 0) ClickedRow = viewRow + 1;
}

// Moving the current index away makes the view write the open editor's text to the model and close
// the editor. Putting the index back keeps the user's place in the table.
void TMotikabuForm::CommitEdit() {
    const QModelIndex current = MotikabuGrid->currentIndex();
    MotikabuGrid->setCurrentIndex(QModelIndex());
    MotikabuGrid->setCurrentIndex(current);
}

void TMotikabuForm::DeleteBtnClick() {
    CommitEdit();
    if (DeleteMotikabuRow(Grid, ClickedRow)) model_->Refresh();
}

void TMotikabuForm::Button1Click() {
    CommitEdit();
    ImportHyokaHoldings(Grid);
    model_->Refresh();
}

// When the check fails, the dialog stays open with the rows as typed. The hidden LossCutEdit
// carries the rate text from FormActivate to the store.
void TMotikabuForm::OKBtnClick() {
    CommitEdit();
    if (StoreMotikabuGrid(Grid, FromQt(LossCutEdit->text()))) accept();
}
