/*
 * Shows the group table in a movable-column grid and turns mouse, menu and button input into calls
 * on Editor, which holds the cells and the column order. Two numberings meet here: the grid speaks
 * of columns, which keep their number when dragged, and Editor of places, which are positions from
 * the left. The order travels both ways: OrderFromHeader() copies the header's order into
 * Editor.Order before a command reads it, and ShowGrid() pushes Editor.Order back to the header
 * after a command may have changed it. Edits stay in Editor until OKBtnClick() calls Ok().
 */
#include "lists/chumoku_gyoshu_form.h"

#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "controls/text_grid_model.h"
#include "lists/label_edit_form.h"
#include "platform/text_codec.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

constexpr int kGroupWidth = 110;

// The grid's cells in the colour of their issue's first watch list.
class TGroupGridModel : public TTextGridModel {
public:
    TGroupGridModel(TChumokuGyoshuForm& form, QObject* parent)
        : TTextGridModel(form.Editor.Grid, ChumokuGyoshuGroups + 1, parent), form_(form) {}

    QVariant data(const QModelIndex& index, int role) const override {
        // The view asks by column, but CellColor() wants the place: with column 5 dragged to place
        // 2, it is asked about place 2. The row grows by one because the titles, row 0 of the
        // table, are no row of the model.
        if (role == Qt::ForegroundRole && index.isValid())
            return TColorToQColor(form_.Editor.CellColor(form_.PlaceOfColumn(index.column()), index.row() + 1));
        return TTextGridModel::data(index, role);
    }

private:
    TChumokuGyoshuForm& form_;
};

const char* const kHelpTexts[3] = {
    "各種設定は銘柄または業種を選んで右ﾏｳｽで実行　(同一銘柄を複数の業種に登録出来ます)。",
    "ﾏｳｽのﾄﾞﾗｯｸ＆ﾄﾞﾛｯﾌﾟで業種間の移動が可能です (各業種の縦位置はｿｰﾄされるのでどこでも同じです)。",
    "各業種の内容、表示位置は業種編集で自由に変更可能です(業種の最大数は３０です。 各業種の銘柄数は無制限)。",
};

}  // namespace

