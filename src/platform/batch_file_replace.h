#pragma once
// Replacing many files whole in one run (an export of every issue): each new file goes to
// a closed temporary file beside its target as it comes; Commit starts every file's
// write-out, waits for them all and only then renames each over its target. The disk waits
// overlap in place of two syncs per file, and no old file is replaced before every new one
// is on disk.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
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
    // False when the sync or a rename fails; the files renamed before a failed rename stay
    // replaced (each one whole), the others keep their old contents.
    bool Commit(std::string* error = nullptr);
    // Targets replaced by Commit so far.
    std::size_t Installed() const { return installed_; }

private:
    struct Entry {
        std::filesystem::path Target;
        std::string Temporary;
    };
    std::vector<Entry> entries_;
    std::size_t installed_ = 0;
};
