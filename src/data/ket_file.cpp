#include "data/ket_file.h"

#include "core/number_format.h"
#include "data/data_paths.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True when the file is not empty and its last byte is not a line end, so that an
// appended line must start on a line of its own.
bool NeedsLineBreak(std::FILE* file) {
    if (std::fseek(file, -1, SEEK_END) != 0) return false;  // empty file
    const int last = std::fgetc(file);
    return last != EOF && last != '\n' && last != '\r';
}

}  // namespace

void AppendKetEntry(const std::string& fileName, int32_t code, float price) {
    try {
        const std::size_t digits = NumToText(price).size();
        if (digits < 7 || digits > 10) return;
        const std::string path = JoinListFileName(ProgramFolder(), fileName, "");
        if (path.empty()) return;
        const fs::path target = SysPath(path);
        std::error_code ec;
        if (!fs::is_regular_file(target, ec)) return;

        std::string line = NumToText(static_cast<float>(code)) + "-" +
                           std::to_string(digits - 6) + "\r\n";
        std::FILE* file = std::fopen(target.c_str(), "a+b");
        if (!file) return;
        if (NeedsLineBreak(file)) line.insert(0, "\r\n");
        std::fseek(file, 0, SEEK_END);  // a read came before: position before writing
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    } catch (...) {
    }
}
