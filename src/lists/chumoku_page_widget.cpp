/*
 * Shows the shared page state in Qt widgets and turns clicks, keys and drags into calls of the
 * page routines. The table model reads the grid of that state directly and holds no copy, so a
 * change becomes visible once Sync resets the model. Most commands go through Run, which executes
 * them under Guarded and then calls Sync, and Sync ends in Place for the layout. Mouse and key
 * input of the grid and the colour labels arrives through eventFilter. InstallChumokuPage creates
 * the widget and registers the hooks that show it, save it and lay it out again.
 */
#include "lists/chumoku_page_widget.h"

#include "chart/page_handlers.h"
#include "core/color_table.h"
#include "lists/chumoku_edit_page.h"
#include "lists/chumoku_export.h"
#include "platform/canvas_types.h"
#include "platform/faults.h"
#include "platform/text_codec.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

}  // namespace

// All rows of ChumokuPageState.Grid, row 0 (the titles) an ordinary row that takes edits.
class TChumokuGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The table is flat, so a valid parent, which would ask for the children of a cell, has no
    // rows or columns.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : ChumokuPageState.Grid.RowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : ChumokuGridCols;
    }
    // Texts are converted on request from the shared grid. Backgrounds are supplied only once
    // ColorsSet is true; until then the view paints its own, and column 0 takes the fixed colour
    // instead of the grid colour.
    QVariant data(const QModelIndex& index, int role) const override {
        const TChumokuPageState& s = ChumokuPageState;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return ToQt(s.Grid.At(index.column(), index.row()));
        if (role == Qt::BackgroundRole && s.ColorsSet)
            return TColorToQColor(index.column() == 0 ? s.FixedColor : s.GridColor);
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    // Accepts only titles, that is row 0 from column 1 on, and stores the text before
    // ChumokuGridEnter runs, so that routine finds the new title in the grid. Other cells return
    // false and stay unchanged.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.row() != 0 || index.column() < 1) return false;
        ChumokuPageState.Grid.Cell(index.column(), 0) = FromQt(value.toString());
        emit dataChanged(index, index);
        Guarded([] { ChumokuGridEnter(); });
        return true;
    }
    // Must agree with setData: a cell made editable here but refused there would open an editor
    // whose input is lost.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.row() == 0 && index.column() >= 1) f |= Qt::ItemIsEditable;
        return f;
    }
    // A full reset is used because the row count may differ from the last time the view asked. It
    // also clears the view's selection and closes an open cell editor, so it should not run in the
    // middle of input.
    void Refresh() {
        beginResetModel();
        endResetModel();
    }
};

namespace {

// ChumokuGridDrawCell: the list colours of the columns, bold titles of the text lists.
class TChumokuCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call fills the option from the model first; run later, it could overwrite the
        // colours and the bold flag set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const TChumokuCellStyle style = ChumokuGridDrawCell(index.column(), index.row());
        option->palette.setColor(QPalette::Text, TColorToQColor(style.Color));
        // Same colour as the normal text, so a selected cell keeps the colour of its list.
        option->palette.setColor(QPalette::HighlightedText, TColorToQColor(style.Color));
        option->font.setBold(style.Bold);
    }
};

}  // namespace

