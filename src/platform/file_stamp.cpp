/*
 * Reads a file's size, times, inode and device into a stamp, and compares stamps. Paths and
 * descriptors both end in StampOfStat; a failed call or the wrong kind of file gives a default
 * stamp with Exists false.
 */
#include "platform/file_stamp.h"

#include "platform/sys_path.h"

#include <sys/stat.h>

#include <ctime>

namespace {

constexpr int64_t kSettledNs = 2000000000;

int64_t Ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

TFileStamp StampOfStat(const struct stat& st) {
    TFileStamp stamp;
    stamp.Exists = true;
    stamp.Size = static_cast<uint64_t>(st.st_size);
    stamp.ModifiedNs = Ns(st.st_mtim);
    stamp.ChangedNs = Ns(st.st_ctim);
    stamp.Inode = static_cast<uint64_t>(st.st_ino);
    stamp.Device = static_cast<uint64_t>(st.st_dev);
    return stamp;
}

}  // namespace

TFileStamp StampOfSysPath(const std::filesystem::path& sysPath, bool folder) {
    struct stat st {};
    // stat follows symbolic links, so the stamp describes the target, not the link.
    if (::stat(sysPath.c_str(), &st) != 0 || !(folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))) return {};
    return StampOfStat(st);
}

TFileStamp StampOfOpenFile(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return StampOfStat(st);
}

TFileStamp StampOfFile(const std::string& path) { return StampOfSysPath(SysPath(path)); }

bool SameFileStamp(const TFileStamp& a, const TFileStamp& b) {
    // Two absent files do not count as the same.
    return a.Exists && b.Exists && a.Size == b.Size && a.ModifiedNs == b.ModifiedNs && a.ChangedNs == b.ChangedNs &&
           a.Inode == b.Inode && a.Device == b.Device;
}

int64_t StampClockNowNs() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

bool FileStampSettled(const TFileStamp& stamp) {
    // With the clock at 10 s, a file modified at 8 s is settled and one at 8.5 s is not; nor is
    // one dated in the future.
    return stamp.Exists && stamp.ModifiedNs <= StampClockNowNs() - kSettledNs;
}
