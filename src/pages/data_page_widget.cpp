/*
 * Builds the data page's widgets over the shared grids and DataPageView, and connects the buttons
 * to the page logic. The logic works on the grids and DataPageView, and Refresh carries them to
 * the labels, models and column widths. Entering the page and changing the tab both end in the
 * member DataPageControlChange, which fills the current sub-page, refreshes and moves the view to
 * the current row. InstallDataPage puts the widget on its sheet and registers the hook that calls
 * ShowDataPage on entry.
 */
#include "pages/data_page_widget.h"

#include "chart/page_handlers.h"
#include "controls/text_grid_model.h"
#include "core/color_table.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/pack_series.h"
#include "pages/data_page.h"
#include "pages/data_test_page_widget.h"
#include "platform/canvas_types.h"
#include "platform/file_chooser.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Captions hold Japanese text in the program's byte encoding, so they go through ToQt; fromLatin1,
// used for the object names, would turn each byte into a character of its own.
QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

const QColor kBand(0xED, 0xED, 0xED);

// The grids' cells: even data rows on the band colour, text 2 pixels in from the corner,
// in the colour the grid gives the cell.
class TBandDelegate : public QStyledItemDelegate {
public:
    // The colour function gets the grid's row, which counts the header, and not the model's row.
    // In the price table that number is also the bar number.
    TBandDelegate(QObject* parent, std::function<QColor(int row, int col, const QString&)> color)
        : QStyledItemDelegate(parent), color_(std::move(color)) {}

    // Draws the cell without calling the base class, so the display text and the colour function
    // decide its look; a font, colour or alignment role in the model would have no effect.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row() + 1;  // the grid's row: row 0 is the header
        const QString text = index.data().toString();
        // The view passes the same painter on from cell to cell, so the pen set here has to be
        // undone.
        painter->save();
        // Selection goes before the band, and the pen below makes the same test so that text and
        // background match. Unselected, model row 1 is grid row 2 and gets the band, while model
        // row 0 is grid row 1 and stays plain.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        else if (row % 2 == 0)
            painter->fillRect(option.rect, kBand);
        painter->setPen((option.state & QStyle::State_Selected) ? option.palette.highlightedText().color()
                                                                 : color_(row, index.column(), text));
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        painter->restore();
    }

private:
    std::function<QColor(int, int, const QString&)> color_;
};

QColor Black(int, int, const QString&) { return Qt::black; }

// Price table: the pack-file column in its watch-list colour, falls in red.
QColor KabukaCellColor(int row, int col, const QString& text) {
    // Five colour settings, 28 to 32, repeat over the pack numbers: pack 7 takes 28 + 7 % 5 = 30,
    // and packs 5 and 10 both take 28. A bar without a pack number stays black.
    if (col == 1) {
        const int32_t k = FindPackNoByDate(row);
        return k > 0 ? TColorToQColor(GetSettingColor(static_cast<uint8_t>(28 + k % 5))) : QColor(Qt::black);
    }
    // Column 7 is the change from the close before. Its sign is read back from the cell's text, so
    // this depends on how FillKabukaRows writes the number.
    if (col == 7 && TextToInt(FromQt(text)) < 0) return Qt::red;
    return Qt::black;
}

