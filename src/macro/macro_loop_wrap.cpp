/*
 * Edits a macro's line list in place. WrapMacroLoop finds the main block by line prefixes, puts
 * the loop's two lines inside it, then extends the VAR line with the names LoopWrapDeclarations
 * finds missing. Every check that can refuse comes before the first insertion, so a refused macro
 * keeps its lines unchanged.
 */
#include "macro/macro_loop_wrap.h"

#include "core/sjis_text.h"
#include "core/text_shape.h"

#include <cctype>

const TLoopWrapVariant EditorRunWrap = {true, "DNO,", "USERSISU", "FOR DNO:=STARTDNO TO ENDDNO DO BEGIN", "END;", false};
const TLoopWrapVariant UserChartWrap = {true, "Dno,", "UserSisu", "FOR DNO:=STARTDNO TO ENDDNO DO BEGIN", "END;", false};
const TLoopWrapVariant UserSisuWrap = {false, "Dno,", "UserSisu", "for Dno:=StartDno to EndDno do begin", "end;", false};
const TLoopWrapVariant SimulationWrap = {false, "Dno,", "UserSisu", "FOR DNO:=STARTDNO TO ENDDNO DO BEGIN", "END;", true};

namespace {

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string Upper(std::string_view s) {
    std::string u(TrimBlanks(s));
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The line is trimmed and upper-cased first, so indentation and case do not matter, but head must
// be upper case. A line holding only "VAR" does not match "VAR ", since its trailing blank is
// trimmed.
bool Begins(const std::string& line, const char* head) { return Upper(line).rfind(head, 0) == 0; }

int32_t FindFrom(const TStringList& lines, int32_t from, const char* head) {
    for (int32_t i = from; i < lines.Count(); ++i)
        if (Begins(lines.Lines[static_cast<size_t>(i)], head)) return i;
    return -1;
}

}  // namespace

std::string LoopWrapDeclarations(const std::string& raw, const TLoopWrapVariant& v) {
    const std::string d = Upper(raw);
    std::string decl;
    const size_t at = d.find("DNO");
    bool dnoAlone = false;
    if (at != std::string::npos) {
        const bool before = at > 0 && NameChar(d[at - 1]);
        const bool after = at + 3 < d.size() && NameChar(d[at + 3]);
        dnoAlone = !before && !after;
    }
    if (!dnoAlone) decl += v.DnoDecl;
    // Each name carries its own comma, as the text goes in front of an existing name: "VAR
    // USERSISU2:REAL;" under EditorRunWrap yields "DNO,USERSISU1,USERSISU3,USERSISU4,USERSISU5,".
    for (int k = 1; k <= 5; ++k)
        if (d.find("USERSISU" + std::to_string(k)) == std::string::npos)
            decl += std::string(v.UserSisuDecl) + std::to_string(k) + ",";
    return decl;
}

bool WrapMacroLoop(TStringList& lines, const TLoopWrapVariant& v, bool dnoLoop, bool orgAllChart, bool useUserCanvas,
                   int32_t& firstFunctionLine) {
    if (!dnoLoop || !orgAllChart || (v.NeedsNoUserCanvas && useUserCanvas)) {
        firstFunctionLine = 0;
        return false;
    }
    const int32_t begin = FindFrom(lines, 0, "BEGIN");
    if (begin < 0) return false;
    // The main block ends where the user functions begin.
    int32_t functionAt = -1;
    if (firstFunctionLine > 0) functionAt = FindFrom(lines, begin + 1, "FUNCTION");
    const int32_t blockEnd = functionAt >= 0 ? functionAt : lines.Count();
    if (v.SkipWhenLooped)
        for (int32_t i = begin + 1; i < blockEnd; ++i)
            if (Begins(lines.Lines[static_cast<size_t>(i)], "FOR DNO:=")) return false;
    int32_t end = -1;
    // Searching backwards passes over the "END;" lines of nested blocks and takes the last one in
    // the main block.
    for (int32_t i = blockEnd - 1; i > begin; --i)
        if (Begins(lines.Lines[static_cast<size_t>(i)], "END;")) {
            end = i;
            break;
        }
    // Without the block's closing line the loop could not be closed: the macro runs as written.
    if (end < 0) return false;

    // The later line goes in first; inserting the head before it would shift end by one.
    lines.Insert(end, v.LoopEnd);
    lines.Insert(begin + 1, v.LoopHead);
    const int32_t var = FindFrom(lines, 0, "VAR ");
    if (var >= 0) {
        std::string d;
        for (int32_t i = var; i < lines.Count(); ++i) {
            d += lines.Lines[static_cast<size_t>(i)];
            if (d.find(';') != std::string::npos) break;
        }
        std::string& line = lines.Lines[static_cast<size_t>(var)];
        // Just past the indentation and the four characters of "VAR ": two leading blanks give 2 +
        // 4 = 6.
        const size_t at = line.size() - TrimBlanksLeft(line).size() + 4;
        line.insert(at, LoopWrapDeclarations(d, v));
    }
    // Both inserted lines lie above the function, so its index grows by two.
    if (functionAt >= 0) firstFunctionLine = functionAt + 2;
    return true;
}
