#pragma once
// A pack file opened for update in place: every read and write must lie inside the file as
// it is, so a damaged header can never make a writer read or write past its end.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class TPackFileUpdater {
public:
    // A CP932 path; IsOpen() tells whether it could be opened for reading and writing.
    explicit TPackFileUpdater(const std::string& path);
    bool IsOpen() const { return file_.is_open(); }
    uintmax_t Size() const { return size_; }
    // Whether bytes pos .. pos + count - 1 lie inside the file.
    bool Holds(int64_t pos, int64_t count) const;
    // False for a range outside the file or a failed read.
    bool Read(int64_t pos, int64_t count, std::vector<uint8_t>& bytes);
    bool Write(int64_t pos, const uint8_t* bytes, int64_t count);
    // Flushes and closes; false when anything written since opening failed to reach the file.
    bool Close();

private:
    std::fstream file_;
    uintmax_t size_ = 0;
};

// A pack file read whole, changed in memory and written back in one piece through the
// atomic replace, so that the file on disk is either all old or all new. Reads and writes
// must lie inside the file as it was read.
class TPackFileImage {
public:
    // Reads the file (a CP932 path); IsOpen() tells whether that worked.
    explicit TPackFileImage(const std::string& path);
    bool IsOpen() const { return open_; }
    // False for a range outside the file.
    bool Read(int64_t pos, int64_t count, std::vector<uint8_t>& bytes) const;
    bool Write(int64_t pos, const uint8_t* bytes, int64_t count);
    // Replaces the file with the image when anything was written; true when the file
    // holds the image afterwards. On failure the file stays as it was.
    bool Commit();

private:
    bool Holds(int64_t pos, int64_t count) const;

    std::string path_;
    std::string bytes_;
    bool open_ = false;
    bool changed_ = false;
};
