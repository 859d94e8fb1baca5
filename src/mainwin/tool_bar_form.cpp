/*
 * Edits the user toolbar's buttons and the key assignments on two tab pages. The toolbar page
 * keeps its data in grid_, whose rows count from 1: the buttons change grid_ through the command
 * functions, and ShowGrid then redraws the table from it. The key page has no such model; its
 * cells hold the data, filled in the constructor and read back by KeyRows. OK saves both pages,
 * and done then writes the main settings file whatever the result.
 */
#include "mainwin/tool_bar_form.h"

#include "commands/command_catalog.h"
#include "controls/form_placement.h"
#include "core/main_ini.h"
#include "core/settings_exchange.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr char kPlacementSection[] = "ToolBarForm";
constexpr int kMinListRows = 13;

QString Q(const char* text) { return ToQt(std::string(text)); }

// Pads with blanks on the left: 7 at width 3 becomes two blanks and a 7.
QString RightAligned(int number, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%*d", width, number);
    return QString::fromLatin1(text);
}

QTableWidgetItem* Cell(const QString& text, Qt::ItemFlags flags) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    return item;
}

// Enabled but not selectable: the cell is drawn normally yet can be neither selected nor edited.
// The next two constants add selection and then editing.
constexpr Qt::ItemFlags kFixed = Qt::ItemIsEnabled;
constexpr Qt::ItemFlags kSelectable = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
constexpr Qt::ItemFlags kEditable = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;

// The label is made without a parent; it gets one from the widget that the layout is installed on.
QLabel* AddLabel(QVBoxLayout* layout, const char* text) {
    auto* label = new QLabel(Q(text));
    layout->addWidget(label);
    return label;
}

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(Q(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QGroupBox* CharacterGroup(const char* title, std::initializer_list<const char*> lines) {
    auto* group = new QGroupBox(Q(title));
    auto* layout = new QVBoxLayout(group);
    for (const char* line : lines) layout->addWidget(new QLabel(Q(line)));
    return group;
}

}  // namespace

TToolBarForm::TToolBarForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ToolBarForm"));
    setWindowTitle(Q("ユーザー・ボタン・キーの設定"));
    setFixedWidth(FormWidth);
    setMinimumHeight(400);
    resize(FormWidth, 640);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    OKBtn = Button("OK", "OKBtn", this);
    Button2 = Button("", "Button2", this);
    Button2->setToolTip(Q("最大ボタン数の再設定(最大８０、この数は起動時間に連動します)。"));
    top->addWidget(OKBtn);
    top->addWidget(Button2);
    top->addStretch();
    top->addWidget(new QLabel(Q("フォームサイズ変更可(上下のみ)")));
    layout->addLayout(top);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    // Both pages must exist before the fill and the connections below, which use the widgets they
    // create.
    CreateToolBarPage();
    CreateKeyPage();

    FillToolBarGrid(grid_);
    // Row 0 stands for no selection, used when the grid has no rows.
    grid_.SelectedRow = grid_.LastRow() >= 1 ? 1 : 0;
    ShowGrid();
    FillKeyGridView();
    PageControl1->setCurrentWidget(TabSheet1);

    // The connections come after the first fill, so filling the tables and setting the first
    // selection call none of these handlers.
    connect(OKBtn, &QPushButton::clicked, this, &TToolBarForm::OKBtnClick);
    connect(Button2, &QPushButton::clicked, this, &TToolBarForm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TToolBarForm::Button1Click);
    connect(DeleteBtn, &QPushButton::clicked, this, &TToolBarForm::DeleteBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, &TToolBarForm::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TToolBarForm::DownBtnClick);
    connect(ToolBarIndexMenu, qOverload<int>(&QComboBox::activated), this,
            &TToolBarForm::ToolBarIndexMenuChange);
    connect(ToolBarMenu, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* item) { ToolBarMenuClick(ToolBarMenu->row(item)); });
    // Pressing a cell chooses an insertion place, so the open function list is put away.
    connect(ToolBarGrid, &QTableWidget::cellPressed, this, [this] { HideFunctionList(); });
    connect(ToolBarGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Signals raised while ShowGrid rebuilds the table are ignored, as is row -1, which Qt
        // reports when there is no current cell.
        if (filling_ || row < 0) return;
        // The number column cannot hold the selection. The nested setCurrentCell enters this
        // lambda again with column 1, and that inner call stores SelectedRow.
        if (column == 0) {
            ToolBarGrid->setCurrentCell(row, 1);
            return;
        }
        // Table rows count from 0 and grid_ rows from 1: table row 4 is SelectedRow 5.
        grid_.SelectedRow = row + 1;
    });
    connect(ToolBarGrid, &QTableWidget::cellChanged, this, &TToolBarForm::GridCellChanged);
    connect(KeyGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Sends the selection from the number and command columns to the first of the two key
        // columns.
        if (row >= 0 && column < 2) KeyGrid->setCurrentCell(row, 2);
    });
}

