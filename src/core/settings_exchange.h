#pragma once
// Export and import of the settings files: the main settings file, the issue lists and the
// column-layout and configuration files, copied between the program folder and a folder
// the user names. Names match without regard to letter case ("kabu.lst", "Kabu.lst").
#include <array>
#include <string>
#include <vector>

constexpr int SettingFileCount = 20;
// The exchanged files, in the order in which they are copied; the first is the main
// settings file.
extern const std::array<const char*, SettingFileCount> SettingFileNames;

// Whether the text names an existing folder.
bool IsExistingFolder(const std::string& folder);

// Copies one file from the program folder into folder (ExportSettingFile) or from folder
// into the program folder (ImportSettingFile), replacing a file of the same name whatever
// its letter case. False, with nothing changed, when the source is missing or the copy
// fails.
bool ExportSettingFile(const std::string& folder, const std::string& name);
bool ImportSettingFile(const std::string& folder, const std::string& name);

// Copies the twenty files in their order; the names that were not copied. An import that
// copied the main settings file marks it (MainIniReplacedByImport).
std::vector<std::string> ExportSettingFiles(const std::string& folder);
std::vector<std::string> ImportSettingFiles(const std::string& folder);

// The main settings file was replaced by an import during this run: the settings in
// memory are older than the file and must not be written over it.
bool MainIniReplacedByImport();
void SetMainIniReplacedByImport(bool replaced);

// The outside programs and web addresses of the main settings file in folder that differ
// from those of the program's own, one "[section] key = value" line each. A value counts
// as a web address when it holds "://" or begins with "www."; the programs are the
// editor, the two registered programs, the hang-up program and the updater.
std::vector<std::string> ChangedOutsideLinks(const std::string& folder);

// The import's question: the folder and the overwrite warning, with the changed programs
// and addresses listed before "いいですか？" when there are any.
std::string ImportQuestion(const std::string& folder, const std::vector<std::string>& changes);
// The closing message of an import, naming the files that were not found.
std::string ImportFinishedMessage(const std::vector<std::string>& missing);
