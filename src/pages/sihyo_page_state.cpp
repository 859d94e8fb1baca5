/*
 * Holds the single page state that views write and the widget reads. Reset discards all earlier
 * cells and widths, so references taken from Cell end there, and views must call it before filling
 * a table.
 */
#include "pages/sihyo_page_state.h"

#include "platform/faults.h"

TSihyoPageState SihyoPageState;

namespace {
constexpr int32_t kDefaultColWidth = 64;
}

void TSihyoGridModel::Reset(int32_t cols, int32_t rows) {
    ColCount = cols;
    RowCount = rows;
    ColWidths.assign(static_cast<std::size_t>(cols), kDefaultColWidth);
    Cells.assign(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
}

std::string& TSihyoGridModel::Cell(int32_t col, int32_t row) {
    // Both coordinates are checked before the conversion to an unsigned index, where a negative
    // value would become huge.
    if (col < 0 || col >= ColCount || row < 0 || row >= RowCount) throw ERangeError();
    return Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const std::string& TSihyoGridModel::Cell(int32_t col, int32_t row) const {
    if (col < 0 || col >= ColCount || row < 0 || row >= RowCount) throw ERangeError();
    return Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}
