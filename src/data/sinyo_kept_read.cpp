#include "data/sinyo_kept_read.h"

#include "platform/file_stamp.h"
#include "data/meigara_list.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <array>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kFileNames[3] = {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"};
// A few issues shown in turn keep theirs.
constexpr std::size_t kKeptReads = 8;

// What a read of one margin file depended on: the file as its path names it, or where it
// is missing, the folder it would be in.
struct TWatch {
    std::filesystem::path File;
    std::filesystem::path Folder;
    TFileStamp FileStamp;
    TFileStamp FolderStamp;
};
using TPaths = std::array<std::string, 3>;
using TWatches = std::array<TWatch, 3>;

struct TKeptRead {
    bool Used = false;
    int32_t RecNo = 0;
    TPaths Paths;
    TWatches Watches;
    TSinyoOlderFiles Older;
    TSinyoRec Records[3];
    uint64_t LastUse = 0;
};

struct TKeptReads {
    std::array<TKeptRead, kKeptReads> Reads;
    uint64_t Clock = 0;
};

// The margin buffers belong to the window's thread, and so do these.
TKeptReads& Kept() {
    static TKeptReads kept;
    return kept;
}

TSinyoRec* const Buffers[3] = {&SinyoRec, &Sinyo1Rec, &Sinyo2Rec};

TPaths MarginPaths() {
    TPaths paths;
    for (int k = 0; k < 3; ++k) paths[k] = SinyoFilePath(kFileNames[k]);
    return paths;
}

// False when the file cannot be watched by its stamps alone: no path, Sinyo.Dat not there
// as written, or a missing file's folder that is not there either.
bool WatchFile(const std::string& path, bool required, TWatch& w) {
    w = TWatch{};
    if (path.empty()) return false;
    w.File = ExactSysPath(path);
    w.FileStamp = StampOfSysPath(w.File);
    if (w.FileStamp.Exists) return true;
    if (required) return false;
    w.Folder = w.File.has_parent_path() ? w.File.parent_path() : std::filesystem::path(".");
    w.FolderStamp = StampOfSysPath(w.Folder, true);
    return w.FolderStamp.Exists;
}

bool WatchFiles(const TPaths& paths, TWatches& watches) {
    bool all = true;
    for (int k = 0; k < 3; ++k) all = WatchFile(paths[k], k == 0, watches[k]) && all;
    return all;
}

bool SameWatch(const TWatch& a, const TWatch& b) {
    if (a.FileStamp.Exists != b.FileStamp.Exists) return false;
    return a.FileStamp.Exists ? SameFileStamp(a.FileStamp, b.FileStamp) : SameFileStamp(a.FolderStamp, b.FolderStamp);
}

// Whether the files still stand as they did. A file that was missing is still missing, in
// every letter case, while its folder is unchanged: one look at a folder shared by the
// older files answers for both.
bool StillUnchanged(const TWatches& watches) {
    const std::filesystem::path* lastFolder = nullptr;
    TFileStamp lastFolderStamp;
    for (const TWatch& w : watches) {
        if (w.FileStamp.Exists) {
            if (!SameFileStamp(w.FileStamp, StampOfSysPath(w.File))) return false;
            continue;
        }
        if (!lastFolder || *lastFolder != w.Folder) {
            lastFolder = &w.Folder;
            lastFolderStamp = StampOfSysPath(w.Folder, true);
        }
        if (!SameFileStamp(w.FolderStamp, lastFolderStamp)) return false;
    }
    return true;
}

bool Settled(const TWatch& w) { return FileStampSettled(w.FileStamp.Exists ? w.FileStamp : w.FolderStamp); }

TKeptRead* FindKept(int32_t recNo, const TPaths& paths) {
    TKeptReads& kept = Kept();
    for (TKeptRead& r : kept.Reads)
        if (r.Used && r.RecNo == recNo && r.Paths == paths) return &r;
    return nullptr;
}

// Keeps the buffers as a read of recNo left them, when the files stood still through it
// (before: their stamps when it began) and have settled, and each older file the read
// found is one its path names as written (not one found in another letter case).
void KeepRead(int32_t recNo, const TPaths& paths, const TWatches& before, const TSinyoOlderFiles& older) {
    TWatches after;
    if (!WatchFiles(paths, after)) return;
    for (int k = 0; k < 3; ++k)
        if (!SameWatch(before[k], after[k]) || !Settled(after[k])) return;
    if (older.Sinyo1 != after[1].FileStamp.Exists || older.Sinyo2 != after[2].FileStamp.Exists) return;
    TKeptReads& kept = Kept();
    TKeptRead* slot = FindKept(recNo, paths);
    if (!slot) {
        slot = &kept.Reads[0];
        for (TKeptRead& r : kept.Reads)
            if (slot->Used && (!r.Used || r.LastUse < slot->LastUse)) slot = &r;
    }
    slot->Used = true;
    slot->RecNo = recNo;
    slot->Paths = paths;
    slot->Watches = after;
    slot->Older = older;
    for (int k = 0; k < 3; ++k) slot->Records[k] = *Buffers[k];
    slot->LastUse = ++kept.Clock;
}

}  // namespace

bool ReadSinyoDataKept(int32_t index, TSinyoOlderFiles* olderFiles) {
    if (!MainState.SinyoDataOpen || MeigaraInfo == nullptr || index < 1 || index > MaxMeigaraCount ||
        MeigaraInfo->Rec[index].SinyoRecNo <= 0)
        return ReadSinyoData(index, olderFiles);
    const int32_t recNo = MeigaraInfo->Rec[index].SinyoRecNo;
    const TPaths paths = MarginPaths();
    if (TKeptRead* kept = FindKept(recNo, paths)) {
        if (StillUnchanged(kept->Watches)) {
            for (int k = 0; k < 3; ++k) *Buffers[k] = kept->Records[k];
            if (olderFiles) *olderFiles = kept->Older;
            kept->LastUse = ++Kept().Clock;
            return true;
        }
        kept->Used = false;  // stale
    }
    TWatches before;
    const bool watched = WatchFiles(paths, before);
    TSinyoOlderFiles older;
    const bool read = ReadSinyoData(index, &older);
    if (olderFiles) *olderFiles = older;
    if (read && watched) KeepRead(recNo, paths, before, older);
    return read;
}