// Creates the widgets once and leaves them without state; texts, colours and positions come from
// the first Sync. The model has to exist before the view that shows it, and BuildPopup comes last.
TChumokuPageWidget::TChumokuPageWidget(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ChumokuScrollBox"));
    setWidgetResizable(true);
    box_ = new QWidget;
    // Without this the box would not paint the Window colour of the palette set below.
    box_->setAutoFillBackground(true);
    // The page keeps the button face colours whatever the window's own colours are.
    QPalette silver = box_->palette();
    silver.setColor(QPalette::Window, TColorToQColor(clSilver));
    silver.setColor(QPalette::WindowText, Qt::black);
    silver.setColor(QPalette::Button, TColorToQColor(0xC8D0D4));
    silver.setColor(QPalette::ButtonText, Qt::black);
    silver.setColor(QPalette::Base, Qt::white);
    silver.setColor(QPalette::Text, Qt::black);
    box_->setPalette(silver);
    // The scroll area takes ownership of the box, and with it of the widgets created on it below.
    setWidget(box_);

    ChumokuPanel = new QWidget(box_);
    ChumokuPanel->setObjectName(QStringLiteral("ChumokuPanel"));
    for (int i = 0; i < 10; ++i) {
        auto* label = new QLabel(Q("注目銘柄(") + QChar('A' + i) + QLatin1Char(')'), ChumokuPanel);
        label->setObjectName(QStringLiteral("cl") + QChar('A' + i));
        label->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
        label->installEventFilter(this);
        ListLabels[static_cast<size_t>(i)] = label;
    }

    model_ = new TChumokuGridModel(this);
    ChumokuGrid = new QTableView(box_);
    ChumokuGrid->setObjectName(QStringLiteral("ChumokuGrid"));
    ChumokuGrid->setModel(model_);
    // The view does not take ownership of a delegate, so the grid is given as its parent.
    ChumokuGrid->setItemDelegate(new TChumokuCellDelegate(ChumokuGrid));
    ChumokuGrid->horizontalHeader()->hide();
    ChumokuGrid->verticalHeader()->hide();
    ChumokuGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ChumokuGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    // Qt's own drag and drop stays off; moving a member is made from the press and release seen in
    // eventFilter.
    ChumokuGrid->setDragEnabled(false);
    // Two filters are needed: mouse events go to the viewport, key events to the table itself.
    ChumokuGrid->viewport()->installEventFilter(this);
    ChumokuGrid->installEventFilter(this);

    // Creates a button whose click goes through Run, so the widgets match the state after the
    // command. The handler is copied into the connection and outlives this constructor.
    const auto button = [this](const char* name, const char* caption, auto click) {
        auto* b = new QPushButton(Q(caption), box_);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, click] { Run(click); });
        return b;
    };
    DragMode = button("DragMode", "ドラッグで移動", [] { DragModeClick(); });
    KensakuBtn = button("KensakuBtn", "検索で追加", [] { KensakuBtnClick(); });
    ToClipBoard = button("ToClipBoard", "注目銘柄をClipBrdへ", [] {
        std::string text;
        // The clipboard keeps its content when the routine returns false.
        if (ToClipBoardClick(text))
            if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(ToQt(text));
    });
    DefaltName = button("DefaltName", "ラベル名を戻す", [] { DefaltNameClick(); });
    MeigaraListBtn = button("MeigaraListBtn", "銘柄ﾘｽﾄから追加", [] { MeigaraListBtnClick(); });
    TextListBTn = button("TextListBTn", "テキストから追加", [] { TextListBTnClick(); });
    ChangeListBtn = button("ChangeListBtn", "Text*.lst銘柄へ", [] { ChangeListBtnClick(); });
    OutcsvBtn = button("OutcsvBtn", "CSVﾌｧｲﾙへ出力", [this] {
        // Takes the name from the field first, so the export uses exactly what is on screen.
        ChumokuPageState.OutCsvFileName = FromQt(OutCsvFileName->text());
        OutcsvBtnClick();
    });
    OutCsvSanshoBtn = button("OutCsvSanshoBtn", "参照", [] { OutCsvSanshoBtnClick(); });
    OutCsvFileName = new QLineEdit(box_);
    OutCsvFileName->setObjectName(QStringLiteral("OutCsvFileName"));
    // textEdited fires for typing but not for setText, so Sync can fill the field without writing
    // back into the state.
    connect(OutCsvFileName, &QLineEdit::textEdited, this,
            [](const QString& text) { ChumokuPageState.OutCsvFileName = FromQt(text); });
    chumokuLabel1 = new QLabel(Q("位置をｸﾘｯｸ後下記操作"), box_);
    chumokuLabel2 = new QLabel(Q("注目ラベル名は変更可能(変更後CR)"), box_);
    HintLabel = new QLabel(Q("ﾀﾞﾌﾞﾙｸﾘｯｸでﾁｬｰﾄ表示　銘柄移動はﾄﾞﾗｯｸﾞで"), box_);
    BuildPopup();
}

