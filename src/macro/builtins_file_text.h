#pragma once
// Reading a text file from a macro. Macros come from users and shared files, so a macro
// may read only inside the program folder and the configured data folders.
#include <filesystem>
#include <string>
#include <vector>

class TArgs;
class TBaseBiML;
class TValue;

// The file a macro names, resolved (links followed) when it lies inside one of the
// allowed folders; false for a name with a ".." part, or one leading anywhere else.
// Relative names are taken from the program folder. Files and folders the user picked
// in a dialog of the run (alsoAllowed, resolved) may be reached as well.
bool ResolveMacroTextFile(const std::string& name, std::filesystem::path& resolved,
                          const std::vector<std::filesystem::path>& alsoAllowed = {});

void BuiltinReadText(TBaseBiML* sender, TArgs* args, TValue* result);
