#pragma once
// A table view's model over a TTextGrid: row 0 of the grid gives the column titles and
// rows 1.. are the view's rows; only the first shownCols columns are shown (later ones
// are kept beside the rows, unseen). Columns that the editable test accepts take edits.
#include "state/sim_grids.h"

#include <QAbstractTableModel>

#include <functional>

class TTextGridModel : public QAbstractTableModel {
public:
    TTextGridModel(TTextGrid& grid, int shownCols, QObject* parent = nullptr,
                   std::function<bool(int col)> editable = {});

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid changed (rows added, cells moved): the view reads it again.
    void Refresh();

private:
    bool Editable(int col) const { return editable_ && editable_(col); }
    TTextGrid& grid_;
    int shownCols_;
    std::function<bool(int)> editable_;
};