// The view owns neither its model nor its delegate. The delegate is therefore made a child of the
// view, and the models are children of the page widget. The hidden vertical header still sets the
// row height, see ApplyFonts.
QTableView* NewGridView(QWidget* parent, const char* name, TTextGridModel* model,
                        std::function<QColor(int, int, const QString&)> color) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setItemDelegate(new TBandDelegate(view, std::move(color)));
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    return view;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = new QLabel(Q(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Sheets are found by position: tab index + 1 is the TDataSubPage value. The order of these calls
// in the constructor must therefore follow that enumeration.
QWidget* NewSheet(QTabWidget* control, const char* name, const char* caption) {
    auto* sheet = new QWidget(control);
    sheet->setObjectName(QString::fromLatin1(name));
    control->addTab(sheet, Q(caption));
    return sheet;
}

}  // namespace

TDataPageWidget::TDataPageWidget(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("DataScrollBox"));
    setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the scroll box; without it the tables would stay at their
    // preferred size in a large window.
    setWidgetResizable(true);
    setPalette(QPalette(QColor(192, 192, 192)));
    setAutoFillBackground(true);

    // Has no parent until setWidget at the end of the constructor hands it to the scroll area,
    // which then deletes it.
    auto* content = new QWidget;
    auto* top = new QVBoxLayout(content);
    auto* names = new QHBoxLayout;
    MeigaraCode = NewLabel(content, "MeigaraCode", "");
    MeigaraName = NewLabel(content, "MeigaraName", "");
    names->addWidget(MeigaraCode);
    names->addWidget(MeigaraName);
    names->addStretch();
    top->addLayout(names);
    DataPageControl = new QTabWidget(content);
    DataPageControl->setObjectName(QStringLiteral("DataPageControl"));
    top->addWidget(DataPageControl);

    // Price table.
    QWidget* kabuka = NewSheet(DataPageControl, "KabukaDataPage", "株価");
    dataModel_ = new TTextGridModel(DataGrid, DataGridCols, this);
    DataGridView = NewGridView(kabuka, "DataGrid", dataModel_, KabukaCellColor);
    DataGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* kl = new QVBoxLayout(kabuka);
    auto* outRow = new QHBoxLayout;
    outCSVFile = NewButton(kabuka, "outCSVFile", "CSVﾌｧｲﾙ出力");
    OutFileName = new QLineEdit(kabuka);
    OutFileName->setObjectName(QStringLiteral("OutFileName"));
    OutFileName->setReadOnly(true);
    CSVFileSanshoBtn = NewButton(kabuka, "CSVFileSanshoBtn", "参照");
    ReadAllFileBtn = NewButton(kabuka, "ReadAllFileBtn", "全ﾌｧｲﾙの表示");
    ReadAllFileBtn->setToolTip(Q("Q00以降の全ファイルの株価を表示"));
    outRow->addWidget(outCSVFile);
    outRow->addWidget(OutFileName, 1);
    outRow->addWidget(CSVFileSanshoBtn);
    outRow->addWidget(ReadAllFileBtn);
    kl->addWidget(NewLabel(kabuka, "OutFileLabel", "出力先(ﾌｧｲﾙ名はｺｰﾄﾞ.CSV)"));
    kl->addLayout(outRow);
    kl->addWidget(NewLabel(kabuka, "Label2", "ﾌｧｲﾙ出力はQ01以降のみです。"));
    kl->addWidget(DataGridView, 1);
    kl->addWidget(NewLabel(kabuka, "Label52",
                           "[注] ﾃﾞｰﾀの修正は、Q**/K**の株価ﾌｧｲﾙ毎に、株価ﾃﾞｰﾀ管理の個別株価訂正を使って下さい。"));

    // Margin editor: the dates and balances take typing.
    QWidget* sinyo = NewSheet(DataPageControl, "SinyoDataPage", "信用");
    // Column 0, the row number, stays locked; columns 1 to 4 can be edited. This view also keeps
    // its default edit triggers, unlike the other two.
    sinyoModel_ = new TTextGridModel(SinyoGrid, SinyoGridCols, this, [](int col) { return col >= 1; });
    SinyoGridView = NewGridView(sinyo, "SinyoGrid", sinyoModel_, Black);
    auto* sl = new QVBoxLayout(sinyo);
    auto* buttons = new QHBoxLayout;
    SinyoInsertBtn = NewButton(sinyo, "SinyoInsertBtn", "挿入");
    SinyoDeleteBtn = NewButton(sinyo, "SinyoDeleteBtn", "削除");
    SinyoAllInsertBtn = NewButton(sinyo, "SinyoAllInsertBtn", "全銘柄挿入");
    SinyoAllDeleteBtn = NewButton(sinyo, "SinyoAllDeleteBtn", "全銘柄削除");
    SaveSinyoBtn = NewButton(sinyo, "SaveSinyoBtn", "確定保存");
    for (QPushButton* b : {SinyoInsertBtn, SinyoDeleteBtn, SinyoAllInsertBtn, SinyoAllDeleteBtn, SaveSinyoBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    sl->addLayout(buttons);
    sl->addWidget(SinyoGridView, 1);
    sl->addWidget(NewLabel(sinyo, "Label53", "チャート画面に信用データを表示している時にみ表示されます。"));

    // Indicator table.
    QWidget* sisu = NewSheet(DataPageControl, "SisuDataPage", "指数");
    sisuModel_ = new TTextGridModel(SisuGrid, SisuGridCols, this);
    SisuGridView = NewGridView(sisu, "SisuGrid", sisuModel_, Black);
    SisuGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* il = new QVBoxLayout(sisu);
    auto* clip = new QHBoxLayout;
    Button9 = NewButton(sisu, "Button9", "クリップコピー");
    clip->addWidget(Button9);
    clip->addWidget(NewLabel(sisu, "Label57", "指数設定画面で選択された指数データを表示します。"));
    clip->addStretch();
    il->addLayout(clip);
    il->addWidget(SisuGridView, 1);

    // The developer's sub-page.
    TestPage = new TDataTestPageWidget(DataPageControl);
    DataPageControl->addTab(TestPage, Q("test"));
    // The tab is added in each run and only hidden from ordinary users, so TestPage exists and the
    // index stays valid either way.
    DataPageControl->setTabVisible(static_cast<int>(TDataSubPage::Test) - 1, IsDeveloperRun());
    setWidget(content);

    // Connected after the tabs are added, because adding the first one already changes the current
    // index and would start a fill during construction. While showing_ is set, ShowDataPage does
    // the fill itself.
    connect(DataPageControl, &QTabWidget::currentChanged, this, [this] {
        if (!showing_) DataPageControlChange();
    });
    connect(ReadAllFileBtn, &QPushButton::clicked, this, [this] {
        FillKabukaDataGrid();
        Refresh();
    });
    connect(outCSVFile, &QPushButton::clicked, this, [] { outCSVFileClick(); });
    connect(CSVFileSanshoBtn, &QPushButton::clicked, this, [this] {
        TFileRequest request;
        request.PickFolder = true;
        request.Caption = Q("フォルダーの選択");
        request.Folder = ToQt(Settings.dataoutdrive.Str());
        CSVFileSanshoBtnClick(ChooseFile(request));
        Refresh();
    });
    // The model has no header row, so a press on its row 0 is reported as grid row 1.
    connect(SinyoGridView, &QTableView::pressed, this,
            [](const QModelIndex& index) { SinyoGridClick(index.row() + 1); });
    // Connects a button to a step without arguments followed by a Refresh. The step is captured by
    // value, since the parameter is gone by the time of a click.
    auto edit = [this](QPushButton* button, void (*step)()) {
        connect(button, &QPushButton::clicked, this, [this, step] {
            step();
            Refresh();
        });
    };
    edit(SinyoInsertBtn, SinyoInsertBtnClick);
    edit(SinyoAllInsertBtn, SinyoInsertBtnClick);  // the same step, on this table only
    edit(SinyoDeleteBtn, SinyoDeleteBtnClick);
    edit(SinyoAllDeleteBtn, SinyoAllDeleteBtnClick);
    connect(SaveSinyoBtn, &QPushButton::clicked, this, [this] {
        SaveSinyoBtnClick();
        Refresh();
    });
}

void TDataPageWidget::ApplyFonts() {
    QFont f = font();
    // A size of 0 or less keeps the widget's own font size; setPointSize accepts only positive
    // values.
    if (Settings.FontSize > 0) f.setPointSize(Settings.FontSize);
    // The 2 extra pixels make up for the delegate's offset from the top of the cell; without them
    // the lowest part of the text could be cut off.
    const int rowHeight = QFontMetrics(f).height() + 2;
    for (QTableView* view : {DataGridView, SinyoGridView, SisuGridView}) {
        view->setFont(f);
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
    }
    DataPageControl->setFont(f);
    const QFontMetrics m(f);
    // One sample text per column in the order of FillKabukaRows, from the number to the volume.
    // Its width in the current font plus 4 pixels is the column's width, and the delegate's left
    // offset uses 2 of these.
    const char* const widths[DataGridCols] = {" 1234 ",       "Q12",          "103/03/031 ",
                                              "112345678901", "112345678901", "112345678901",
                                              "112345678901", "1123456789",   "11234567890123"};
    for (int c = 0; c < DataGridCols; ++c)
        DataGridView->setColumnWidth(c, m.horizontalAdvance(QString::fromLatin1(widths[c])) + 4);
}

// Fonts come first because Refresh measures the indicator columns in the view's font.
// setCurrentIndex signals only when the index really changes, so the signal is muted by showing_
// and the fill is called directly: it runs once whether or not the tab changes.
void TDataPageWidget::ShowDataPage() {
    ApplyFonts();
    showing_ = true;
    DataPageControl->setCurrentIndex(static_cast<int>(DataPageToShow()) - 1);
    showing_ = false;
    DataPageControlChange();
}

void TDataPageWidget::DataPageControlChange() {
    // Tab 0 is sub-page 1. The leading :: in the next call reaches the page logic's function; the
    // plain name would find this member, which takes no argument.
    const auto page = static_cast<TDataSubPage>(DataPageControl->currentIndex() + 1);
    ::DataPageControlChange(page);
    // Has to run after the fill and before the rows are chosen below, as the models must know the
    // new rows first.
    Refresh();
    // The fills leave the last rows current.
    const TDataPageView& v = DataPageView;
    // Current rows count the header, view rows do not: DataGridRow 250 selects view row 249, and 0
    // means there is no row to select.
    if (page == TDataSubPage::Kabuka && v.DataGridRow > 0) DataGridView->selectRow(v.DataGridRow - 1);
    if (page == TDataSubPage::Sisu && v.SisuGridRow > 0) SisuGridView->selectRow(v.SisuGridRow - 1);
    // The margin table is only scrolled to its row, without selecting it.
    if (page == TDataSubPage::Sinyo && v.SinyoGridRow > 0)
        SinyoGridView->scrollTo(sinyoModel_->index(v.SinyoGridRow - 1, 0));
}

// Updates all three tables whichever tab is current, so a step can call it without knowing what is
// on show.
void TDataPageWidget::Refresh() {
    const TDataPageView& v = DataPageView;
    MeigaraName->setText(ToQt(v.MeigaraName));
    MeigaraCode->setText(ToQt(v.MeigaraCode));
    OutFileName->setText(ToQt(v.OutFileName));
    dataModel_->Refresh();
    sinyoModel_->Refresh();
    sisuModel_->Refresh();
    // Saving and the two buttons for all issues follow this state; SinyoInsertBtn and
    // SinyoDeleteBtn are left as they are.
    const bool savable = SinyoGridSavable();
    for (QPushButton* b : {SaveSinyoBtn, SinyoAllInsertBtn, SinyoAllDeleteBtn}) b->setEnabled(savable);
    const QFontMetrics m(SisuGridView->font());
    for (int c = 0; c < SisuGridCols; ++c) {
        // With Cols 3, columns 0 to 2 show and 3 to 10 are hidden. Each pass sets the state both
        // ways, so a column comes back when a later fill uses it.
        SisuGridView->setColumnHidden(c, c >= v.SisuShape.Cols);
        // A fixed width in pixels wins, then the measured width text plus 20 pixels, and last a
        // sample of three values for a column that has neither.
        const int width = v.SisuShape.Width[c] != 0 ? v.SisuShape.Width[c]
                          : !v.SisuShape.WidthText[c].empty()
                              ? m.horizontalAdvance(ToQt(v.SisuShape.WidthText[c])) + 20
                              : m.horizontalAdvance(QStringLiteral(" 123.5,123.5.123.5 "));
        if (c < v.SisuShape.Cols) SisuGridView->setColumnWidth(c, width);
    }
}

TDataPageWidget* InstallDataPage(QWidget* page) {
    if (page == nullptr) return nullptr;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The registered hook can outlive the widget, which is deleted with its page. The QPointer
    // then turns null and the hook does nothing, where a plain pointer would dangle.
    QPointer<TDataPageWidget> widget = new TDataPageWidget(page);
    layout->addWidget(widget);
    TPageHooks hooks;
    hooks.Show = [widget] {
        if (widget) widget->ShowDataPage();
    };
    RegisterPageHooks(TMainPage::Data, std::move(hooks));
    return widget;
}
