/*
 * Presents a TTextGrid to a Qt view by shifting rows by one, and writes edits straight into the
 * grid, which it references without owning, so the grid must outlive the model.
 */
#include "controls/text_grid_model.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <utility>

TTextGridModel::TTextGridModel(TTextGrid& grid, int shownCols, QObject* parent,
                               std::function<bool(int col)> editable)
    : QAbstractTableModel(parent), grid_(grid), shownCols_(std::min(shownCols, grid.ColCount())),
      editable_(std::move(editable)) {}

int TTextGridModel::rowCount(const QModelIndex& parent) const {
    // A grid of 5 rows gives 4, and an empty one gives 0 instead of -1. A valid parent means a
    // cell, which has no children in a table.
    return parent.isValid() ? 0 : std::max(grid_.RowCount() - 1, 0);
}

int TTextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCols_;
}

QVariant TTextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    return ToQt(grid_.At(index.column(), index.row() + 1));
}

bool TTextGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !Editable(index.column())) return false;
    grid_.Cell(index.column(), index.row() + 1) = FromQt(value.toString());
    // Tells every attached view to redraw the cell.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TTextGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    return index.isValid() && Editable(index.column()) ? f | Qt::ItemIsEditable : f;
}

QVariant TTextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
    return ToQt(grid_.At(section, 0));
}

void TTextGridModel::Refresh() {
    // A full reset also makes views drop their selection and current cell.
    beginResetModel();
    endResetModel();
}
