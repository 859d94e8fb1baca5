// The editor's text as a byte stream: plain text with CR LF line ends (tabs, indentation
// and wrapped rows as the flags say) and the attributed form (a 268-byte header, the rows
// each ended by LF, then one 20-byte record per row). Streams are outside input: every
// offset and count of a header is checked before it is used.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "macroui/editor/edit_cells.h"
#include "macroui/editor/edit_model.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/sys_path.h"

namespace {

constexpr std::int32_t kAttrHeaderSize = 268;

// Built byte by byte, so neither the host's byte order nor alignment matters. The unsigned cast
// stops bytes from 0x80 up from being sign-extended over the others.
std::int32_t GetLE32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<std::int32_t>(v);
}

// Overwrites four bytes in place; out must already reach at + 4.
void PutLE32(std::string& out, std::size_t at, std::int32_t value) {
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutLE16(std::string& out, std::int16_t value) {
    const std::uint16_t v = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Layout by offset: colours at 0 and 4, Indent at 8, two zero bytes, WrapPos at 12, Style at 14,
// Dirty at 15, four zero bytes, 20 in all. RecordFrom reads the same offsets and skips the zeros,
// so the two must change together.
std::string RecordBytes(const TRowAttr& a) {
    std::string out(4, '\0');
    PutLE32(out, 0, a.TextColor);
    out.resize(8);
    PutLE32(out, 4, a.BackColor);
    PutLE16(out, a.Indent);
    PutLE16(out, 0);
    PutLE16(out, a.WrapPos);
    out.push_back(static_cast<char>(a.Style));
    out.push_back(static_cast<char>(a.Dirty));
    out.append(4, '\0');
    return out;
}

TRowAttr RecordFrom(const char* p) {
    TRowAttr a = ZeroRowAttr();
    a.TextColor = GetLE32(p);
    a.BackColor = GetLE32(p + 4);
    a.Indent = static_cast<std::int16_t>(static_cast<unsigned char>(p[8]) | (static_cast<unsigned char>(p[9]) << 8));
    a.WrapPos = static_cast<std::int16_t>(static_cast<unsigned char>(p[12]) | (static_cast<unsigned char>(p[13]) << 8));
    a.Style = static_cast<std::uint8_t>(p[14]);
    a.Dirty = static_cast<std::uint8_t>(p[15]);
    return a;
}

}  // namespace

// Bit 1 selects the attributed form; for plain text bit 2 expands tabs and bit 4 turns leading
// tabs into indentation. Bit 64 reflows either form. The old text is cleared first, so an
// attributed stream that fails its checks brings in none of its rows.
void TAFEditModel::LoadFromStream(std::istream& in, int flags) {
    ClearRowsAndHistory();
    if (flags & 1) {
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bool ok = data.size() >= static_cast<std::size_t>(kAttrHeaderSize);
        std::int32_t total = 0, offset = 0, n = 0;
        // Two rows "a\r" and "b" take 3 and 2 bytes with their LF, so offset is 273 and total is
        // 273 + 40 = 313. The product with n is formed in 64 bits, so a huge count cannot
        // overflow.
        if (ok) {
            total = GetLE32(data.data());
            offset = GetLE32(data.data() + 4);
            n = GetLE32(data.data() + 8);
            // Accepted only when the header describes exactly this stream.
            ok = total >= 0 && static_cast<std::size_t>(total) == data.size() && offset >= kAttrHeaderSize && n >= 0 &&
                 offset <= total && static_cast<std::int64_t>(offset) + 20LL * n == total;
        }
        std::vector<std::string> rows;
        if (ok) {
            std::size_t at = static_cast<std::size_t>(kAttrHeaderSize);
            const std::size_t end = static_cast<std::size_t>(offset);
            while (at < end) {
                const std::size_t lf = data.find('\n', at);
                // An LF at or past the record area means the last row is not closed within its own
                // part, and the stream is refused.
                if (lf == std::string::npos || lf >= end) {
                    ok = false;
                    break;
                }
                rows.push_back(data.substr(at, lf - at));
                at = lf + 1;
            }
            ok = ok && rows.size() == static_cast<std::size_t>(n);
        }
        if (ok) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const TRowAttr a = RecordFrom(data.data() + offset + 20 * static_cast<std::ptrdiff_t>(i));
                RawInsert(static_cast<int>(i), std::move(rows[i]), a);
                // RawInsert forces Dirty to 1; storing the record again brings back the value from
                // the stream.
                RowAttrs.Store(i, a);
            }
        }
    } else {
        const TRowAttr base = MakeRowAttr(1, 0, DefWrapPos);
        std::vector<char> buf(65536);
        std::string line;
        char pendingEnd = 0;  // the line end just taken, whose partner byte is skipped
        bool done = false;
        auto addLine = [&](bool withCr) {
            std::string row = withCr ? line + "\r" : line;
            if (flags & 2) row = ExpandTabs(row, TabSize, true);
            RawInsert(RowCount(), std::move(row), base);
            line.clear();
        };
        while (!done && in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            const std::streamsize got = in.gcount();
            if (got <= 0) break;
            for (std::streamsize i = 0; i < got; ++i) {
                const char c = buf[static_cast<std::size_t>(i)];
                if (c == '\0') {
                    done = true;
                    break;
                }
                // Lives outside the read loop, so a CR LF pair split between two buffers still
                // counts as one end. It is cleared before the comparison and so skips one byte at
                // most: "a\r\n\nb" gives "a\r", "\r" and "b".
                if (pendingEnd) {
                    const char partner = pendingEnd == '\r' ? '\n' : '\r';
                    pendingEnd = 0;
                    if (c == partner) continue;
                }
                if (c == '\r' || c == '\n') {
                    addLine(true);
                    pendingEnd = c;
                    continue;
                }
                line.push_back(c);
                // An overlong line is cut into rows without a CR, which keeps them one paragraph.
                if (line.size() >= 65536) addLine(false);
            }
        }
        if (!line.empty()) addLine(false);
        for (int r = 0; r < RowCount(); ++r) {
            if (flags & 4) {
                std::string t = Rows(r);
                std::size_t k = 0;
                while (k + 1 < t.size() && t[k] == kTabByte) ++k;
                if (k > 0) {
                    ReplaceRowsText(r, t.substr(k));
                    // Three tabs of size 4 give indent 12. The cap is WrapPos - 8, so at WrapPos
                    // 60 fifteen tabs give 52, not 60, and a WrapPos below 8 gives 0.
                    RowAttr(r).Indent = static_cast<std::int16_t>(
                        std::max(0, std::min(static_cast<int>(k) * TabSize, RowAttr(r).WrapPos - 8)));
                    RowAttr(r).Dirty = 1;
                }
            }
        }
    }
    for (int r = 0; r < RowCount(); ++r) NoteRowWidthOf(r);
    if (RowCount() == 0 || RowHasCR(RowCount() - 1)) AppendLine(std::string());
    // The count is read anew on each pass, because reflowing adds and removes rows.
    if (flags & 64)
        for (int r = 0; r < RowCount(); ++r) ReflowRow(r);
    // Comes after the reflow, whose row edits push undo records; otherwise the loading itself
    // could be undone.
    UndoBuff.UndoClearAll();
    FireUndoChange(false, false);
    UndoGroup = 0;
    CaretPos = TEditPos{0, 0};
    TextReset();
}