TChumokuGyoshuForm::TChumokuGyoshuForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ChumokuGyoshuForm"));
    setWindowTitle(Q("注目銘柄２一覧・編集"));
    // Qt holds back the resize event of a hidden widget until it is shown, so FormResize() first
    // runs when the grid and labels it positions exist.
    resize(900, 600);

    model_ = new TGroupGridModel(*this, this);
    ChumokuGrid = new QTableView(this);
    ChumokuGrid->setObjectName(QStringLiteral("ChumokuGrid"));
    ChumokuGrid->setModel(model_);
    ChumokuGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ChumokuGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ChumokuGrid->verticalHeader()->hide();
    ChumokuGrid->verticalHeader()->setDefaultSectionSize(18);
    ChumokuGrid->horizontalHeader()->setSectionsMovable(true);
    // Without tracking, moves arrive only while a button is held, and the memo panels would not
    // follow a hovering pointer.
    ChumokuGrid->setMouseTracking(true);
    ChumokuGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view receives its mouse events on the viewport, so a filter on the view itself would
    // not see them.
    ChumokuGrid->viewport()->installEventFilter(this);

    ChumokuGyoshuPopupMenu = new QMenu(this);
    ChumokuGyoshuPopupMenu->setObjectName(QStringLiteral("ChumokuGyoshuPopupMenu"));
    const auto item = [this](const char* name, const char* caption) {
        QAction* action = ChumokuGyoshuPopupMenu->addAction(Q(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    N1 = item("N1", "コード入力");
    Delete1 = item("Delete1", "削除");
    DeleteOneGyoshu = item("DeleteOneGyoshu", "指定業種の全銘柄を削除");
    Copy1 = item("Copy1", "コピー（指定の１銘柄のみ）");
    N4 = item("N4", "コピー（指定業種全銘柄）");
    PasteFromClipBoard = item("PasteFromClipBoard", "クリップボードから貼り付け");
    InputMemo = item("InputMemo", "メモ入力");
    AddKensaku = item("AddKensaku", "銘柄検索で追加");
    // The index is the list number handed to SetWatchList(), where 0 clears. The menu shows the
    // items in the order they are created here, so 0 comes last.
    SetChumoku[1] = item("SetChumokuA", "注目銘柄のAに設定");
    SetChumoku[2] = item("SetChumokuC", "      〃      Bに設定");
    SetChumoku[3] = item("SetChumokuB", "      〃      Ｃに設定");
    SetChumoku[4] = item("SetChumokuD", "      〃      Ｄに設定");
    SetChumoku[5] = item("SetChumokuE", "      〃      Eに設定");
    SetChumoku[0] = item("ResetChumoku", "      〃      の解除");

    OKBtn = NamedButton(this, "OKBtn", "OK");
    CanselBtn = NamedButton(this, "CanselBtn", "終り");
    BitBtn1 = NamedButton(this, "BitBtn1", "業種名編集");
    Button1 = NamedButton(this, "Button1", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ");
    NoAutoDefault(this);
    MemoLabel = NamedLabel(this, "メモ", "MemoLabel");
    MemoMeigara = NamedLabel(this, "", "MemoMeigara");
    MemoComment = NamedLabel(this, "", "MemoComment");
    for (QLabel* panel : {MemoLabel, MemoMeigara, MemoComment}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAutoFillBackground(true);
    }
    for (int i = 0; i < 3; ++i) helpLabels_[i] = NamedLabel(this, kHelpTexts[i]);
    NamedLabel(this, "各種設定は右ﾏｳｽで。")->setGeometry(360, 6, 200, 18);
    NamedLabel(this, "色は注目銘柄です。")->setGeometry(360, 26, 200, 18);
    NamedLabel(this, "ﾗﾍﾞﾙも可変(業種編集で実行)なので注目銘柄の種類が足りない時にも使えます。")
        ->setGeometry(560, 6, 600, 18);
    OKBtn->setGeometry(10, 10, 80, 30);
    CanselBtn->setGeometry(95, 10, 80, 30);
    BitBtn1->setGeometry(180, 10, 80, 30);
    Button1->setGeometry(265, 10, 90, 30);

    // The point comes in viewport coordinates. Mapping it through the view instead would shift the
    // menu by the height of the header.
    connect(ChumokuGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ChumokuGyoshuPopupMenu->popup(ChumokuGrid->viewport()->mapToGlobal(at));
    });
    connect(ChumokuGrid, &QAbstractItemView::doubleClicked, this, [this] { OKBtnClick(); });
    connect(ChumokuGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { OrderFromHeader(); });
    connect(N1, &QAction::triggered, this, [this] { Run([this] { Editor.EnterCode(); }); });
    connect(AddKensaku, &QAction::triggered, this, [this] { Run([this] { Editor.AddFromSearch(); }); });
    connect(Delete1, &QAction::triggered, this, [this] {
        Run([this] {
            std::string clip;
            // The deleted member's text goes to the clipboard, so the command works as a cut.
            if (Editor.DeleteOne(clip)) ToClipboard(clip);
        });
    });
    connect(DeleteOneGyoshu, &QAction::triggered, this, [this] { Run([this] { Editor.DeleteGroupMembers(); }); });
    // CopyOne() and CopyGroup() are const and leave nothing to redraw, so they are called without
    // Run().
    connect(Copy1, &QAction::triggered, this, [this] {
        std::string clip;
        if (Editor.CopyOne(clip)) ToClipboard(clip);
    });
    connect(N4, &QAction::triggered, this, [this] {
        std::string clip;
        if (Editor.CopyGroup(clip)) ToClipboard(clip);
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        std::string clip;
        if (Editor.CopyGroupLines(clip)) ToClipboard(clip);
    });
    connect(PasteFromClipBoard, &QAction::triggered, this, [this] {
        Run([this] {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            Editor.Paste(clipboard ? FromQt(clipboard->text()) : std::string());
        });
    });
    connect(InputMemo, &QAction::triggered, this, [this] { Run([this] { Editor.InputMemo(); }); });
    for (int list = 0; list <= 5; ++list)
        connect(SetChumoku[list], &QAction::triggered, this,
                [this, list] { Run([this, list] { Editor.SetWatchList(list); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // "終り" keeps the changes too.
    connect(CanselBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

// Wraps the commands that can change the table. The header's order is read first because commands
// work on places, and the grid is redrawn even after an exception, so it shows whatever the
// command had done by then.
template <class F>
void TChumokuGyoshuForm::Run(F&& command) {
    OrderFromHeader();
    try {
        command();
    } catch (const std::exception&) {
    }
    ShowGrid();
}

void TChumokuGyoshuForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the table. Loading again on a later show would replace edits still
    // waiting for Ok().
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TChumokuGyoshuForm::FormActivate() {
    try {
        Editor.Open();
    } catch (const std::exception&) {
    }
    ShowGrid();
    ChumokuGrid->setColumnWidth(0, 40);
    // Widths are set by column, not by place, so each one travels with its column when it is
    // dragged.
    for (int c = 1; c <= ChumokuGyoshuGroups; ++c) ChumokuGrid->setColumnWidth(c, kGroupWidth);
}

int TChumokuGyoshuForm::PlaceOfColumn(int column) const {
    return ChumokuGrid->horizontalHeader()->visualIndex(column);
}

void TChumokuGyoshuForm::OrderFromHeader() {
    // moveSection() emits sectionMoved at once, and that signal is connected to this method.
    // Without the flag, the moves made here and in ShowGrid() would re-enter it and copy a
    // half-finished order into Editor.Order.
    if (movingSections_) return;
    QHeaderView* header = ChumokuGrid->horizontalHeader();
    // The row numbers stay in front.
    if (header->visualIndex(0) != 0) {
        movingSections_ = true;
        // If the number column was dropped at place 2, the header reads 1, 2, 0, 3; moving it back
        // to the front gives 0, 1, 2, 3, and the groups keep their order among themselves.
        header->moveSection(header->visualIndex(0), 0);
        movingSections_ = false;
    }
    for (int place = 0; place <= ChumokuGyoshuGroups; ++place)
        Editor.Order[static_cast<size_t>(place)] = header->logicalIndex(place);
}

void TChumokuGyoshuForm::ShowGrid() {
    QHeaderView* header = ChumokuGrid->horizontalHeader();
    movingSections_ = true;
    // Places are settled from the left. Each column still to be placed stands at this place or to
    // its right, so moving it here shifts only unsettled ones. With the header at 0, 1, 2, 3 and
    // Order 0, 2, 1, 3, place 1 pulls column 2 forward, which pushes column 1 to place 2, where it
    // belongs. This needs Order to hold each column exactly once.
    for (int place = 0; place <= ChumokuGyoshuGroups; ++place)
        header->moveSection(header->visualIndex(Editor.Order[static_cast<size_t>(place)]), place);
    movingSections_ = false;
    model_->Refresh();
    for (int c = 1; c <= ChumokuGyoshuGroups; ++c)
        if (ChumokuGrid->columnWidth(c) == 0) ChumokuGrid->setColumnWidth(c, kGroupWidth);
}

void TChumokuGyoshuForm::ToClipboard(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(ToQt(text));
}

bool TChumokuGyoshuForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The button is not checked, so a right press also goes to Editor.Press() and sets the cell
    // before a popup command is chosen.
    if (watched == ChumokuGrid->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
        const QModelIndex index = ChumokuGrid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Outside the cells both numbers are -1, which Press() does not count as a member cell.
        const int place = index.isValid() ? PlaceOfColumn(index.column()) : -1;
        const int row = index.isValid() ? index.row() + 1 : -1;
        if (type == QEvent::MouseButtonPress)
            ChumokuGridMouseDown(place, row);
        else if (type == QEvent::MouseButtonRelease)
            ChumokuGridMouseUp(place, row);
        else
            ChumokuGridMouseMove(place, row);
    }
    // The event is passed on rather than consumed, so the view still does its own selecting and
    // double-click handling.
    return QDialog::eventFilter(watched, event);
}

void TChumokuGyoshuForm::ChumokuGridMouseDown(int place, int row) {
    // Order has to match the screen before the press is stored, since the place only names a
    // column through it.
    OrderFromHeader();
    Editor.Press(place, row);
}

void TChumokuGyoshuForm::ChumokuGridMouseUp(int place, int row) {
    if (Editor.Release(place, row)) ShowGrid();
}

void TChumokuGyoshuForm::ChumokuGridMouseMove(int place, int row) {
    // Moves within one cell stop here, so the note is looked up once per cell entered and not for
    // every pixel.
    if (place == hoverPlace_ && row == hoverRow_) return;
    hoverPlace_ = place;
    hoverRow_ = row;
    // The note starts out empty and black, so if the lookup throws, the panels are cleared instead
    // of keeping the previous cell's text.
    TChumokuGyoshuNote note;
    try {
        note = Editor.NoteAt(place, row);
    } catch (const std::exception&) {
    }
    MemoMeigara->setText(ToQt(note.Name));
    MemoComment->setText(ToQt(note.Comment));
    QPalette palette = MemoComment->palette();
    palette.setColor(QPalette::WindowText, TColorToQColor(note.Color));
    MemoComment->setPalette(palette);
}

void TChumokuGyoshuForm::BitBtn1Click() {
    OrderFromHeader();
    // The label editor works directly on Editor, so its changes do not wait for it to close. The
    // callback lets it have the grid redrawn while it is still open.
    TLabelEditForm labels(Editor, [this] { ShowGrid(); }, this);
    RunModal(labels);
    ShowGrid();
}

// Reached from both buttons and from a double click on a cell. Esc and the title bar close the
// dialog through QDialog's own reject(), which does not call Ok().
void TChumokuGyoshuForm::OKBtnClick() {
    OrderFromHeader();
    try {
        Editor.Ok();
    } catch (const std::exception&) {
    }
    accept();
}

void TChumokuGyoshuForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TChumokuGyoshuForm::FormResize() {
    const int gridWidth = std::max(width() - 20, 100);
    // The 162 covers the 50 above the grid and 112 below it for the panels and help lines. At a
    // height of 600 the grid gets 438, the panels start at 492 and the last help line ends at 567.
    const int gridHeight = std::max(height() - 162, 60);
    ChumokuGrid->setGeometry(10, 50, gridWidth, gridHeight);
    const int panelTop = 50 + gridHeight + 4;
    MemoLabel->setGeometry(10, panelTop, 50, 20);
    MemoMeigara->setGeometry(62, panelTop, 120, 20);
    // Starting at 184 with a width of gridWidth - 174, the comment panel ends at gridWidth + 10,
    // flush with the grid's right edge: 890 for a 900 wide dialog.
    MemoComment->setGeometry(184, panelTop, std::max(gridWidth - 174, 20), 20);
    const int below[3] = {29, 46, 63};
    for (int i = 0; i < 3; ++i) helpLabels_[i]->setGeometry(10, 50 + gridHeight + below[i], gridWidth, 16);
}
