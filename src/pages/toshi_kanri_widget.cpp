/*
 * Shows the two tables of ToshiKanri in Qt grids and carries the user's input back to them. The
 * tables are the master copy: a cell edit, a row button or Enter first changes them through the
 * page's logic, and ShowGrid then copies their texts into the grid items. That copy must not be
 * taken for an edit, so signals are blocked and filling_ is set while it runs.
 * InstallToshiKanriPage builds the widget and registers hooks: Show loads the files, Apply saves
 * them, Resize only runs Arrange. Arrange measures with the grid font, so ApplyFont has to come
 * before it.
 */
#include "pages/toshi_kanri_widget.h"

#include "chart/page_handlers.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <string>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// The palette alone would not show: a plain child widget leaves its background to its parent until
// autofill is turned on.
void Silver(QWidget* w) {
    w->setPalette(QPalette(QColor(192, 192, 192)));
    w->setAutoFillBackground(true);
}

// Even rows (the header row included) on the light band, their text 2 pixels in from the
// cell's corner; odd rows as the grid draws them.
class TBandDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Even rows bypass the base class, so everything seen in such a cell is drawn here. The
    // painter is shared with the other cells, hence the save and restore around the font and pen
    // changes.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.row() % 2 != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, QColor(0xED, 0xED, 0xED));
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        // With TextDontClip a text wider than its cell runs on past the edge instead of being cut.
        const QRect text = option.rect.adjusted(2, 2, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, index.data().toString());
        painter->restore();
    }
};

// A button as data. Run is null for the buttons that BuildSheet wires itself, and an empty Hint
// means no tooltip; Hint must not be null, as its first character is read.
struct TButtonRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
    void (*Run)();
};

// The order here is the order of the buttons from left to right.
const TButtonRow kHyokaButtons[] = {
    {"HyokaDelBtn", "削除", "", HyokaDelBtnClick},
    {"HyokaInsBtn", "挿入", "", HyokaInsBtnClick},
    {"AddToRirekiBtn", "履歴へ追加", "履歴ﾌｧｲﾙ(Rireki.txt)へ追加します(１行づつ指定します)。", AddToRirekiBtnClick},
    {"ReCalcHyokaBtn", "再計算", "最新の株価損益を再計算します。", ReCalcHyokaBtnClick},
    {"HyokaToClipBoard", "ToClipBrd", "持株内容をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰします。", nullptr},
    {"HyokaSeveBtn", "保存", "内容をHyoka.txtへ保存します。", nullptr},
};
const TButtonRow kRirekiButtons[] = {
    {"RirekiDelBtn", "削除", "", RirekiDelBtnClick},
    {"RirekiInsBtn", "挿入", "", RirekiInsBtnClick},
    {"ReCalcRirekiBtn", "再計算(CR)", "", ReCalcRirekiBtnClick},
    {"RirekiToClipBoard", "ToClipBrd", "", nullptr},
    {"RirekiSaveBtn", "保存", "", nullptr},
};

// Column samples of the layout; 0 marks a column that keeps its design width.
const char* const kHyokaSamples[KanriColCount] = {
    "1234", " 1234 ", " ＸＸＸＸＸ ", " 03/03/03 ", nullptr, " 01234567890 ", " 01234567 ",
    " 012345678 ", " 01234567 ", " 01234567 ", " 012345678 ", " 012345 ", " 0123456789 ", nullptr};
const char* const kRirekiSamples[KanriColCount] = {
    "1234", " 1234 ", " ＸＸＸＸＸ ", " 03/03/03 ", nullptr, " 01234567890 ", " 01234567 ",
    " 03/03/03 ", " 012345678 ", " 01234567 ", " 01234567 ", " 0123456789 ", " 012345 ", nullptr};

bool IsSaveOrClip(const TButtonRow& row) { return row.Run == nullptr; }

}  // namespace

