/*
 * Routes the install of a pack file to a replacement installer if one is set, otherwise to an
 * atomic write through a temporary file, with both seams guarded by one mutex.
 */
#include "data/pack_install.h"

#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <mutex>

namespace {

// The day import installs from its own thread.
std::mutex SeamMutex;
TPackInstaller Installer;
TPackInstallHook Hook;

}  // namespace

void SetPackInstaller(TPackInstaller installer) {
    std::lock_guard<std::mutex> lock(SeamMutex);
    Installer = std::move(installer);
}

void SetPackInstallHook(TPackInstallHook hook) {
    std::lock_guard<std::mutex> lock(SeamMutex);
    Hook = std::move(hook);
}

std::string PackTempFileName(const std::string& packPath) {
    const std::string base = SysPath(packPath).filename().string();
    const char first = base.empty() ? 'Q' : base[0];
    // Names starting with K share the DPAC temporary file, in either letter case; an empty name
    // counts as Q.
    const bool dpac = first == 'D' || first == 'd' || first == 'K' || first == 'k';
    return dpac ? "Dpac.Tmp" : "Qpac.Tmp";
}

bool InstallPackFile(const std::string& path, std::string_view contents, std::string* error) {
    TPackInstaller installer;
    TPackInstallHook hook;
    {
        // Copied under the lock but called after its release, so a slow install never blocks the
        // setters and a seam may call them itself without deadlock.
        std::lock_guard<std::mutex> lock(SeamMutex);
        installer = Installer;
        hook = Hook;
    }
    if (installer) return installer(path, contents);
    std::function<bool(const std::filesystem::path&)> beforeRename;
    if (hook)
        beforeRename = [&hook, &path](const std::filesystem::path& temp) { return hook(temp.string(), path); };
    return WriteFileAtomicallyVia(SysPath(path), PackTempFileName(path), contents, error, beforeRename);
}
