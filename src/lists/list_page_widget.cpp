/*
 * Shows the issue list page held in ListPageState and passes clicks, wheel turns and mouse moves
 * to the page's routines. Data goes one way: a handler changes ListPageState, then Sync copies it
 * into the buttons, labels and grid, whose model and delegate read the state directly and keep no
 * copy. The state in turn gets a change callback and text measuring functions from the widget, so
 * the page's routines can ask for a redraw and know the grid's size. The flag syncing_ keeps a
 * redraw from starting another one. Showing the page needs a fixed order: place, measure, fill the
 * state, then Sync.
 */
#include "lists/list_page_widget.h"

#include "chart/page_handlers.h"
#include "data/sector_names.h"
#include "lists/list_page.h"
#include "lists/list_page_choose.h"
#include "lists/master_list_correction.h"
#include "platform/canvas_types.h"
#include "platform/text_codec.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

// MeigaraGrid's rows below the fixed row; the fixed row is the horizontal header.
class TListGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The grid is read live from the page state, so a change there reaches the view only after
    // Reset; until then the view may still work with the old row and column counts.
    static const TListGrid& Grid() { return ListPageState.Grid; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A table has no child rows, hence 0 under a valid parent. The floor of 0 covers a grid
        // with fewer rows than FixedRows, since Qt expects no negative count.
        return parent.isValid() ? 0 : std::max(Grid().RowCount - Grid().FixedRows, 0);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : Grid().ColCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
        // View rows start below the fixed row: with FixedRows 1, view row 0 reads grid row 1.
        // CellAt and the delegate add the same offset, and Sync subtracts it.
        return ToQt(Grid().Cell(index.row() + Grid().FixedRows, index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || Grid().FixedRows == 0) return QVariant();
        return ToQt(Grid().Cell(0, section));
    }
    // The state has already changed when this runs, so nothing stands between begin and end. A
    // model reset drops the view's current cell and selection, which is why Sync sets the current
    // cell again afterwards.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
};

namespace {

// MeigaraGridDrawCell: the band of the detail view and bold text for delisted issues.
class TListCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell without calling the base class, so the selection colours have to be
    // chosen here too. The look is asked for by grid row, fixed row included.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int32_t row = index.row() + ListPageState.Grid.FixedRows;
        const TListCellLook look = MeigaraGridDrawCell(row, index.column());
        const bool selected = option.state & QStyle::State_Selected;
        const QColor back = selected ? option.palette.highlight().color() : TColorToQColor(look.Back);
        painter->fillRect(option.rect, back);
        QFont font = option.font;
        font.setBold(look.Bold);
        painter->setFont(font);
        // Selection wins over the look. Otherwise a black background gets gray text and other
        // backgrounds get black text, so the text stays readable.
        painter->setPen(selected ? option.palette.highlightedText().color()
                                 : (look.Back == clBlack ? QColor(Qt::gray) : QColor(Qt::black)));
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
    }
};

