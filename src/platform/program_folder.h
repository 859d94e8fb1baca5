#pragma once
// The program folder holds the files that lived beside the original executable: the main
// settings file, lists, kenri.ini, macro slot files ... It is $QUELBA_HOME when set,
// otherwise $XDG_DATA_HOME/quelba (default ~/.local/share/quelba), created when missing.
#include <filesystem>
#include <string>

std::filesystem::path ProgramFolderPath();
// The same as CP932 text with a trailing "/", ready for joining file names.
std::string ProgramFolder();
