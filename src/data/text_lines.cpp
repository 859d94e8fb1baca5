/*
 * Converts between whole texts and lists of lines, accepting CR LF, LF or CR on input and
 * producing CR LF on output. ReadTextLines and SplitTextLines follow the same rules, one for a
 * file and the other for text in memory.
 */
#include "data/text_lines.h"

#include "core/sjis_text.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::string contents;
    if (path.empty() || !ReadWholeFile(SysPath(path), contents)) return false;
    std::size_t start = 0;
    while (start < contents.size()) {
        const std::size_t end = contents.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(contents.substr(start));
            break;
        }
        lines.push_back(contents.substr(start, end - start));
        start = end + 1;
        // Takes CR LF as one line end; otherwise each such pair would add an empty line. Two LFs
        // in a row still give one.
        if (contents[end] == '\r' && start < contents.size() && contents[start] == '\n') ++start;
    }
    return true;
}

std::size_t FindLineEnd(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n') return i;
    return std::string_view::npos;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = FindLineEnd(text);
        if (end == std::string_view::npos) {
            lines.emplace_back(text);
            break;
        }
        lines.emplace_back(text.substr(0, end));
        // For "a\r\nb" end is 1 and next is 3, so the rest starts at "b".
        const std::size_t next = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        text.remove_prefix(next);
    }
    return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        // The last line gets an end too, even if the text it came from had none.
        text += "\r\n";
    }
    return text;
}

void GetFirstCsvField(std::string_view text, std::string& field) {
    // Without a comma find gives npos, and substr then takes the whole text.
    field = std::string(TrimBlanks(text.substr(0, text.find(','))));
}
