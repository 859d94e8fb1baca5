/*
 * Pulls index figures out of a saved page by searching for fixed text markers rather than parsing
 * the HTML. The two table reads share one position, so the second continues where the first
 * stopped.
 */
#include "data/nikkei_jikan_page.h"

#include "core/text_code_conversion.h"
#include "core/text_parse.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <string_view>

namespace {

constexpr std::string_view kCellStart = "width=\"12%\">";

// Reads the page after one "取組高" ... "指数" heading: six cells into first.., two passed
// over, six into second... pos moves past what was read; false where the page ends early.
bool ReadTable(std::string_view page, std::size_t& pos, TNikkeiJikanRec& record, int first,
               int second) {
    // Both headings must come in this order, as the second search starts behind the first match.
    for (std::string_view marker : {std::string_view("取組高"), std::string_view("指数")}) {
        const std::size_t at = page.find(marker, pos);
        if (at == std::string_view::npos) return false;
        pos = at + marker.size();
    }
    // Takes the next cell from pos on; a null out steps over it without storing.
    const auto cell = [&](float* out) {
        const std::size_t at = page.find(kCellStart, pos);
        if (at == std::string_view::npos) return false;
        const std::size_t begin = at + kCellStart.size();
        const std::size_t end = page.find('<', begin);
        if (end == std::string_view::npos) return false;
        if (out) *out = static_cast<float>(ShortTextToInt(page.substr(begin, end - begin)));
        pos = end;
        return true;
    };
    // With first 99 and second 111, cells 1 to 6 go to 99..104, 7 and 8 are dropped, and 9 to 14
    // go to 111..116.
    for (int i = 0; i < 6; ++i)
        if (!cell(&record.Values[first + i])) return false;
    for (int i = 0; i < 2; ++i)
        if (!cell(nullptr)) return false;
    for (int i = 0; i < 6; ++i)
        if (!cell(&record.Values[second + i])) return false;
    return true;
}

}  // namespace

bool ParseNikkeiJikanPage(const std::string& fileName, const std::string& date,
                          TNikkeiJikanRec& record) {
    std::string contents;
    if (!ReadWholeFile(SysPath(fileName), contents)) return false;
    record.Date = date;
    const std::string page = EucToSjis(std::string_view(contents).substr(0, FindLineEnd(contents)));
    std::size_t pos = 0;
    // The second table is tried only after a complete first one. Figures not reached keep their
    // earlier values, and the result is still true.
    if (ReadTable(page, pos, record, 99, 111)) ReadTable(page, pos, record, 105, 117);
    return true;
}
