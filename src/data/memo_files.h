#pragma once
// The per-issue memo files (the issue code with ".MEM" in the data folder Settings.DataDir)
// and the comment list Comment.Lst.
#include "state/string_list.h"

#include <cstdint>
#include <string>

// The memo file of issue index (1..8000) of the current master list; the empty text for
// an index outside the table.
std::string MemoFileName(int32_t index);

// Replaces the list with the lines of the memo file when that file exists; true
// when the list then holds lines. False when the file exists but cannot be read.
bool LoadMemoFile(int32_t index, TStringList& list);

// Writes the non-empty lines of the list as the memo file (replaced whole). An
// empty list deletes an existing file instead; with no file it writes an empty one. False
// when the file could not be written or deleted (a file that was there then stays whole).
bool SaveMemoFile(int32_t index, const TStringList& list);

// Appends the lines of Comment.Lst (of Settings.DataDir, else of the program folder) to
// MainState.CommentList; false when neither file can be read.
bool LoadCommentList();