// The button takes no focus, so clicking it leaves the keyboard focus where it was. The parent
// widget owns it.
QToolButton* MakeButton(QWidget* parent, const std::string& caption, const char* name) {
    auto* b = new QToolButton(parent);
    b->setText(ToQt(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Accepts null because the sector selection has no button of its own. An unchanged button is left
// alone, and setChecked does not emit clicked, so bringing the buttons in line does not run their
// click handlers.
void SetChecked(QAbstractButton* b, bool on) {
    if (b != nullptr && b->isChecked() != on) b->setChecked(on);
}

constexpr int kButtonW = 34;
constexpr int kButtonH = 22;
constexpr int kSectorW = 62;

}  // namespace

// Builds the child widgets once. The groups must exist before the loops add buttons to them, and
// Measure and Place come last because they use the finished widgets.
TListPageWidget::TListPageWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ListScrollBox"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TColorToQColor(clSilver));
    setPalette(pal);
    notebook_ = new QWidget(this);
    notebook_->setObjectName(QStringLiteral("Notebook1"));
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("ListPanel"));
    // The list buttons keep the face colour whatever the window's own colours are.
    QPalette buttons = pal;
    buttons.setColor(QPalette::Button, TColorToQColor(0xC8D0D4));
    buttons.setColor(QPalette::ButtonText, Qt::black);
    notebook_->setPalette(buttons);
    panel_->setPalette(buttons);
    for (QButtonGroup*& g : groups_) {
        g = new QButtonGroup(this);
        g->setExclusive(true);
    }
    ListKind = new QToolButton(notebook_);
    ListKind->setObjectName(QStringLiteral("ListKind"));
    ListKind->setFocusPolicy(Qt::NoFocus);
    connect(ListKind, &QToolButton::clicked, this, [this] {
        ListKindClick();
        Sync();
    });
    for (const TListSelection& s : ListSelections) {
        // The sector selection is represented by the sector buttons, so its slot in ListButtons
        // stays null. Place uses the other slots unchecked, so ListSelections must supply a button
        // for each of them.
        if (s.Value == kListSector) continue;
        QWidget* owner = s.Value >= kListReit ? panel_ : notebook_;
        QToolButton* b = MakeButton(owner, s.Caption, s.Button);
        ListButtons[static_cast<size_t>(s.Value)] = b;
        // Group 0 takes the selections before kListChumokuAll, group 1 those up to kListRankDn and
        // group 2 the rest. This split is separate from the parent widget chosen above, which
        // depends on kListReit.
        groups_[s.Value < kListChumokuAll ? 0 : (s.Value <= kListRankDn ? 1 : 2)]->addButton(b);
        const int32_t value = s.Value;
        // The number is captured by value because the lambda outlives the loop. ListButtonClick
        // may already redraw through Changed; the Sync after it also corrects the check mark Qt
        // set by itself when the routine left the state as it was.
        connect(b, &QToolButton::clicked, this, [this, value] {
            if (syncing_) return;
            ListButtonClick(value);
            Sync();
        });
    }
    for (int32_t i = 0; i < kSectorButtonCount; ++i) {
        QToolButton* b = MakeButton(panel_, GyoshuNames[i].Str(), "GyoshuNameBtn");
        GyoshuNameBtn[static_cast<size_t>(i)] = b;
        groups_[3]->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, i] {
            if (syncing_) return;
            GyoshuNameBtnClick(i);
            Sync();
        });
    }
    ListGyoshuComment = new QLabel(this);
    ListGyoshuComment->setObjectName(QStringLiteral("ListGyoshuComment"));
    ListComment2 = new QPushButton(this);
    ListComment2->setObjectName(QStringLiteral("ListComment2"));
    ListComment2->setFlat(true);
    connect(ListComment2, &QPushButton::clicked, this, [this] {
        ListComment2Click();
        Sync();
    });
    ListFlatBtn = new QCheckBox(ToQt(std::string("ボタンのフラット化")), this);
    ListFlatBtn->setObjectName(QStringLiteral("ListFlatBtn"));
    connect(ListFlatBtn, &QCheckBox::clicked, this, [this](bool on) {
        ListBtnFlatClick(on);
        Sync();
    });
    MeigaraGrid = new QTableView(this);
    MeigaraGrid->setObjectName(QStringLiteral("MeigaraGrid"));
    // Model and delegate are given the grid as parent so that they are deleted with it; setModel
    // and setItemDelegate do not take ownership.
    model_ = new TListGridModel(MeigaraGrid);
    MeigaraGrid->setModel(model_);
    MeigaraGrid->setItemDelegate(new TListCellDelegate(MeigaraGrid));
    MeigaraGrid->verticalHeader()->hide();
    MeigaraGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MeigaraGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MeigaraGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    MeigaraGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    MeigaraGrid->setWordWrap(false);
    MeigaraGrid->horizontalHeader()->setHighlightSections(false);
    MeigaraGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without tracking, Qt reports moves only while a button is held, and the information lines
    // would not follow the mouse. The filter sits on the viewport because that is the widget which
    // receives a table view's mouse and wheel events.
    MeigaraGrid->viewport()->setMouseTracking(true);
    MeigaraGrid->viewport()->installEventFilter(this);
    // std::ref lets the loop assign the three member pointers themselves instead of copies of
    // them. Plain text format keeps characters such as < in a text from being read as markup.
    for (QLabel*& l : {std::ref(MeigaraLabel1), std::ref(MeigaraLabel2), std::ref(ListComment1)}) {
        l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
    }
    MeigaraLabel1->setObjectName(QStringLiteral("MeigaraLabel1"));
    MeigaraLabel2->setObjectName(QStringLiteral("MeigaraLabel2"));
    ListComment1->setObjectName(QStringLiteral("ListComment1"));
    ShuseiOfList = new QPushButton(ToQt(std::string("銘柄リストの修正")), this);
    ShuseiOfList->setObjectName(QStringLiteral("ShuseiOfList"));
    ShuseiOfList->setPalette(buttons);
    connect(ShuseiOfList, &QPushButton::clicked, this, [] { ShuseiOfListClick(); });
    // The page's routines call this after changing the state. During Sync it does nothing, which
    // prevents endless recursion.
    ListPageState.Changed = [this] {
        if (!syncing_) Sync();
    };
    Measure();
    Place();
}

