/*
 * Remembers the path of a list file in a one-line text file and hands it to the list dialogs
 * through two hooks. Loading falls back to a search of the data folder and saves what it finds.
 * The button handlers open a modal form and show the comparison view once it has closed.
 */
#include "pages/before_cmp_file.h"

#include "data/data_paths.h"
#include "data/text_lines.h"
#include "lists/cmp_list_files.h"
#include "pages/sihyo_minna.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <vector>

namespace {

constexpr int32_t kMinnaView = 14;

std::string BeforeCmpPath() { return JoinPath(Settings.DataDir.View(), "Before.cmp"); }

}  // namespace

void SaveBeforeCmpName(const std::string& path) {
    WriteFileAtomically(SysPath(BeforeCmpPath()), JoinTextLines({path}));
}

void LoadBeforeCmpName(std::string& path) {
    std::vector<std::string> lines;
    if (ReadTextLines(BeforeCmpPath(), lines)) {
        // A file that exists but has no lines gives an empty path; the folder is not searched
        // then.
        path = lines.empty() ? std::string() : lines.front();
        return;
    }
    const std::vector<std::string> names = ListCmpFiles();
    if (names.empty()) return;
    path = JoinPath(Settings.DataDir.View(), names.front());
    SaveBeforeCmpName(path);
}

void InstallBeforeCmpNameHooks() {
    SetBeforeCmpNameHooks(&SaveBeforeCmpName, [] {
        std::string path;
        LoadBeforeCmpName(path);
        return path;
    });
}

void MinnaHistricalBtnClick() {
    ShowModalForm("TMinnaForm");
    ShowMinnaHikaku(kMinnaView, 0);
}

void MinNewMinnaBtnClick() {
    ShowModalForm("TMinSub3Form");
    ShowMinnaHikaku(kMinnaView, 0);
}
