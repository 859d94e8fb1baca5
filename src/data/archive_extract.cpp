#include "data/archive_extract.h"

#include "core/text_shape.h"
#include "data/data_paths.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/sys_path.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using TArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

std::string ArchiveErrorText(archive* a) {
    const char* text = archive_error_string(a);
    return text != nullptr ? text : "unknown archive error";
}

[[noreturn]] void Fail(const std::string& entry, const std::string& reason) {
    throw EInOutError(entry.empty() ? reason : entry + ": " + reason);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The entry named only, ASCII case ignored.
bool IsOnlyEntry(const std::string& name, const std::string& only) {
    return name.size() == only.size() && UpperShortStr(name) == UpperShortStr(only);
}

// True when path lies in folder or below it, both already free of "." and "..".
bool IsWithin(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// Reads the entry's data into the open file; false on a read error (reason set) or a
// write error (reason left empty).
bool CopyEntryData(archive* a, std::FILE* out, bool appendCrLf, uint64_t maxBytes,
                   uint64_t& total, std::string& readError) {
    char buffer[16384];
    while (true) {
        const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        // A CRC mismatch comes as a warning of the read: the data are not to be trusted.
        if (n < 0) {
            readError = ArchiveErrorText(a);
            return false;
        }
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        if (maxBytes != 0 && total > maxBytes) {
            readError = "展開後のサイズが上限を超えています";
            return false;
        }
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n))
            return false;
    }
    return !appendCrLf || std::fwrite("\r\n", 1, 2, out) == 2;
}

}  // namespace

void ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const TExtractOptions& options) {
    TArchivePtr a(archive_read_new(), archive_read_free);
    if (!a) Fail("", "out of memory");
    archive_read_support_format_zip(a.get());
    if (options.Kinds == TArchiveKinds::Any) {
        archive_read_support_format_lha(a.get());
        archive_read_support_format_rar(a.get());
        archive_read_support_format_rar5(a.get());
        archive_read_support_format_7zip(a.get());
    }
    const fs::path archiveFile = SysPath(archivePath);
    if (archive_read_open_filename(a.get(), archiveFile.c_str(), 16384) != ARCHIVE_OK)
        Fail(archivePath, ArchiveErrorText(a.get()));

    std::error_code ec;
    const fs::path root = fs::canonical(SysPath(folder), ec);
    if (ec) Fail(folder, ec.message());

    uint64_t total = 0;
    archive_entry* entry = nullptr;
    while (true) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        // A warning here is about the name's character set; the name bytes are kept.
        if (r < ARCHIVE_WARN) Fail(archivePath, ArchiveErrorText(a.get()));
        const char* rawName = archive_entry_pathname(entry);
        const std::string name = rawName != nullptr ? rawName : "";
        if (!options.OnlyEntry.empty() && !IsOnlyEntry(name, options.OnlyEntry)) {
            archive_read_data_skip(a.get());
            continue;
        }

        const mode_t type = archive_entry_filetype(entry);
        const bool isFolder = type == AE_IFDIR || (!name.empty() && IsSeparator(name.back()));
        if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry) != nullptr ||
            archive_entry_symlink(entry) != nullptr)
            Fail(name, "リンクや特殊ファイルは展開できません");
        if (!IsSafeArchiveEntryName(name)) Fail(name, "書庫の外を指す名前は展開できません");

        const fs::path target = SysPath(JoinPath(folder, name));
        const fs::path parent = isFolder ? target : target.parent_path();
        // A link already in the folder must not lead the entry outside it.
        if (!IsWithin(fs::weakly_canonical(parent, ec), root) || ec)
            Fail(name, "書庫の外を指す名前は展開できません");
        fs::create_directories(parent, ec);
        if (ec) Fail(name, ec.message());
        if (isFolder) continue;

        std::string readError;
        std::string writeError;
        const bool written = WriteFileAtomically(
            target,
            [&](std::FILE* out) {
                return CopyEntryData(a.get(), out, options.AppendCrLf, options.MaxBytes, total,
                                     readError);
            },
            &writeError);
        if (!readError.empty()) Fail(name, readError);
        if (!written) Fail(name, writeError.empty() ? "書き込みエラー" : writeError);
        if (options.KeepTimes && archive_entry_mtime_is_set(entry)) {
            const timespec times[2] = {{0, UTIME_OMIT}, {archive_entry_mtime(entry), 0}};
            ::utimensat(AT_FDCWD, target.c_str(), times, 0);
        }
        if (options.Written) options.Written->push_back(name);
    }
}

bool IsSafeArchiveEntryName(std::string_view name) {
    if (name.empty() || IsSeparator(name.front())) return false;
    // A drive letter, as in "c:x" or "C:\x".
    if (name.size() >= 2 && name[1] == ':') return false;
    // Every byte 0x5C counts as a separator here, even a double-byte character's second
    // byte: that can only refuse more names, never let one through.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

bool ArchiveReaderReadsRar() {
    TArchivePtr a(archive_read_new(), archive_read_free);
    return a && archive_read_support_format_rar(a.get()) == ARCHIVE_OK;
}
