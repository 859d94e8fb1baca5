/*
 * Turns a list of line numbers into series names and short menu captions. GetTextFileCaptions
 * reads the list file afresh on each call, takes the first field of each chosen line as the name
 * and passes it to ShortCaption, which uses a small table or cuts the name to four characters.
 */
#include "data/text_file_captions.h"

#include "core/field_split.h"
#include "core/text_parse.h"
#include "data/text_lines.h"
#include "platform/program_folder.h"
#include "platform/text_codec.h"

#include <memory>
#include <vector>

namespace {

// The first n characters, a double-byte character counting as one.
std::string FirstChars(const std::string& s, int n) {
    std::size_t pos = 0;
    // A lead byte at the very end counts as one byte, so pos never passes the end of the text.
    for (int i = 0; i < n && pos < s.size(); ++i)
        pos += IsSjisLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() ? 2 : 1;
    return s.substr(0, pos);
}

std::string ShortCaption(const std::string& name) {
    static const struct {
        const char* Name;
        const char* Caption;
    } kCaptions[] = {
        {"東証小型", "小型"}, {"東証中型", "中型"}, {"東証大型", "大型"}, {"東証単純", "単純"},
        {"CME先物", "CME"},   {"WTI原油", "WTI"},   {"日経ドル", "日ド"},
    };
    for (const auto& c : kCaptions)
        if (name == c.Name) return c.Caption;
    return FirstChars(name, 4);
}

}  // namespace

bool GetTextFileCaptions(std::string_view numbers, TTextFileNames& names,
                         TTextFileNames& captions) {
    for (std::string& s : names) s.clear();
    for (std::string& s : captions) s.clear();
    try {
        std::vector<std::string> lines;
        if (!ReadTextLines(ProgramFolder() + "textfile.lst", lines)) return true;

        // Two tables are needed: the loop splits a line on every turn while the number fields are
        // still being read.
        auto numberFields = std::make_unique<TFieldTable>();
        auto lineFields = std::make_unique<TFieldTable>();
        const int32_t count = SplitFields(',', numbers, *numberFields);
        for (int32_t i = 1; i <= count && i <= TTextFileNames::HighIndex; ++i) {
            const int32_t k = TextToInt((*numberFields)[i]);
            // Numbers count lines from 1. A skipped number keeps its place: if the second of three
            // is out of range, pair 2 stays empty and the third still fills pair 3.
            if (k < 1 || k > static_cast<int32_t>(lines.size())) continue;
            SplitFields(',', lines[static_cast<std::size_t>(k - 1)], *lineFields);
            names[i] = std::string((*lineFields)[1]);
            captions[i] = ShortCaption(names[i]);
        }
    } catch (...) {
        // The captions only decorate menu items; a broken list leaves them empty.
    }
    return true;
}
