#pragma once
// The bookmark editor's lists as a cell table: rows 1..40 stand for keys "book0" ..
// "book39" of a section "book_mark1" .. "book_mark3" of the main settings file. Shown
// columns: 0 the row number, 1 the kind ("  株", "  商", "ﾃｷｽﾄ", " USA"), 2 the code,
// 3 a blank and the name, 4 the period (" 日", " 週", " 月"). Two more columns travel
// with each row unseen: the bracket part and the period letter the row was loaded with,
// so that an entry the editor cannot show in full is written back as it was.
#include "state/sim_grids.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t BookMarkGridRows = 40;
constexpr int32_t BookMarkShownCols = 5;
constexpr int32_t BookMarkGridCols = 7;
constexpr int32_t BookMarkBracketCol = 5;
constexpr int32_t BookMarkPeriodLetterCol = 6;

// Shows one stored entry in grid row `row` (cells of columns 1..6 replaced).
void ShowBookMarkEntry(TTextGrid& grid, int32_t row, const std::string& entry);
// The entry grid row `row` is written as: "----------" for a spacer, empty for a row
// without a name, else period letter, "/", name and the bracket part of its kind.
std::string BookMarkRowEntry(const TTextGrid& grid, int32_t row);

// Loads list 1..3 from the main settings file into a cleared grid of 41 rows; a fault
// shows "ブックマーク読込でエラーがありました" and leaves the rows read so far.
void LoadBookMarkGrid(TTextGrid& grid, int32_t list);
// Writes rows 1..40 to all 40 keys of the list's section; false when the file could not
// be written (the old file then stays).
bool SaveBookMarkGrid(const TTextGrid& grid, int32_t list);

// The bookmark editor's state and commands, apart from its window.
class TBookMarkEditor {
public:
    TBookMarkEditor();

    TTextGrid Grid;
    int32_t ListNo = 1;       // the list on show, 1..3
    bool Changed = false;     // the list on show was edited
    int32_t SelectedRow = 0;  // 0 = none
    int32_t SourceIndex = 0;  // the issue chosen by code or search, 0 = none

    // The dialog opens: list 1, nothing selected or chosen, unchanged.
    void Open();
    // Another tab: the list on show is written first when it was changed.
    void ChangeList(int32_t list);
    // Text typed into the code box: four characters choose the issue and put it in the
    // target row at once; an unknown code beeps.
    void CodeChanged(const std::string& text);
    // The result lines of the name search: code, name and "[" index "]". An empty name
    // part shows "銘柄名を入力して下さい。" and gives no lines (false).
    bool SearchNames(const std::string& part, std::vector<std::string>& lines) const;
    // A result line chosen: its code's issue becomes the source issue.
    void ChooseSearchLine(const std::string& line);
    void AddClick();                    // "〈--"
    void UpClick();                     // "上へ"
    void DownClick();                   // "下へ"
    void DeleteClick();                 // "削除"
    void SpaceClick();                  // "空"
    void PeriodClick(int32_t ashi);     // "日足" 0, "週足" 1, "月足" 2
    // "終り": writes a changed list, rebuilds the list menus and shows the last issue of
    // the data kind.
    void OkClick();
    // "ｷｬﾝｾﾙ": the last issue of the data kind without showing it; nothing written.
    void CancelClick();

private:
    void SaveList();
    void PutSource();
    void MoveRow(int32_t from, int32_t to);
    void ClearRow(int32_t row);
};
