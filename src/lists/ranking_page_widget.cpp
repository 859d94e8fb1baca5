/*
 * Shows the ranking page from the global RankPageState and turns clicks into calls of the page's
 * routines. InstallRankingPage builds the widget and registers ShowPage for the page change.
 * ShowPage measures the font and the window, lets ShowRankingPage fill the state, and then Sync
 * copies the state into the widgets and Place positions them. The order matters, because the
 * layout in the state rests on the measures taken first. The state also holds callbacks into the
 * widget, which the destructor takes out again.
 */
#include "lists/ranking_page_widget.h"

#include "chart/page_handlers.h"
#include "lists/ranking_page.h"
#include "platform/canvas_types.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// RankGrid's rows 1..50; row 0 is the horizontal header.
class TRankGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // A valid parent means a cell, and cells of a table have no children; hence 0 rows there and
    // 51 - 1 = 50 at the root.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : kRankGridRows - 1;
    }
    // Follows the state, so a change of ColCount reaches the view only through Reset.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : RankPageState.ColCount;
    }
    // View row 0 is Cells row 1. Roles other than the text stay empty, since the delegate paints
    // colours and alignment itself.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
        return ToQt(RankPageState.Cell(index.row() + 1, index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
        return ToQt(RankPageState.Cell(0, section));
    }
    // The model keeps no copy and isn't told when the routines rewrite the state. A full reset
    // makes the view read rows, columns and headers again; it also drops the view's selection.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
};

namespace {

// RankGridDrawCell: the light band of the even rows; every cell's text stands 2 pixels in
// from its corner, as the grid draws it.
class TRankCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell without the base class, so selection colours must be handled here too.
    // Selection goes before the band, and clNone, which is no paintable colour, becomes white.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TColor band = RankGridDrawCell(index.row() + 1, index.column());
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected        ? option.palette.highlight().color()
                                       : band == clNone ? QColor(Qt::white)
                                                        : TColorToQColor(band));
        painter->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::black));
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
    }
};

