#include "data/date_weekday.h"

#include "core/text_shape.h"
#include "data/bar_aggregation.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"

#include <cstdint>
#include <filesystem>

namespace {

std::string_view Part(std::string_view text, std::size_t pos, std::size_t len) {
    return pos < text.size() ? text.substr(pos, len) : std::string_view();
}

// The date as yymmdd: slashed and eight-digit forms lose their separators and century.
std::string ShortDate(std::string_view date) {
    const bool slashed = date.find('/') != std::string_view::npos;
    std::string out;
    if (date.size() == 10 && slashed) {
        out.append(Part(date, 2, 2)).append(Part(date, 5, 2)).append(Part(date, 8, 2));
    } else if (date.size() == 8 && slashed) {
        out.append(Part(date, 0, 2)).append(Part(date, 3, 2)).append(Part(date, 6, 2));
    } else if (date.size() == 8) {
        out.append(Part(date, 2, 6));
    } else {
        out.append(date);
    }
    return out;
}

}  // namespace

void DateWeekdayText(std::string_view date, std::string& text) {
    static const char* const kNames[7] = {"(日)", "(月)", "(火)", "(水)",
                                          "(木)", "(金)", "(土)"};
    const int32_t dayNo = DateStrToDayNo(WeekBaseYear, date);
    text = dayNo < 0 ? std::string(5, ' ') : std::string(kNames[dayNo % 7]);
}

bool IsWeekdayDate(std::string_view date) {
    if (date.empty()) return false;
    const int32_t w = DateStrToDayNo(WeekBaseYear, ShortDate(date)) % 7;
    return w >= 1 && w <= 5;
}

bool IsHoliday(std::string_view date) {
    const std::filesystem::path file = ProgramFolderPath() / "Holiday.txt";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    const std::string wide = date.size() == 6 ? ExpandShortDate(date) : std::string(date);
    if (wide.size() != 8) return false;
    std::string contents;
    if (!ReadWholeFile(file, contents)) return true;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string_view line(contents.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == wide) return true;
        start = end + 1;
    }
    return false;
}
