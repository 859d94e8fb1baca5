/*
 * A dialog that lists macro keywords with usage and description and leaves the chosen keyword in
 * result_. Each showing fills the grid from ActivationCompletionRows and scrolls to topRow_; a
 * change in the combo box refills it from CategoryCompletionRows. The mouse handlers keep
 * SelectedRow, from which both the choice and the F2 help topic are taken through CellText. Rows
 * are counted from 1 here, with 0 for the header, so calls into the table subtract one.
 */
#include "macroui/user_chart_code_form.h"

#include "controls/form_placement.h"
#include "data/data_paths.h"
#include "macroui/macro_help.h"
#include "macroui/macro_keywords.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// Leaves room for the controls above the grid: the lower label ends at 22 + 18 = 40.
constexpr int kGridTop = 44;
// Counts the header, so the table itself starts with 259 rows.
constexpr int kRowsAtCreation = 260;
const char* const kPlacementSection = "UserChartCodeForm";

}  // namespace

TUserChartCodeForm::TUserChartCodeForm(int32_t& topRow, std::string& result, QWidget* parent)
    : QDialog(parent), topRow_(topRow), result_(result) {
    setObjectName(QStringLiteral("UserChartCodeForm"));
    setWindowTitle(Q("マクロコード補完"));
    resize(748, 440);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(20);
    // The items go in before the signals are connected, so filling the box does not run
    // ComboBox1Change.
    for (const char* item : KeywordCategoryItems) ComboBox1->addItem(Q(item));
    ComboBox1->setGeometry(8, 10, 220, 24);

    Label1 = new QLabel(Q("ダブルクリックで選択"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(Q("F2キーでマニュアルのトピックを表示"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    CanselBtn = new QPushButton(Q("ｷｬﾝｾﾙ"), this);
    CanselBtn->setObjectName(QStringLiteral("CanselBtn"));

    ComboGrid1 = new QTableWidget(kRowsAtCreation - 1, 3, this);
    ComboGrid1->setObjectName(QStringLiteral("ComboGrid1"));
    ComboGrid1->setHorizontalHeaderLabels({Q("関数名"), Q("使い方"), Q("説明")});
    ComboGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ComboGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ComboGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    ComboGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ComboGrid1->verticalHeader()->hide();
    ComboGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ComboGrid1->verticalHeader()->setDefaultSectionSize(24);
    ComboGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ComboGrid1->setColumnWidth(0, 117);
    ComboGrid1->setColumnWidth(1, 201);
    ComboGrid1->setColumnWidth(2, 393);
    ComboGrid1->setWordWrap(false);
    // Makes the scroll bar's value a row index, which FormActivate relies on when it sets the top
    // row.
    ComboGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Key presses arrive at the table but mouse presses at its viewport, so the filter is needed
    // on both.
    ComboGrid1->installEventFilter(this);
    ComboGrid1->viewport()->installEventFilter(this);

    // Picking an item can fire both signals. The handler rebuilds the list from the box's present
    // state, so a second run ends with the same rows.
    connect(ComboBox1, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { ComboBox1Change(); });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    connect(ComboGrid1, &QTableWidget::cellClicked, this, [this](int row, int) {
        ComboGrid1->setCurrentCell(row, 0);
        SelectedRow = row + 1;
    });
    connect(ComboGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        SelectedRow = row + 1;
        ChooseSelectedRow();
    });
    // Row 0 has no cell text, so a choice made after this gives an empty result.
    connect(ComboGrid1->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int) { SelectedRow = 0; });
    connect(CanselBtn, &QPushButton::clicked, this, [this] { CanselBtnClick(); });
    FormResize();
}

TUserChartCodeForm::~TUserChartCodeForm() {
    // An exception leaving a destructor would end the program, so a failed save is dropped.
    try {
        SaveWindowPlacement(this, kPlacementSection);
    } catch (...) {
    }
}

void TUserChartCodeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TUserChartCodeForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TUserChartCodeForm::ClearRows() {
    // takeItem hands the item over to the caller, who must delete it. The number of rows does not
    // change.
    for (int r = 0; r < ComboGrid1->rowCount(); ++r)
        for (int c = 0; c < 3; ++c) delete ComboGrid1->takeItem(r, c);
}

void TUserChartCodeForm::SetRow(int row, const std::string& keyword, const std::string& syntax,
                                const std::string& description) {
    const std::string* texts[3] = {&keyword, &syntax, &description};
    // The table owns the new items. The row must already exist, so callers size the table first.
    for (int c = 0; c < 3; ++c) ComboGrid1->setItem(row - 1, c, new QTableWidgetItem(ToQt(*texts[c])));
}

void TUserChartCodeForm::FormActivate() {
    try {
        RestoreWindowPlacement(this, kPlacementSection, true);
        if (Settings.MacroFontSize > 0) {
            QFont f = ComboGrid1->font();
            f.setPointSize(Settings.MacroFontSize);
            ComboGrid1->setFont(f);
        }
        {
            // Without the blocker, resetting the box would run ComboBox1Change and fill the grid
            // with a category listing.
            const QSignalBlocker block(ComboBox1);
            ComboBox1->setCurrentIndex(-1);
            ComboBox1->setEditText(Q("関数種別の選択"));
        }
        ClearRows();
        if (topRow_ < 1) topRow_ = 1;
        // Grid rows count the header; the table's rows start below it.
        int gridRows = ComboGrid1->rowCount() + 1;
        int row = 1;
        for (const TCompletionRow& r : ActivationCompletionRows(IsDeveloperRun())) {
            // Adds a single row when the listing has reached the end of the table.
            if (row >= gridRows) {
                gridRows = row + 1;
                ComboGrid1->setRowCount(gridRows - 1);
            }
            SetRow(row, r.Keyword, r.Syntax, r.Description);
            ++row;
            // Near the end the table is cut to the rows filled. From 260, placing row 257 makes
            // row 258, which is above 257, so 257 table rows remain; after that each entry adds
            // one. A shorter listing leaves blank rows below it.
            if (row > gridRows - 3) {
                gridRows = row;
                ComboGrid1->setRowCount(gridRows - 1);
            }
        }
        // topRow_ = 40 scrolls to table row 39. A value past the end is held to the last row, and
        // an empty table gives -1 and is not scrolled.
        const int top = std::min(topRow_, ComboGrid1->rowCount()) - 1;
        if (top >= 0) {
            ComboGrid1->scrollToTop();
            ComboGrid1->verticalScrollBar()->setValue(top);
        }
        // Cleared on each showing, so a dialog closed without a choice does not return an earlier
        // one.
        result_.clear();
    } catch (...) {
        result_.clear();
    }
}

void TUserChartCodeForm::ComboBox1Change() {
    // The index alone is not enough: an editable box can keep it while the text is being altered,
    // so the text is compared with the item's own as well.
    const int item = ComboBox1->currentIndex();
    // Typed text leaves no item selected: category 0.
    const bool typed = item < 0 || ComboBox1->currentText() != ComboBox1->itemText(item);
    ClearRows();
    const std::vector<TCompletionRow> rows = CategoryCompletionRows(typed ? -1 : item);
    // Sized exactly to the listing, so no blank rows are left here.
    ComboGrid1->setRowCount(static_cast<int>(rows.size()));
    int row = 1;
    for (const TCompletionRow& r : rows) SetRow(row++, r.Keyword, r.Syntax, r.Description);
    ComboGrid1->scrollToTop();
}

QString TUserChartCodeForm::CellText(int row, int column) const {
    // The header, a row out of range and a cell without an item all read as empty text, so callers
    // need no checks of their own.
    if (row < 1 || row > ComboGrid1->rowCount()) return QString();
    const QTableWidgetItem* item = ComboGrid1->item(row - 1, column);
    return item == nullptr ? QString() : item->text();
}

int TUserChartCodeForm::FilledRows() const {
    int n = 0;
    // Counts rows with a keyword, not table rows, since some may be blank.
    for (int r = 1; r <= ComboGrid1->rowCount(); ++r)
        if (!CellText(r, 0).isEmpty()) ++n;
    return n;
}

void TUserChartCodeForm::ChooseSelectedRow() {
    // Stored before accept(), which ends the dialog. With no filled row selected the dialog is
    // still accepted, with an empty result.
    result_ = FromQt(CellText(SelectedRow, 0));
    accept();
}

void TUserChartCodeForm::CanselBtnClick() {
    result_.clear();
    reject();
}

int32_t TUserChartCodeForm::SelectedRowTopic() const { return KeywordHelpTopic(FromQt(CellText(SelectedRow, 0))); }

void TUserChartCodeForm::FormResize() {
    const int width = this->width() - 1;
    ComboGrid1->setGeometry(0, kGridTop, width, std::max(0, height() - kGridTop));
    // The shares add up to 698 of 711, so a strip stays free on the right. At the initial width of
    // 748 the base is 747 and the columns get 123, 211 and 399 pixels, leaving 14.
    ComboGrid1->setColumnWidth(0, static_cast<int>(std::lround(width * 117.0 / 711)));
    ComboGrid1->setColumnWidth(1, static_cast<int>(std::lround(width * 201.0 / 711)));
    ComboGrid1->setColumnWidth(2, static_cast<int>(std::lround(width * 380.0 / 711)));
    if (ComboGrid1->currentRow() >= 0) ComboGrid1->setCurrentCell(ComboGrid1->currentRow(), 0);
    CanselBtn->setGeometry(width / 2 - 25, 10, 75, 25);
    Label1->setGeometry(width - 200, 4, 200, 18);
    Label2->setGeometry(width - 200, 22, 200, 18);
}

bool TUserChartCodeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ComboGrid1 && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            // Returning true keeps F2 from the table, which would otherwise get the key as well.
            OpenMacroHelpTopic(this, SelectedRowTopic());
            return true;
        }
    } else if (watched == ComboGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Notes the row as soon as a button goes down, before any click signal. The event is still
        // passed on, so the table selects as usual; a press below the last row gives -1 and keeps
        // the old selection.
        const int row = ComboGrid1->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        if (row >= 0) SelectedRow = row + 1;
    }
    return QDialog::eventFilter(watched, event);
}
