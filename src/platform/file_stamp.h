#pragma once
// A file's identity as the caches of parsed files compare it: an entry counts only while
// its file keeps the size, times and file number it had when it was read, so a file
// written since is read again. A file changed within the last two seconds is not kept: a
// second write inside one tick of the file system's clock would leave its time unchanged.
#include <cstdint>
#include <filesystem>
#include <string>

struct TFileStamp {
    bool Exists = false;  // a regular file, or a folder where one was asked for
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;  // status change: also a change of access rights
    uint64_t Inode = 0;
    uint64_t Device = 0;
};

// The regular file at path (CP932, found as SysPath finds it); Exists false when there is none.
TFileStamp StampOfFile(const std::string& path);
// The regular file, or with folder the folder, at sysPath as written, with no look for
// another letter case. A folder's times change when a name in it is added, removed or
// renamed.
TFileStamp StampOfSysPath(const std::filesystem::path& sysPath, bool folder = false);

// The regular file open as fd: what it is now, whatever name leads to it.
TFileStamp StampOfOpenFile(int fd);

// Now on the clock the stamps' times are read on, in nanoseconds.
int64_t StampClockNowNs();

// Both exist and are the same, unchanged.
bool SameFileStamp(const TFileStamp& a, const TFileStamp& b);
// It exists and was last written long enough ago that a later write will show in its time.
bool FileStampSettled(const TFileStamp& stamp);
