#pragma once
// Closing the main window apart from its widgets: the settings turned back where they are
// not kept across runs, the lists, lines, settings and tables saved, the side-data files
// closed. Every step swallows its faults, so the program always ends.
#include <string>
#include <vector>

// The watch-list editor grid as plain cells: Cells[c][r] for column c 0..10 and row r,
// row 0 the header.
struct TChumokuGridCells {
    std::vector<std::vector<std::string>> Cells;
    std::string Cell(std::size_t col, std::size_t row) const {
        return col < Cells.size() && row < Cells[col].size() ? Cells[col][row] : std::string();
    }
};

// Chart kinds 1, 2, 6..10 and 12..15 are not kept: the next start shows candlesticks with
// the price moving averages and no PLdot, SAR or parabolic. With the user canvas on, the
// five user charts are switched off.
void ResetSettingsNotKept();

// [mainform] "chart_area(%)" / "graph_area(%)" and [meigara_rireki] "rireki1".."rireki40"
// (the history captions, empty values past them) in the main settings file.
void WriteCloseIniKeys(const std::vector<std::string>& rirekiCaptions);

// mode 1: the grid's headers become the watch-list names; mode 2: each existing
// "Text<c>.lst" (c 1..10) of the program folder is rewritten whole with the non-empty
// cells of column c. A failed write keeps that file, ends mode 2 and leaves
// MainState.ListsChanged as it was. MainState.ChumokuEditMode follows the caption of the
// list button ("Text" in it: 1, else 2).
void SaveChumokuEditGrid(int mode, const std::string& changeListBtnCaption,
                         const TChumokuGridCells& grid);

// The close steps after the window has shown the chart page and stopped painting.
void RunFormCloseSteps(const std::vector<std::string>& rirekiCaptions,
                       const std::string& changeListBtnCaption, const TChumokuGridCells& grid);