void TChumokuPageWidget::BuildPopup() {
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto item = [this](const char* name, const char* caption, auto click) {
        QAction* action = PopupMenu2->addAction(Q(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, click] { Run(click); });
    };
    // Turns a copy routine into a menu handler. The function pointer is captured by value because
    // the handler runs long after this parameter is gone.
    const auto toClipboard = [](bool (*copy)(std::string&)) {
        return [copy] {
            std::string text;
            if (copy(text))
                if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(ToQt(text));
        };
    };
    item("MenuItem1", "コード入力", [] { MenuItem1Click(); });
    item("Delete1", "指定行削除", [] { Delete1Click(); });
    item("AllDelete", "指定注目銘柄の全削除", [] { AllDeleteClick(); });
    PopupMenu2->addSeparator();
    item("Copy1", "１銘柄のｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ", toClipboard(&Copy1Click));
    item("copyAll", "指定注目全銘柄をクリックボードへコﾋﾟｰ", toClipboard(&copyAllClick));
    item("Paste", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞから貼り付け", [] {
        const QClipboard* clip = QGuiApplication::clipboard();
        // Without a clipboard the paste routine receives an empty string.
        PasteClick(clip != nullptr ? FromQt(clip->text()) : std::string());
    });
    PopupMenu2->addSeparator();
    // The argument 0 stands for the combined copy; the items below pass 1 to 5 for a single file.
    item("CopyToTextAll", "A-E注目銘柄をText1-5.lstへ纏めてコピー", [] { CopyToTextList1Click(0); });
    static const char* const kToText[5] = {
        "指定注目銘柄を(Text1.lst)へコピー", "指定注目銘柄を(Text2.lst)へコピー", "指定注目銘柄を(Text3.lst)へコピー",
        "指定注目銘柄を(Text4.lst)へコピー", "指定注目銘柄を(Text5.lst)へコピー"};
    static const char* const kToTextNames[5] = {"CopyToTextList1", "CopyToTextList2", "CopyToTextList3",
                                                "CopyToTextList4", "CopyToTextlist5"};
    // n is captured by value, so each item keeps its own file number after the loop has moved on.
    for (int n = 1; n <= 5; ++n) item(kToTextNames[n - 1], kToText[n - 1], [n] { CopyToTextList1Click(n); });
    PopupMenu2->addSeparator();
    item("SetListBKColor", "背景色を指定", [] { SetListBKColorClick(); });
    item("CopyFromUserFormat", "任意の銘柄リストから銘柄をコピー", [] { CopyFromUserFormatClick(); });
}

// Commands may change captions, colours or the number of rows, so the whole widget is brought up
// to date afterwards instead of leaving that to the caller.
template <class F>
void TChumokuPageWidget::Run(F&& command) {
    Guarded(command);
    Sync();
}

void TChumokuPageWidget::ShowPage() {
    // From here on resizeEvent may lay out the page; before the first showing it leaves the
    // widgets alone.
    shown_ = true;
    Guarded([] { ShowChumokuPage(MainState.ChumokuEditMode); });
    Sync();
}

// Hands over the edit mode, the list button's caption and the grid as they stand now. No Sync
// follows, unlike in Run, since nothing on screen has to change.
void TChumokuPageWidget::LeavePage() {
    Guarded([] {
        SaveChumokuEditGrid(MainState.ChumokuEditMode, ChumokuPageState.ChangeListBtnCaption, ChumokuPageState.Grid);
    });
}