void TAFEditModel::SaveToStream(std::ostream& out, int flags) {
    std::string data;
    if (flags & 1) {
        // The header is reserved as zeros and filled in at the end, when the offset and total size
        // are known.
        data.assign(static_cast<std::size_t>(kAttrHeaderSize), '\0');
        for (int r = 0; r < RowCount(); ++r) {
            data += Rows(r);
            data.push_back('\n');
        }
        const std::size_t offset = data.size();
        for (int r = 0; r < RowCount(); ++r) data += RecordBytes(RowAttr(r));
        PutLE32(data, 0, static_cast<std::int32_t>(data.size()));
        PutLE32(data, 4, static_cast<std::int32_t>(offset));
        PutLE32(data, 8, RowCount());
    } else {
        for (int r = 0; r < RowCount(); ++r) {
            std::string text = Rows(r);
            // Wrapped rows get their indentation written only with bit 32, which also ends them
            // with a line break; otherwise it would land in the middle of a paragraph.
            const bool paragraphStart = r == 0 || RowHasCR(r - 1);
            const int indent = std::max<int>(0, RowAttr(r).Indent);
            std::string prefix;
            if (paragraphStart || (flags & 32)) {
                // Rounds up to whole tabs: indent 5 with TabSize 4 gives 2. The max keeps a
                // TabSize of 0 from dividing by zero.
                if (flags & 8) prefix.assign(static_cast<std::size_t>((indent + TabSize - 1) / std::max(1, TabSize)), '\t');
                else if (flags & 16) prefix.assign(static_cast<std::size_t>(indent), ' ');
            }
            if (flags & 2) text = ExpandTabs(text, TabSize, true);
            data += prefix + text;
            // The row's text already carries its CR, so only the LF is added. "ab" and "cd\r" are
            // written as "abcd\r\n", or with bit 32 as "ab\r\ncd\r\n".
            if (RowHasCR(r)) data.push_back('\n');
            else if ((flags & 32) && r + 1 < RowCount()) data += "\r\n";
        }
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

void TAFEditModel::LoadFromFile(const std::string& fileName, int flags) {
    // Binary mode, because newline translation would change the byte counts that the attributed
    // header is checked against.
    std::ifstream in(SysPath(fileName), std::ios::binary);
    if (!in) throw EInOutError("cannot open " + fileName);
    LoadFromStream(in, flags);
}

void TAFEditModel::SaveToFile(const std::string& fileName, int flags) {
    std::ostringstream out;
    SaveToStream(out, flags);
    std::string error;
    if (!WriteFileAtomically(SysPath(fileName), out.str(), &error)) throw EInOutError(error);
    // Reached only after a successful write, so a failed save does not move the saved position in
    // the history.
    UndoBuff.SavedPos = UndoBuff.UndoPos;
}
