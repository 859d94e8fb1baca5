/*
 * Picks the program folder from the environment on each call, tries to create it, and returns it
 * as a path or as CP932 text.
 */
#include "platform/program_folder.h"

#include "platform/sys_path.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

fs::path ProgramFolderPath() {
    fs::path folder;
    // A variable set to an empty text counts as unset and the next one is tried.
    if (const char* home = std::getenv("QUELBA_HOME"); home && *home) {
        folder = home;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folder = fs::path(xdg) / "quelba";
    } else if (const char* user = std::getenv("HOME"); user && *user) {
        folder = fs::path(user) / ".local" / "share" / "quelba";
    } else {
        folder = fs::current_path() / "quelba";
    }
    std::error_code ec;
    // A failure is ignored and the path returned anyway, so callers notice it only when they open
    // a file.
    fs::create_directories(folder, ec);
    return folder;
}

std::string ProgramFolder() {
    std::string text = PathText(ProgramFolderPath());
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}
