#pragma once
// The watch-list editor page's exchange with the outside: a watch list to a text file,
// grid columns to the text-list files, cells and columns as clipboard texts, and codes
// read from a pasted text into a column. The clipboard itself stays with the widget: the
// routines take and give its text (CP932).
#include <cstdint>
#include <string>
#include <string_view>

// Rewrites the file with the non-empty cells of grid column col as text-list lines. A
// failed write keeps the old file, shows "[" path "]ファイルを作成できません。" and gives
// false.
bool WriteGridColumnToList(int32_t col, const std::string& path);

// "参照": the chosen file becomes ChumokuPageState.OutCsvFileName.
void OutCsvSanshoBtnClick();
// "CSVﾌｧｲﾙへ出力": the pressed column's watch list, "code name" per member in master order.
void OutcsvBtnClick();

// The clipboard texts of "注目銘柄をClipBrdへ", "１銘柄のｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ" and
// "指定注目全銘柄をクリックボードへコﾋﾟｰ"; false when nothing is to be copied (after the
// message, beep or cancel the command asks for).
bool ToClipBoardClick(std::string& text);
bool Copy1Click(std::string& text);
bool copyAllClick(std::string& text);

// The code a clipboard line names: the first blank-separated field (full-width blanks and
// brackets count as blanks) whose digits, ASCII or full-width, read from the left reach
// 1001..9999 (or end at 1000). 0 when the line names none.
int32_t CodeFromClipboardLine(std::string_view line);
// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞから貼り付け": the known codes of the text's lines go below the pressed
// column's entries and join its watch list.
void PasteClick(const std::string& clipboardText);

// "指定注目銘柄を(TextN.lst)へコピー" for list 1..5 (the pressed column), or with list 0
// "A-E注目銘柄をText1-5.lstへ纏めてコピー" (columns 1..5 to text1..5.lst).
void CopyToTextList1Click(int32_t list);
