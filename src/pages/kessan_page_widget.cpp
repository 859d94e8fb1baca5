/*
 * Shows KessanPageState in Qt widgets and carries the user's input back to it. The constructor
 * builds the tabs, grids and boxes once; ShowKessanPage then lays them out, has the free function
 * of the same name fill the state, and calls ShowState to copy that state into the widgets. Edited
 * cells of the two results grids go back into the state's text grids through cellChanged, where
 * the write button's handler reads them. The flag showing_ separates the two directions, so that
 * ShowState's own writes are not taken for edits. InstallKessanPage creates the widget and hooks
 * it to the page.
 */
#include "pages/kessan_page_widget.h"

#include "chart/page_handlers.h"
#include "pages/kessan_info_grids.h"
#include "pages/kessan_kigyo_sheet.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// Qt does not paint a plain child widget's background from its palette unless autoFillBackground
// is set, so both calls are needed.
void Silver(QWidget* w) {
    w->setPalette(QPalette(QColor(192, 192, 192)));
    w->setAutoFillBackground(true);
}

// The results grids: the row's band, the text 2 pixels in from the cell's corner, a
// negative figure in red.
class TKessanDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class is not called, so the usual selection and focus marks are not drawn. Saving
    // and restoring the painter keeps this cell's font and pen from leaking into the next one.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->fillRect(option.rect, TColorToQColor(KessanRowBackground(index.row())));
        const QString text = index.data().toString();
        const bool negative = KessanCellIsNegative(index.row(), FromQt(text));
        painter->setFont(option.font);
        painter->setPen(negative ? QColor(Qt::red) : QColor(Qt::black));
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        painter->restore();
    }
};

// The information and statement grids: header and bands, links in blue, negative
// figures drawn again in red.
class TInfoDelegate : public QStyledItemDelegate {
public:
    TInfoDelegate(TKessanInfoGrid grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->fillRect(option.rect, TColorToQColor(KessanInfoCellBackground(grid_, index.row())));
        const QString text = index.data().toString();
        QColor pen(Qt::black);
        if (KessanInfoCellIsLink(grid_, index.column(), index.row())) pen = QColor(Qt::blue);
        // Tested after the link, so a cell that is both comes out red. Both tests take the column
        // before the row.
        if (KessanInfoCellIsNegative(grid_, index.column(), index.row())) pen = QColor(Qt::red);
        painter->setFont(option.font);
        painter->setPen(pen);
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        painter->restore();
    }

private:
    TKessanInfoGrid grid_;
};

// A row's position in kSheets must equal its TKessanSheet value: the tabs are added in table order
// and later found by casting the enum to a tab index.
struct TSheetRow {
    const char* Name;
    const char* Caption;
};
// PageControl2's sheets in page order.
constexpr TSheetRow kSheets[KessanSheetCount] = {
    {"TabSheet11", "基本情報"},       {"TabSheet14", "財務情報(単独)"}, {"TabSheet15", "財務情報(連結)"},
    {"TabSheet7", "企業ﾃﾞｰﾀ"},        {"TabSheet8", "決算(単独)"},       {"TabSheet12", "決算(連結)"},
    {"TabSheet13", ""},               {"TabSheet6", "損益計算書"},       {"TabSheet9", "貸借対照表"},
    {"TabSheet10", "ｷｬｯｼｭﾌﾛｰ"},
};

// Name is both the widget's object name and the key by which Grid() finds it again, so it must be
// unique among the tables. Cols also picks the layout: two columns take the Kihon widths, five the
// Info widths.
struct TInfoGrid {
    TKessanSheet Sheet;
    const char* Name;
    int Cols, Rows;
    TKessanInfoGrid Grid;
};
constexpr TInfoGrid kInfoGrids[] = {
    {TKessanSheet::KihonJoho, "KihonJohoGrid", 2, 20, TKessanInfoGrid::KihonJoho},
    {TKessanSheet::ZaimuTandoku, "ZaimuTandokuGrid", 5, 38, TKessanInfoGrid::ZaimuTandoku},
    {TKessanSheet::ZaimuRenketu, "ZaimuRenketuGrid", 5, 38, TKessanInfoGrid::ZaimuRenketu},
    {TKessanSheet::Soneki, "SonekiGrid", 5, 20, TKessanInfoGrid::Soneki},
    {TKessanSheet::Taishaku, "TaishakuGrid", 5, 38, TKessanInfoGrid::Taishaku},
    {TKessanSheet::Cash, "CashGrid", 5, 20, TKessanInfoGrid::Cash},
};

