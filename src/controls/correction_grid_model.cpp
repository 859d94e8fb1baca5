/*
 * Adapts the grid to Qt's table views by shifting rows by one, since grid row 0 supplies the
 * header texts. Edits go through setData into the grid, which may refuse them, and are announced
 * by signals. Code that changes the grid directly must call Refresh afterwards, so that the views
 * learn of it.
 */
#include "controls/correction_grid_model.h"

#include "packs/correction_grid.h"
#include "platform/text_codec.h"

TCorrectionGridModel::TCorrectionGridModel(TCorrectionGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int TCorrectionGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.RowCount() - 1;
}

int TCorrectionGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : TCorrectionGrid::ColCount;
}

QVariant TCorrectionGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return ToQt(grid_.Cell(index.row() + 1, index.column()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() >= 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant TCorrectionGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    return ToQt(grid_.Cell(0, section));
}

Qt::ItemFlags TCorrectionGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid() && index.column() >= 1 && index.column() <= 6) f |= Qt::ItemIsEditable;
    return f;
}

bool TCorrectionGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int row = index.row() + 1;
    const std::string text = FromQt(value.toString());
    // Unchanged text counts as success but emits nothing, so DateEdited follows real changes only.
    if (grid_.Cell(row, index.column()) == text) return true;
    if (!grid_.SetCell(row, index.column(), text)) return false;
    Q_EMIT dataChanged(index, index);
    // Sends the grid row, so an edit in model row 0 reports row 1, and the text as typed, not read
    // back from the grid.
    if (index.column() == 1) Q_EMIT DateEdited(row, value.toString());
    return true;
}

bool TCorrectionGridModel::Refresh() {
    // A new filling or a different row count needs a full reset, which drops the view's selection.
    // A refilled grid with the same number of rows is caught by Fillings alone.
    if (fillings_ != grid_.Fillings || rowCount() != lastRowCount_) {
        beginResetModel();
        fillings_ = grid_.Fillings;
        lastRowCount_ = rowCount();
        endResetModel();
        return true;
    }
    // Cell changes keep the view's selection, so a scale button can be pressed twice.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return false;
}
