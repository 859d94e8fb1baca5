/*
 * Builds changed pack files in memory and passes the finished bytes to InstallPackFile; it also
 * loads a pack's issue table into the global lists. A file is a 6-byte header of three
 * little-endian words P, Q and W, then Q date entries of 3 bytes, P code entries of 3 bytes (code
 * word, market byte), a correction area of W + 2 bytes and the issue blocks. No offset is stored,
 * so positions follow from P, Q and W alone and the builders must emit the parts in exactly this
 * order. CheckPackLayout has to succeed before the tables are indexed, because the word helpers do
 * no bounds check.
 */
#include "packs/pack_rewrite.h"

#include "core/message_box.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_install.h"
#include "data/price_model.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t MaxPackIssues = 8000;
constexpr int32_t MaxPackDays = 12000;
// A block is this head followed by recSize bytes for each day: with recSize 10 and Q 100 it takes
// 13 + 1000 = 1013 bytes.
constexpr std::size_t BlockHeadSize = 13;

// Little-endian: bytes 34 12 (hex) give 0x1234 = 4660. The casts to uint8_t keep bytes from 0x80
// up from turning negative. The caller guarantees that at + 1 lies inside b.
int32_t WordAt(std::string_view b, std::size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

// Stores the low 16 bits and drops the rest, so header values must have passed NewSizesFit first.
void PutWord(std::string& b, std::size_t at, int32_t value) {
    b[at] = static_cast<char>(value & 0xFF);
    b[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Bytes [at, at + size) of the file, zero where the file ends early.
std::string SliceOrZero(std::string_view file, std::size_t at, std::size_t size) {
    std::string out(size, '\0');
    // Without this test file.size() - at would wrap around for an offset past the end.
    if (at < file.size()) {
        const std::size_t n = std::min(size, file.size() - at);
        std::memcpy(out.data(), file.data() + at, n);
    }
    return out;
}

void AppendHeader(std::string& out, int32_t p, int32_t q, int32_t w) {
    std::string header(6, '\0');
    PutWord(header, 0, p);
    PutWord(header, 2, q);
    PutWord(header, 4, w);
    out += header;
}

// The date table cut or padded with free dates.
void AppendDates(std::string& out, std::string_view oldFile, const TPackLayoutInfo& old, int32_t newQ) {
    const std::size_t oldCodes = 6 + 3 * static_cast<std::size_t>(old.NumQ);
    // The view ends where the old code table starts, so added days become zeros and not old issue
    // codes. From Q 100 to 120 the slice asks for 360 bytes, gets 300 from the file and 60 zeros.
    out += SliceOrZero(oldFile.substr(0, oldCodes), 6, 3 * static_cast<std::size_t>(newQ));
}

// The correction area with its repeated length set to newW, cut or padded with zeros.
void AppendFix(std::string& out, std::string_view oldFile, const TPackLayoutInfo& old, int32_t newW) {
    const std::size_t oldFix = 6 + 3 * static_cast<std::size_t>(old.NumQ) + 3 * static_cast<std::size_t>(old.NumP);
    // The view stops at the first block, so a larger W is filled with zeros and not with block
    // data. The 2 extra bytes are the length word, which still holds the old W until the next line
    // overwrites it.
    std::string fix = SliceOrZero(oldFile.substr(0, old.FirstBlock), oldFix, static_cast<std::size_t>(newW) + 2);
    PutWord(fix, 0, newW);
    out += fix;
}

// Bytes 0..7 of a block head: the name, padded with blanks to 8 when it has 3 to 7 bytes.
void PutHeadName(std::string& block, const std::string& issueName) {
    // A 5-byte name gets three blanks, a 2-byte name six zero bytes, and a 10-byte name keeps its
    // first 8 bytes. Bytes 8 to 12 of the head are not touched: they keep the old contents in a
    // rewritten block and stay zero in a new one.
    std::string name = issueName.substr(0, 12);
    if (name.size() >= 3 && name.size() < 8) name.resize(8, ' ');
    name.resize(8, '\0');
    std::memcpy(block.data(), name.data(), 8);
}

// Must pass before the sizes are cast to size_t, where a negative value would become huge. W may
// use the full range of its header word. P and Q must be at least 1 here, though CheckPackLayout
// accepts an old file with zeros.
bool NewSizesFit(int32_t newP, int32_t newQ, int32_t newW) {
    return newP >= 1 && newP <= MaxPackIssues && newQ >= 1 && newQ <= MaxPackDays && newW >= 0 && newW <= 0xFFFF;
}

const char* TempFileMessage() {
    return "ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。";
}

}  // namespace

// Covers the header and tables only; whether the blocks are present is left to the callers. W
// needs no limit of its own, since a word cannot exceed 65535. After a failure info may be partly
// filled, with FirstBlock still 0 when the sizes were refused.
bool CheckPackLayout(std::string_view file, int32_t recSize, TPackLayoutInfo& info, std::string& error) {
    info = {};
    if (file.size() < 6) {
        error = "header";
        return false;
    }
    info.NumP = WordAt(file, 0);
    info.NumQ = WordAt(file, 2);
    info.NumW = WordAt(file, 4);
    if (info.NumP > MaxPackIssues || info.NumQ > MaxPackDays || recSize <= 0) {
        error = "sizes";
        return false;
    }
    // With P 10, Q 100 and W 2000 this is 6 + 300 + 30 + 2 + 2000 = 2338.
    info.FirstBlock = 6 + 3 * static_cast<std::size_t>(info.NumQ) + 3 * static_cast<std::size_t>(info.NumP) +
                      2 + static_cast<std::size_t>(info.NumW);
    if (file.size() < info.FirstBlock) {
        error = "tables";
        return false;
    }
    return true;
}

bool BuildRewrittenPack(std::string_view oldFile, int32_t recSize,
                        const std::vector<TPackSlotEntry>& entries, int32_t newQ, int32_t newW,
                        std::string& out, std::string& error) {
    TPackLayoutInfo old;
    if (!CheckPackLayout(oldFile, recSize, old, error)) return false;
    const int32_t newP = static_cast<int32_t>(entries.size());
    if (!NewSizesFit(newP, newQ, newW)) {
        error = "new sizes";
        return false;
    }
    const std::size_t r = static_cast<std::size_t>(recSize);
    const std::size_t oldBlock = BlockHeadSize + r * static_cast<std::size_t>(old.NumQ);
    const std::size_t newBlock = BlockHeadSize + r * static_cast<std::size_t>(newQ);
    const std::size_t oldCodes = 6 + 3 * static_cast<std::size_t>(old.NumQ);

    // The output must not be the string behind oldFile, which is still read below.
    out.clear();
    out.reserve(6 + 3 * static_cast<std::size_t>(newQ) + 3 * static_cast<std::size_t>(newP) + 2 +
                static_cast<std::size_t>(newW) + static_cast<std::size_t>(newP) * newBlock);
    AppendHeader(out, newP, newQ, newW);
    AppendDates(out, oldFile, old, newQ);

    // Old slots by the code and market they hold; codes outside 1..9999 count as empty.
    std::vector<std::pair<int32_t, int32_t>> oldKeys(static_cast<std::size_t>(old.NumP));
    for (int32_t i = 0; i < old.NumP; ++i) {
        const std::size_t at = oldCodes + 3 * static_cast<std::size_t>(i);
        int32_t code = WordAt(oldFile, at);
        // Folding bad codes to 0 keeps an entry with a nonzero code from matching such a slot and
        // inheriting its block.
        if (code < 1 || code > 9999) code = 0;
        oldKeys[static_cast<std::size_t>(i)] = {code, static_cast<uint8_t>(oldFile[at + 2])};
    }
    std::string codes(3 * static_cast<std::size_t>(newP), '\0');
    for (int32_t j = 0; j < newP; ++j) {
        const auto& e = entries[static_cast<std::size_t>(j)];
        PutWord(codes, 3 * static_cast<std::size_t>(j), e.Code);
        codes[3 * static_cast<std::size_t>(j) + 2] = static_cast<char>(e.Sijo & 0xFF);
    }
    out += codes;

    AppendFix(out, oldFile, old, newW);

    for (int32_t j = 0; j < newP; ++j) {
        const auto& e = entries[static_cast<std::size_t>(j)];
        // An unchanged code keeps the market it had in the file as its key, so a corrected
        // market still finds the issue's history.
        const std::pair<int32_t, int32_t> key =
            (e.Code != 0 && e.Code == e.OldCode) ? std::pair{e.OldCode, e.OldSijo & 0xFF}
                                                 : std::pair{e.Code, e.Sijo & 0xFF};
        // Example: a slot held code 1301 in market 1 and the entry now says market 2. The key
        // stays (1301, 1) and finds the old block, while the code table above already carries
        // market 2. Market values are masked because oldKeys holds them as unsigned bytes. Matches
        // are not used up, so two entries with the same key each get a copy of the block.
        const auto found = std::find(oldKeys.begin(), oldKeys.end(), key);
        std::string block(newBlock, '\0');
        if (found != oldKeys.end()) {
            const std::size_t slot = static_cast<std::size_t>(found - oldKeys.begin());
            const std::string oldData = SliceOrZero(oldFile, old.FirstBlock + slot * oldBlock, oldBlock);
            // Copies the head and as many leading day records as both sizes hold. With recSize 10
            // and Q going from 100 to 120, 1013 of 1213 bytes are copied and the 20 new days stay
            // zero; a smaller Q drops the last records.
            std::memcpy(block.data(), oldData.data(), std::min(oldBlock, newBlock));
        }
        // Has to follow the copy, which would otherwise put the old name back.
        PutHeadName(block, e.Name);
        out += block;
    }
    return true;
}

// Scans down from the last slot. Unlike the matching in BuildRewrittenPack, a nonzero code outside
// 1..9999 counts as used, so an append keeps that slot. The info must come from a successful
// CheckPackLayout of this same file.
int32_t HighestUsedPackSlot(std::string_view file, const TPackLayoutInfo& info) {
    const std::size_t codes = 6 + 3 * static_cast<std::size_t>(info.NumQ);
    for (int32_t i = info.NumP; i >= 1; --i)
        if (WordAt(file, codes + 3 * static_cast<std::size_t>(i - 1)) != 0) return i;
    return 0;
}

bool BuildAppendedPack(std::string_view oldFile, int32_t recSize, const std::vector<TPackSlotEntry>& added,
                       int32_t newP, int32_t newQ, int32_t newW, std::string& out, std::string& error) {
    TPackLayoutInfo old;
    if (!CheckPackLayout(oldFile, recSize, old, error)) return false;
    const int32_t h = HighestUsedPackSlot(oldFile, old);
    const std::size_t r = static_cast<std::size_t>(recSize);
    const std::size_t oldBlock = BlockHeadSize + r * static_cast<std::size_t>(old.NumQ);
    const std::size_t newBlock = BlockHeadSize + r * static_cast<std::size_t>(newQ);
    // The blocks are copied below straight from the file without zero filling, so blocks 1..h must
    // be completely present.
    if (oldFile.size() < old.FirstBlock + static_cast<std::size_t>(h) * oldBlock) {
        error = "blocks";
        return false;
    }
    const int32_t slotCount = h + static_cast<int32_t>(added.size());
    // The second test also protects the copy into the code table, which has room for newP slots
    // only. With h = 5 and two added entries, newP = 6 is refused and newP = 7 just fits.
    if (!NewSizesFit(newP, newQ, newW) || slotCount > newP) {
        error = "new sizes";
        return false;
    }
    out.clear();
    out.reserve(6 + 3 * static_cast<std::size_t>(newQ) + 3 * static_cast<std::size_t>(newP) + 2 +
                static_cast<std::size_t>(newW) + static_cast<std::size_t>(slotCount) * newBlock);
    AppendHeader(out, newP, newQ, newW);
    AppendDates(out, oldFile, old, newQ);
    const std::size_t oldCodes = 6 + 3 * static_cast<std::size_t>(old.NumQ);
    std::string codes(3 * static_cast<std::size_t>(newP), '\0');
    // Empty slots below h are carried over as well, so each old issue keeps its slot number and
    // its block position.
    std::memcpy(codes.data(), oldFile.data() + oldCodes, 3 * static_cast<std::size_t>(h));
    for (std::size_t k = 0; k < added.size(); ++k) {
        // With h = 5 the first added entry goes to offset 15, which is slot 6.
        const std::size_t at = 3 * (static_cast<std::size_t>(h) + k);
        PutWord(codes, at, added[k].Code);
        codes[at + 2] = static_cast<char>(added[k].Sijo & 0xFF);
    }
    out += codes;
    AppendFix(out, oldFile, old, newW);
    std::string block(newBlock, '\0');
    for (int32_t i = 0; i < h; ++i) {
        // The buffer is reused. When the new block is longer than the old one, the copy does not
        // reach its end and days of the previous issue would show through.
        std::memset(block.data(), 0, newBlock);
        std::memcpy(block.data(), oldFile.data() + old.FirstBlock + static_cast<std::size_t>(i) * oldBlock,
                    std::min(oldBlock, newBlock));
        out += block;
    }
    for (const TPackSlotEntry& e : added) {
        std::memset(block.data(), 0, newBlock);
        PutHeadName(block, e.Name);
        out += block;
    }
    return true;
}

bool RewritePackFile(const std::filesystem::path& path, int32_t recSize,
                     const std::vector<TPackSlotEntry>& entries, int32_t newQ, int32_t newW) {
    std::string old;
    TPackLayoutInfo info;
    std::string error;
    // The layout is checked here, before the builder does it again, so that a bad old file gets
    // the read message. What fails after this point, unfit new sizes included, gets the
    // temporary-file message.
    if (!ReadWholeFile(path, old) || !CheckPackLayout(old, recSize, info, error)) {
        ShowMsgBox("読み取りﾌｧｲﾙにｴﾗｰがあります。", "", 3);
        return false;
    }
    std::string rebuilt;
    if (!BuildRewrittenPack(old, recSize, entries, newQ, newW, rebuilt, error) ||
        !InstallPackFile(path.string(), rebuilt)) {
        ShowMsgBox(TempFileMessage(), "", 3);
        return false;
    }
    return true;
}

bool WriteMarketsToPack(const std::filesystem::path& path, const std::vector<int32_t>& markets) {
    std::string file;
    TPackLayoutInfo info;
    std::string error;
    // Record size 1 merely satisfies the check for a positive size; the blocks are not interpreted
    // here.
    if (!ReadWholeFile(path, file) || !CheckPackLayout(file, 1, info, error)) {
        ShowMsgBox("読み取りﾌｧｲﾙにｴﾗｰがあります。", "", 3);
        return false;
    }
    const std::size_t codes = 6 + 3 * static_cast<std::size_t>(info.NumQ);
    // Surplus markets are ignored, and slots beyond the end of the list keep their bytes.
    const std::size_t n = std::min(markets.size(), static_cast<std::size_t>(info.NumP));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = codes + 3 * i;
        if (markets[i] < 0) {
            // Only the table entry is cleared. The block stays where it is, because removing it
            // would shift the blocks of all later slots.
            file[at] = file[at + 1] = file[at + 2] = '\0';
        } else {
            file[at + 2] = static_cast<char>(markets[i] & 0xFF);
        }
    }
    if (!InstallPackFile(path.string(), file)) {
        ShowMsgBox(TempFileMessage(), "", 3);
        return false;
    }
    return true;
}

bool ReadPackMeigaraTable(const std::filesystem::path& path, uint8_t dataKind, int32_t& lastIndex) {
    lastIndex = 0;
    std::string file;
    if (!ReadWholeFile(path, file) || file.size() < 6) {
        ShowMsgBox("読み取りﾌｧｲﾙにｴﾗｰがあります。", "", 3);
        return false;
    }
    // A file that cannot be read returns before this point, with the lists untouched. The failures
    // below come after the reset, and KabukaCount then already holds this file's Q.
    AllocateListBlocks();
    ClearMeigaraTables();
    const int32_t numP = WordAt(file, 0);
    const int32_t numQ = WordAt(file, 2);
    KabukaCount = numQ;
    if (numP == 0 || numQ == 0) {
        ShowMsgBox("NumP,NumQのどちらかがｾﾞﾛです。", "", 3);
        return false;
    }
    const int32_t recSize = GetDayRecSize(dataKind);
    TPackLayoutInfo info;
    std::string error;
    if (!CheckPackLayout(file, recSize, info, error)) {
        ShowMsgBox(info.NumP == 0 && error == "tables" ? "銘柄ｺｰﾄﾞが読めません。"
                   : dataKind == 5                     ? "DPACﾌｧｲﾙに誤りがあります。(ERR=2)"
                                                       : "QPACﾌｧｲﾙに誤りがあります。(ERR=2)",
                   "", 3);
        return false;
    }
    const std::size_t codes = 6 + 3 * static_cast<std::size_t>(numQ);
    const std::size_t block = BlockHeadSize + static_cast<std::size_t>(recSize) * static_cast<std::size_t>(numQ);
    for (int32_t i = 1; i <= numP; ++i) {
        const std::size_t at = codes + 3 * static_cast<std::size_t>(i - 1);
        const int32_t code = WordAt(file, at);
        // Signed on purpose of the target field: a market byte of 0xFF arrives as -1.
        const auto sijo = static_cast<int8_t>(file[at + 2]);
        if (code >= 1 && code <= 9999) {
            MeigaraList->Rec[i].Code = static_cast<int16_t>(code);
            lastIndex = i;
        }
        // A zero byte writes nothing, so the field keeps the value it had after
        // ClearMeigaraTables.
        if (sijo != 0) MeigaraInfo->Rec[i].Sijo = sijo;
        // Slots count from 1 but the first block sits at FirstBlock, hence i - 1. A block missing
        // from the file yields 12 zero bytes, which the trimming reduces to an empty name. Slots
        // without a valid code get their name too.
        std::string name = SliceOrZero(file, info.FirstBlock + static_cast<std::size_t>(i - 1) * block, 12);
        while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
        MeigaraList->Rec[i].Name = name;
    }
    return true;
}