// The company-data sheet: a read-only box per field, two columns of label and box.
void BuildKigyoDataSheet(QWidget* sheet) {
    auto* layout = new QGridLayout(sheet);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int32_t i = 0; i < KigyoBoxCount; ++i) {
        const TKigyoBoxInfo& info = KigyoBoxInfo(static_cast<TKigyoBox>(i));
        auto* box = new QLineEdit(sheet);
        box->setObjectName(QString::fromLatin1(info.Name));
        box->setReadOnly(true);
        // Twelve boxes go in the first pair of columns and the remaining eleven in the second. Box
        // 13, for example, gets row 1 with its label in column 2 and its edit box in column 3.
        const int row = i % 12, col = (i / 12) * 2;
        layout->addWidget(new QLabel(Q(info.Caption), sheet), row, col);
        layout->addWidget(box, row, col + 1);
    }
}

// Leaves room above the results grids for the note at y = 10 and the period buttons at y = 40.
constexpr int kGridTop = 80;

}  // namespace

TKessanPageWidget::TKessanPageWidget(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
    setObjectName(QStringLiteral("KessanScrollBox"));
    setFrameShape(QFrame::NoFrame);
    Silver(this);
    Silver(content_);
    setWidget(content_);
    // The content keeps the size that KessanScrollBoxResize gives it, so scroll bars appear when
    // the box is smaller than that.
    setWidgetResizable(false);

    // These texts stand until the state has its own, since ShowState skips an empty prompt text.
    prompt1_ = new QLabel(Q("データはユーザー自身で確認の上使ってください(表示がない項目の単位は100万です)"), content_);
    prompt1_->setObjectName(QStringLiteral("kessandataprompt1"));
    prompt2_ = new QLabel(Q("マクロを使って財務データの自由検索が可能です"), content_);
    prompt2_->setObjectName(QStringLiteral("kessandataprompt2"));
    kessanLabel_ = new QPushButton(Q("決算ﾃﾞｰﾀ書込終了"), content_);
    kessanLabel_->setObjectName(QStringLiteral("kessanLabel"));
    connect(kessanLabel_, &QPushButton::clicked, this, [] { kessanLabelClick(); });

    pages_ = new QTabWidget(content_);
    pages_->setObjectName(QStringLiteral("PageControl2"));
    for (const TSheetRow& row : kSheets) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(row.Name));
        Silver(sheet);
        pages_->addTab(sheet, Q(row.Caption));
    }
    for (const TInfoGrid& g : kInfoGrids) {
        QTableWidget* grid = AddGrid(pages_->widget(static_cast<int>(g.Sheet)), g.Name, g.Cols, g.Rows);
        grid->setItemDelegate(new TInfoDelegate(g.Grid, grid));
        // The information and statement grids are for reading; the results grids keep the default
        // edit triggers because their cells are written back.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Qt reports the row first, while the handler takes the column first.
    connect(Grid("KihonJohoGrid"), &QTableWidget::cellPressed, this,
            [](int row, int col) { KihonJohoGridMouseDown(col, row); });
    BuildKigyoDataSheet(pages_->widget(static_cast<int>(TKessanSheet::KigyoData)));
    BuildResultsSheet(pages_->widget(static_cast<int>(TKessanSheet::Kessan)), false);
    BuildResultsSheet(pages_->widget(static_cast<int>(TKessanSheet::Renketu)), true);
}

// The sheet becomes the parent and so owns the grid. Qt's own headers are hidden because the
// results grids carry their headings as ordinary cells in row 0.
QTableWidget* TKessanPageWidget::AddGrid(QWidget* sheet, const char* name, int cols, int rows) {
    auto* grid = new QTableWidget(rows, cols, sheet);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    return grid;
}