TToshiKanriPageWidget::TToshiKanriPageWidget(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
    setObjectName(QStringLiteral("ToshiKanriScrollBox"));
    setFrameShape(QFrame::NoFrame);
    Silver(this);
    Silver(content_);
    setWidget(content_);
    // The content does not follow the box by itself; Arrange gives it its size.
    setWidgetResizable(false);
    // Only an empty holdings table is set up, so rows already loaded survive the building of
    // another widget.
    if (ToshiKanri.Hyoka.Rows.empty()) InitToshiKanriGrids();
    control_ = new QTabWidget(content_);
    control_->setObjectName(QStringLiteral("ToshiKanriControl"));
    BuildSheet(hyoka_, true);
    BuildSheet(rireki_, false);
    // The tabs go in before currentChanged is connected. Adding the first tab changes the current
    // index, and the handler would then save the tables before any file was read into them.
    control_->addTab(hyoka_.Page, Q("持株管理"));
    control_->addTab(rireki_.Page, Q("投資履歴"));
    // Every switch between the sheets writes both files.
    connect(control_, &QTabWidget::currentChanged, this, [this] {
        SaveToshiKanri();
        Arrange();
    });
}

// Builds one sheet; hyoka picks its names, texts and buttons and is captured by the handlers so
// that they know their table. The page has no parent until addTab takes it, while its grid, labels
// and button box belong to the page and go with it.
void TToshiKanriPageWidget::BuildSheet(TSheet& sheet, bool hyoka) {
    sheet.Page = new QWidget;
    sheet.Page->setObjectName(QString::fromLatin1(hyoka ? "MotikabuHyoka" : "ToshiRireki"));
    Silver(sheet.Page);
    auto* grid = new QTableWidget(sheet.Page);
    sheet.Grid = grid;
    grid->setObjectName(QString::fromLatin1(hyoka ? "HyokaGrid" : "RirekiGrid"));
    grid->setColumnCount(KanriColCount);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setItemDelegate(new TBandDelegate(grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // Lets eventFilter see Enter before the table handles the key itself.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    // Qt reports row then column, while the page's functions take column then row; the lambdas
    // swap them.
    connect(grid, &QTableWidget::cellChanged, this, [this, hyoka](int row, int col) { CellEdited(hyoka, row, col); });
    connect(grid, &QTableWidget::cellPressed, this, [hyoka](int row, int col) { KanriGridMouseDown(hyoka, col, row); });
    // Keyboard moves reach the holdings logic this way too; the history sheet reports only mouse
    // presses.
    if (hyoka)
        connect(grid, &QTableWidget::currentCellChanged, this, [](int row, int, int, int) { HyokaGridSelectCell(row); });

    sheet.KindLabel = new QLabel(Q(hyoka ? "(区分 買=1,売=2)" : "(区分 買:1,売:2)"), sheet.Page);
    sheet.KindLabel->setObjectName(QString::fromLatin1(hyoka ? "MotikabuBuySellkubun" : "Rirekibuysellkubun"));
    sheet.Note = new QLabel(Q("桁補正は、10で損益を10倍に"), sheet.Page);
    sheet.Note->setObjectName(QString::fromLatin1(hyoka ? "HoseiLabel1" : "HoseiLabel2"));

    sheet.Buttons = new QWidget(sheet.Page);
    auto* row = new QHBoxLayout(sheet.Buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // A generic lambda, because the two button tables are arrays of different lengths (6 and 5)
    // and the loop needs the real array type.
    auto addButtons = [&](const auto& rows) {
        for (const TButtonRow& b : rows) {
            auto* button = new QPushButton(Q(b.Caption), sheet.Buttons);
            button->setObjectName(QString::fromLatin1(b.Name));
            if (*b.Hint != '\0') button->setToolTip(Q(b.Hint));
            row->addWidget(button);
            // Among the buttons without Run the name decides: one containing "Clip" copies the
            // sheet, any other saves.
            const std::string name = b.Name;
            if (!IsSaveOrClip(b)) {
                const auto run = b.Run;
                connect(button, &QPushButton::clicked, this, [this, run] {
                    run();
                    // Both grids are filled, since a button may change the other sheet:
                    // AddToRirekiBtn sits with the holdings and writes to the history.
                    ShowGrids();
                });
            } else if (name.find("Clip") != std::string::npos) {
                connect(button, &QPushButton::clicked, this, [hyoka] {
                    const TKanriGrid& g = hyoka ? ToshiKanri.Hyoka : ToshiKanri.Rireki;
                    QApplication::clipboard()->setText(ToQt(KanriClipboardText(g)));
                });
            } else {
                connect(button, &QPushButton::clicked, this, [] { SaveToshiKanri(); });
            }
        }
    };
    if (hyoka) addButtons(kHyokaButtons);
    else addButtons(kRirekiButtons);
    row->addStretch();
}

// Copies one table into its grid. Every change of a table has to be followed by this, as the grid
// holds texts of its own.
void TToshiKanriPageWidget::ShowGrid(bool hyoka) {
    QTableWidget* grid = (hyoka ? hyoka_ : rireki_).Grid;
    // Runs before the copy because RirekiCheckCode may empty a code or fill in a name. It starts
    // at 1 to pass over the header.
    if (!hyoka)
        for (int32_t r = 1; r < ToshiKanri.Rireki.RowCount(); ++r) RirekiCheckCode(r);
    const TKanriGrid& g = hyoka ? ToshiKanri.Hyoka : ToshiKanri.Rireki;
    // Without this guard each setText would raise cellChanged, and CellEdited would write the text
    // back and call ShowGrid again in the middle of the fill.
    filling_ = true;
    grid->blockSignals(true);
    grid->setRowCount(g.RowCount());
    for (int32_t r = 0; r < g.RowCount(); ++r)
        for (int32_t c = 0; c < KanriColCount; ++c) {
            const QString text = ToQt(g.Cell(c, r));
            QTableWidgetItem* item = grid->item(r, c);
            // Rows added by setRowCount have no items yet, so these are made on the first fill and
            // reused afterwards. The header's read-only flag is therefore set just once.
            if (item == nullptr) {
                item = new QTableWidgetItem(text);
                if (r == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                grid->setItem(r, c, item);
            } else if (item->text() != text) {
                // Only differing texts are set; a history of 1000 rows has 14000 cells, and an
                // edit usually touches few of them.
                item->setText(text);
            }
        }
    grid->blockSignals(false);
    filling_ = false;
    grid->viewport()->update();
}

void TToshiKanriPageWidget::ShowGrids() {
    ShowGrid(true);
    ShowGrid(false);
}

// Takes an edit into the table, then shows the sheet again because the logic may have changed more
// than the edited cell, such as the issue name, or emptied a code that is too long. A missing item
// counts as empty text.
void TToshiKanriPageWidget::CellEdited(bool hyoka, int row, int col) {
    if (filling_) return;
    QTableWidget* grid = (hyoka ? hyoka_ : rireki_).Grid;
    const QTableWidgetItem* item = grid->item(row, col);
    const std::string text = item ? FromQt(item->text()) : std::string();
    if (hyoka) HyokaGridSetEditText(col, row, text);
    else RirekiGridSetEditText(col, row, text);
    ShowGrid(hyoka);
}

bool TToshiKanriPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // False for the history grid and for the viewports, which are watched as well; the next
        // test sorts those out.
        const bool hyoka = watched == hyoka_.Grid;
        // An open cell editor takes the key itself; the grid sees it only between edits.
        if (enter && (hyoka || watched == rireki_.Grid)) {
            if (hyoka) ReCalcHyokaBtnClick();
            else ReCalcRirekiBtnClick();
            ShowGrid(hyoka);
            // The key is used up here, so the table does not act on it as well.
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TToshiKanriPageWidget::ApplyFont() {
    QFont font = this->font();
    // A size of 0 or less keeps the widget's own font size.
    if (Settings.FontSize > 0) font.setPointSize(Settings.FontSize);
    control_->setFont(font);
    const QFontMetrics metrics(font);
    for (TSheet* s : {&hyoka_, &rireki_}) {
        s->Grid->setFont(font);
        // The 2 extra pixels make up for the text's 2 pixel offset in TBandDelegate: a font 16
        // high gives rows of 18.
        s->Grid->verticalHeader()->setDefaultSectionSize(metrics.height() + 2);
    }
}

void TToshiKanriPageWidget::Arrange() {
    const QFontMetrics metrics(rireki_.Grid->font());
    const QSize box = viewport()->size();
    content_->resize(box);
    control_->setGeometry(0, 0, box.width(), box.height());
    const int pageWidth = std::max(0, control_->width() - 8);
    for (bool hyoka : {true, false}) {
        TSheet& s = hyoka ? hyoka_ : rireki_;
        const char* const* samples = hyoka ? kHyokaSamples : kRirekiSamples;
        int widths[KanriColCount] = {};
        int sum = 0;
        for (int c = 0; c < KanriColCount; ++c) {
            // Sampled columns follow the font. The two without a sample, 4 and 13, get fixed
            // widths: 31 and 64 for the holdings, 27 and 60 for the history.
            if (samples[c] != nullptr) widths[c] = metrics.horizontalAdvance(Q(samples[c]));
            else widths[c] = c == 4 ? (hyoka ? 31 : 27) : (hyoka ? 64 : 60);
            s.Grid->setColumnWidth(c, widths[c]);
            sum += widths[c];
        }
        // For columns adding up to 900 in a box 1000 wide this is min(938, 950) = 938, and left
        // becomes (992 - 938) / 2 = 27. In a box 800 wide the grid is held to 750 and left is 21.
        // The lower bound of 0 covers a box that is still tiny.
        const int width = std::max(0, std::min(sum + 38, box.width() - 50));
        const int left = std::max(0, (pageWidth - width) / 2);
        const int height = std::max(0, box.height() - 120);
        s.Grid->setGeometry(left, 30, width, height);
        s.Note->adjustSize();
        // Ends flush with the grid's right edge; adjustSize must come first, as the label's width
        // is used.
        s.Note->move(left + width - s.Note->width(), 8);
        s.KindLabel->adjustSize();
        // Three quarters into column 3: widths of 40, 50, 90 and 80 put the label 180 + 60 = 240
        // right of the grid's edge.
        const int kindLeft = left + widths[0] + widths[1] + widths[2] +
                             static_cast<int>(std::lround(widths[3] * 0.75));
        s.KindLabel->move(kindLeft, 8);
        s.Buttons->adjustSize();
        // A box 600 high gives a grid of 480 from 30 down, so the buttons start at 516.
        s.Buttons->move(left, 30 + height + 6);
    }
}

void TToshiKanriPageWidget::ShowToshiKanriPage() {
    ApplyFont();
    Arrange();
    {
        // Going back to the first tab would otherwise run the currentChanged handler and save the
        // old tables over the files about to be read.
        const QSignalBlocker block(control_);
        control_->setCurrentIndex(0);
    }
    LoadToshiKanri(TakeToshiKanriRefresh());
    ShowGrids();
}

void TToshiKanriPageWidget::LeavePage() { SaveToshiKanri(); }

void TToshiKanriPageWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Arrange();
}

// Returns null for a null page. The page owns the widget, so the caller must not delete the
// result.
TToshiKanriPageWidget* InstallToshiKanriPage(QWidget* page) {
    if (page == nullptr) return nullptr;
    Silver(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The registered hooks may outlive the widget; a QPointer turns null when it is destroyed, and
    // the hooks then do nothing.
    QPointer<TToshiKanriPageWidget> widget = new TToshiKanriPageWidget(page);
    layout->addWidget(widget);
    TPageHooks hooks;
    hooks.Show = [widget] {
        if (widget) widget->ShowToshiKanriPage();
    };
    hooks.Apply = [widget] {
        if (widget) widget->LeavePage();
    };
    // A resize only lays the page out again: reading the files anew would drop what the
    // user typed since the page was shown.
    hooks.Resize = [widget] {
        if (widget) widget->Arrange();
    };
    RegisterPageHooks(TMainPage::ToshiKanri, std::move(hooks));
    return widget;
}
