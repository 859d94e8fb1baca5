#pragma once
// Replacing many files whole in one run (an export of every issue): each new file goes to
// a closed temporary file beside its target as it comes; Commit brings them all to disk and
// only then renames each over its target. No old file is replaced before every new one is
// on disk. The files are synced with one sync of each file system that holds them, where
// the kernel reports through it every write-back error since the first file was written
// (Linux 5.8 on) and that sync is as durable as one per file (the common local file
// systems); elsewhere every file's write-out is started first and then waited for.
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
    // False when the sync or a rename fails (after a failed sync no target is touched); the
    // files renamed before a failed rename stay replaced (each one whole), the others keep
    // their old contents.
    bool Commit(std::string* error = nullptr);
    // Targets replaced by Commit so far.
    std::size_t Installed() const { return installed_; }

private:
    // A folder of targets with a handle kept for the run, so that each file costs no walk
    // along its whole path. The first folder on a file system also serves its sync: opened
    // before anything there was written, its sync reports any write-back error from then on.
    // Where no handle can be had, Handle is AT_FDCWD and the names are whole paths.
    struct Folder {
        std::filesystem::path Path;
        int Handle;
        dev_t Device;
        bool Synced;           // its files are synced with their file system
        bool SyncsFileSystem;  // the first such folder of its file system
    };
    struct Entry {
        std::filesystem::path Target;
        std::size_t FolderIndex;
        std::string TargetName;
        std::string Temporary;  // its name in the folder; empty once installed
    };
    std::size_t FolderOf(const std::filesystem::path& folder);
    bool SyncFileSystems(std::string* error);
    bool SyncEachFile(std::string* error);
    std::vector<Folder> folders_;
    std::vector<Entry> entries_;
    bool syncEachFile_ = false;  // a file in a folder that is not Synced
    std::size_t installed_ = 0;
};
