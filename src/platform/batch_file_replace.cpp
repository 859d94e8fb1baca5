#include "platform/batch_file_replace.h"

#include "platform/folder_sync.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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
bool SyncFile(int folder, const std::string& name, bool wait) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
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

// Whether a sync of the file system holding the open folder makes its files as durable as
// a sync of each: the local file systems whose own sync commits data and metadata alike. A
// user-space file system (FUSE) or one not known here gets a sync per file.
bool SyncfsSuffices(int folder) {
    struct statfs info {};
    if (::fstatfs(folder, &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
    case 0x01021994:  // tmpfs
        return true;
    default:
        return false;
    }
}

// A new file beside target in folder, named after it with six more characters, open for
// writing; -1 when none can be made.
int CreateTemporary(int folder, const std::string& targetName, std::string& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local uint64_t seed = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        name = targetName + '.';
        for (int k = 0; k < 6; ++k) name += letters[(seed >> (16 + 6 * k)) % 62];
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

TBatchFileReplace::~TBatchFileReplace() {
    for (const Entry& e : entries_)
        if (!e.Temporary.empty()) ::unlinkat(folders_[e.FolderIndex].Handle, e.Temporary.c_str(), 0);
    for (const Folder& f : folders_)
        if (f.Handle != AT_FDCWD) ::close(f.Handle);
}

std::size_t TBatchFileReplace::FolderOf(const fs::path& path) {
    // Files come folder by folder: the last one is looked at first.
    for (std::size_t i = folders_.size(); i-- > 0;)
        if (folders_[i].Path == path) return i;
    // Handles are kept for a few folders only; files in any more go by their whole paths.
    constexpr std::size_t MaxFolderHandles = 64;
    const int handle = folders_.size() < MaxFolderHandles
                           ? OpenFolder(path)
                           : -1;
    Folder f{path, handle, 0, false, false};
    struct stat st {};
    if (f.Handle >= 0 && ::fstat(f.Handle, &st) == 0 && SyncfsReportsErrors() && SyncfsSuffices(f.Handle)) {
        f.Device = st.st_dev;
        f.Synced = true;
        f.SyncsFileSystem = true;
        for (const Folder& known : folders_)
            f.SyncsFileSystem = f.SyncsFileSystem && !(known.Synced && known.Device == st.st_dev);
    }
    if (f.Handle < 0) f.Handle = AT_FDCWD;
    folders_.push_back(f);
    return folders_.size() - 1;
}

bool TBatchFileReplace::Add(const fs::path& target, std::string_view contents, std::string* error) {
    const std::size_t index = FolderOf(target.parent_path());
    const int folder = folders_[index].Handle;
    const std::string targetName = folder == AT_FDCWD ? target.string() : target.filename().string();
    std::string temporary;
    const int fd = CreateTemporary(folder, targetName, temporary);
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + target.string());
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat st {};
    ::fchmod(fd, ::fstatat(folder, targetName.c_str(), &st, 0) == 0 ? (st.st_mode & 07777) : 0644);
    const bool written = WriteAllTo(fd, contents);
    if (!written) SetError(error, "cannot write " + target.string());
    if (::close(fd) != 0 && written) {
        SetError(error, "cannot close " + target.string());
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    if (!written) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    entries_.push_back({target, index, targetName, std::move(temporary)});
    syncEachFile_ = syncEachFile_ || !folders_[index].Synced;
    return true;
}

bool TBatchFileReplace::SyncFileSystems(std::string* error) {
    for (const Folder& f : folders_) {
        if (f.SyncsFileSystem && ::syncfs(f.Handle) != 0) {
            SetError(error, "cannot sync " + f.Path.string());
            return false;
        }
    }
    return true;
}

bool TBatchFileReplace::SyncEachFile(std::string* error) {
    // Every file's write-out is started first, so the waits overlap instead of queuing.
    for (const Entry& e : entries_) SyncFile(folders_[e.FolderIndex].Handle, e.Temporary, false);
    for (const Entry& e : entries_) {
        if (!SyncFile(folders_[e.FolderIndex].Handle, e.Temporary, true)) {
            SetError(error, "cannot sync " + e.Target.string());
            return false;
        }
    }
    return true;
}

bool TBatchFileReplace::Commit(std::string* error) {
    if (!(syncEachFile_ ? SyncEachFile(error) : SyncFileSystems(error))) return false;
    std::vector<bool> renamedInto(folders_.size(), false);
    bool ok = true;
    for (Entry& e : entries_) {
        if (e.Temporary.empty()) continue;
        const int folder = folders_[e.FolderIndex].Handle;
        if (::renameat(folder, e.Temporary.c_str(), folder, e.TargetName.c_str()) != 0) {
            SetError(error, "cannot replace " + e.Target.string());
            ok = false;
            break;
        }
        e.Temporary.clear();
        ++installed_;
        renamedInto[e.FolderIndex] = true;
    }
    // The renames themselves on disk.
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (!renamedInto[i]) continue;
        if (folders_[i].Handle != AT_FDCWD)
            ::fsync(folders_[i].Handle);
        else
            SyncFolder(folders_[i].Path);
    }
    return ok;
}
