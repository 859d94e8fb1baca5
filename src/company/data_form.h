#pragma once
// "個別銘柄の株価確認": every stored day of the shown issue in a table, with the pack file
// that holds each day, drawn in the colour of its file. The rows come from KabukaData
// through a model (up to 12,000 rows, no item per cell).
#include "company/kabuka_table.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QTableView;

class TKabukaTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetTable(const TKabukaTable& table);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TKabukaTable table_;
};

class TDataForm : public QDialog {
    Q_OBJECT

public:
    explicit TDataForm(QWidget* parent = nullptr);
    ~TDataForm() override;  // FormDestroy

    // Loads the shown issue's whole series and fills the table.
    void FormActivate();

    QLabel* MeigaraName = nullptr;
    QLabel* MeigaraCode = nullptr;
    QTableView* DataGrid = nullptr;
    TKabukaTableModel* Model = nullptr;
};

// Registers the opener under "TDataForm" (ShowModalForm); owner is the window's parent.
void RegisterDataForm(QWidget* owner);
