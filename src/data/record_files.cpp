/*
 * Moves fixed-size records between memory and disk with pread and pwrite, which take their own
 * offset, so records can be visited in any order. A TRecordFile owns one descriptor, -1 when
 * closed; opening first closes the one held before, and the destructor closes the last. Reads look
 * at the file size only after a miss, while an append needs it first to find its record number.
 */
#include "data/record_files.h"

#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// A depth, not a flag, so that nested TScopedRecordReadFault objects keep reads failing until the
// last of them is gone. Every TRecordFile shares it.
int ReadFaultDepth = 0;

// A descriptor that names a regular file; anything else (a folder) is closed again.
int KeepRegularFile(int fd) {
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    // A failed open passes through with errno untouched, which OpenOrCreate tests next.
    return fd;
}

}  // namespace

TRecordFile::TRecordFile(int32_t recordSize) : recordSize_(recordSize > 0 ? recordSize : 1) {}

TRecordFile::~TRecordFile() { Close(); }

bool TRecordFile::Open(const std::string& path, bool writable) {
    Close();
    const std::filesystem::path sysPath = SysPath(path);
    fd_ = KeepRegularFile(::open(sysPath.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC));
    return fd_ >= 0;
}

bool TRecordFile::OpenOrCreate(const std::string& path, bool* created) {
    Close();
    if (created) *created = false;
    const std::filesystem::path sysPath = SysPath(path);
    // The second round is for a race: the open finds nothing, another process then creates the
    // file, O_EXCL fails with EEXIST, and the next open takes that file. Other errors, such as a
    // missing folder, end the loop at once.
    for (int attempt = 0; attempt < 2 && fd_ < 0; ++attempt) {
        fd_ = KeepRegularFile(::open(sysPath.c_str(), O_RDWR | O_CLOEXEC));
        if (fd_ >= 0 || errno != ENOENT) break;
        // O_EXCL: a file that appears in between is opened, never replaced.
        fd_ = ::open(sysPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ >= 0 && created) *created = true;
        if (fd_ < 0 && errno != EEXIST) break;
    }
    return fd_ >= 0;
}

void TRecordFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int64_t TRecordFile::RecordCount() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 0) return -1;
    return static_cast<int64_t>(st.st_size) / recordSize_;
}

TRecordReadResult TRecordFile::ReadRecord(int64_t n, void* record) const {
    if (n < 1) return TRecordReadResult::Failed;
    // The size is asked only when the record cannot be read whole: a list that reads every
    // issue's record pays one call per record, not two.
    auto pastEndOrFailed = [this, n] {
        const int64_t count = RecordCount();
        // When the size cannot be read either, count is -1 and the answer is Failed, not PastEnd.
        return count >= 0 && n > count ? TRecordReadResult::PastEnd : TRecordReadResult::Failed;
    };
    if (fd_ < 0) return TRecordReadResult::Failed;
    if (ReadFaultDepth > 0) return pastEndOrFailed();
    // Keeps (n - 1) * recordSize_ and the end of the record within off_t. The test divides,
    // because the product itself could overflow.
    if (n - 1 > (std::numeric_limits<off_t>::max() - recordSize_) / recordSize_) return pastEndOrFailed();

    // Bytes gather here first, so a read that breaks off halfway has not touched the caller's
    // record.
    std::vector<unsigned char> data(static_cast<std::size_t>(recordSize_));
    const off_t offset = static_cast<off_t>((n - 1) * recordSize_);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t got = ::pread(fd_, data.data() + done, data.size() - done,
                                    offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return pastEndOrFailed();  // beyond the end, an error, or a short file
        // pread may deliver less than asked; the loop goes on from the bytes already held.
        done += static_cast<std::size_t>(got);
    }
    std::memcpy(record, data.data(), data.size());
    return TRecordReadResult::Ok;
}

bool TRecordFile::WriteRecord(int64_t n, const void* record) {
    if (fd_ < 0 || n < 1) return false;
    // Same bound as in ReadRecord, tested before the offset is computed.
    if (n - 1 > (std::numeric_limits<off_t>::max() - recordSize_) / recordSize_) return false;
    const off_t offset = static_cast<off_t>((n - 1) * recordSize_);
    const auto* bytes = static_cast<const unsigned char*>(record);
    std::size_t done = 0;
    const std::size_t size = static_cast<std::size_t>(recordSize_);
    while (done < size) {
        const ssize_t put = ::pwrite(fd_, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool TRecordFile::AppendRecord(const void* record, int64_t* n) {
    // A torn tail is overwritten: with 100-byte records and 250 bytes in the file the count is 2,
    // so record 3 goes to byte 200.
    const int64_t count = RecordCount();
    if (count < 0) return false;
    if (!WriteRecord(count + 1, record)) return false;
    if (n) *n = count + 1;
    return true;
}

bool CreateZeroRecordFile(const std::string& path, int32_t recordSize, int64_t count) {
    if (recordSize <= 0 || count < 0) return false;
    const std::filesystem::path sysPath = SysPath(path);
    std::error_code ec;
    // An error while checking counts as a refusal too, so a file that may exist is not replaced.
    if (std::filesystem::exists(sysPath, ec) || ec) return false;
    const std::vector<char> zeros(static_cast<std::size_t>(recordSize), 0);
    return WriteFileAtomically(sysPath, [&](std::FILE* file) {
        for (int64_t i = 0; i < count; ++i)
            if (std::fwrite(zeros.data(), 1, zeros.size(), file) != zeros.size()) return false;
        return true;
    });
}

bool RecordFileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(path), ec);
}

TScopedRecordReadFault::TScopedRecordReadFault() { ++ReadFaultDepth; }
TScopedRecordReadFault::~TScopedRecordReadFault() { --ReadFaultDepth; }
