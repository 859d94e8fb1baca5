#include "platform/folder_names.h"

#include "platform/file_stamp.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>

#include <dirent.h>

namespace fs = std::filesystem;

namespace {

// How far the folder's times must lie before the read for the listing to be trusted
// later: beyond the step of any file system's clock (FAT counts in 2 s).
std::atomic<int64_t> SettledNs{3'000'000'000};

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::shared_ptr<TFolderNames> ReadNames(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return nullptr;
    auto names = std::make_shared<TFolderNames>();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names->Listed.emplace(name);
        names->ByFoldedName.emplace(Folded(name), std::string(name));  // the first stays
    }
    ::closedir(dir);
    return names;
}

struct TKeptListing {
    TFileStamp Identity;  // the folder's
    bool Settled = false;
    uint64_t LookedAtInScope = 0;
    std::shared_ptr<const TFolderNames> Names;
};

struct TKeptListings {
    std::mutex Lock;
    std::unordered_map<std::string, TKeptListing> ByFolder;
};

TKeptListings& KeptListings() {
    static TKeptListings kept;
    return kept;
}

// A folder of pack files and a few others are in use at a time; past this many, every
// kept listing is dropped.
constexpr std::size_t MaxKeptListings = 64;

std::atomic<uint64_t> LastScope{0};
thread_local uint64_t CurrentScope = 0;  // 0: outside any scope
thread_local int32_t ScopeDepth = 0;

}  // namespace

const std::string* TFolderNames::Find(const std::string& name) const {
    const auto exact = Listed.find(name);
    if (exact != Listed.end()) return &*exact;
    const auto other = ByFoldedName.find(Folded(name));
    return other != ByFoldedName.end() ? &other->second : nullptr;
}

std::shared_ptr<const TFolderNames> FolderNamesOf(const fs::path& folder) {
    const fs::path scanned = folder.empty() ? fs::path(".") : folder;
    TKeptListings& kept = KeptListings();
    std::lock_guard<std::mutex> guard(kept.Lock);
    const auto found = kept.ByFolder.find(scanned.native());
    if (found != kept.ByFolder.end() && CurrentScope != 0 &&
        found->second.LookedAtInScope == CurrentScope)
        return found->second.Names;

    const TFileStamp identity = StampOfSysPath(scanned, true);
    if (!identity.Exists) {
        if (found != kept.ByFolder.end()) kept.ByFolder.erase(found);
        return nullptr;
    }
    if (found != kept.ByFolder.end() && found->second.Settled && SameFileStamp(found->second.Identity, identity)) {
        found->second.LookedAtInScope = CurrentScope;
        return found->second.Names;
    }

    const int64_t readAt = StampClockNowNs();
    std::shared_ptr<const TFolderNames> names = ReadNames(scanned);
    if (!names) {
        if (found != kept.ByFolder.end()) kept.ByFolder.erase(found);
        return nullptr;
    }
    if (found == kept.ByFolder.end() && kept.ByFolder.size() >= MaxKeptListings) kept.ByFolder.clear();
    TKeptListing& listing = kept.ByFolder[scanned.native()];
    listing.Identity = identity;
    // The times came from before the read; a change after them, even in the same clock
    // tick, is either in the listing or moves them on, unless the tick is the read's own.
    listing.Settled = std::max(identity.ModifiedNs, identity.ChangedNs) < readAt - SettledNs.load();
    listing.LookedAtInScope = CurrentScope;
    listing.Names = names;
    return names;
}

int64_t SetFolderSettlingTime(int64_t ns) { return SettledNs.exchange(ns); }

void ForgetFolderNames() {
    TKeptListings& kept = KeptListings();
    std::lock_guard<std::mutex> guard(kept.Lock);
    kept.ByFolder.clear();
}

TFolderLookScope::TFolderLookScope() {
    if (ScopeDepth++ == 0) CurrentScope = ++LastScope;
}

TFolderLookScope::~TFolderLookScope() {
    if (--ScopeDepth == 0) CurrentScope = 0;
}

uint64_t CurrentFolderLookScope() { return CurrentScope; }
