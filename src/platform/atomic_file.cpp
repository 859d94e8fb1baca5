/*
 * Replaces files by writing a temporary file in the target's folder and renaming it over the
 * target. TAtomicFileSet works in two stages: Add opens the temporaries and hands out streams to
 * fill, and Commit syncs them all before it renames the first. Whatever is not renamed is removed
 * by the destructor, so callers can simply return on failure. The WriteFileAtomically functions
 * wrap a set of one file; ReadWholeFile stands apart and uses none of this.
 */
#include "platform/atomic_file.h"

#include "platform/folder_sync.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must come right after the failing call.
void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

}  // namespace

// File is null once Commit has closed it, and Temporary is empty once it has been renamed; only
// what is left over is closed and deleted.
TAtomicFileSet::~TAtomicFileSet() {
    for (Entry& e : entries_) {
        if (e.File) std::fclose(e.File);
        if (!e.Temporary.empty()) ::unlink(e.Temporary.c_str());
    }
}

// The stream stays the set's: the caller writes to it but must not close it, as Commit or the
// destructor does.
std::FILE* TAtomicFileSet::Add(const fs::path& target, std::string* error, const std::string& tempName) {
    std::string pattern = (target.parent_path() /
                           (tempName.empty() ? target.filename().string() + ".XXXXXX" : tempName))
                              .string();
    // mkstemp replaces the six X in place, so pattern holds the real name from here on.
    int fd = tempName.empty() ? ::mkstemp(pattern.data())
                              : ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + target.string());
        return nullptr;
    }
    // Keep the permissions of the file being replaced.
    struct stat st {};
    // mkstemp creates the file for its owner alone, so without this a replaced file would lose its
    // mode. A new target gets 0644.
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    else ::fchmod(fd, 0644);

    std::FILE* file = ::fdopen(fd, "wb");
    // The file is not in entries_ yet and the destructor would miss it, hence the cleanup here.
    if (!file) {
        SetError(error, "cannot open " + pattern);
        ::close(fd);
        ::unlink(pattern.c_str());
        return nullptr;
    }
    entries_.push_back({target, pattern, file});
    return file;
}

bool TAtomicFileSet::Commit(std::string* error, const std::function<bool(const fs::path&)>& beforeRename) {
    for (Entry& e : entries_) {
        // fflush hands stdio's buffer to the system, and fsync then puts it on disk; the other way
        // round the last bytes could be missed.
        bool ok = std::fflush(e.File) == 0 && ::fsync(::fileno(e.File)) == 0;
        if (!ok) SetError(error, "cannot flush " + e.Target.string());
        if (std::fclose(e.File) != 0 && ok) {
            SetError(error, "cannot close " + e.Target.string());
            ok = false;
        }
        // fclose gives up the stream even when it fails, so the destructor must not close it
        // again.
        e.File = nullptr;
        if (!ok) return false;
        if (beforeRename && !beforeRename(fs::path(e.Temporary))) {
            if (error) *error = "replace of " + e.Target.string() + " refused";
            return false;
        }
    }
    // A failed rename ends the loop: targets before it already have their new contents, and the
    // remaining temporaries are left to the destructor.
    for (Entry& e : entries_) {
        if (::rename(e.Temporary.c_str(), e.Target.c_str()) != 0) {
            SetError(error, "cannot replace " + e.Target.string());
            return false;
        }
        e.Temporary.clear();
        SyncFolder(e.Target.parent_path());
    }
    return true;
}

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::FILE*)>& write,
                         std::string* error) {
    TAtomicFileSet set;
    std::FILE* file = set.Add(target, error);
    if (!file) return false;
    // Giving up here leaves the set uncommitted, so its destructor removes the temporary.
    if (!write(file)) {
        SetError(error, "cannot write " + target.string());
        return false;
    }
    return set.Commit(error);
}

namespace {

bool WriteAll(std::FILE* file, std::string_view contents) {
    return contents.empty() || std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, std::string_view contents, std::string* error) {
    // Capturing the view is enough, because the callback runs before this call returns.
    return WriteFileAtomically(target, [contents](std::FILE* file) { return WriteAll(file, contents); }, error);
}

bool WriteFileAtomicallyVia(const fs::path& target, const std::string& tempName, std::string_view contents,
                            std::string* error, const std::function<bool(const fs::path&)>& beforeRename) {
    TAtomicFileSet set;
    std::FILE* file = set.Add(target, error, tempName);
    if (!file) return false;
    if (!WriteAll(file, contents)) {
        SetError(error, "cannot write " + target.string());
        return false;
    }
    return set.Commit(error, beforeRename);
}

// contents is assigned only on success; after a failure the caller's string is unchanged.
bool ReadWholeFile(const fs::path& path, std::string& contents) {
    // A folder opens like a file here and reads as empty: it is no file to read.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // One read into a buffer of the file's size (pack files run to tens of megabytes);
    // whatever the file gained meanwhile is read on to its end.
    std::string buffer;
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error) buffer.resize(static_cast<std::size_t>(size));
    // Cuts the buffer to what was really read, in case the file shrank. If it grew from 100 to 120
    // bytes, the loop below appends the other 20; it also reads everything when the size is
    // unknown.
    buffer.resize(std::fread(buffer.data(), 1, buffer.size(), file));
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) buffer.append(chunk, n);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    contents = std::move(buffer);
    return true;
}