void TKessanPageWidget::BuildResultsSheet(QWidget* sheet, bool consolidated) {
    QTableWidget* grid = AddGrid(sheet, consolidated ? "RenketuGrid" : "KessanGrid", 9, 13);
    grid->setItemDelegate(new TKessanDelegate(grid));
    auto* note = new QLabel(Q("最終の2行は予想ﾃﾞｰﾀ専用です。"), sheet);
    note->move(10, 10);
    // Refers to a member of the global KessanPageState, so the lambda below can go on using it
    // after this function has returned.
    TTextGrid& cells = consolidated ? KessanPageState.RenketuGrid : KessanPageState.KessanGrid;
    connect(grid, &QTableWidget::cellChanged, this, [this, grid, &cells](int row, int col) {
        // Filling the table fires cellChanged as well; without this test every text that ShowState
        // sets would be copied back into the state.
        if (showing_) return;
        if (const QTableWidgetItem* item = grid->item(row, col)) cells.Cell(col, row) = FromQt(item->text());
    });
    // The consolidated sheet gets no buttons of its own: those on the parent-only sheet change
    // both grids.
    if (consolidated) {
        renketuGrid_ = grid;
        return;
    }
    kessanGrid_ = grid;
    insertBtn_ = new QPushButton(Q("決算期挿入"), sheet);
    insertBtn_->setObjectName(QStringLiteral("InsertKessankiBtn"));
    deleteBtn_ = new QPushButton(Q("決算期削除"), sheet);
    deleteBtn_->setObjectName(QStringLiteral("DeleteKessankiBtn"));
    insertBtn_->move(300, 40);
    deleteBtn_->move(400, 40);
    // The handler changes just the state, so ShowState must follow for the moved rows to appear.
    connect(insertBtn_, &QPushButton::clicked, this, [this] {
        InsertKessankiBtnClick();
        ShowState();
    });
    connect(deleteBtn_, &QPushButton::clicked, this, [this] {
        DeleteKessankiBtnClick();
        ShowState();
    });
}

// Searches below pages_ by object name and gives null for an unknown one. The callers use the
// result unchecked, so they must pass the names given to AddGrid.
QTableWidget* TKessanPageWidget::Grid(const char* name) const {
    return pages_->findChild<QTableWidget*>(QString::fromLatin1(name));
}

void TKessanPageWidget::ApplyFont() {
    QFont font = pages_->font();
    // A size of 0 or less keeps the tab widget's own size, as setPointSize needs a positive value.
    if (Settings.FontSize > 0) font.setPointSize(Settings.FontSize);
    // Rows are the font's line height plus 2 pixels; 16 is the fallback when the font reports no
    // width for the sample character.
    const int rowHeight = QFontMetrics(font).horizontalAdvance(Q("日")) > 0 ? QFontMetrics(font).height() + 2 : 16;
    for (QTableWidget* grid : pages_->findChildren<QTableWidget*>()) {
        grid->setFont(font);
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    }
}

void TKessanPageWidget::KessanScrollBoxResize() {
    const int boxWidth = viewport()->width();
    const int boxHeight = viewport()->height();
    prompt1_->adjustSize();
    prompt2_->adjustSize();
    prompt1_->move(20, 15);
    prompt2_->move(20, prompt1_->y() + prompt1_->height() + 5);
    kessanLabel_->adjustSize();
    // The button stands 20 pixels to the right of the first prompt, but not left of x = 500.
    kessanLabel_->move(std::max(prompt1_->x() + prompt1_->width() + 20, 500), 15);
    // The sheets' client width: the page control less its frame.
    const TKessanLayout first = ::KessanScrollBoxResize(boxWidth, boxHeight, 0);
    // The first pass has no sheet width yet, so just its page control numbers are used.
    pages_->setGeometry(1, first.PageControlTop, first.PageControlWidth, first.PageControlHeight);
    // One pixel more than the page control, which starts at x = 1. A box 600 wide still gets a
    // page control of 755 and a content of 756, and therefore scrolls sideways.
    content_->resize(std::max(boxWidth, first.PageControlWidth + 1), std::max(boxHeight, first.PageControlTop + 100));
    QWidget* sheet = pages_->widget(0);
    // A sheet that has not been laid out yet can report a tiny width; up to 100 it is replaced by
    // an estimate from the page control.
    const int clientWidth = sheet != nullptr && sheet->width() > 100 ? sheet->width() : first.PageControlWidth - 4;
    const int clientHeight = std::max(first.PageControlHeight - 30, 60);
    // Must come after the first call: that one, with width 0, set the state's value width to its
    // minimum of 11, and this one sets it from the real width.
    const TKessanLayout l = ::KessanScrollBoxResize(boxWidth, boxHeight, clientWidth);
    for (QTableWidget* grid : {kessanGrid_, renketuGrid_}) {
        grid->setGeometry(0, kGridTop, clientWidth, std::max(l.PageControlHeight - 85, 40));
        // The consolidated grid has nine columns too, but the last two keep the width they have.
        const int cols = grid == kessanGrid_ ? 9 : 7;
        for (int c = 0; c < cols; ++c) grid->setColumnWidth(c, l.KessanCols[static_cast<size_t>(c)]);
    }
    for (const TInfoGrid& g : kInfoGrids) {
        QTableWidget* grid = Grid(g.Name);
        grid->setGeometry(0, 0, clientWidth, clientHeight);
        if (g.Cols == 2) {
            grid->setColumnWidth(0, l.KihonCol0);
            grid->setColumnWidth(1, l.KihonCol1);
            continue;
        }
        grid->setColumnWidth(0, l.InfoCol0);
        for (int c = 1; c < g.Cols; ++c) grid->setColumnWidth(c, l.InfoCols);
    }
}

