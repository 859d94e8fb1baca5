#pragma once
// The list files behind the issue master list: Kabu.lst with UserKabu.ini for the stock
// kinds, USA.lst for US issues, TextFile.lst and the other ".lst" text-series lists.
#include <cstdint>
#include <string>

// Loads the list of Settings.DataKind and returns its count (0 for kinds without a list
// or on any fault). Kind 0 also sets MainState.UsaListCount, kind 7 MainState.TextFileCount,
// and both MeigaraCount; callers store the result in MeigaraCount.
int32_t LoadMeigaraList();
// Writes the list of the current kind (stock kinds 3 and 5 only) to the program folder;
// UserKabu.ini too when withUserFile is set. False when the list was not written (another
// kind, an empty table or a write failure).
bool SaveMeigaraList(bool withUserFile);

// Kabu.lst of the folder, then its UserKabu.ini when present; sets MeigaraCount.
int32_t LoadKabuList(const std::string& folder);
// Writes kabu.lst (and Userkabu.ini) into the folder, each replaced whole; false when
// kabu.lst was not written.
bool SaveKabuList(bool withUserFile, const std::string& folder);
// name + ".lst" of the program folder as a US list (at most 8000 entries).
int32_t LoadUsaList(const std::string& name);
// name + ".lst" of the program folder as a text-series list (at most 120 entries); an entry
// whose series file in Settings.TextDir is missing or 50 bytes or smaller is dropped.
int32_t LoadTextFileList(const std::string& name);
// Shohin.lst of the program folder, the commodity list: one entry a line, CP932, CR LF,
// "code,name,tick text"; line n is entry n of the master list. An empty line, or one whose
// code is not a number, leaves its entry empty. Returns the last entry with a code (and
// sets MeigaraCount); with none it says so in a message box.
int32_t LoadShohinList();
// Writes entries 1 up to the last one with a code, an empty entry as an empty line,
// replacing the file whole.
bool SaveShohinList();
