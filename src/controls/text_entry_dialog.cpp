/*
 * Fills a two-column grid with the series names and hands the typed date and values to
 * EnterTextRows as one batch. Each showing switches the data kind before it lists names, because
 * column 0 is read from the list of the current kind. Both buttons clear the current series number
 * and lay out the main window again, OK only after the write has succeeded.
 */
#include "controls/text_entry_dialog.h"

#include "data/data_kind_switch.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_data_entry.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* kNote = "[注]↑↓キーが使用出来ます。";
constexpr const char* kWriting = "ﾃｷｽﾄﾌｧｲﾙへ出力中...";

// Enabled but neither selectable nor editable, so the names can be read and not typed over. The
// grid that receives the item owns it.
QTableWidgetItem* FixedItem(const std::string& text) {
    auto* item = new QTableWidgetItem(ToQt(text));
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(0xF0, 0xF0, 0xF0));
    return item;
}

// A cell without an item counts as empty, and surrounding blanks are trimmed, so a cell of spaces
// is empty too.
std::string CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? FromQt(item->text().trimmed()) : std::string();
}

}  // namespace

TTextForm::TTextForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQt(std::string("テキスト・ファイル管理")));

    PageControl = new QTabWidget(this);
    auto* page = new QWidget(PageControl);
    TextDataGrid = new QTableWidget(TextEntryRowCount + 1, 2, page);
    TextDataGrid->setObjectName(QStringLiteral("TextDataGrid"));
    TextDataGrid->horizontalHeader()->hide();
    TextDataGrid->verticalHeader()->hide();
    TextDataGrid->setColumnWidth(0, 100);
    TextDataGrid->setColumnWidth(1, 380);
    TextDataGrid->verticalHeader()->setDefaultSectionSize(20);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(TextDataGrid);
    PageControl->addTab(page, ToQt(std::string("ﾃｷｽﾄ入力")));

    NoteLabel = new QLabel(ToQt(std::string(kNote)), this);
    TextInOKBtn = new QPushButton(ToQt(std::string("実行")), this);
    TextInCancelBtn = new QPushButton(ToQt(std::string("終り")), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NoteLabel, 1);
    buttons->addWidget(TextInOKBtn);
    buttons->addWidget(TextInCancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    resize(540, 720);

    connect(TextInOKBtn, &QPushButton::clicked, this, &TTextForm::TextInOKBtnClick);
    connect(TextInCancelBtn, &QPushButton::clicked, this, &TTextForm::TextInCancelBtnClick);
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this] { TextDataGrid->setFocus(); });
}

void TTextForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TTextForm::FormActivate() {
    // Comes first because the test below reads Settings.DataKind to learn whether the switch took
    // effect.
    ChangeDataKind(7, 0);
    // Without a text list the master list still holds another kind's issues: none is shown.
    const int32_t listed = Settings.DataKind == 7 && MeigaraList ? MeigaraCount : 0;
    TextDataGrid->setItem(0, 0, FixedItem("入力年月日"));
    bool named = true;
    for (int32_t row = 1; row <= TextEntryRowCount; ++row) {
        // The names stop at the first entry without one; the rows below stay empty.
        std::string name;
        // Records count from 1, so grid row and record number agree. If records 1 to 3 have names
        // and 4 has none, row 5 stays blank even when record 5 has one.
        if (named && row <= listed) name = MeigaraList->Rec[row].Name.Str();
        if (name.empty()) named = false;
        TextDataGrid->setItem(row, 0, FixedItem(name));
    }
    ClearEntries();
    TextDataGrid->setCurrentCell(0, 1);
    TextDataGrid->setFocus();
}

void TTextForm::SetNote(const char* text, Qt::GlobalColor color) {
    QPalette palette = NoteLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    NoteLabel->setPalette(palette);
    NoteLabel->setText(ToQt(std::string(text)));
    // Draws at once: the write that follows blocks this thread, and a queued update would appear
    // only after it.
    NoteLabel->repaint();
}

void TTextForm::ClearEntries() {
    // Starts at row 0, so the date is cleared as well. setItem deletes the item it replaces.
    for (int row = 0; row <= TextEntryRowCount; ++row)
        TextDataGrid->setItem(row, 1, new QTableWidgetItem());
}

void TTextForm::TextInOKBtnClick() {
    const std::string date = CellText(TextDataGrid, 0, 1);
    // Without a date nothing is written and the dialog stays open.
    if (date.empty()) return;

    // Blank rows are passed on too, so rows[0] is grid row 1 and the positions stay aligned.
    std::vector<TTextEntryRow> rows;
    for (int32_t row = 1; row <= TextEntryRowCount; ++row)
        rows.push_back({CellText(TextDataGrid, row, 0), CellText(TextDataGrid, row, 1)});
    SetNote(kWriting, Qt::blue);
    const bool done = EnterTextRows(Settings.TextDir.Str(), date, rows);
    SetNote(kNote, Qt::black);
    // On failure the entries stay in the grid and the dialog stays open for another try.
    if (!done) return;

    NoteLabel->clear();
    ClearEntries();
    // accept() hides the dialog and returns, so the reload below still runs.
    accept();
    // The shown series is loaded again, with the new rows.
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    MainWindowServices().LayoutMainWindow(true, MainState.MeigaraIndex);
}

void TTextForm::TextInCancelBtnClick() {
    NowMeigaraNo = 0;
    reject();
    MainWindowServices().LayoutMainWindow(true, MainState.MeigaraIndex);
}
