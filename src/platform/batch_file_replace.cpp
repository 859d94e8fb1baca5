#include "platform/batch_file_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

bool WriteAllTo(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Starts writing a file's pages out without waiting, or waits until they are on disk.
bool SyncFile(const std::string& path, bool wait) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = wait ? ::fdatasync(fd) == 0 : ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
    ::close(fd);
    return ok || !wait;
}

// Whether syncfs reports the write-back errors of the file system since its handle was
// opened; older kernels return success whatever happened.
bool SyncfsReportsErrors() {
    static const bool reports = [] {
        utsname u{};
        int major = 0, minor = 0;
        if (::uname(&u) != 0 || std::sscanf(u.release, "%d.%d", &major, &minor) != 2) return false;
        return major > 5 || (major == 5 && minor >= 8);
    }();
    return reports;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

TBatchFileReplace::~TBatchFileReplace() {
    for (const Entry& e : entries_)
        if (!e.Temporary.empty()) ::unlink(e.Temporary.c_str());
    for (const FileSystem& f : fileSystems_) ::close(f.Handle);
}

bool TBatchFileReplace::Add(const fs::path& target, std::string_view contents, std::string* error) {
    std::string pattern = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + target.string());
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat st {};
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    if (!syncEachFile_) syncEachFile_ = !KeepFileSystemHandle(fd, target.parent_path());
    const bool written = WriteAllTo(fd, contents);
    if (!written) SetError(error, "cannot write " + target.string());
    if (::close(fd) != 0 && written) {
        SetError(error, "cannot close " + target.string());
        ::unlink(pattern.c_str());
        return false;
    }
    if (!written) {
        ::unlink(pattern.c_str());
        return false;
    }
    entries_.push_back({target, pattern});
    return true;
}

bool TBatchFileReplace::KeepFileSystemHandle(int fd, const fs::path& folder) {
    // The first file on a file system lends its handle, taken before anything is written.
    struct stat st {};
    if (!SyncfsReportsErrors() || ::fstat(fd, &st) != 0) return false;
    for (const FileSystem& f : fileSystems_)
        if (f.Device == st.st_dev) return true;
    const int handle = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (handle < 0) return false;
    fileSystems_.push_back({st.st_dev, handle, folder});
    return true;
}

bool TBatchFileReplace::SyncFileSystems(std::string* error) {
    for (const FileSystem& f : fileSystems_) {
        if (::syncfs(f.Handle) != 0) {
            SetError(error, "cannot sync " + f.Folder.string());
            return false;
        }
    }
    return true;
}

bool TBatchFileReplace::SyncEachFile(std::string* error) {
    // Every file's write-out is started first, so the waits overlap instead of queuing.
    for (const Entry& e : entries_) SyncFile(e.Temporary, false);
    for (const Entry& e : entries_) {
        if (!SyncFile(e.Temporary, true)) {
            SetError(error, "cannot sync " + e.Target.string());
            return false;
        }
    }
    return true;
}

bool TBatchFileReplace::Commit(std::string* error) {
    if (!(syncEachFile_ ? SyncEachFile(error) : SyncFileSystems(error))) return false;
    std::set<fs::path> folders;
    bool ok = true;
    for (Entry& e : entries_) {
        if (e.Temporary.empty()) continue;
        if (::rename(e.Temporary.c_str(), e.Target.c_str()) != 0) {
            SetError(error, "cannot replace " + e.Target.string());
            ok = false;
            break;
        }
        e.Temporary.clear();
        ++installed_;
        folders.insert(e.Target.parent_path());
    }
    for (const fs::path& folder : folders) SyncFolder(folder);
    return ok;
}