// ListPageState outlives this widget, and Changed captures this, so it must be cleared before the
// widget is gone. The two measuring functions are withdrawn with it.
TListPageWidget::~TListPageWidget() {
    ListPageState.Changed = nullptr;
    ListPageState.TextWidth = nullptr;
    ListPageState.TextHeight = nullptr;
}

// Applies the font setting and publishes text measures and the grid's client size to
// ListPageState. It reads the grid's present geometry, so Place has to run first when the size has
// changed.
void TListPageWidget::Measure() {
    QFont font = MeigaraGrid->font();
    if (Settings.FontSize > 0) font.setPointSize(Settings.FontSize);
    MeigaraGrid->setFont(font);
    QFont title = font;
    title.setPointSize(std::max(font.pointSize() - 1, 1));
    ListGyoshuComment->setFont(title);
    const QFontMetrics metrics(font);
    // The metrics are captured by value because the function is called long after this local
    // variable has ended.
    ListPageState.TextWidth = [metrics](const std::string& text) {
        return static_cast<int32_t>(metrics.horizontalAdvance(ToQt(text)));
    };
    ListPageState.TextHeight = [metrics] { return static_cast<int32_t>(metrics.height()); };
    // Takes off the vertical scroll bar and 4 pixels: a grid 640 wide with a 16 pixel bar gives
    // 620. The floors of 150 and 50 keep the published size usable while the widget is still tiny.
    const int w = MeigaraGrid->width() - MeigaraGrid->verticalScrollBar()->sizeHint().width() - 4;
    ListPageState.ClientWidth = std::max(w, 150);
    ListPageState.ClientHeight = std::max(MeigaraGrid->height(), 50);
}

