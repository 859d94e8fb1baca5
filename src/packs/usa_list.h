#pragma once
// The US issue list "Upac.lst" of Settings.UsaDir, made from the symbol lists of an
// end-of-day data service ("NYSE.txt" and "Nasdaq.txt" in its "temp" folder): one line per
// symbol, "list number,2,symbol,name", list 1 for NYSE and 2 for Nasdaq. WriteMeigaraData
// reads it to build the US pack file.
#include <functional>
#include <string>
#include <string_view>

// The list line of a NYSE line "symbol<TAB>name": its first tab becomes ","; empty for a
// line without a tab. A comma in the name stays (a fifth field).
std::string UsaListLineOfNyse(std::string_view line);
// The list line of a Nasdaq line: its first two commas become blanks, then as for NYSE with
// the list number 2.
std::string UsaListLineOfNasdaq(std::string_view line);

// The source folder and the list's folder the page names.
std::string UsaSymbolFolder();
std::string UsaListFolder();

// "実行" on the page "米株ﾘｽﾄの作成": after the question, Upac.lst is written whole from the
// two symbol lists; showLine gets each line written. False when Settings.UsaDir is not set
// (with a message), when the user cancels, or when a file cannot be read or written (with
// the input/output fault's message; the old list stays).
bool MakeUPacList(const std::function<void(const std::string&)>& showLine);
