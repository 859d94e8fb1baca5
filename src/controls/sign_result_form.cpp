/*
 * Shows the global trade grid in a table, lets the user edit the simulation commission rate and
 * copies the trades to the clipboard. The table model keeps no data of its own: it reads
 * TradeOutGrid whenever the view asks and must be refreshed after the grid changes. Each show of
 * the window loads the rate from Settings and refreshes the model; the rate goes back to Settings
 * when BitBtn1 closes the window.
 */
#include "controls/sign_result_form.h"

#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/text_parse.h"
#include "platform/faults.h"
#include "platform/text_codec.h"
#include "signals/sim_trades.h"
#include "state/sim_grids.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TQuelbaSignResultForm* QuelbaSignResultForm = nullptr;

// The shown columns of the trade list; rows 1 and below of the grid, its row 0 as the header.
class TTradeOutModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // Grid row 0 is the header, so a grid of 5 rows shows 4; the lower bound keeps a grid
        // without rows from giving -1. A valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : std::max(TradeOutGrid.RowCount() - 1, 0);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : TradeOutShownCols;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
        return ToQt(TradeOutGrid.At(index.column(), index.row() + 1));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
        return ToQt(TradeOutGrid.At(section, 0));
    }
    // The model is not told when the grid changes. A full reset makes the view ask again for the
    // row count, the headers and the cells.
    void Refresh() {
        beginResetModel();
        endResetModel();
    }
};

TQuelbaSignResultForm::TQuelbaSignResultForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQt(std::string("売買内訳")));
    // Creating the window resets the global grid, before the model and the view first read it.
    ResetTradeOutGrid();

    auto* note1 = new QLabel(ToQt(std::string("シミュレーション・マクロの実行時、取引結果を表示します（新規＋決済の損益）。")), this);
    auto* note2 = new QLabel(ToQt(std::string("この画面は検索時には使用されません。現表示銘柄のシミュレーション時のみです。")), this);

    model_ = new TTradeOutModel(this);
    TradeOutView = new QTableView(this);
    TradeOutView->setObjectName(QStringLiteral("TradeOutGrid"));
    TradeOutView->setModel(model_);
    TradeOutView->verticalHeader()->hide();
    TradeOutView->verticalHeader()->setDefaultSectionSize(20);
    TradeOutView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    static const int widths[TradeOutShownCols] = {44, 81, 52, 115, 54, 82, 111, 70, 94, 54, 112};
    // Widths can be set only after setModel, because the header has no columns to resize until a
    // model supplies them.
    for (int c = 0; c < TradeOutShownCols; ++c) TradeOutView->setColumnWidth(c, widths[c]);

    Tesuryo = new QLineEdit(this);
    Tesuryo->setObjectName(QStringLiteral("Tesuryo"));
    Tesuryo->setMaximumWidth(60);
    auto* rate = new QHBoxLayout;
    rate->addWidget(new QLabel(ToQt(std::string("手数料の設定")), this));
    rate->addWidget(Tesuryo);
    rate->addWidget(new QLabel(ToQt(std::string("(小数点１桁可、単位は％、手数料を終値*％に設定)")), this), 1);

    BitBtn1 = new QPushButton(ToQt(std::string("終り")), this);
    BitBtn2 = new QPushButton(ToQt(std::string("クリップボードへ")), this);
    BitBtn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note1);
    layout->addWidget(note2);
    layout->addWidget(TradeOutView, 1);
    layout->addLayout(rate);
    layout->addLayout(buttons);
    resize(900, 520);

    connect(BitBtn1, &QPushButton::clicked, this, &TQuelbaSignResultForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TQuelbaSignResultForm::BitBtn2Click);
}

// Reloads on every show, so a rate typed earlier but not stored with BitBtn1 is replaced by the
// stored one.
void TQuelbaSignResultForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TQuelbaSignResultForm::FormActivate() {
    // One decimal, as the note beside the edit allows.
    Tesuryo->setText(ToQt(FloatToText1(Settings.SimTesuryo)));
    model_->Refresh();
    // Brings the list back to its first trade; with no trades there is no cell to scroll to.
    if (model_->rowCount() > 0) TradeOutView->scrollTo(model_->index(0, 0));
}

void TQuelbaSignResultForm::BitBtn1Click() {
    const float typed = TextToFloat(FromQt(Tesuryo->text()));
    try {
        // Keeps one decimal by rounding the tenfold value: 0.26 becomes 2.6, then 3, and is stored
        // as 0.3. If the rounding faults, the assignment never happens and the window still
        // closes.
        Settings.SimTesuryo = static_cast<float>(RoundHalfAway(static_cast<long double>(typed) * 10) / 10.0);
    } catch (const EQuelbaFault&) {
        // A rate beyond any sense keeps the stored one.
    }
    accept();
}

void TQuelbaSignResultForm::BitBtn2Click() {
    // The text comes from SimTradeClipboardText, so neither the selection nor the column widths of
    // the table affect it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ToQt(SimTradeClipboardText()));
}
