/*
 * Writes the complete new contents to a temporary file in the target's own directory, syncs and
 * closes it, and only then renames it over the target. A step that fails up to and including the
 * rename ends in one helper that deletes the temporary file and hands back the reason. A
 * process-wide hook is asked last, when the temporary file is already complete.
 */
#include "packs/pack_replace.h"

#include "platform/sys_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::function<bool(const std::string&, const std::string&)>& InstallHook() {
    static std::function<bool(const std::string&, const std::string&)> hook;
    return hook;
}

bool Fail(std::string* error, const std::string& text, const std::filesystem::path& tmp) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    if (error) *error = text;
    return false;
}

}  // namespace

void SetPackInstallHook(std::function<bool(const std::string&, const std::string&)> hook) {
    InstallHook() = std::move(hook);
}

bool ReplacePackFile(const std::string& packPath, std::string_view contents, std::string* error) {
    const std::filesystem::path target = SysPath(packPath);
    const std::string base = target.filename().string();
    // The first letter picks the temporary name: "D03" or "k1" gives "Dpac.Tmp", "Q03" gives
    // "Qpac.Tmp".
    const bool dpac = !base.empty() && (base[0] == 'D' || base[0] == 'd' || base[0] == 'K' || base[0] == 'k');
    const std::filesystem::path tmp = target.parent_path() / (dpac ? "Dpac.Tmp" : "Qpac.Tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, std::strerror(errno), tmp);
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        // A signal can interrupt the write before any byte is taken; the same range is then tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The text is taken before close, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            return Fail(error, why, tmp);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return Fail(error, why, tmp);
    }
    if (::close(fd) != 0) return Fail(error, std::strerror(errno), tmp);
    if (InstallHook() && !InstallHook()(tmp.string(), target.string()))
        return Fail(error, "install refused", tmp);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return Fail(error, std::strerror(errno), tmp);
    // Make the rename itself durable.
    const int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new pack is already in place here, so a directory that cannot be opened or synced does
    // not turn the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
