#pragma once
// The cells of the price correction grid: row 0 holds the captions, column 0 the row
// numbers; rows 1.. show one bar each (date, open, high, low, close, volume). The window
// shows it through a table model; the logic reads and writes it here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TCorrectionGrid {
    static constexpr int32_t ColCount = 8;
    static constexpr int32_t InitialRowCount = 2001;
    using TRow = std::array<std::string, ColCount>;

    std::vector<TRow> Rows = std::vector<TRow>(InitialRowCount);
    int32_t CurrentRow = 1;
    // The date of each bar as the last load gave it (index = row), the day a date edit
    // re-dates.
    std::vector<std::string> LoadedDates;
    // Counts the fillings of the grid as a whole (loads), so that a view knows when its
    // rows, selection and current row are to be set anew.
    int32_t Fillings = 0;

    int32_t RowCount() const { return static_cast<int32_t>(Rows.size()); }
    void SetRowCount(int32_t count) { Rows.resize(static_cast<std::size_t>(count < 1 ? 1 : count)); }
    // The cell's text; an empty text outside the grid.
    const std::string& Cell(int32_t row, int32_t col) const;
    // False outside the grid.
    bool SetCell(int32_t row, int32_t col, const std::string& text);
};