// Computes the whole layout from the page size and the current texts, top to bottom, so it must
// run again whenever a caption or font changes. Sync therefore ends with it.
void TListPageWidget::Place() {
    const int width = this->width();
    // Notebook1: ListKind and the list buttons in one row.
    const int buttonW = std::clamp((width - 60) / (kListRankDn + 1), 24, kButtonW);
    int x = 0;
    ListKind->setGeometry(x, 0, buttonW + 8, kButtonH);
    x += buttonW + 10;
    for (int32_t s = 0; s <= kListRankDn; ++s) {
        ListButtons[static_cast<size_t>(s)]->setGeometry(x, 0, buttonW, kButtonH);
        x += buttonW;
    }
    notebook_->resize(x, kButtonH);
    // ListPanel: the sector buttons in rows as wide as the page allows, then REIT, ETF,
    // 225 and JPX.
    const int count = kSectorButtonCount + 4;
    // At least 8 buttons per row, and at most half of them, so there are two rows or more. With 37
    // sector buttons count is 41; a width of 1000 gives 1000 / 62 = 16 per row and, rounded up
    // below, 3 rows.
    const int perRow = std::clamp(width / kSectorW, 8, (count + 1) / 2);
    for (int32_t i = 0; i < count; ++i) {
        // Positions after the sector buttons map to kListReit and the three selections following
        // it, so those four values must stay consecutive.
        QToolButton* b = i < kSectorButtonCount ? GyoshuNameBtn[static_cast<size_t>(i)]
                                                : ListButtons[static_cast<size_t>(kListReit + i - kSectorButtonCount)];
        b->setGeometry((i % perRow) * kSectorW, (i / perRow) * kButtonH, kSectorW, kButtonH);
    }
    panel_->resize(perRow * kSectorW, ((count + perRow - 1) / perRow) * kButtonH);
    const int gridW = std::max(width - 50, 200);
    const int gridLeft = std::max((width - gridW) / 2, 2);
    const int notebookLeft = std::max((width - notebook_->width()) / 2, 2);
    notebook_->move(notebookLeft, 4);
    panel_->move(std::max((width - panel_->width()) / 2, 2), 4 + kButtonH + 4);
    const int labelH = QFontMetrics(MeigaraLabel1->font()).height() + 4;
    // The 40 pixels under the panel hold the title and the click-mode button. Three button rows
    // give 30 + 66 + 40 = 136; with fewer rows the minimum of 110 can take over.
    const int top = std::max(110, panel_->y() + panel_->height() + 40);
    const int gridH = std::max(height() - top - 2 * labelH - 30 - 30, 60);
    MeigaraGrid->setGeometry(gridLeft, top, gridW, gridH);
    ListComment2->adjustSize();
    ListComment2->move(gridLeft, top - 8 - ListComment2->height());
    ListGyoshuComment->adjustSize();
    // Aims 70 pixels left of the page centre, but moves right when the click-mode button would
    // otherwise overlap the title.
    const int titleLeft = std::max(width / 2 - ListGyoshuComment->width() / 2 - 70,
                                   ListComment2->x() + ListComment2->width() + 10);
    ListGyoshuComment->move(titleLeft, panel_->y() + panel_->height() + 10);
    ListFlatBtn->adjustSize();
    ListFlatBtn->move(gridLeft + gridW - ListFlatBtn->width(), ListComment2->y());
    MeigaraLabel1->setGeometry(gridLeft, top + gridH + 2, gridW, labelH);
    MeigaraLabel2->setGeometry(gridLeft, top + gridH + 2 + labelH, gridW, labelH);
    ShuseiOfList->adjustSize();
    const int bottomRow = top + gridH + 2 + 2 * labelH + 5;
    ShuseiOfList->move(gridLeft + gridW - ShuseiOfList->width(), bottomRow);
    ListComment1->setGeometry(gridLeft, bottomRow, std::max(gridW - ShuseiOfList->width() - 20, 0), labelH);
}

void TListPageWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
    // The list is built anew for the new width only once the page has been shown and is visible;
    // resizes during construction or on a hidden page just move the widgets.
    if (shown_ && isVisible()) ShowPage();
}

// Place gives the grid its size, Measure publishes it, ShowListPage fills the state and Sync
// displays it; another order would work with stale sizes. The grid is hidden meanwhile so that the
// steps in between are not seen.
void TListPageWidget::ShowPage() {
    shown_ = true;
    MeigaraGrid->hide();
    Place();
    Measure();
    ShowListPage();
    Sync();
    MeigaraGrid->show();
}

void TListPageWidget::LeavePage() {
    // With ScrollPerItem the scroll bar value is a row number. It must be read before
    // LeaveListPage, which may bring back another data kind and so change the list.
    MainPageState.ListTopRow = MeigaraGrid->verticalScrollBar()->value();
    LeaveListPage();
}