void TToolBarForm::CreateToolBarPage() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* page = new QHBoxLayout(TabSheet1);
    auto* left = new QVBoxLayout;
    AddLabel(left, "最大８０個の機能を画面上部のユーザー・ツール・バーへ登録可能です。");
    AddLabel(left, "挿入位置ボタンを選んでから、右側の設定項目を選びます。");
    ToolBarGrid = new QTableWidget(0, 3, TabSheet1);
    ToolBarGrid->setObjectName(QStringLiteral("ToolBarGrid"));
    ToolBarGrid->setHorizontalHeaderLabels(
        {Q("ﾎﾞﾀﾝNo"), Q("             設定機能"), Q("   ﾎﾞﾀﾝ名称")});
    ToolBarGrid->verticalHeader()->hide();
    ToolBarGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers hold for the whole table; the item flags set in ShowGrid are what limit
    // editing to the name column.
    ToolBarGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    ToolBarGrid->setColumnWidth(0, 50);
    ToolBarGrid->setColumnWidth(1, 200);
    ToolBarGrid->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(ToolBarGrid, 1);
    AddLabel(left, "[注] ボタン名称のみ変更可能です。");
    AddLabel(left, "漢字なら3文字、半角で6文字程度(詳細はHELP)。");
    page->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    AddLabel(right, "メニュー項目を選択してください。");
    ToolBarIndexMenu = new QComboBox(TabSheet1);
    ToolBarIndexMenu->setObjectName(QStringLiteral("ToolBarIndexMenu"));
    ToolBarIndexMenu->setMaxVisibleItems(CommandCategoryCount);
    ToolBarIndexMenu->setPlaceholderText(Q("メニュー項目の選択"));
    // Categories count from 1 and combo items from 0, so category c sits at index c - 1;
    // ToolBarIndexMenuChange adds the 1 back.
    for (int c = 1; c <= CommandCategoryCount; ++c)
        ToolBarIndexMenu->addItem(ToQt(std::string(CommandCategories[c])));
    // With no current item the combo box shows the placeholder text in place of the first
    // category.
    ToolBarIndexMenu->setCurrentIndex(-1);
    right->addWidget(ToolBarIndexMenu);
    ToolBarMenuLabel = new QLabel(Q("選択すると指定位置に挿入します。"), TabSheet1);
    ToolBarMenuLabel->setObjectName(QStringLiteral("ToolBarMenuLabel"));
    right->addWidget(ToolBarMenuLabel);
    right->addSpacing(5);
    ToolBarMenu = new QListWidget(TabSheet1);
    ToolBarMenu->setObjectName(QStringLiteral("ToolBarMenu"));
    right->addWidget(ToolBarMenu, 1);
    // Takes up the free room while the list is hidden, so the buttons stay at the bottom.
    right->addStretch();
    DeleteBtn = Button("削除", "DeleteBtn", TabSheet1);
    UpBtn = Button("上へ", "UpBtn", TabSheet1);
    DownBtn = Button("下へ", "DownBtn", TabSheet1);
    Button1 = Button("株銘柄検索", "Button1", TabSheet1);
    auto* rows = new QHBoxLayout;
    rows->addWidget(DeleteBtn);
    rows->addWidget(UpBtn);
    rows->addWidget(DownBtn);
    right->addLayout(rows);
    right->addWidget(Button1);
    page->addLayout(right, 2);
    ToolBarMenu->hide();
    ToolBarMenuLabel->hide();
    // Lets eventFilter see presses on the page itself, outside its controls.
    TabSheet1->installEventFilter(this);
    PageControl1->addTab(TabSheet1, Q("ユーザー・ツールバー・ボタンの編集"));
}

