/*
 * Turns a comma-separated day file into code, market and close rows, guided by a small table of
 * column positions per kind. The file is loaded whole and cut into lines and fields as views of
 * that one buffer, so only text stored in a row is copied. Rows are appended, and what the
 * caller's vector already held stays in front.
 */
#include "download/day_file_rows.h"

#include "core/field_split.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <string_view>

namespace {

struct TLayout {
    int32_t Kind;
    int CloseField;     // 1-based
    int VolumeField;    // 1-based; 0 = volume not looked at
    bool SkipsHeader;   // a first line not beginning with a digit is a header
};

constexpr TLayout kLayouts[] = {
    {1, 7, 0, false},
    {2, 8, 9, false},
    {3, 7, 0, true},
};

const TLayout* LayoutOf(int32_t kind) {
    for (const TLayout& l : kLayouts)
        if (l.Kind == kind) return &l;
    return nullptr;
}

// A field beyond the end of a short line reads as 0, so a three-field line still gives a row, with
// close 0.
float FieldValue(const std::vector<std::string_view>& f, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= f.size() ? TextToFloat(f[k - 1]) : 0.0f;
}

}  // namespace

bool HasDayFileLayout(int32_t kind) { return LayoutOf(kind) != nullptr; }

bool ReadDayFileRows(int32_t kind, const std::string& path, std::vector<TDayFileRow>& rows) {
    const TLayout* layout = LayoutOf(kind);
    if (!layout) return false;
    std::string contents;
    if (!ReadWholeFile(SysPath(path), contents)) return false;
    std::vector<std::string_view> f;
    std::string_view rest = contents;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = FindLineEnd(rest);
        std::string_view line = rest.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the last line would be read forever.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        line = TrimBlanks(line);
        if (line.empty()) continue;
        const bool header = first && layout->SkipsHeader && !(line[0] >= '0' && line[0] <= '9');
        first = false;
        if (header) continue;
        SplitFieldViews(',', line, f);
        if (f.size() < 3) continue;
        TDayFileRow row;
        row.Code = std::string(TrimBlanks(f[1]));
        row.Market = std::string(TrimBlanks(f[2]));
        row.Close = FieldValue(f, layout->CloseField);
        // A missing volume field also counts as 0: code 7203 with eight fields gets close 0, while
        // code 1001 keeps its close.
        if (layout->VolumeField != 0 && FieldValue(f, layout->VolumeField) == 0 &&
            TextToInt(row.Code) >= 1300)
            row.Close = 0;
        rows.push_back(std::move(row));
    }
    return true;
}