void TListPageWidget::Sync() {
    syncing_ = true;
    const TListPageState& p = ListPageState;
    // An exclusive group refuses to uncheck its checked button, so a state with no button down
    // could not be shown. Exclusivity is off while the marks are set and returns afterwards.
    for (QButtonGroup* g : groups_) g->setExclusive(false);
    for (int32_t s = 0; s < kListSelectionCount; ++s)
        if (QToolButton* b = ListButtons[static_cast<size_t>(s)]) {
            SetChecked(b, p.Down[static_cast<size_t>(s)]);
            b->setAutoRaise(p.ButtonsFlat);
            b->setToolTip(ToQt(p.Hints[static_cast<size_t>(s)]));
        }
    for (int32_t s = kListChumokuA; s <= kListChumokuJ; ++s) {
        // The colours are stored from 0 while these selections start at 8, so selection 10 reads
        // entry 2. A colour of 0 means no colour of its own and clears the style sheet.
        const TColor c = p.ChumokuCaptionColor[static_cast<size_t>(s - 8)];
        ListButtons[static_cast<size_t>(s)]->setStyleSheet(
            c == 0 ? QString() : QStringLiteral("color: %1").arg(TColorToQColor(c).name()));
    }
    for (int32_t i = 0; i < kSectorButtonCount; ++i) {
        QToolButton* b = GyoshuNameBtn[static_cast<size_t>(i)];
        SetChecked(b, p.SectorDown[static_cast<size_t>(i)]);
        b->setAutoRaise(p.SectorsFlat);
        b->setToolTip(ToQt(p.SectorHints[static_cast<size_t>(i)]));
    }
    for (QButtonGroup* g : groups_) g->setExclusive(true);
    ListKind->setText(ToQt(p.ListKindCaption));
    ListKind->setAutoRaise(p.ButtonsFlat);
    SetChecked(ListFlatBtn, Settings.ListFlatBtnFlag);
    ListGyoshuComment->setText(ToQt(p.Title));
    ListGyoshuComment->setVisible(p.TitleVisible);
    ListComment2->setText(ToQt(p.Comment2));
    ListComment2->setStyleSheet(p.Comment2Maroon ? QStringLiteral("color: #800000") : QString());
    MeigaraLabel1->setText(ToQt(p.Label1));
    MeigaraLabel2->setText(ToQt(p.Label2).replace(QLatin1Char('\t'), QStringLiteral("    ")));

    const TListGrid& g = p.Grid;
    // Remembered before the reset, which can lose the scroll position; it is restored below unless
    // the state asks for another top row.
    const int top = MeigaraGrid->verticalScrollBar()->value();
    model_->Reset();
    MeigaraGrid->horizontalHeader()->setVisible(g.FixedRows > 0);
    MeigaraGrid->verticalHeader()->setDefaultSectionSize(std::max(g.DefaultRowHeight, 8));
    MeigaraGrid->verticalHeader()->setMinimumSectionSize(std::max(g.DefaultRowHeight, 8));
    for (int32_t c = 0; c < g.ColCount; ++c) MeigaraGrid->setColumnWidth(c, std::max(g.ColWidth(c), 8));
    MeigaraGrid->setHorizontalScrollBarPolicy(g.HorzScroll || g.ColCount > 10 ? Qt::ScrollBarAsNeeded
                                                                              : Qt::ScrollBarAlwaysOff);
    const TColor gridColor = p.ColorsSet ? p.GridColor : clWhite;
    const TColor fixedColor = p.ColorsSet ? p.FixedColor : clBtnFace;
    // The delegate fills the cells itself, so this background shows only where the grid has no
    // cells. Until ColorsSet is true the default colours apply.
    MeigaraGrid->setStyleSheet(QStringLiteral("QTableView { background-color: %1; gridline-color: #a0a0a0; }"
                                              "QHeaderView::section { background-color: %2; }")
                                   .arg(TColorToQColor(gridColor).name(), TColorToQColor(fixedColor).name()));
    // Grid row 5 with one fixed row is view row 4. A position on the fixed row or outside the grid
    // leaves the view without a current cell.
    const int row = g.Row - g.FixedRows;
    if (row >= 0 && row < model_->rowCount() && g.Col >= 0 && g.Col < g.ColCount)
        MeigaraGrid->setCurrentIndex(model_->index(row, g.Col));
    // Set after the current cell, since selecting a cell may scroll the view. TopRow is a one-time
    // request: 40 scrolls there once and is then cleared, so the next Sync keeps wherever the user
    // has scrolled to. A value of 0 means no request.
    MeigaraGrid->verticalScrollBar()->setValue(g.TopRow > 0 ? g.TopRow : top);
    ListPageState.Grid.TopRow = 0;
    Place();
    syncing_ = false;
}

// Gives the grid row, fixed row included. On a miss row and col stay untouched, so callers set
// them to -1 beforehand.
bool TListPageWidget::CellAt(const QPoint& pos, int& row, int& col) const {
    const QModelIndex index = MeigaraGrid->indexAt(pos);
    if (!index.isValid()) return false;
    row = index.row() + ListPageState.Grid.FixedRows;
    col = index.column();
    return true;
}

