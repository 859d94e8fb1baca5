/*
 * Shows the forecast price grid as a modal dialog and passes its contents to the chart model. The
 * cells on screen and grid_ are two copies of the same data: FormActivate fills the model and
 * paints it, and each button that changes rows goes through Edit, which reads the cells back,
 * changes the model and repaints. OK applies the grid and the cancel button drops the forecast
 * bars. Both then end in done, which writes the forecast file whatever the result was.
 */
#include "controls/yoso_form.h"

#include "controls/modal_form_opener.h"
#include "controls/named_widgets.h"
#include "platform/text_codec.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TYosoForm* YosoForm = nullptr;

namespace {

QString Q(const std::string& cp932) { return ToQt(cp932); }

constexpr int RowHeight = 22;
constexpr int LabelWidth = 36;  // "既知" and "予想" left of the grid
// In pixels. The widths add up to 528, which BuildGridPanel uses with the frame to size the grid,
// so widening a column also moves the row buttons to the right.
constexpr int ColWidths[YosoGridColCount] = {80, 64, 72, 72, 72, 72, 96};

// Row 0 holds the headers and the columns before YosoFirstPriceCol are filled by the model, so the
// user can type in neither. ReadGrid covers the same range, and the two must stay in step.
bool Editable(int row, int col) { return row >= 1 && col >= YosoFirstPriceCol; }

QString Numbered(const char* stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

}  // namespace

// Only builds the controls; the cells stay empty until FormActivate runs.
TYosoForm::TYosoForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("YosoForm"));
    setWindowTitle(Q("予想ﾃﾞｰﾀ入力によるﾁｬｰﾄ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NamedLabel(this, "下記の予想ﾃﾞｰﾀを使って作図します。", "Label1"));
    layout->addWidget(NamedLabel(this, "このﾃﾞｰﾀは保存されません（銘柄変更で消去）。", "Label2"));
    layout->addWidget(BuildGridPanel());
    layout->addWidget(NamedLabel(
        this, "ｺﾋﾟｰ：一行上のﾃﾞｰﾀをｺﾋﾟｰ、消：その行ﾃﾞｰﾀを消去。　Up, Downはデフォルトで５０円単位。", "Label3"));
    layout->addWidget(NamedLabel(this, "予想値は終値のみの入力も可。", "Label4"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NamedLabel(this, "UpDn(円)", "Label5"));
    UpDnPrice = new QLineEdit(this);
    UpDnPrice->setObjectName(QStringLiteral("UpDnPrice"));
    UpDnPrice->setToolTip(Q("Up,Dnボタンで指定する金額(円)"));
    UpDnPrice->setMaximumWidth(80);
    bottom->addWidget(UpDnPrice);
    bottom->addStretch(1);
    Button1 = NamedButton(this, "Button1", "予想削除");
    OKBtn = NamedButton(this, "OKBtn", "OK");
    BitBtn2 = NamedButton(this, "BitBtn2", "ｷｬﾝｾﾙ");
    bottom->addWidget(Button1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(BitBtn2);
    layout->addLayout(bottom);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    NoAutoDefault(this);
}

TYosoForm::~TYosoForm() {
    // The pointer is cleared only if it still refers to this window, so destroying one instance
    // cannot drop another.
    if (YosoForm == this) YosoForm = nullptr;
}

// The grid with its row labels on the left and the button set of each forecast row on the
// right, placed on the grid's fixed row pitch.
QWidget* TYosoForm::BuildGridPanel() {
    auto* panel = new QWidget(this);
    YosoGrid = new QTableWidget(YosoGridRowCount, YosoGridColCount, panel);
    YosoGrid->setObjectName(QStringLiteral("YosoGrid"));
    YosoGrid->horizontalHeader()->hide();
    YosoGrid->verticalHeader()->hide();
    // Rows must not be resized or scrolled, because the labels and buttons beside the grid are
    // placed by arithmetic and would no longer line up with them.
    YosoGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    YosoGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
    YosoGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    YosoGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int gridWidth = 2 * YosoGrid->frameWidth();
    for (int col = 0; col < YosoGridColCount; ++col) {
        YosoGrid->setColumnWidth(col, ColWidths[col]);
        gridWidth += ColWidths[col];
    }
    const int frame = YosoGrid->frameWidth();
    const int gridHeight = 2 * frame + RowHeight * YosoGridRowCount;
    YosoGrid->setGeometry(LabelWidth, 0, gridWidth, gridHeight);
    for (int row = 0; row < YosoGridRowCount; ++row) {
        for (int col = 0; col < YosoGridColCount; ++col) {
            // Every cell gets an item here, headers included. ReadGrid and ShowGrid dereference
            // item() without a null check and depend on this.
            auto* item = new QTableWidgetItem;
            if (!Editable(row, col)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (row == 0 || col < YosoFirstPriceCol) item->setBackground(palette().button());
            YosoGrid->setItem(row, col, item);
        }
    }
    connect(YosoGrid, &QTableWidget::cellPressed, this, [this](int, int col) { YosoGridMouseDown(col); });

    // Cells start inside the grid's frame, so the frame width is added once: row 5 begins at frame
    // + 5 * 22 = frame + 110.
    auto rowTop = [frame](int row) { return frame + row * RowHeight; };
    // Spans the four rows 1 to 4, directly above the forecast rows.
    NamedLabel(panel, "既知", "KnownLabel")->setGeometry(0, rowTop(1), LabelWidth, RowHeight * 4);
    NamedLabel(panel, "予想", "ForecastLabel")->setGeometry(0, rowTop(YosoFirstRow), LabelWidth, RowHeight * 2);

    int x = LabelWidth + gridWidth + 4;
    for (int k = 0; k < RowSetCount; ++k) {
        // k counts button sets and row is the grid row. The handlers capture row by value, since
        // the model functions expect grid rows. Object names mix the two: the first set is
        // SpinButton1Up but DelBtn5 and CopyBtn5.
        const int row = YosoFirstRow + k;
        const int top = rowTop(row);
        SpinUp[k] = new QToolButton(panel);
        SpinUp[k]->setObjectName(Numbered("SpinButton", k + 1) + QStringLiteral("Up"));
        SpinUp[k]->setArrowType(Qt::UpArrow);
        SpinUp[k]->setGeometry(x, top, RowHeight, RowHeight);
        SpinDown[k] = new QToolButton(panel);
        SpinDown[k]->setObjectName(Numbered("SpinButton", k + 1) + QStringLiteral("Down"));
        SpinDown[k]->setArrowType(Qt::DownArrow);
        SpinDown[k]->setGeometry(x + RowHeight, top, RowHeight, RowHeight);
        DelBtn[k] = new QPushButton(Q("消"), panel);
        DelBtn[k]->setObjectName(Numbered("DelBtn", row));
        DelBtn[k]->setGeometry(x + 2 * RowHeight + 4, top, 30, RowHeight);
        CopyBtn[k] = new QPushButton(Q("ｺﾋﾟｰ"), panel);
        CopyBtn[k]->setObjectName(Numbered("CopyBtn", row));
        CopyBtn[k]->setGeometry(x + 2 * RowHeight + 36, top, 44, RowHeight);
        connect(SpinUp[k], &QToolButton::clicked, this, [this, row] { SpinButtonClick(row, true); });
        connect(SpinDown[k], &QToolButton::clicked, this, [this, row] { SpinButtonClick(row, false); });
        connect(DelBtn[k], &QPushButton::clicked, this, [this, row] { DelBtnClick(row); });
        connect(CopyBtn[k], &QPushButton::clicked, this, [this, row] { CopyBtnClick(row); });
    }
    // The copy button ends at x + 2 * 22 + 36 + 44 = x + 124, so an advance of 128 leaves a margin
    // of 4 pixels.
    x += 2 * RowHeight + 84;
    // The panel has no layout of its own to report a size, so the dialog's layout needs this fixed
    // one.
    panel->setFixedSize(x, gridHeight);
    return panel;
}

// Takes back only what the user can edit. Headers and leading columns keep the values already in
// grid_, so FormActivate must have filled them first.
void TYosoForm::ReadGrid() {
    for (int row = 1; row < YosoGridRowCount; ++row)
        for (int col = YosoFirstPriceCol; col < YosoGridColCount; ++col)
            grid_.Cells[row][col] = FromQt(YosoGrid->item(row, col)->text());
    grid_.UpDnPrice = FromQt(UpDnPrice->text());
}

void TYosoForm::ShowGrid() {
    for (int row = 0; row < YosoGridRowCount; ++row)
        for (int col = 0; col < YosoGridColCount; ++col) YosoGrid->item(row, col)->setText(Q(grid_.Cells[row][col]));
    UpDnPrice->setText(Q(grid_.UpDnPrice));
}

template <class F>
void TYosoForm::Edit(F&& edit) {
    // Reading first keeps text typed since the last repaint; without it ShowGrid would overwrite
    // that text with the old model values.
    ReadGrid();
    edit(grid_);
    ShowGrid();
}

const TYosoGrid& TYosoForm::Grid() {
    ReadGrid();
    return grid_;
}

void TYosoForm::FormActivate() {
    // Starting from a fresh model discards whatever an earlier activation left, including text
    // still in the cells, because ReadGrid is not called here.
    grid_ = TYosoGrid{};
    SetYosoHeaders(grid_);
    FillYosoGrid(grid_);
    ShowGrid();
}

void TYosoForm::OKBtnClick() {
    // Must come before accept, which closes the window through done.
    ApplyYosoGrid(Grid());
    accept();
}

void TYosoForm::BitBtn2Click() {
    // The typed rows are still read and written to the file afterwards, because reject also goes
    // through done.
    CancelYosoBars();
    reject();
}

void TYosoForm::SpinButtonClick(int32_t row, bool up) {
    Edit([&](TYosoGrid& g) { SpinYosoRow(g, row, up); });
}

void TYosoForm::DelBtnClick(int32_t row) {
    Edit([&](TYosoGrid& g) { DeleteYosoRow(g, row); });
}

void TYosoForm::CopyBtnClick(int32_t row) {
    Edit([&](TYosoGrid& g) { CopyYosoRow(g, row); });
}

void TYosoForm::Button1Click() {
    Edit([](TYosoGrid& g) { ClearYosoRows(g); });
}

// Works on grid_ directly, without Edit: the cells are neither read nor repainted, so text typed
// so far reaches the model at the next ReadGrid.
void TYosoForm::YosoGridMouseDown(int32_t col) { SelectYosoColumn(grid_, col); }

void TYosoForm::done(int result) {
    // Reads the cells once more, so the file holds the final text even when the window closes with
    // Esc and no button handler ran.
    WriteYosoFile(Grid(), YosoFilePath());
    QDialog::done(result);
}

void RegisterYosoForm(QWidget* owner) { RegisterActivatedModalForm("TYosoForm", owner, YosoForm); }
