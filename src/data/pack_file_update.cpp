/*
 * Changes bytes of an existing pack file, either straight through a stream or in a memory copy
 * that Commit writes back whole. Both ways test a range against the size found at opening before
 * they touch anything, so neither can lengthen the file. Tables that loads share are dropped
 * whenever the disk file may have changed: at a direct Write and Close, and after a Commit that
 * wrote.
 */
#include "data/pack_file_update.h"

#include "data/pack_reader.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TPackFileUpdater::TPackFileUpdater(const std::string& path) {
    const fs::path sysPath = SysPath(path);
    std::error_code ec;
    size_ = fs::file_size(sysPath, ec);
    // The stream stays closed, and Read, Write and Close refuse on that before size_ is looked at.
    if (ec) return;
    file_.open(sysPath, std::ios::in | std::ios::out | std::ios::binary);
}

bool TPackFileUpdater::Holds(int64_t pos, int64_t count) const {
    // Subtracting pos from the size, once pos is known not to exceed it, avoids the overflow that
    // pos + count could have. With 100 bytes, pos 90 takes a count of 10 but not 11.
    return pos >= 0 && count >= 0 && static_cast<uintmax_t>(pos) <= size_ &&
           size_ - static_cast<uintmax_t>(pos) >= static_cast<uintmax_t>(count);
}

bool TPackFileUpdater::Read(int64_t pos, int64_t count, std::vector<uint8_t>& bytes) {
    if (!file_.is_open() || !Holds(pos, count)) return false;
    bytes.assign(static_cast<std::size_t>(count), 0);
    file_.seekg(pos);
    return count == 0 || static_cast<bool>(file_.read(reinterpret_cast<char*>(bytes.data()),
                                                      static_cast<std::streamsize>(count)));
}

bool TPackFileUpdater::Write(int64_t pos, const uint8_t* bytes, int64_t count) {
    if (!file_.is_open() || !Holds(pos, count)) return false;
    // Loads keep the tables of the files they read; none may outlive this change.
    ForgetSharedPackFiles();
    file_.seekp(pos);
    return count == 0 || static_cast<bool>(file_.write(reinterpret_cast<const char*>(bytes),
                                                       static_cast<std::streamsize>(count)));
}

bool TPackFileUpdater::Close() {
    if (!file_.is_open()) return false;
    file_.flush();
    const bool good = static_cast<bool>(file_);
    file_.close();
    // Bytes may wait in the stream's buffer until the flush, so a load after the last Write could
    // have kept old tables.
    ForgetSharedPackFiles();
    return good && !file_.fail();
}

TPackFileImage::TPackFileImage(const std::string& path) : path_(path) {
    open_ = ReadWholeFile(SysPath(path), bytes_);
}

bool TPackFileImage::Holds(int64_t pos, int64_t count) const {
    return open_ && pos >= 0 && count >= 0 && static_cast<uint64_t>(pos) <= bytes_.size() &&
           bytes_.size() - static_cast<uint64_t>(pos) >= static_cast<uint64_t>(count);
}

bool TPackFileImage::Read(int64_t pos, int64_t count, std::vector<uint8_t>& bytes) const {
    if (!Holds(pos, count)) return false;
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(pos);
    bytes.assign(first, first + static_cast<std::ptrdiff_t>(count));
    return true;
}

bool TPackFileImage::Write(int64_t pos, const uint8_t* bytes, int64_t count) {
    if (!Holds(pos, count)) return false;
    if (count != 0) std::memcpy(&bytes_[static_cast<std::size_t>(pos)], bytes, static_cast<std::size_t>(count));
    changed_ = true;
    return true;
}

bool TPackFileImage::Commit() {
    if (!open_) return false;
    if (!changed_) return true;
    const bool written = WriteFileAtomically(SysPath(path_), bytes_);
    // Loads keep the tables of the files they read; none may outlive a change.
    if (written) ForgetSharedPackFiles();
    // After a failure the flag stays set, so another Commit tries again.
    changed_ = !written;
    return written;
}
