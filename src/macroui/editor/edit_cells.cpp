/*
 * Converts between the raw bytes of a row and its display cells, and formats row numbers.
 * CharLenAt is the basic step: the functions that must not split a double-byte character advance
 * by its result from the start of the text. ExpandTabsInto builds the cells, and the two column
 * functions map positions across that expansion in opposite directions.
 */
#include "macroui/editor/edit_cells.h"

#include <cstdio>

#include "platform/text_codec.h"

std::size_t CharStartOf(std::string_view text, std::size_t i) {
    if (i >= text.size()) return i;
    std::size_t p = 0;
    for (;;) {
        const std::size_t len = CharLenAt(text, p);
        // With two lead-byte values in a row, i = 1 gives 0: the first character spans both bytes,
        // whatever the second looks like.
        if (p + len > i) return p;
        p += len;
    }
}

std::size_t CharLenAt(std::string_view text, std::size_t i) {
    // i must be a character start. A lead byte that ends the text counts as length 1, so callers
    // never step past the end.
    return i + 1 < text.size() && IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
}

void ExpandTabsInto(std::string_view text, int tabSize, bool withSpaces, std::string& buf) {
    // text must not view buf, which is emptied before text is read.
    buf.clear();
    if (tabSize < 1) tabSize = 1;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLenAt(text, i);
        if (len == 1 && text[i] == kTabByte) {
            // k runs from 1 to tabSize; at a stop the tab takes a full tabSize cells. With stops
            // of 4, "ab" then a tab gives k = 2: one filler and the tab byte.
            const int k = tabSize - static_cast<int>(buf.size() % static_cast<std::size_t>(tabSize));
            if (withSpaces) {
                buf.append(static_cast<std::size_t>(k), ' ');
            } else {
                buf.append(static_cast<std::size_t>(k - 1), kTabFiller);
                buf.push_back(kTabByte);
            }
        } else {
            buf.append(text.substr(i, len));
        }
        i += len;
    }
}

std::string ExpandTabs(std::string_view text, int tabSize, bool withSpaces) {
    std::string out;
    ExpandTabsInto(text, tabSize, withSpaces, out);
    return out;
}

// With indent 2 and "ab", tab, "c" at stops of 4, column 4 is a filler: c moves to 5, one filler
// is counted, and 5 - 1 - 2 = 2 is the tab's raw index.
int RawColOf(std::string_view dispText, int column, int indent) {
    if (column < 0) column = 0;
    std::size_t c = static_cast<std::size_t>(column);
    while (c < dispText.size() && dispText[c] == kTabFiller) ++c;
    int fillers = 0;
    const std::size_t n = c < dispText.size() ? c : dispText.size();
    for (std::size_t k = 0; k < n; ++k)
        if (dispText[k] == kTabFiller) ++fillers;
    return static_cast<int>(c) - fillers - indent;
}

int DispColOfText(std::string_view rowText, int rawCol, int indent, int tabSize) {
    if (rawCol < 0) rawCol = 0;
    const std::size_t n = static_cast<std::size_t>(rawCol) < rowText.size() ? static_cast<std::size_t>(rawCol)
                                                                           : rowText.size();
    std::string buf;
    // Spaces give the same cell count as fillers, and only the size is used.
    ExpandTabsInto(rowText.substr(0, n), tabSize, true, buf);
    return indent + static_cast<int>(buf.size());
}

std::string FormatRowNumber(std::string_view format, long long number) {
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out.push_back(format[i]);
            continue;
        }
        std::size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            out.push_back('%');
            i = j;
            continue;
        }
        bool left = false, zero = false;
        for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j)
            (format[j] == '-' ? left : zero) = true;
        int width = 0;
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 1000; ++j)
            width = width * 10 + (format[j] - '0');
        if (j < format.size() && (format[j] == 'd' || format[j] == 'u') && !used) {
            std::string digits = std::to_string(number);
            std::string pad(digits.size() < static_cast<std::size_t>(width) ? width - digits.size() : 0,
                            zero && !left ? '0' : ' ');
            out += left ? digits + pad : pad + digits;
            used = true;
            i = j;
        } else {
            // Only the percent sign is written; i has not moved, so the loop copies the rest as
            // ordinary text. A second %d ends up here too.
            out.push_back('%');
        }
    }
    return out;
}
