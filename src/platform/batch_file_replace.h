#pragma once
// Replacing many files whole in one run (an export of every issue): each new file goes to
// a closed temporary file beside its target as it comes; Commit brings them all to disk and
// only then renames each over its target. No old file is replaced before every new one is
// on disk. The files are synced with one sync of each file system that holds them, where
// the kernel reports through it every write-back error since the first file was written
// (Linux 5.8 on); elsewhere every file's write-out is started first and then waited for.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class TBatchFileReplace {
public:
    TBatchFileReplace() = default;
    // Temporary files not installed by Commit are removed.
    ~TBatchFileReplace();
    TBatchFileReplace(const TBatchFileReplace&) = delete;
    TBatchFileReplace& operator=(const TBatchFileReplace&) = delete;

    // Writes contents to a new temporary file beside target; false (and nothing kept) when
    // it cannot be created or written.
    bool Add(const std::filesystem::path& target, std::string_view contents, std::string* error = nullptr);
    // Syncs every temporary file, then renames each over its target and syncs the folders.
    // False when the sync or a rename fails (after a failed sync no target is touched); the files renamed before a failed rename stay
    // replaced (each one whole), the others keep their old contents.
    bool Commit(std::string* error = nullptr);
    // Targets replaced by Commit so far.
    std::size_t Installed() const { return installed_; }

private:
    struct Entry {
        std::filesystem::path Target;
        std::string Temporary;
    };
    // A handle on each file system holding temporary files, opened before the first of them
    // was written, so that its sync reports any write-back error from then on.
    struct FileSystem {
        dev_t Device;
        int Handle;
        std::filesystem::path Folder;
    };
    // False when the file system of the open temporary file fd has no handle and cannot get one.
    bool KeepFileSystemHandle(int fd, const std::filesystem::path& folder);
    bool SyncFileSystems(std::string* error);
    bool SyncEachFile(std::string* error);
    std::vector<Entry> entries_;
    std::vector<FileSystem> fileSystems_;
    bool syncEachFile_ = false;  // a file system without its handle
    std::size_t installed_ = 0;
};