void TToolBarForm::CreateKeyPage() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* page = new QHBoxLayout(TabSheet2);
    auto* left = new QVBoxLayout;
    AddLabel(left, "下記の機能に任意のキーを設定することが出来ます。");
    KeyGrid = new QTableWidget(CommandCount, 4, TabSheet2);
    KeyGrid->setObjectName(QStringLiteral("KeyGrid"));
    KeyGrid->setHorizontalHeaderLabels(
        {Q(" No"), Q("               設定機能"), Q("特殊ｷｰ"), Q("設定ｷｰ")});
    KeyGrid->verticalHeader()->hide();
    KeyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    KeyGrid->setColumnWidth(0, 40);
    KeyGrid->setColumnWidth(1, 190);
    KeyGrid->setColumnWidth(2, 50);
    KeyGrid->setColumnWidth(3, 50);
    left->addWidget(KeyGrid, 1);
    page->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    AddLabel(right, "(注) 特殊ｷｰに C, 設定ｷｰにAを入力すると、CTR-A でその機能を実行します。")
        ->setWordWrap(true);
    AddLabel(right, "特殊キーを省略すると、設定キー単独で動作します。")->setWordWrap(true);
    AddLabel(right, "HKを除く全てのｷｰに、SHIFT(S),　CTR(C)を併用可能です。")->setWordWrap(true);
    AddLabel(right, "ALTキーはメニュに割り当てられているため使用出来ません。")->setWordWrap(true);
    AddLabel(right, "数字キーは銘柄コード入力用に使用するので使用出来ません。")->setWordWrap(true);
    right->addWidget(CharacterGroup("特殊ｷｰに使える文字", {"S ： SHIFT", "C ： CONTROL"}));
    right->addWidget(CharacterGroup(
        "設定ｷｰに使える文字",
        {"A － Z ", "F1 - F12", "SP (スペース)", "RT (→),  LF (←)", "UP (↑),  DN (↓)",
         "* HK (変換ｷｰ)", "MK (無変換ｷｰ)", "PU/PD (PageUp/Dn)", "HOME,  END", "INS,  DEL",
         "* 印は単独ｷｰのみ", "数字キーは使用不可"}));
    right->addStretch();
    page->addLayout(right, 2);
    PageControl1->addTab(TabSheet2, Q("Quelba機能への任意キーの割当"));
}

void TToolBarForm::FillKeyGridView() {
    TKeyGrid keys;
    FillKeyGrid(keys);
    for (int k = 1; k <= CommandCount; ++k) {
        const int row = k - 1;
        // The key cells of command 1 are fixed: its assignment can be seen but not typed over.
        const Qt::ItemFlags keyFlags = k == 1 ? kFixed : kEditable;
        KeyGrid->setItem(row, 0, Cell(RightAligned(k, 3), kFixed));
        KeyGrid->setItem(row, 1, Cell(ToQt(KeyGridCommandText(k)), kFixed));
        KeyGrid->setItem(row, 2, Cell(ToQt(keys.Rows[k].Modifier), keyFlags));
        KeyGrid->setItem(row, 3, Cell(ToQt(keys.Rows[k].Key), keyFlags));
    }
}

// Has one row more than there are commands, so that the index equals the command number; row 0
// stays blank. A cell without an item is read as empty text.
TKeyGrid TToolBarForm::KeyRows() const {
    TKeyGrid keys;
    keys.Rows.assign(CommandCount + 1, {});
    for (int k = 1; k <= CommandCount; ++k) {
        const QTableWidgetItem* modifier = KeyGrid->item(k - 1, 2);
        const QTableWidgetItem* key = KeyGrid->item(k - 1, 3);
        keys.Rows[k] = {modifier ? FromQt(modifier->text()) : std::string(),
                        key ? FromQt(key->text()) : std::string()};
    }
    return keys;
}

void TToolBarForm::ShowGrid() {
    // Without this flag the rebuild would come back through the table's signals: cellChanged would
    // write cells into grid_, and a change of the current cell could overwrite SelectedRow before
    // it is used below.
    filling_ = true;
    const int rows = grid_.LastRow();
    ToolBarGrid->setRowCount(rows);
    for (int k = 1; k <= rows; ++k) {
        ToolBarGrid->setItem(k - 1, 0, Cell(RightAligned(k, 5), kFixed));
        ToolBarGrid->setItem(k - 1, 1, Cell(ToQt(grid_.Rows[k][0]), kSelectable));
        ToolBarGrid->setItem(k - 1, 2, Cell(ToQt(grid_.Rows[k][1]), kEditable));
    }
    // A selection outside 1..rows leaves the table's current cell alone.
    if (grid_.SelectedRow >= 1 && grid_.SelectedRow <= rows)
        ToolBarGrid->setCurrentCell(grid_.SelectedRow - 1, 1);
    filling_ = false;
    Button2->setText(ToQt(ButtonCountCaption()));
}

void TToolBarForm::GridCellChanged(int row, int column) {
    // Only the name column is written back. The table has the number in column 0, so its column 2
    // is field 1 of a grid_ row: an edit in table row 0 goes to Rows[1][1].
    if (filling_ || column != 2 || row + 1 > grid_.LastRow()) return;
    grid_.Rows[row + 1][1] = FromQt(ToolBarGrid->item(row, column)->text());
}