// Plain text keeps Qt from guessing that a caption with angle brackets is markup.
QLabel* MakeLabel(QWidget* parent, const char* name, const std::string& text) {
    auto* l = new QLabel(ToQt(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Button size and top edge of the panel in pixels; seven buttons of 72 make a panel 504 wide.
constexpr int kButtonW = 72;
constexpr int kButtonH = 26;
constexpr int kPanelTop = 30;

}  // namespace

TRankingPageWidget::TRankingPageWidget(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("RankingScrollBox"));
    setFrameShape(QFrame::NoFrame);
    // Place sizes box_ itself, wider than the viewport when the grid needs scrolling. A resizable
    // content widget would be fitted to the viewport and the scroll range lost.
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_ = new QWidget;
    box_->setAutoFillBackground(true);
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Window, TColorToQColor(clSilver));
    box_->setPalette(pal);
    setPalette(pal);
    setWidget(box_);

    RankPanel = new QWidget(box_);
    RankPanel->setObjectName(QStringLiteral("RankPanel"));
    for (size_t i = 0; i < RankButtons.size(); ++i) {
        const TRankButton& b = RankButtons[i];
        auto* button = new QPushButton(ToQt(std::string(b.Caption)), RankPanel);
        button->setObjectName(QString::fromLatin1(b.Name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(static_cast<int>(i) * kButtonW, 0, kButtonW, kButtonH);
        // Each handler captures its own kind by value, so it doesn't depend on the loop's
        // variables.
        const int32_t kind = b.Kind;
        // RankButtonClick changes only the state; Sync then shows the new table and the red
        // caption.
        connect(button, &QPushButton::clicked, this, [this, kind] {
            RankButtonClick(kind);
            Sync();
        });
        Buttons[i] = button;
    }
    RankPanel->resize(static_cast<int>(RankButtons.size()) * kButtonW, kButtonH);

    TanikabuDekidaka = new QCheckBox(box_);
    TanikabuDekidaka->setObjectName(QStringLiteral("TanikabuDekidaka"));
    // Shows a setting; a click changes nothing.
    TanikabuDekidaka->setAttribute(Qt::WA_TransparentForMouseEvents);
    TanikabuDekidaka->setFocusPolicy(Qt::NoFocus);
    TaniKabuDekidakaLabel = MakeLabel(box_, "TaniKabuDekidakaLabel", "単位株出来高");
    Neagariprompt = MakeLabel(box_, "Neagariprompt", "値上り銘柄 ");
    Nesagariprompt = MakeLabel(box_, "Nesagariprompt", "値下り銘柄 ");
    RankComment1 = MakeLabel(box_, "RankComment1", "[注] Qpacファイルの切り替え時２日間はランキングは表示されません。");
    RankComment2 = MakeLabel(box_, "RankComment2", "    左クリックでチャート表示");
    RankComent3 = MakeLabel(box_, "RankComent3", "各種処理はポップアップメニュから");
    NowDate = MakeLabel(box_, "NowDate", std::string());

    RankGrid = new QTableView(box_);
    RankGrid->setObjectName(QStringLiteral("RankGrid"));
    // The grid owns the model as its parent. The delegate gets the same parent because
    // setItemDelegate takes no ownership.
    model_ = new TRankGridModel(RankGrid);
    RankGrid->setModel(model_);
    RankGrid->setItemDelegate(new TRankCellDelegate(RankGrid));
    RankGrid->verticalHeader()->hide();
    RankGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    RankGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RankGrid->setWordWrap(false);
    RankGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RankGrid->horizontalHeader()->setHighlightSections(false);
    RankGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Must not exceed the 4 pixel floor Sync uses for columns, or narrow columns would come out
    // wider than ColWidths says.
    RankGrid->horizontalHeader()->setMinimumSectionSize(4);
    RankGrid->setStyleSheet(QStringLiteral("QTableView { background-color: white; gridline-color: #a0a0a0; }"));
    // Mouse presses in a table view arrive at its viewport, so a filter on the grid itself would
    // miss them.
    RankGrid->viewport()->installEventFilter(this);

    RankPageState.SetClipboardText = [](const std::string& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(ToQt(text));
    };
    // Captures this, so it may stay in the global state only as long as the widget lives.
    RankPageState.Changed = [this] { Sync(); };
    // Fills in the text measures before any routine can ask for them. No ranking is read here;
    // that waits for ShowPage.
    Measure();
    Place();
}

// The state outlives the widget and Changed points into it, so the callbacks are emptied here. An
// empty std::function throws when called, so callers have to test it first. The state has room for
// one set of callbacks, hence one such widget at a time.
TRankingPageWidget::~TRankingPageWidget() {
    RankPageState.Changed = nullptr;
    RankPageState.TextWidth = nullptr;
    RankPageState.TextHeight = nullptr;
    RankPageState.SetClipboardText = nullptr;
}

// Gives the grid and its labels the set font and publishes its measures. A FontSize of 0 or less
// keeps the grid's present font.
void TRankingPageWidget::Measure() {
    QFont font = RankGrid->font();
    if (Settings.FontSize > 0) font.setPointSize(Settings.FontSize);
    // The list type is spelled out because the grid and the labels are different pointer types,
    // from which none could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{RankGrid, Neagariprompt, Nesagariprompt, RankComment1,
                                                      RankComment2, RankComent3, NowDate})
        w->setFont(font);
    const QFontMetrics metrics(font);
    // The metrics are captured by value, as the local object is gone when the routines call this.
    RankPageState.TextWidth = [metrics](const std::string& text) {
        return static_cast<int32_t>(metrics.horizontalAdvance(ToQt(text)));
    };
    RankPageState.TextHeight = [metrics] {
        return static_cast<int32_t>(metrics.height());
    };
    // Before the first layout the viewport can be tiny; the floor of 200 keeps the layout from
    // working with such a size.
    RankPageState.ClientWidth = std::max(viewport()->width(), 200);
    RankPageState.ClientHeight = std::max(viewport()->height(), 200);
}

// Places the widgets in a chain: the date, the comment below it, the button panel, the check box
// and its label; then the grid and the two comments under it. Each step reads the position and
// size of the one before, so sizes are adjusted first and the order must stay.
void TRankingPageWidget::Place() {
    const TRankPageState& p = RankPageState;
    // A ScrollWidth above the viewport's width gives the horizontal scroll range; otherwise box_
    // just fills the viewport.
    const int width = std::max(p.ScrollWidth, viewport()->width());
    box_->resize(width, std::max(viewport()->height(), 200));
    for (QLabel* l : {RankComment1, RankComment2, RankComent3, NowDate, Neagariprompt, Nesagariprompt})
        l->adjustSize();
    NowDate->move(5, 4);
    RankComent3->move(5, NowDate->y() + NowDate->height() + 2);
    // Centred, unless that would cover the comment at the left edge.
    const int boxWidth = std::max(p.ClientWidth, 200);
    // With a comment 220 wide this is 5 + 220 + 10 = 235. A client width of 1200 centres the 504
    // wide panel at 348, which wins; at 800 the centre would be 148, so the panel goes to 235.
    const int besideComment = RankComent3->x() + RankComent3->width() + 10;
    RankPanel->move(std::max((boxWidth - RankPanel->width()) / 2, besideComment), kPanelTop);
    TanikabuDekidaka->adjustSize();
    // Centred on the buttons' height: a box 16 high stands at 30 + (26 - 16) / 2 = 35.
    TanikabuDekidaka->move(RankPanel->x() + RankPanel->width() + 10,
                           kPanelTop + (kButtonH - TanikabuDekidaka->height()) / 2);
    TaniKabuDekidakaLabel->adjustSize();
    TaniKabuDekidakaLabel->move(TanikabuDekidaka->x() + TanikabuDekidaka->width() + 2,
                                kPanelTop + (kButtonH - TaniKabuDekidakaLabel->height()) / 2);
    RankGrid->setGeometry(p.GridLeft, p.GridTop, std::max(p.GridWidth, 50), std::max(p.GridHeight, 60));
    RankComment1->move(p.GridLeft, RankGrid->y() + RankGrid->height() + 5);
    RankComment2->move(p.GridLeft, RankComment1->y() + RankComment1->height() + 3);
    // The captions end 2 pixels above the grid: with GridTop 90 and a height of 14 they start at
    // 74.
    const int captionTop = p.GridTop - Neagariprompt->height() - 2;
    Neagariprompt->move(p.NeagariLeft, captionTop);
    Nesagariprompt->move(p.NesagariLeft, captionTop);
}

