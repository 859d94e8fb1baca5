#pragma once
// The price correction grid as a table model: row 0 of the grid is the header, its rows 1..
// are the model's rows 0..; column 0 (the row number) cannot be edited.
#include <QAbstractTableModel>

struct TCorrectionGrid;

class TCorrectionGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TCorrectionGridModel(TCorrectionGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void SetEditable(bool editable) { editable_ = editable; }
    // The cells changed; a new filling of the grid resets the model (true then).
    bool Refresh();

Q_SIGNALS:
    // A date cell of grid row `row` was given a new text by hand.
    void DateEdited(int row, const QString& text);

private:
    TCorrectionGrid& grid_;
    bool editable_ = true;
    int fillings_ = -1;
    int lastRowCount_ = -1;
};
