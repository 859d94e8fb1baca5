#pragma once
// Starting another program or showing a file, where the program asks the desktop's shell to
// "open" something. A program is started with its arguments as a list, never through a
// shell; a file without a program goes to the desktop's viewer for its type.
#include <functional>
#include <string>

struct TShellLaunch {
    std::string Program;  // UTF-8 path of an installed program; empty = the desktop's viewer
    std::string File;     // UTF-8 path given as the program's one argument; may be empty
    std::string WorkDir;  // UTF-8 working folder of a started program
};

// The installed program that a settings name gives (CP932): a path to an executable file or
// a name found on the search path; empty for anything else, such as the Windows editors'
// names "NOTEPAD.EXE" and "WORDPAD".
std::string InstalledProgramPath(const std::string& name);

// Program with File (when given) as its one argument; without Program, File with the
// desktop's viewer. False when nothing could be started.
bool ShellLaunch(const TShellLaunch& launch);
// Replaces what ShellLaunch starts (tests record the launches); an empty function restores
// the process start and the desktop's viewer.
void SetShellLauncher(std::function<bool(const TShellLaunch&)> launcher);
