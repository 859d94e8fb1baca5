#pragma once
// Files of fixed-size binary records, one record per issue, addressed by a 1-based record
// number: record n lies at byte (n - 1) x size. The company, financial and margin files
// are kept this way.
//
// Records are read and written in place with positioned reads and writes on the file
// descriptor, so nothing is held back in the process; a file is never truncated or
// rewritten whole. A read must deliver the whole record: a short read is a failure, never
// zeros, and a failed read leaves the caller's buffer as it was.
#include <cstdint>
#include <string>

enum class TRecordReadResult {
    Ok,       // the record was read whole
    PastEnd,  // the file holds no whole record with that number
    Failed,   // bad record number, file not open, or an input/output error inside the file
};

class TRecordFile {
public:
    explicit TRecordFile(int32_t recordSize);
    ~TRecordFile();
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Opens an existing file (a CP932 path), closing any file open before. False when it is
    // missing or cannot be opened in that mode.
    bool Open(const std::string& path, bool writable);
    // Opens the file for reading and writing, creating it empty when it is missing;
    // `created` tells whether it was created.
    bool OpenOrCreate(const std::string& path, bool* created = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int32_t RecordSize() const { return recordSize_; }

    // Number of whole records in the file (a torn tail does not count); -1 when the file is
    // not open or its size cannot be read.
    int64_t RecordCount() const;

    // Record n (from 1) into record, RecordSize() bytes.
    TRecordReadResult ReadRecord(int64_t n, void* record) const;
    // Writes record n (from 1) in place. A number past the end extends the file; records
    // skipped over read as zeros.
    bool WriteRecord(int64_t n, const void* record);
    // Writes the record after the last whole record; n receives its number.
    bool AppendRecord(const void* record, int64_t* n = nullptr);

private:
    int32_t recordSize_;
    int fd_ = -1;
};

// Creates a file of `count` all-zero records, written whole through a work file. False
// when the file exists already or cannot be written.
bool CreateZeroRecordFile(const std::string& path, int32_t recordSize, int64_t count);

// True when the file (a CP932 path) exists and is not a folder.
bool RecordFileExists(const std::string& path);

// While one exists, every read of a record inside a file fails as a device error would;
// lets tests reach the error paths that real disks seldom show.
class TScopedRecordReadFault {
public:
    TScopedRecordReadFault();
    ~TScopedRecordReadFault();
    TScopedRecordReadFault(const TScopedRecordReadFault&) = delete;
    TScopedRecordReadFault& operator=(const TScopedRecordReadFault&) = delete;
};
