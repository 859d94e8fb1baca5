/*
 * Text and number rules of the macro editor: names and folders of macro files, the placement and
 * wording of messages, and the completion prefix. The functions work only on their arguments and
 * keep no state. CompletionPrefix relies on LastCharStart to cut at a character boundary.
 */
#include "macroui/macro_editor_logic.h"

#include "platform/text_codec.h"

namespace {

constexpr std::size_t kMacroDirBytes = 100;

bool IsBlankOrControl(unsigned char c) { return c <= ' '; }

std::string TrimBlanks(std::string_view s) {
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && IsBlankOrControl(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && IsBlankOrControl(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

}  // namespace

std::string ProposedMacroName(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
        std::string packed;
        for (char c : row)
            if (c != ' ') packed.push_back(c);
        if (Cp932Upper(packed).find("SISUNAME:=") == std::string::npos) continue;
        // "SisuName := Abc;" with a newline packs to 15 characters, so substr(10, 4) gives "Abc;"
        // and the name becomes "Abc". The length test keeps the unsigned size() - 11 from wrapping
        // around.
        std::string name = packed.size() > 11 ? packed.substr(10, packed.size() - 11) : std::string();
        name = TrimBlanks(name);
        if (!name.empty() && name.back() == ';') name.pop_back();
        return name;
    }
    return std::string();
}

std::string MacroFileWithKindExt(const std::string& fileName, int32_t kind) {
    std::string name = fileName;
    const std::string upper = Cp932Upper(name);
    for (const char* ext : {".S1", ".S2", ".S3", ".S4", ".S5"}) {
        const std::size_t at = upper.find(ext);
        if (at == std::string::npos) continue;
        // The position found in the upper-cased copy is used on the original, so both must have
        // the same byte length. The extension is cut wherever it stands: "a.s2.txt" with kind 3
        // becomes "a.txt.s3".
        name.erase(at, 3);
        break;
    }
    return name + ".s" + std::to_string(kind);
}

std::string MacroFileFilter(int32_t kind) {
    if (kind < 1 || kind > 5) return std::string();
    return "マクロ(*.s" + std::to_string(kind) + ")";
}

int32_t EditorMessageTopRow(int32_t line) {
    if (line <= 10) return 0;
    if (line <= 20) return 10;
    return line - 10;
}

std::string EditorMessageText(int32_t line, const std::string& text) {
    return line > 0 ? " " + std::to_string(line) + "行目 " + text : text;
}

// Walks from the front because a trail byte can have the value of a lead byte or a letter, so
// stepping back from the end could split a double-byte character.
std::size_t LastCharStart(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        start = i;
        i += IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return start;
}

std::string CompletionPrefix(std::string_view leftOfCaret) {
    if (leftOfCaret.empty()) return std::string();
    return TrimBlanks(Cp932Upper(leftOfCaret.substr(LastCharStart(leftOfCaret))));
}

// A name without "/" gives an empty folder and true.
bool MacroFolderOf(const std::string& file, std::string& folder) {
    const std::size_t cut = file.find_last_of('/');
    const std::string dir = cut == std::string::npos ? std::string() : file.substr(0, cut);
    if (dir.size() > kMacroDirBytes) return false;
    folder = dir;
    return true;
}