void TListPageWidget::PopupAt(const QPoint& global) {
    const TMenuModel& model = MainState.PopupMenuSetChumoku;
    if (model.Empty()) return;
    QMenu menu(this);
    for (int32_t k = 0; k < model.Count(); ++k) {
        QAction* action = menu.addAction(ToQt(model.Items[static_cast<size_t>(k)].Caption));
        // Only the index is captured, and the item is looked up and range-checked again when
        // chosen, because the menu model may have changed since the menu was built.
        connect(action, &QAction::triggered, this, [k] {
            const TMenuModel& items = MainState.PopupMenuSetChumoku;
            if (k < items.Count() && items.Items[static_cast<size_t>(k)].OnClick)
                items.Items[static_cast<size_t>(k)].OnClick(items.Items[static_cast<size_t>(k)]);
        });
    }
    // Noted before exec, because the chosen command runs inside that call, and exec returns only
    // when the menu has closed. Sync then shows what the command changed.
    MainPageState.ListTopRow = MeigaraGrid->verticalScrollBar()->value();
    menu.exec(global);
    Sync();
}

void TListPageWidget::GridWheel(bool down) {
    const TListGrid& g = ListPageState.Grid;
    QScrollBar* bar = MeigaraGrid->verticalScrollBar();
    const int last = model_->rowCount() - 1;
    // Without a current cell row() is -1 and counts as 0; an empty list likewise gives a last row
    // of 0 instead of -1.
    TGridScroll scroll{bar->value(), std::max(MeigaraGrid->currentIndex().row(), 0), std::max(last, 0)};
    if (down) {
        MeigaraGridMouseWheelDown(scroll);
        bar->setValue(scroll.TopRow);
        // The current row moves along with the wheel but stops at the end: with LastRow 9, row 9
        // stays 9.
        scroll.Row = std::min(scroll.Row + 1, scroll.LastRow);
    } else {
        MeigaraGridMouseWheelUp(scroll);
        scroll.Row = std::max(scroll.Row - 1, 0);
    }
    // The upper bound is kept at 0 or more so that clamp gets a valid range even without columns.
    // In an empty grid the index below is invalid, and the view simply has no current cell.
    const int col = std::clamp(MeigaraGrid->currentIndex().column(), 0, std::max(g.ColCount - 1, 0));
    const QModelIndex target = model_->index(scroll.Row, col);
    MeigaraGrid->setCurrentIndex(target);
    MeigaraGrid->scrollTo(target);
}

// Returning true keeps an event from the table view, while false lets the view handle it as well,
// after the page's routine has run.
bool TListPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != MeigaraGrid->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A press outside the cells reaches the page as row and column -1. Buttons other than
            // left and right count as the middle one.
            int row = -1, col = -1;
            CellAt(e->position().toPoint(), row, col);
            const int32_t button = e->button() == Qt::LeftButton    ? kGridLeftButton
                                   : e->button() == Qt::RightButton ? kGridRightButton
                                                                    : kGridMiddleButton;
            MeigaraGridMouseDown(button, row, col);
            // The menu opens on the press itself, and the view does not get this press, so a right
            // click does not move its selection.
            if (button == kGridRightButton) {
                PopupAt(e->globalPosition().toPoint());
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // The top row is noted before MeigaraClick, which may change the list or the page.
                MainPageState.ListTopRow = MeigaraGrid->verticalScrollBar()->value();
                MeigaraClick();
            }
            return false;
        // Qt sends press, release, double click and release, so a double click normally runs
        // MeigaraClick before this case and once more after it.
        case QEvent::MouseButtonDblClick:
            MainPageState.ListTopRow = MeigaraGrid->verticalScrollBar()->value();
            MeigaraGridDblClick();
            return true;
        case QEvent::MouseMove: {
            int row = -1, col = -1;
            if (CellAt(static_cast<QMouseEvent*>(event)->position().toPoint(), row, col)) MeigaraGridMouseMove(row, col);
            return false;
        }
        case QEvent::Wheel: {
            // A negative delta means scrolling down. Each event moves one step however large the
            // delta is; a purely horizontal one does nothing, and the view's own scrolling is
            // suppressed in both cases.
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (dy != 0) GridWheel(dy < 0);
            return true;
        }
        default: return false;
    }
}