// Copies state to widgets in one direction. The font is set before the row and column sizes
// derived from it, and Place comes last because it measures the finished texts.
void TChumokuPageWidget::Sync() {
    const TChumokuPageState& s = ChumokuPageState;
    DragMode->setText(ToQt(s.DragModeCaption));
    ChangeListBtn->setText(ToQt(s.ChangeListBtnCaption));
    // Compared first because setText moves the cursor to the end, which would disturb someone
    // typing in the field.
    if (OutCsvFileName->text() != ToQt(s.OutCsvFileName)) OutCsvFileName->setText(ToQt(s.OutCsvFileName));
    for (int i = 0; i < 10; ++i) {
        QLabel* label = ListLabels[static_cast<size_t>(i)];
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, TColorToQColor(GetSettingColor(ChumokuListColorIndex(i + 1))));
        label->setPalette(palette);
    }
    QFont font = ChumokuGrid->font();
    // A font size of 0 or less keeps the size the grid already has.
    if (Settings.FontSize > 0) font.setPointSize(Settings.FontSize);
    ChumokuGrid->setFont(font);
    model_->Refresh();
    const QFontMetrics metrics(font);
    // The minimum is lowered first so that rows can be as low as the text height plus 2.
    ChumokuGrid->verticalHeader()->setMinimumSectionSize(1);
    ChumokuGrid->verticalHeader()->setDefaultSectionSize(metrics.height() + 2);
    // The sample text sets the column width, so columns grow with the font. Column 0 gets its 45
    // pixels afterwards, because a new default size is applied to the existing columns too.
    ChumokuGrid->horizontalHeader()->setDefaultSectionSize(metrics.horizontalAdvance(Q("123456日本電気株")));
    ChumokuGrid->setColumnWidth(0, 45);
    Place();
}

// Computes positions from the viewport, with the grid on the left and the buttons on the right.
// With a 900 by 600 viewport and 160 pixel buttons, the buttons start at 720 and the grid covers x
// from 20 up to 700 at a height of 458. The row below it then starts at 536.
void TChumokuPageWidget::Place() {
    const int width = std::max(viewport()->width(), 600);
    const int height = std::max(viewport()->height(), 400);
    // Below 600 by 400 the box stays at that size and the scroll area shows scroll bars instead of
    // squeezing the widgets.
    box_->setMinimumSize(width, height);
    const int buttonWidth = std::max(KensakuBtn->sizeHint().width(), ToClipBoard->sizeHint().width()) + 10;
    // x adds up the label widths with gaps of 8 and ends as the width of the panel.
    int x = 0;
    for (QLabel* label : ListLabels) {
        label->adjustSize();
        label->move(x, 4);
        x += label->width() + 8;
    }
    const int left = width - buttonWidth - 20;
    ChumokuPanel->resize(x, 24);
    // Centred beside the right-hand column of buttons, which the mode button heads.
    ChumokuPanel->move(std::max((left - x) / 2, 0), 8);
    const int gridTop = 72;
    ChumokuGrid->setGeometry(20, gridTop, std::max(width - buttonWidth - 60, 200),
                             std::max(height - gridTop - 70, 100));
    const int below = ChumokuGrid->geometry().bottom() + 7;
    OutcsvBtn->move(20, below);
    OutCsvFileName->setGeometry(OutcsvBtn->geometry().right() + 8, below, 360, OutcsvBtn->sizeHint().height());
    OutCsvSanshoBtn->move(OutCsvFileName->geometry().right() + 8, below);
    for (QPushButton* b : {DragMode, KensakuBtn, ToClipBoard, DefaltName, MeigaraListBtn, TextListBTn, ChangeListBtn})
        b->setFixedWidth(buttonWidth);
    DragMode->move(left, gridTop);
    KensakuBtn->move(left, gridTop + 28);
    ToClipBoard->move(left, gridTop + 56);
    DefaltName->move(left, gridTop + 84);
    chumokuLabel1->adjustSize();
    chumokuLabel1->move(left, gridTop + 112);
    chumokuLabel2->adjustSize();
    chumokuLabel2->move(left, gridTop + 130);
    MeigaraListBtn->move(left, gridTop + 153);
    TextListBTn->move(left, gridTop + 178);
    HintLabel->adjustSize();
    HintLabel->move(20, gridTop - 20);
    ChangeListBtn->move(left, ChumokuPanel->y() + 10);
}

void TChumokuPageWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // Uses Place and not Sync, so resizing neither resets the model nor closes a title being
    // edited.
    if (shown_ && isVisible()) Place();
}

// The dialog starts with the list's current colour, and cancelling returns before anything is
// stored. Lists count from 1 here, while the label array counts from 0.
void TChumokuPageWidget::ListLabelClick(int col) {
    ColorDialog1.Color = GetSettingColor(ChumokuListColorIndex(col));
    if (!ColorDialog1.Execute(this)) return;
    Run([this, col] { SetChumokuListColor(col, ColorDialog1.Color); });
}

// Returning true ends an event here; false or the base result lets the watched widget handle it.
// Events not used here must reach the base class, since QScrollArea filters the events of its own
// content widget to follow size changes.
bool TChumokuPageWidget::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 10; ++i)
        if (watched == ListLabels[static_cast<size_t>(i)] && event->type() == QEvent::MouseButtonRelease) {
            ListLabelClick(i + 1);
            return true;
        }
    // Enter and Delete run page commands instead of the table's own handling. Other keys go on to
    // the view, where typing can open a title for editing.
    if (watched == ChumokuGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Run([] { ChumokuGridEnter(); });
            return true;
        }
        if (key == Qt::Key_Delete) {
            Run([] { ChumokuGridDelete(); });
            return true;
        }
        return QScrollArea::eventFilter(watched, event);
    }
    // Filtered events can arrive while the constructor is still running, before the grid exists,
    // hence the null test.
    if (ChumokuGrid == nullptr || watched != ChumokuGrid->viewport()) return QScrollArea::eventFilter(watched, event);
    // Reports column and row under the mouse, or -1 for both outside the cells, and returns
    // whether a cell was hit.
    const auto cellAt = [this](QEvent* e, int& col, int& row) {
        const QModelIndex index = ChumokuGrid->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        col = index.isValid() ? index.column() : -1;
        row = index.isValid() ? index.row() : -1;
        return index.isValid();
    };
    int col = -1;
    int row = -1;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Runs for the right button too, so the cell is reported before the popup opens.
            // Guarded is used without Sync, because a model reset would drop the selection in the
            // middle of the press.
            if (cellAt(event, col, row)) Guarded([col, row] { ChumokuGridMouseDown(col, row); });
            if (e->button() == Qt::RightButton) {
                PopupMenu2->popup(e->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && cellAt(event, col, row)) {
                const TMainPageState& p = MainPageState;
                // A release on the cell held in MainPageState is a plain click. Only a different
                // cell counts as a drop, for instance column 4 when column 2 is held.
                if (col != p.ChumokuGridCol || row != p.ChumokuGridRow) Run([col, row] { ChumokuGridMouseUp(col, row); });
            }
            break;
        case QEvent::MouseButtonDblClick:
            // A double click on row 0 is left to the view, which opens the title for editing.
            if (cellAt(event, col, row) && row >= 1) {
                Run([] { ChumokuGridDblClick(); });
                return true;
            }
            break;
        default: break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void InstallChumokuPage(QWidget* page) {
    if (page == nullptr) return;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page owns the widget, while the registered hooks may live longer. QPointer turns null
    // when the widget is destroyed, and the hooks then do nothing.
    QPointer<TChumokuPageWidget> editor = new TChumokuPageWidget(page);
    layout->addWidget(editor);
    TPageHooks hooks;
    hooks.Show = [editor] {
        if (editor) editor->ShowPage();
    };
    hooks.Apply = [editor] {
        if (editor) editor->LeavePage();
    };
    // A resize lays the page out again without a refill, which would drop unsaved edits
    // of the text lists.
    hooks.Resize = [editor] {
        if (editor) editor->Sync();
    };
    RegisterPageHooks(TMainPage::Chumoku, std::move(hooks));
}
