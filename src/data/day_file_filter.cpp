/*
 * Filters a comma-separated file into a copy and then puts the copy in its place. Lines may end in
 * LF, CR or CRLF; a kept line is written unchanged but with CRLF. The source is touched only after
 * the kept lines are written and the copy is closed.
 */
#include "data/day_file_filter.h"

#include "core/field_split.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct TFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// Reads one line without its line end; false at the end of the file or on an error.
bool ReadLine(std::FILE* f, std::string& line, bool& failed) {
    line.clear();
    int c = 0;
    // Tells an empty line from the end of the file, and lets a last line without a line end
    // through.
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            const int next = std::fgetc(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            break;
        }
        line += static_cast<char>(c);
    }
    failed = std::ferror(f) != 0;
    return any && !failed;
}

}  // namespace

bool RemoveZeroRows(std::string_view folder, std::string_view name) {
    const std::string sourceText = JoinPath(folder, name);
    const fs::path source = SysPath(sourceText);
    TFilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) return false;
    const fs::path copy = SysPath(JoinPath(folder, "D" + std::string(name)));
    TFilePtr out(std::fopen(copy.c_str(), "wb"));
    if (!out) return false;

    auto table = std::make_unique<TFieldTable>();
    std::string line;
    bool failed = false;
    while (ReadLine(in.get(), line, failed)) {
        if (SplitFields(',', line, *table) < 5) continue;
        if (TextToInt((*table)[5]) == 0) continue;
        line += "\r\n";
        if (std::fwrite(line.data(), 1, line.size(), out.get()) != line.size()) {
            failed = true;
            break;
        }
    }
    // The source must be closed before it is removed, because Windows refuses to delete a file
    // held open by fopen.
    in.reset();
    if (failed) return false;
    // Buffered bytes may fail to be written only at this point, so the result of fclose counts;
    // release keeps the deleter from closing the file again.
    if (std::fclose(out.release()) != 0) return false;

    std::error_code ec;
    fs::remove(source, ec);
    fs::rename(copy, source, ec);
    return true;
}
