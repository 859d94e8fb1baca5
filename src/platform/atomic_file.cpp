#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace {

// Writes through the open temporary file fd (at tempPath), then renames it over the target
// unless beforeRename refuses; on failure the temporary file is removed.
bool ReplaceThrough(const fs::path& target, int fd, const std::string& tempPath,
                    const std::function<bool(std::FILE*)>& write,
                    const std::function<bool(const fs::path&)>& beforeRename, std::string* error) {
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    else ::fchmod(fd, 0644);

    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        SetError(error, "cannot open " + tempPath);
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    }
    bool ok = write(file);
    if (!ok) SetError(error, "cannot write " + target.string());
    if (ok && (std::fflush(file) != 0 || ::fsync(fd) != 0)) {
        SetError(error, "cannot flush " + target.string());
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        SetError(error, "cannot close " + target.string());
        ok = false;
    }
    if (ok && beforeRename && !beforeRename(fs::path(tempPath))) {
        if (error) *error = "replace of " + target.string() + " refused";
        ok = false;
    }
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        SetError(error, "cannot replace " + target.string());
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

std::function<bool(std::FILE*)> WriteAll(std::string_view contents) {
    return [contents](std::FILE* file) {
        return contents.empty() || std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    };
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::FILE*)>& write,
                         std::string* error) {
    std::string pattern = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file beside " + target.string());
        return false;
    }
    return ReplaceThrough(target, fd, pattern, write, {}, error);
}

bool WriteFileAtomicallyVia(const fs::path& target, const std::string& tempName,
                            std::string_view contents, std::string* error,
                            const std::function<bool(const fs::path&)>& beforeRename) {
    const std::string temp = (target.parent_path() / tempName).string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create " + temp);
        return false;
    }
    return ReplaceThrough(target, fd, temp, WriteAll(contents), beforeRename, error);
}

bool WriteFileAtomically(const fs::path& target, std::string_view contents, std::string* error) {
    return WriteFileAtomically(target, WriteAll(contents), error);
}

bool ReadWholeFile(const fs::path& path, std::string& contents) {
    // A folder opens like a file here and reads as empty: it is no file to read.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    contents = buffer.str();
    return true;
}
