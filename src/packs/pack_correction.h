#pragma once
// The "銘柄訂正" page of the price-file management window: the issue table of one pack file
// in a grid where codes, names and markets are corrected and rows deleted, and the three
// sizes of the file changed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One grid row (issue slot). FileCode/FileSijo are what the slot held when the file was
// loaded, so that a corrected market still finds the history.
struct TPackGridRow {
    std::string No, Code, Name, Sijo, SijoName;
    int32_t FileCode = 0, FileSijo = 0;
};

struct TPackCorrectionPage {
    std::string ChangeFname;                        // "Q03"
    std::string TxtNewNumP, TxtNewNumQ, TxtNewNumW;  // sizes after saving
    std::string Prompt;
    std::vector<TPackGridRow> Rows;  // grid rows 1.. (Rows[0] is row 1)
    int32_t SelectedRow = 0;         // 0 = none
    int32_t CurrentRow = 0;          // row moved to by the search
    std::string CheckCode;           // the search field
    std::vector<std::array<std::string, 3>> SearchRows;  // grid row, market code, market name
};

extern TPackCorrectionPage PackCorrectionPage;

// The name field changed: reloads the issue list and, with three characters, loads the
// file's issue table into the grid.
void ChangeFnameChange();
// "確定保存": checks, asks and rewrites the file from the grid. True when the file was
// rewritten; a cancelled question writes nothing.
bool SaveChangedPackFile();
// Writes the grid's market column into the file's code table (a blank code clears the slot).
bool WriteGridSijoToPack();
// "指定行削除": asks, then clears the selected row.
void DeleteSelectedPackRow();
// The search field changed: rows whose code equals a four-character entry, at most 10.
void CheckCodeChange();
// A search result row was clicked (0-based).
void SearchGridSelect(int32_t resultRow);
// "終り": offers to save unsaved changes, reloads the issue list. The window closes after.
void ChangeCancelBtnClick();
