#pragma once
// The macro editor window's rules that need no window: the name proposed when a macro is
// saved under another name, the extension of a macro file of each kind, the row the
// editor scrolls to for a message, and the prefix a completion replaces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The name in the first row that holds "SISUNAME:=" (spaces removed, case ignored): the
// row without spaces from its 11th character up to its last but one (the line end),
// trimmed and without a final ";". Empty without such a row.
std::string ProposedMacroName(const std::vector<std::string>& rows);
// The file name with the first ".S1" .. ".S5" (case ignored) removed and the kind's own
// ".s1" .. ".s5" appended.
std::string MacroFileWithKindExt(const std::string& fileName, int32_t kind);
// The save and open dialogs' filter of a kind 1..5 ("マクロ(*.s1)"); empty otherwise.
std::string MacroFileFilter(int32_t kind);
// The editor's top row for a message at line (counted from 1): 0 up to line 10, 10 up to
// line 20, line - 10 beyond.
int32_t EditorMessageTopRow(int32_t line);
// The text of the message line: " 33行目 " + text for a line above 0, else the text.
std::string EditorMessageText(int32_t line, const std::string& text);
// Where the last character of text starts (a double-byte character counts whole); 0 for
// an empty text.
std::size_t LastCharStart(std::string_view text);
// The completion prefix of the text left of the caret: its last character upper-cased,
// blanks and control characters removed (a double-byte character counts whole).
std::string CompletionPrefix(std::string_view leftOfCaret);
// The folder of a chosen file (without a final "/"), when it fits the 100 bytes of the stored macro folder;
// false (and folder untouched) for a longer one.
bool MacroFolderOf(const std::string& file, std::string& folder);
