/*
 * Reads and edits INI files as lists of lines, so that lines no write touches go back to disk byte
 * for byte. Parse splits the bytes into sections and lines, and Serialize joins them again. Reads
 * call BeforeAccess and then search the document; writes pass a change to Modify, which calls
 * BeforeAccess, applies it and calls AfterChange if something changed. TIniFile reloads when the
 * file's stamp differs and saves at each change, while TMemIniFile loads at construction and saves
 * in UpdateFile. Text stays in its double-byte encoding, so scans for letters or brackets must
 * step over trail bytes.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <charconv>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// One line of the file as it stands, with its own line end ("\r\n", "\n", or "" for a last
// line without one). For a key line the trimmed name and value are spans of the text.
struct TIniLine {
    std::string text;
    std::string eol;
    bool isKey = false;
    // Offsets rather than views, because lines move when their vector changes, and a view into a
    // short string would then dangle.
    size_t keyBegin = 0, keyEnd = 0, valueBegin = 0, valueEnd = 0;

    std::string_view Key() const {
        return std::string_view(text).substr(keyBegin, keyEnd - keyBegin);
    }
    std::string_view Value() const {
        return std::string_view(text).substr(valueBegin, valueEnd - valueBegin);
    }
};

// The header line is kept for writing back as it stood; name is its trimmed text, used for
// look-ups.
struct TIniSection {
    TIniLine header;
    std::string name;
    std::vector<TIniLine> lines;
};

}  // namespace

// Lines before the first section header belong to no section and are only kept.
struct TIniDocument {
    std::vector<TIniLine> preamble;
    std::vector<TIniSection> sections;
    std::string eol = "\r\n";  // for added lines: the file's own line end
};

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Blanks are below 0x40, so they are never trail bytes and trimming cannot cut a character.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Equal when ASCII letters are folded; both bytes of a double-byte character must match as
// they are ("表" ends in 0x5C, other characters in letter codes). Folding never changes
// which bytes are lead bytes, so one walk serves both texts.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // The lead byte and its trail byte are compared unfolded: 0x83 0x41 and 0x83 0x61 are two
        // characters, though folding would make them equal. A lead byte at the very end has no
        // trail byte to compare.
        if (IsSjisLeadByte(x)) {
            if (x != y) return false;
            if (++i < a.size() && a[i] != b[i]) return false;
        } else if (FoldAscii(x) != FoldAscii(y)) {
            return false;
        }
    }
    return true;
}

// Position of the last "]" that is a character of its own, not a trail byte; npos if none.
size_t LastCloseBracket(std::string_view s, size_t from) {
    // Taking the last bracket lets a name contain one: "[a]b]" is the section "a]b". In 0x83 0x5D
    // the second byte looks like "]" but belongs to the character, so it is skipped.
    size_t found = std::string_view::npos;
    for (size_t i = from; i < s.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(s[i]))) ++i;
        else if (s[i] == ']') found = i;
    }
    return found;
}

// Fills the key spans of a line; a section header gives its name instead.
void Classify(TIniLine& line, bool& isHeader, std::string& headerName) {
    isHeader = false;
    line.isKey = false;
    std::string_view text(line.text);
    size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) ++p;
    // Blank lines and ";" comments stay neither key nor header, so they are kept but never found.
    if (p == text.size() || text[p] == ';') return;
    // A "[" without a closing bracket is no header and goes on to the key test below.
    if (text[p] == '[') {
        size_t close = LastCloseBracket(text, p + 1);
        if (close != std::string_view::npos) {
            isHeader = true;
            headerName = std::string(Trim(text.substr(p + 1, close - p - 1)));
            return;
        }
    }
    // "=" is below 0x40 and so never a trail byte, which makes a plain search enough. The first
    // one splits: "a=b=c" is key "a" with value "b=c".
    size_t eq = text.find('=', p);
    if (eq == std::string_view::npos) return;
    std::string_view key = Trim(text.substr(p, eq - p));
    if (key.empty()) return;
    std::string_view value = Trim(text.substr(eq + 1));
    line.isKey = true;
    // The views point into line.text, so pointer differences give the offsets. For "ab = cd" the
    // key is 0 to 2 and the value 5 to 7.
    line.keyBegin = static_cast<size_t>(key.data() - text.data());
    line.keyEnd = line.keyBegin + key.size();
    line.valueBegin = value.empty() ? text.size() : static_cast<size_t>(value.data() - text.data());
    line.valueEnd = line.valueBegin + value.size();
}

// Nothing is dropped: the texts and line ends put together in order give the input again. A header
// opens a new section even when its name was used before, so duplicates stay separate entries.
TIniDocument Parse(std::string_view bytes) {
    TIniDocument doc;
    bool eolSeen = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // CR LF, LF and a lone CR each end a line, as WriteString never lets a value hold
        // either: a CR kept inside a value would be cut off at the next write.
        size_t end = bytes.find_first_of("\r\n", pos);
        TIniLine line;
        if (end == std::string_view::npos) {
            line.text = std::string(bytes.substr(pos));
            pos = bytes.size();
        } else {
            size_t next = end + 1;
            // Takes CR LF as one line end; otherwise the LF would count as an extra blank line.
            if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
            line.text = std::string(bytes.substr(pos, end - pos));
            line.eol = std::string(bytes.substr(end, next - end));
            pos = next;
            // The first line end found sets the style for added lines; a file without one keeps
            // the default.
            if (!eolSeen) {
                doc.eol = line.eol;
                eolSeen = true;
            }
        }
        bool isHeader = false;
        std::string name;
        Classify(line, isHeader, name);
        if (isHeader) {
            doc.sections.push_back(TIniSection{std::move(line), std::move(name), {}});
        } else if (doc.sections.empty()) {
            doc.preamble.push_back(std::move(line));
        } else {
            doc.sections.back().lines.push_back(std::move(line));
        }
    }
    return doc;
}

std::string Serialize(const TIniDocument& doc) {
    std::string out;
    auto put = [&out](const TIniLine& line) {
        out += line.text;
        out += line.eol;
    };
    for (const TIniLine& line : doc.preamble) put(line);
    for (const TIniSection& section : doc.sections) {
        put(section.header);
        for (const TIniLine& line : section.lines) put(line);
    }
    return out;
}

// Building a line through Classify keeps its spans in step with its text, so a changed line is
// replaced by a new one and not edited in place.
TIniLine MakeLine(std::string text, const std::string& eol) {
    TIniLine line;
    line.text = std::move(text);
    line.eol = eol;
    bool isHeader = false;
    std::string name;
    Classify(line, isHeader, name);
    return line;
}

// The line that will precede an added one must end in a line end.
void EndLine(TIniLine& line, const TIniDocument& doc) {
    // Without this, "[New]" added after a final "a=1" would give "a=1[New]".
    if (line.eol.empty()) line.eol = doc.eol;
}

// Null only for a document without lines. The pointer is good until a line or section is added or
// removed.
TIniLine* LastLine(TIniDocument& doc) {
    if (!doc.sections.empty()) {
        TIniSection& last = doc.sections.back();
        return last.lines.empty() ? &last.header : &last.lines.back();
    }
    return doc.preamble.empty() ? nullptr : &doc.preamble.back();
}

// Works on const and mutable documents alike, the return type following doc. The first section of
// that name wins, so later ones with the same name are not read.
template <typename Doc>
auto FindSection(Doc& doc, std::string_view name) -> decltype(doc.sections.data()) {
    std::string_view wanted = Trim(name);
    for (auto& section : doc.sections)
        if (SameName(section.name, wanted)) return &section;
    return nullptr;
}

// As with sections, the first of several equal keys is the one read and written.
template <typename Section>
auto FindKey(Section& section, std::string_view key) -> decltype(section.lines.data()) {
    std::string_view wanted = Trim(key);
    for (auto& line : section.lines)
        if (line.isKey && SameName(line.Key(), wanted)) return &line;
    return nullptr;
}

// A new key goes after the last key of its section, so blank lines and a comment that lead
// to the next section stay in front of it; a section without keys takes it after its last
// non-blank line.
size_t KeyInsertPosition(const TIniSection& section) {
    // Counting down with i-- > 0 ends cleanly at zero although size_t is unsigned. For the lines
    // "a=1", "" and "; next" the result is 1; 0 means straight after the header.
    for (size_t i = section.lines.size(); i-- > 0;)
        if (section.lines[i].isKey) return i + 1;
    for (size_t i = section.lines.size(); i-- > 0;)
        if (!Trim(section.lines[i].text).empty()) return i + 1;
    return 0;
}

// One pair of enclosing quotes goes; then the value is cut to the read limit without
// splitting a double-byte character.
std::string ValueText(std::string_view value) {
    // The size test keeps a lone quote from counting as both ends. Quotes that do not match stay
    // in the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() > TCustomIniFile::MaxValueBytes) {
        // Walks whole characters from the start, because a byte seen alone does not tell whether
        // it is a lead or a trail byte. If the limit were 3, two double-byte characters would be
        // cut to 2 bytes.
        size_t cut = 0;
        while (cut < value.size()) {
            size_t width = IsSjisLeadByte(static_cast<unsigned char>(value[cut])) ? 2 : 1;
            if (cut + width > TCustomIniFile::MaxValueBytes) break;
            cut += width;
        }
        value = value.substr(0, cut);
    }
    return std::string(value);
}

// Takes an optional sign, then decimal digits or hexadecimal ones after "$" or "0x": "-$10" is
// -16. On failure out is left alone.
bool ParseInt32(std::string_view s, int32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it is not a number.
    if (i == s.size()) return false;
    // Hexadecimal takes all 32 bits ("$FFFFFFFF" is -1); decimal stays in range.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        v = v * base + d;
        // Checking after each digit keeps v within 32 bits before the next multiplication, so 64
        // bits cannot overflow however long the text is.
        if (v > limit) return false;
    }
    uint32_t bits = static_cast<uint32_t>(v);
    // Negating as unsigned is defined for every value: for "-2147483648" the bits 0x80000000 stay
    // the same and convert to the lowest int32_t.
    if (negative) bits = 0u - bits;
    out = static_cast<int32_t>(bits);
    return true;
}

// Locale-free: "." is the decimal point whatever the user's locale says.
bool ParseFloat(std::string_view s, double& out) {
    bool negative = false;
    // from_chars takes no "+", so the sign is handled here. The test after it then keeps out a
    // second sign as well as "inf" and "nan".
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '.')) return false;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The number must fill the whole text: "1.5x" fails instead of giving 1.5.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = negative ? -v : v;
    return true;
}

// Names that would not read back as written are refused.
bool ValidSectionName(std::string_view name) {
    return name.find_first_of("\r\n") == std::string_view::npos;
}

// A key "a=b" would read back as "a", one starting with ";" as a comment, and "[a" with a later
// "]" in its value as a header.
bool ValidKeyName(std::string_view key) {
    return !key.empty() && key.find_first_of("=\r\n") == std::string_view::npos &&
           key.front() != ';' && key.front() != '[';
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TCustomIniFile

TCustomIniFile::TCustomIniFile(fs::path path)
    : path_(std::move(path)), doc_(std::make_unique<TIniDocument>()) {}

// Defined here because unique_ptr needs the complete TIniDocument to delete it.
TCustomIniFile::~TCustomIniFile() = default;

std::string TCustomIniFile::FileName() const {
    return PathText(path_);
}

// Starts from an empty document. A missing file is a normal empty one that a write may create;
// anything else that cannot be read sets unreadable_.
void TCustomIniFile::Load() const {
    doc_ = std::make_unique<TIniDocument>();
    unreadable_ = false;
    std::error_code ec;
    fs::file_status status = fs::status(path_, ec);
    if (status.type() == fs::file_type::not_found) return;
    std::string bytes;
    if (status.type() != fs::file_type::regular || !ReadWholeFile(path_, bytes)) {
        unreadable_ = true;
        return;
    }
    *doc_ = Parse(bytes);
}

// Returns false so that a caller can record the reason and leave in one statement.
bool TCustomIniFile::Fail(std::string reason) {
    lastError_ = std::move(reason);
    return false;
}

bool TCustomIniFile::Save() {
    // After a failed read the document is empty, so saving it would replace the real contents with
    // just the new lines.
    if (unreadable_) return Fail("cannot read " + path_.string() + "; not replaced");
    std::string error;
    if (!WriteFileAtomically(path_, Serialize(*doc_), &error)) return Fail(error);
    return true;
}

// The change works on the document BeforeAccess leaves and returns whether it altered anything. A
// change that finds nothing to do still counts as success.
template <typename Change>
bool TCustomIniFile::Modify(Change change) {
    BeforeAccess();
    if (!change(*doc_)) return true;  // nothing to write
    return AfterChange();
}

std::string TCustomIniFile::ReadString(std::string_view section, std::string_view key,
                                       std::string_view def) const {
    BeforeAccess();
    const TIniSection* s = FindSection(*doc_, section);
    const TIniLine* line = s ? FindKey(*s, key) : nullptr;
    // A key that is present with an empty value gives "", not the default.
    return line ? ValueText(line->Value()) : std::string(def);
}

int32_t TCustomIniFile::ReadInteger(std::string_view section, std::string_view key,
                                    int32_t def) const {
    int32_t v = def;
    // A missing key reads as "", which does not parse, so it ends in def just as "12abc" does.
    return ParseInt32(ReadString(section, key, ""), v) ? v : def;
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any number but 0 is true. A word such as "true" is no number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view key,
                                 double def) const {
    double v = def;
    return ParseFloat(ReadString(section, key, ""), v) ? v : def;
}

bool TCustomIniFile::WriteString(std::string_view section, std::string_view key,
                                 std::string_view value) {
    std::string_view sectionName = Trim(section);
    std::string_view keyName = Trim(key);
    if (!ValidSectionName(sectionName))
        return Fail("invalid section name for " + path_.string());
    if (!ValidKeyName(keyName)) return Fail("invalid key name for " + path_.string());
    // A line break would start a new line in the file, so "a\nb" is stored as "a"; without a break
    // the whole value stays.
    value = value.substr(0, value.find_first_of("\r\n"));

    return Modify([&](TIniDocument& doc) {
        TIniSection* s = FindSection(doc, sectionName);
        if (!s) {
            // Must come before push_back, which may move the sections and leave last dangling.
            if (TIniLine* last = LastLine(doc)) EndLine(*last, doc);
            doc.sections.push_back(
                TIniSection{MakeLine("[" + std::string(sectionName) + "]", doc.eol),
                            std::string(sectionName), {}});
            s = &doc.sections.back();
        }
        // The whole line is compared, not just the value: writing 1 over "Key = 1" gives "Key=1"
        // and counts as a change. The old line end is kept.
        if (TIniLine* line = FindKey(*s, keyName)) {
            // The file keeps its own spelling of the key.
            std::string text = std::string(line->Key()) + "=" + std::string(value);
            if (text == line->text) return false;
            *line = MakeLine(std::move(text), line->eol);
            return true;
        }
        size_t at = KeyInsertPosition(*s);
        // The line that will stand in front, or the header when at is 0, gets its line end before
        // the insert moves the lines.
        EndLine(at == 0 ? s->header : s->lines[at - 1], doc);
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at),
                        MakeLine(std::string(keyName) + "=" + std::string(value), doc.eol));
        return true;
    });
}

bool TCustomIniFile::WriteInteger(std::string_view section, std::string_view key,
                                  int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool TCustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool TCustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    char buffer[64];
    // Gives the shortest digits that read back as the same double, with "." in any locale; 0.1 is
    // written as "0.1".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return WriteString(section, key, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

// Keys come in file order and in the file's spelling, and a repeated key is listed each time.
std::vector<std::string> TCustomIniFile::ReadSection(std::string_view section) const {
    BeforeAccess();
    std::vector<std::string> keys;
    if (const TIniSection* s = FindSection(*doc_, section))
        for (const TIniLine& line : s->lines)
            if (line.isKey) keys.emplace_back(line.Key());
    return keys;
}

std::vector<std::string> TCustomIniFile::ReadSections() const {
    BeforeAccess();
    std::vector<std::string> names;
    for (const TIniSection& s : doc_->sections)
        if (FindSection(*doc_, s.name) == &s) names.push_back(s.name);
    return names;
}

std::vector<std::string> TCustomIniFile::ReadSectionValues(std::string_view section) const {
    BeforeAccess();
    std::vector<std::string> values;
    if (const TIniSection* s = FindSection(*doc_, section))
        for (const TIniLine& line : s->lines)
            if (line.isKey) values.push_back(std::string(line.Key()) + "=" + ValueText(line.Value()));
    return values;
}

bool TCustomIniFile::SectionExists(std::string_view section) const {
    BeforeAccess();
    return FindSection(*doc_, section) != nullptr;
}

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view key) const {
    BeforeAccess();
    const TIniSection* s = FindSection(*doc_, section);
    return s && FindKey(*s, key);
}

// Removes every section of that name together with its comments; if only the first went, the next
// one would come into view.
bool TCustomIniFile::EraseSection(std::string_view section) {
    return Modify([&](TIniDocument& doc) {
        std::string_view wanted = Trim(section);
        size_t before = doc.sections.size();
        for (auto it = doc.sections.begin(); it != doc.sections.end();)
            it = SameName(it->name, wanted) ? doc.sections.erase(it) : it + 1;
        return doc.sections.size() != before;
    });
}

bool TCustomIniFile::DeleteKey(std::string_view section, std::string_view key) {
    return Modify([&](TIniDocument& doc) {
        TIniSection* s = FindSection(doc, section);
        if (!s) return false;
        std::string_view wanted = Trim(key);
        size_t before = s->lines.size();
        // Removes all repeats of the key, since a remaining one would be found by the next read.
        // Only the first section of the name is searched, as in reading.
        for (auto it = s->lines.begin(); it != s->lines.end();)
            it = (it->isKey && SameName(it->Key(), wanted)) ? s->lines.erase(it) : it + 1;
        return s->lines.size() != before;
    });
}

// ---------------------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const std::string& cp932FileName) : TCustomIniFile(SysPath(cp932FileName)) {}
TIniFile::TIniFile(const fs::path& path) : TCustomIniFile(path) {}
TIniFile::~TIniFile() = default;

bool TIniFile::TFileStamp::operator==(const TFileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           seconds == o.seconds && nanoseconds == o.nanoseconds;
}

// Every write replaces the file by rename, so a new inode tells a change even within one
// clock tick.
TIniFile::TFileStamp TIniFile::Stamp() const {
    TFileStamp stamp;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return stamp;
}

void TIniFile::BeforeAccess() const {
    // The stamp is taken before loading. If the file is replaced in between, the old stamp no
    // longer matches and the next access loads again; the other order could pass old contents off
    // as current.
    TFileStamp now = Stamp();
    if (loaded_ && now == stamp_) return;
    Load();
    stamp_ = now;
    loaded_ = true;
}

bool TIniFile::AfterChange() {
    if (!Save()) {
        // The file is as it was; so must the next read be.
        loaded_ = false;
        return false;
    }
    // Takes the stamp of the file just written, so that our own write does not cause a reload.
    stamp_ = Stamp();
    return true;
}

// Nothing is ever pending here, because AfterChange has already saved each change.
bool TIniFile::UpdateFile() {
    return true;
}

// ---------------------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const std::string& cp932FileName) : TCustomIniFile(SysPath(cp932FileName)) {
    Load();
}

TMemIniFile::TMemIniFile(const fs::path& path) : TCustomIniFile(path) {
    Load();
}

// Does not save: changes not yet written by UpdateFile are lost with the object.
TMemIniFile::~TMemIniFile() = default;

// Only marks the document, so many writes cost one save later.
bool TMemIniFile::AfterChange() {
    dirty_ = true;
    return true;
}

bool TMemIniFile::UpdateFile() {
    if (!dirty_) return true;
    // On failure dirty_ stays set, so a later call tries the save again.
    if (!Save()) return false;
    dirty_ = false;
    return true;
}