void TToolBarForm::SelectToolBarRow(int k) {
    // Changing the current cell also updates grid_.SelectedRow through the currentCellChanged
    // handler. A row outside the grid is ignored.
    if (k >= 1 && k <= grid_.LastRow()) ToolBarGrid->setCurrentCell(k - 1, 1);
}

void TToolBarForm::HideFunctionList() {
    ToolBarMenu->hide();
    ToolBarMenuLabel->hide();
    ToolBarIndexMenu->setCurrentIndex(-1);
}

void TToolBarForm::ToolBarIndexMenuChange(int index) {
    const int category = index + 1;
    ToolBarMenu->hide();
    ToolBarMenuLabel->show();
    // Back to the placeholder, so that the same category can be chosen again. A change made by
    // code does not emit activated, so this does not call the method again.
    ToolBarIndexMenu->setCurrentIndex(-1);
    // The first category has no function list: it acts on grid_ at once.
    if (category == 1) {
        PickShownIssueCategory(grid_);
        ShowGrid();
        return;
    }
    if (category < 2 || category > CommandCategoryCount) return;
    ToolBarMenu->clear();
    for (const std::string& row : CategoryCommandRows(category)) ToolBarMenu->addItem(ToQt(row));
    // Short lists fit without a scroll bar; long ones take the room below the label.
    const int rows = std::max(ToolBarMenu->count(), kMinListRows);
    // sizeHintForRow gives -1 for an empty list; at least 1 keeps the heights below positive.
    const int rowHeight = std::max(ToolBarMenu->sizeHintForRow(0), 1);
    const int room = TabSheet1->height() - ToolBarMenuLabel->geometry().bottom() - 55;
    // Short lists count as 13 rows. With rows 18 high, 5 entries need 14 * 18 = 252 and fit a room
    // of 400; 30 entries need 31 * 18 = 558, so the list is held to 400 and may scroll.
    const bool fits = (rows + 1) * rowHeight < room;
    ToolBarMenu->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // In a low window the room can fall below one row, even below zero; the height is then one
    // row.
    ToolBarMenu->setMaximumHeight(fits ? (rows + 1) * rowHeight : std::max(room, rowHeight));
    ToolBarMenu->show();
}

// The entry is passed on by its text, not its number. The list stays open, so further entries can
// be picked one after another.
void TToolBarForm::ToolBarMenuClick(int row) {
    if (row < 0 || row >= ToolBarMenu->count()) return;
    PickToolBarMenuRow(grid_, FromQt(ToolBarMenu->item(row)->text()));
    ShowGrid();
}

void TToolBarForm::DeleteBtnClick() {
    DeleteToolBarRow(grid_);
    ShowGrid();
}

void TToolBarForm::UpBtnClick() {
    MoveToolBarRowUp(grid_);
    ShowGrid();
}

void TToolBarForm::DownBtnClick() {
    MoveToolBarRowDown(grid_);
    ShowGrid();
}

void TToolBarForm::Button1Click() {
    SearchIssueForToolBar(grid_);
    ShowGrid();
}

void TToolBarForm::Button2Click() {
    // A false result skips the redraw.
    if (AskToolButtonCount(grid_)) ShowGrid();
}

void TToolBarForm::OKBtnClick() {
    // Saved before accept, because accept leads to done, which writes the main settings file and
    // closes the dialog.
    SaveToolBarSetup(grid_, KeyRows());
    accept();
}

void TToolBarForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RestoreWindowPlacement(this, kPlacementSection, true);
    // Set again after the restore, so that a stored width cannot replace the fixed one.
    setFixedWidth(FormWidth);
}

// The placement is stored at hiding, so it is kept after OK and after a cancel alike.
void TToolBarForm::hideEvent(QHideEvent* event) {
    SaveWindowPlacement(this, kPlacementSection);
    QDialog::hideEvent(event);
}

void TToolBarForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The test ends the chain: setFixedWidth can cause another resize event, which then arrives
    // with the right width.
    if (event->size().width() != FormWidth) setFixedWidth(FormWidth);
}

bool TToolBarForm::eventFilter(QObject* watched, QEvent* event) {
    // The press is not consumed; it goes on to the page after the list is hidden.
    if (watched == TabSheet1 && event->type() == QEvent::MouseButtonPress) HideFunctionList();
    return QDialog::eventFilter(watched, event);
}

// Both accept and reject come through here, so the settings are written after a cancel as well.
void TToolBarForm::done(int result) {
    // The whole settings record keeps a changed button count; an imported settings file
    // waits for the restart instead.
    if (!MainIniReplacedByImport()) WriteMainIni("");
    QDialog::done(result);
}
