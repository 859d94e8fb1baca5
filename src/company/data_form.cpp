/*
 * Shows the stored days of the current issue in a modal window. The registered opener builds the
 * form, has FormActivate load the table into the model, and then runs the window. The model keeps
 * its own copy of the table and works out a cell's text, colour or alignment when the view asks
 * for it. The form also copies one reading flag from Settings to MainState when it opens, is
 * cancelled and is destroyed.
 */
#include "company/data_form.h"

#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "platform/canvas_types.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void TKabukaTableModel::SetTable(const TKabukaTable& table) {
    // The table is swapped between the two reset calls so that the view drops its old indexes and
    // asks for the new row count.
    beginResetModel();
    table_ = table;
    endResetModel();
}

int TKabukaTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : table_.LastRow;
}

int TKabukaTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 8; }

QVariant TKabukaTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    // Model rows count from 0 and table rows from 1, so model row 0 shows table row 1.
    const int32_t row = index.row() + 1;
    if (role == Qt::DisplayRole) return ToQt(KabukaTableCell(table_, row, index.column()));
    if (role == Qt::ForegroundRole && index.column() == 1)
        return QBrush(TColorToQColor(GetSettingColor(static_cast<uint8_t>(KabukaTableFileColor(row)))));
    if (role == Qt::TextAlignmentRole && index.column() >= 3)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant TKabukaTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
    return ToQt(KabukaTableTitle(section, table_.Kind));
}

TDataForm::TDataForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DataForm"));
    setWindowTitle(ToQt(std::string("個別銘柄の株価確認")));
    resize(520, 600);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    MeigaraName = NamedLabel(this, "", "MeigaraName");
    MeigaraCode = NamedLabel(this, "", "MeigaraCode");
    head->addWidget(MeigaraName);
    head->addWidget(MeigaraCode);
    head->addStretch();
    layout->addLayout(head);
    DataGrid = new QTableView(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    Model = new TKabukaTableModel(this);
    DataGrid->setModel(Model);
    DataGrid->verticalHeader()->setVisible(false);
    DataGrid->verticalHeader()->setDefaultSectionSize(20);
    DataGrid->horizontalHeader()->setDefaultSectionSize(50);
    DataGrid->setColumnWidth(2, 60);
    DataGrid->setColumnWidth(7, 80);
    layout->addWidget(DataGrid, 1);
    layout->addWidget(NamedLabel(this, "[注] ﾃﾞｰﾀの修正は、Q**/K**の株価ﾌｧｲﾙ毎に、株価ﾃﾞｰﾀ管理の個別株価訂正を使って下さい。",
                                 "Label2"));
    auto* cancel = NamedButton(this, "BitBtn2", "ｷｬﾝｾﾙ");
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, [this] {
        MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag;
        reject();
    });
    // FormCreate
    MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag;
}

TDataForm::~TDataForm() {
    // This runs however the window was closed, since the opener holds the form as a local
    // variable.
    MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag;
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
}

void TDataForm::FormActivate() {
    MeigaraName->setText(ToQt(std::string("データ読込中(少し時間が掛かります)...")));
    MeigaraCode->hide();
    // Paints the loading text at once; the load below keeps the event loop from doing so until it
    // is finished.
    MeigaraName->repaint();
    const int32_t index = MainState.MeigaraIndex;
    const TKabukaTable table = LoadKabukaTable(index);
    Model->SetTable(table);
    // Selects the last row, so 250 rows give model row 249; an empty table has no row to select.
    if (table.LastRow > 0) DataGrid->setCurrentIndex(Model->index(table.LastRow - 1, 0));
    if (index >= 1 && index <= MaxMeigaraCount) {
        MeigaraName->setText(ToQt(MeigaraList->Rec[index].Name.Str()));
        MeigaraCode->setText(ToQt(NumToText(static_cast<float>(MeigaraList->Rec[index].Code))));
    }
    MeigaraCode->show();
}

void RegisterDataForm(QWidget* owner) {
    // The lambda keeps the bare owner pointer, so owner must still exist whenever the form is
    // opened.
    RegisterModalForm("TDataForm", [owner] {
        TDataForm form(owner);
        form.FormActivate();
        RunModal(form);
    });
}
