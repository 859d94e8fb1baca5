#pragma once
// Replacing a file whole: the new contents go to a temporary file beside the target,
// which is flushed, synced and renamed over the target. On any failure the old file is
// untouched and the temporary file is removed.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents,
                         std::string* error = nullptr);

// Streams the contents through `write`, which returns false to give up.
bool WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<bool(std::FILE*)>& write,
                         std::string* error = nullptr);

// Replaces several files together: each new file is written to a temporary file beside
// its target; Commit flushes and syncs them all and only then renames each over its
// target, so a failure while writing leaves every old file untouched. Temporary files
// not installed are removed when the set ends.
class TAtomicFileSet {
public:
    TAtomicFileSet() = default;
    ~TAtomicFileSet();
    TAtomicFileSet(const TAtomicFileSet&) = delete;
    TAtomicFileSet& operator=(const TAtomicFileSet&) = delete;

    // Creates the temporary file of a new target (keeping the permissions of the file it
    // will replace): a unique name beside it, or tempName there when given (a fixed name
    // some file kinds use; a leftover is overwritten); nullptr when it cannot be created.
    std::FILE* Add(const std::filesystem::path& target, std::string* error = nullptr,
                   const std::string& tempName = {});
    // False, with every target as it was, when a file could not be flushed or synced, or
    // when beforeRename (given each complete temporary file) refuses.
    bool Commit(std::string* error = nullptr,
                const std::function<bool(const std::filesystem::path&)>& beforeRename = {});

private:
    struct Entry {
        std::filesystem::path Target;
        std::string Temporary;
        std::FILE* File;
    };
    std::vector<Entry> entries_;
};

// As above through the temporary file tempName beside the target (a fixed name some file
// kinds use; a leftover is overwritten). beforeRename, when given, sees the complete
// temporary file and may refuse the replace (test seams).
bool WriteFileAtomicallyVia(const std::filesystem::path& target, const std::string& tempName,
                            std::string_view contents, std::string* error = nullptr,
                            const std::function<bool(const std::filesystem::path&)>& beforeRename = {});

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& contents);