void TKessanPageWidget::ShowResultsGrid(QTableWidget* view, const TTextGrid& grid) {
    // The row count follows the state's grid, while the column count stays as AddGrid made it, so
    // the two must agree on columns.
    view->setRowCount(grid.RowCount());
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col) {
            const QString text = ToQt(grid.At(col, row));
            // An existing item is reused and keeps its other properties. A new one is made just
            // for a cell that has none, and the table takes ownership of it.
            if (QTableWidgetItem* item = view->item(row, col))
                item->setText(text);
            else
                view->setItem(row, col, new QTableWidgetItem(text));
        }
}

void TKessanPageWidget::ShowState() {
    // Stays set until the last box is written. Besides silencing cellChanged, it makes a
    // ShowKessanPage called in the meantime, for instance from a resize event, return at once.
    showing_ = true;
    const TKessanPageState& p = KessanPageState;
    const auto showPrompt = [](QLabel* label, const TKessanPageState::TPrompt& prompt) {
        if (!prompt.Text.empty()) label->setText(ToQt(prompt.Text));
        QFont font = label->font();
        font.setPointSize(prompt.Size);
        label->setFont(font);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, TColorToQColor(prompt.Color));
        label->setPalette(pal);
        label->adjustSize();
    };
    showPrompt(prompt1_, p.Prompt1);
    showPrompt(prompt2_, p.Prompt2);
    kessanLabel_->setVisible(p.WriteButtonVisible);
    insertBtn_->setVisible(p.PeriodButtonsVisible);
    deleteBtn_->setVisible(p.PeriodButtonsVisible);
    // Done before the sheet is selected: hiding the current tab makes Qt move to another one, and
    // the next line then puts the state's choice in place.
    for (int i = 0; i < KessanSheetCount; ++i) pages_->setTabVisible(i, p.SheetVisible[static_cast<size_t>(i)]);
    if (pages_->currentIndex() != p.ActiveSheet) pages_->setCurrentIndex(p.ActiveSheet);
    ShowResultsGrid(kessanGrid_, p.KessanGrid);
    ShowResultsGrid(renketuGrid_, p.RenketuGrid);
    for (const TInfoGrid& g : kInfoGrids) ShowResultsGrid(Grid(g.Name), KessanInfoGridOf(g.Grid));
    for (int32_t i = 0; i < KigyoBoxCount; ++i) {
        const TKigyoBox box = static_cast<TKigyoBox>(i);
        if (auto* edit = pages_->findChild<QLineEdit*>(QString::fromLatin1(KigyoBoxInfo(box).Name)))
            edit->setText(ToQt(KigyoDataSheet[box]));
    }
    showing_ = false;
}

void TKessanPageWidget::ShowKessanPage() {
    // Runs for DataKind 3 alone, and not while ShowState is at work.
    if (Settings.DataKind != 3 || showing_) return;
    try {
        ApplyFont();
        // The layout first: it fixes the width to which the fillers align their values.
        KessanScrollBoxResize();
        ::ShowKessanPage();
        KessanScrollBoxResize();
    } catch (...) {
    }
    // Outside the try block, so whatever the state holds is shown even if the layout or the fill
    // was broken off.
    ShowState();
}

void TKessanPageWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A full refill, not just a new layout: the value texts are padded to a character width that
    // depends on the column width, so they have to be made again. A hidden page waits for its Show
    // hook.
    if (isVisible()) ShowKessanPage();
}

TKessanPageWidget* InstallKessanPage(QWidget* page) {
    if (page == nullptr) return nullptr;
    // Comes before the hook is registered, so the fillers are in place at the first show.
    RegisterKessanInfoFillers();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The hook can outlive the page. QPointer turns null when the widget is destroyed, and the
    // check in the lambda then makes the call do nothing.
    QPointer<TKessanPageWidget> widget = new TKessanPageWidget(page);
    layout->addWidget(widget);
    TPageHooks hooks;
    hooks.Show = [widget] {
        if (widget) widget->ShowKessanPage();
    };
    RegisterPageHooks(TMainPage::Kessan, std::move(hooks));
    return widget;
}
