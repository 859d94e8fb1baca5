#pragma once
// The names a folder holds, read once and kept while the folder stays unchanged, so that a
// load of many files from one folder finds each of them, in whatever ASCII letter case the
// folder has it, without a look at the disk per name (and without opening a name that is
// not there).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class TFolderNames {
public:
    // The name as the folder lists it: `name` itself when listed, else the first listed
    // name equal to it apart from ASCII letter case; null when there is none.
    const std::string* Find(const std::string& name) const;

    // Filled by FolderNamesOf.
    std::unordered_map<std::string, std::string> ByFoldedName;  // folded -> first listed
    std::unordered_set<std::string> Listed;                      // every listed name
};

// The listing of `folder` as it stands: null when the folder cannot be read. One stat of
// the folder decides whether the listing kept from an earlier call still holds: the same
// inode and the same modification and status-change times (which every file created,
// renamed or removed in it moves on), with those times well before the listing was read,
// since a change in the same clock tick as the read can leave them where they were.
// Otherwise the folder is read afresh. The same pointer is handed out for as long as the
// listing holds, so a caller can tell that nothing was added, renamed or removed since.
// Inside a TFolderLookScope each folder is looked at only once.
std::shared_ptr<const TFolderNames> FolderNamesOf(const std::filesystem::path& folder);

// Drops every kept listing (for tests, and for writers that want the next look fresh).
void ForgetFolderNames();
// How long before a listing is read the folder's times must lie for it to be kept
// (3 s); gives the old value. For tests, which age a folder's modification time but cannot
// age its status-change time.
int64_t SetFolderSettlingTime(int64_t ns);

// For the length of one piece of work that reads many files of folders it does not change
// itself (one load of a series, or a pass of loads over every issue): each folder's listing
// is looked at once, at its first use, and users of the files found through it may look
// at each file once as well (a pass then reads the folder as it found it; files the
// program itself rewrites are dropped by their writers).
class TFolderLookScope {
public:
    TFolderLookScope();
    ~TFolderLookScope();
    TFolderLookScope(const TFolderLookScope&) = delete;
    TFolderLookScope& operator=(const TFolderLookScope&) = delete;
};

// The outermost scope open on this thread, a number no other scope had; 0 outside any.
uint64_t CurrentFolderLookScope();