// Until the first ShowPage the page has nothing to lay out, and a hidden page is left alone. A
// resize runs all of ShowPage, so the ranking is read again, not just moved.
void TRankingPageWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (shown_ && isVisible()) ShowPage();
}

// shown_ lets later resizes through. Measure has to precede ShowRankingPage, which lays out by the
// client size and text measures, and Sync has to follow it.
void TRankingPageWidget::ShowPage() {
    shown_ = true;
    Measure();
    ShowRankingPage();
    Sync();
}

void TRankingPageWidget::Sync() {
    const TRankPageState& p = RankPageState;
    // Buttons and RankButtons share their index, so both must keep the same order and length.
    for (size_t i = 0; i < Buttons.size(); ++i)
        Buttons[i]->setStyleSheet(RankButtons[i].Kind == p.RedKind ? QStringLiteral("color: red")
                                                                   : QStringLiteral("color: black"));
    NowDate->setText(ToQt(MainState.NowDateCaption));
    Neagariprompt->setVisible(p.SideCaptionsVisible);
    Nesagariprompt->setVisible(p.SideCaptionsVisible);
    TanikabuDekidaka->setChecked(p.TanikabuDekidakaChecked);
    // The reset comes before the column widths, because a column that ColCount has just added
    // exists in the view only afterwards.
    model_->Reset();
    // A RowHeight below 8 still gives rows of 8 pixels, so none can vanish.
    RankGrid->verticalHeader()->setMinimumSectionSize(std::max(p.RowHeight, 8));
    RankGrid->verticalHeader()->setDefaultSectionSize(std::max(p.RowHeight, 8));
    for (int32_t c = 0; c < p.ColCount; ++c)
        RankGrid->setColumnWidth(c, std::max(p.ColWidths[static_cast<size_t>(c)], 4));
    // Last, since the labels' sizes depend on the texts set above.
    Place();
}

// The menu lives on the stack; exec returns only after it has closed. No Sync follows, so a
// command that alters the page has to call Changed.
void TRankingPageWidget::PopupAt(const QPoint& global) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuRankingDoMenu"));
    for (const TRankPopupItem& item : RankPopupItems) {
        QAction* action = menu.addAction(ToQt(std::string(item.Caption)));
        action->setObjectName(QString::fromLatin1(item.Name));
        void (*click)() = item.Click;
        connect(action, &QAction::triggered, this, [click] { click(); });
    }
    menu.exec(global);
}

// A right press opens the popup even outside the cells and is swallowed, so the selection stays.
// Other presses go to RankGridMouseDown and then on to the table, which selects the cell as usual.
bool TRankingPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (RankGrid == nullptr || watched != RankGrid->viewport() || event->type() != QEvent::MouseButtonPress)
        return QScrollArea::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    const QModelIndex index = RankGrid->indexAt(e->position().toPoint());
    // The header has its own viewport, so row 0 never comes from here: cells give 1..50, empty
    // space gives -1.
    const int row = index.isValid() ? index.row() + 1 : -1;
    const int col = index.isValid() ? index.column() : -1;
    if (e->button() == Qt::RightButton) {
        PopupAt(e->globalPosition().toPoint());
        return true;
    }
    RankGridMouseDown(kRankLeftButton, row, col);
    return false;
}

// The page must have no layout yet, as Qt refuses a second one. The hooks can outlive the widget,
// so they hold a QPointer, which turns null when it is destroyed.
void InstallRankingPage(QWidget* page) {
    if (page == nullptr) return;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<TRankingPageWidget> ranking = new TRankingPageWidget(page);
    layout->addWidget(ranking);
    TPageHooks hooks;
    hooks.Show = [ranking] {
        if (ranking) ranking->ShowPage();
    };
    hooks.Resize = hooks.Show;
    RegisterPageHooks(TMainPage::Ranking, std::move(hooks));
}
