#include "data/pack_file_update.h"

#include "data/pack_reader.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TPackFileUpdater::TPackFileUpdater(const std::string& path) {
    const fs::path sysPath = SysPath(path);
    std::error_code ec;
    size_ = fs::file_size(sysPath, ec);
    if (ec) return;
    file_.open(sysPath, std::ios::in | std::ios::out | std::ios::binary);
}

bool TPackFileUpdater::Holds(int64_t pos, int64_t count) const {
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
    ForgetSharedPackFiles();
    return good && !file_.fail();
}
