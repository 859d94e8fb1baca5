#pragma once
// Unpacking archives from outside (ZIP, LZH, RAR, 7z) into a folder, with libarchive.
//
// Entry names come from outside: every entry is checked before anything is written, and an
// archive can never write outside its target folder. Names that are absolute (a leading
// "/" or "\", a drive letter) or hold a ".." component ("/" and "\" both separate), and
// link, device and other special entries, end the extraction with an error naming the
// entry. Each file is written whole through a temporary file, so a failed entry leaves
// no partial file behind.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when an entry name may become a path below the target folder.
bool IsSafeArchiveEntryName(std::string_view name);

enum class TArchiveKinds { ZipOnly, Any };

struct TExtractOptions {
    TArchiveKinds Kinds = TArchiveKinds::Any;
    bool AppendCrLf = false;                  // each file gets CR LF after its content
    uint64_t MaxBytes = 0;                    // cap of all unpacked bytes; 0 = none
    bool KeepTimes = false;                   // files take the entries' modification times
    std::vector<std::string>* Written = nullptr;  // receives the names of the files written
    // When set, only the entry of this name (ASCII case ignored) is written; the others are
    // skipped unread.
    std::string OnlyEntry = {};
};

// Unpacks the archive (a CP932 path) into the existing folder, the kind told by its
// contents. Any error (a damaged entry or CRC mismatch, an unsafe entry, more bytes than
// the cap, a file that cannot be written) raises EInOutError naming the entry; entries
// before it stay written.
void ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const TExtractOptions& options);

// Whether the archive reader of this build unpacks RAR archives.
bool ArchiveReaderReadsRar();
