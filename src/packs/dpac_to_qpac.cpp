#include "packs/dpac_to_qpac.h"

#include "data/pack_format.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int64_t DpacRecSize = sizeof(TDpacDayRec);
constexpr int64_t QpacRecSize = sizeof(TPackDayRec);
// Blocks are read and written in runs of about this many bytes.
constexpr int64_t ChunkBytes = int64_t{1} << 20;

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

int32_t Word(const uint8_t* b) { return b[0] | (b[1] << 8); }

uint32_t DateKey(const uint8_t* entry) {
    return static_cast<uint32_t>(entry[0]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[2];
}

// The correction records of the source, as the loader applies them: a record goes to the
// first day slot of its date, and of several records for one day the last valid one wins.
class TFixIndex {
public:
    TFixIndex(const uint8_t* dates, int64_t numQ, const uint8_t* area, int64_t areaSize)
        : dates_(dates), numQ_(numQ) {
        for (int64_t pos = 0; pos + PackFixRecSize <= areaSize; pos += PackFixRecSize) {
            const uint8_t* rec = area + pos;
            if (rec[offsetof(TPackFixRec, Year)] == 0) continue;  // year byte 0 is no date
            const float o = static_cast<float>(DecodePackedPrice(Word(rec + offsetof(TPackFixRec, OpenCode))));
            const float h = static_cast<float>(DecodePackedPrice(Word(rec + offsetof(TPackFixRec, HighCode))));
            const float c = static_cast<float>(DecodePackedPrice(Word(rec + offsetof(TPackFixRec, CloseCode))));
            // The loader takes a record only when its three prices are above 0 and the
            // high is the highest of them.
            if (!(o > 0 && h > 0 && c > 0 && h >= o && h >= c)) continue;
            byCode_[Word(rec + offsetof(TPackFixRec, Code))].push_back(rec);
        }
    }

    // The record of each day slot of the issue (null for none), in slots 1..NumQ.
    const std::vector<const uint8_t*>& ForIssue(int32_t code) {
        for (int64_t t : touched_) slots_[static_cast<std::size_t>(t)] = nullptr;
        touched_.clear();
        const auto found = byCode_.find(code);
        if (found == byCode_.end()) return slots_;
        if (slots_.empty()) BuildDateIndex();
        for (const uint8_t* rec : found->second) {
            const auto slot = firstSlot_.find(DateKey(rec + offsetof(TPackFixRec, Year)));
            if (slot == firstSlot_.end()) continue;
            slots_[static_cast<std::size_t>(slot->second)] = rec;
            touched_.push_back(slot->second);
        }
        return slots_;
    }

    bool Empty() const { return byCode_.empty(); }

private:
    void BuildDateIndex() {
        slots_.assign(static_cast<std::size_t>(numQ_ + 1), nullptr);
        for (int64_t t = numQ_; t >= 1; --t)
            firstSlot_[DateKey(dates_ + PackDateEntrySize * (t - 1))] = t;
    }

    const uint8_t* dates_;
    int64_t numQ_;
    std::unordered_map<int32_t, std::vector<const uint8_t*>> byCode_;
    std::unordered_map<uint32_t, int64_t> firstSlot_;
    std::vector<const uint8_t*> slots_;
    std::vector<int64_t> touched_;
};

void PutWord(uint8_t* b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

void PutInt32(uint8_t* b, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    PutWord(b, u);
    PutWord(b + 2, u >> 16);
}

// The QPAC record at `offset` of a day as the decoders give it (whole prices, consistent or
// all 0): the bytes EncodeDayRecord writes for kind 3, written directly while the spread
// lies within the plain 4-digit codes, which is nearly every day.
void PutQpacDay(uint8_t* out, std::size_t outSize, int64_t offset, float o, float h, float l, float c, float v) {
    if (h - l < 10000.0f && v < 2147483647.0f) {
        uint8_t* b = out + offset;
        PutWord(b, static_cast<uint32_t>(o - l));
        PutWord(b + 2, static_cast<uint32_t>(h - l));
        PutWord(b + 4, static_cast<uint32_t>(c - l));
        PutInt32(b + 6, static_cast<int32_t>(l));
        PutInt32(b + 10, static_cast<int32_t>(v));
        return;
    }
    bool needsFix = false;
    TPackFixCodes codes{};
    EncodeDayRecord(needsFix, codes, out, outSize, static_cast<int32_t>(offset + 1), o, h, l, c, v, 3);
}

// One issue block: the DPAC block `in` into the QPAC block `out` (both whole).
void ConvertBlock(const uint8_t* in, uint8_t* out, std::size_t outSize, int64_t numQ,
                  const std::vector<const uint8_t*>* fixes) {
    std::memcpy(out, in, PackBlockHeadSize);
    // The corrections go into the records; the destination's correction area is empty.
    out[PackFixFlagIndex] = 0;
    for (int64_t t = 1; t <= numQ; ++t) {
        const uint8_t* rec = in + PackBlockHeadSize + DpacRecSize * (t - 1);
        float o, h, l, c, v;
        const uint8_t* fix = fixes && !fixes->empty() ? (*fixes)[static_cast<std::size_t>(t)] : nullptr;
        const int32_t lowCode = Word(rec + offsetof(TDpacDayRec, LowCode));
        const int64_t offset = PackBlockHeadSize + QpacRecSize * (t - 1);
        if (fix && lowCode != 0) {
            // The record's offsets were cut to a byte; open, high and close come whole from
            // the correction record, low and volume from the day record.
            o = static_cast<float>(DecodePackedPrice(Word(fix + offsetof(TPackFixRec, OpenCode))));
            h = static_cast<float>(DecodePackedPrice(Word(fix + offsetof(TPackFixRec, HighCode))));
            c = static_cast<float>(DecodePackedPrice(Word(fix + offsetof(TPackFixRec, CloseCode))));
            l = static_cast<float>(DecodePackedPrice(lowCode));
            v = static_cast<float>(rec[5] | (rec[6] << 8) | (rec[7] << 16) | ((rec[8] & 0x7F) << 24));
            // The whole prices may not fit together: the encoder checks them.
            bool needsFix = false;
            TPackFixCodes codes{};
            EncodeDayRecord(needsFix, codes, out, outSize, static_cast<int32_t>(offset + 1), o, h, l, c, v, 3);
            continue;
        }
        // Decoded prices are whole and consistent (or all 0).
        DecodeWholeDayRecord(rec, o, h, l, c, v, 5);
        PutQpacDay(out, outSize, offset, o, h, l, c, v);
    }
}

bool ReadExactly(std::FILE* f, uint8_t* out, int64_t count) {
    return count == 0 || std::fread(out, 1, static_cast<std::size_t>(count), f) == static_cast<std::size_t>(count);
}

bool WriteExactly(std::FILE* f, const uint8_t* data, int64_t count) {
    return count == 0 || std::fwrite(data, 1, static_cast<std::size_t>(count), f) == static_cast<std::size_t>(count);
}

}  // namespace

bool ConvertDpacFileToQpac(const std::string& source, const std::string& destination) {
    const fs::path sourcePath = SysPath(source);
    TFilePtr in(std::fopen(sourcePath.c_str(), "rb"));
    std::error_code ec;
    const bool regular = in && fs::is_regular_file(sourcePath, ec);
    if (!regular) throw EInOutError(source);
    const uintmax_t sourceSize = fs::file_size(sourcePath, ec);
    if (ec) throw EInOutError(source);

    uint8_t header[PackHeaderSize];
    const bool headerRead = sourceSize >= PackHeaderSize && ReadExactly(in.get(), header, PackHeaderSize);
    const TPackLayout src(Word(header), Word(header + 2), Word(header + 4), DpacRecSize);
    // The header's words decide every read and allocation below: they must fit the file.
    if (!headerRead || static_cast<uintmax_t>(src.FileSize()) > sourceSize) {
        ShowMessage(source + "ﾌｧｲﾙのﾍｯﾀﾞｰがﾌｧｲﾙの大きさと合いません。");
        return false;
    }
    if (src.NumP == 0) return false;

    const fs::path target = SysPath(destination);
    if (fs::exists(target, ec) &&
        !AskOkCancel(destination + "ﾌｧｲﾙは既にあります。\r\n置き換えますか？"))
        return false;

    // Dates, codes, the second length word and the correction area, in one read.
    std::vector<uint8_t> tables(static_cast<std::size_t>(src.BlocksPos() - PackHeaderSize));
    if (!ReadExactly(in.get(), tables.data(), static_cast<int64_t>(tables.size()))) return false;
    const uint8_t* dates = tables.data();
    const uint8_t* codes = tables.data() + (src.CodeTablePos() - PackHeaderSize);
    TFixIndex fixIndex(dates, src.NumQ, tables.data() + (src.FixAreaPos() - PackHeaderSize), src.NumW);

    const TPackLayout dst(src.NumP, src.NumQ, src.NumW, QpacRecSize);
    const int64_t inBlock = src.BlockSize(), outBlock = dst.BlockSize();
    const int64_t perChunk = std::max<int64_t>(1, ChunkBytes / outBlock);
    std::vector<uint8_t> inChunk(static_cast<std::size_t>(inBlock * perChunk));
    std::vector<uint8_t> outChunk(static_cast<std::size_t>(outBlock * perChunk));

    bool readFailed = false;
    const bool written = WriteFileAtomically(target, [&](std::FILE* out) {
        // The header and tables unchanged; the second length word and the area as zeros.
        if (!WriteExactly(out, header, PackHeaderSize) ||
            !WriteExactly(out, tables.data(), src.FixLengthPos() - PackHeaderSize))
            return false;
        const std::vector<uint8_t> zeros(static_cast<std::size_t>(2 + src.NumW), 0);
        if (!WriteExactly(out, zeros.data(), static_cast<int64_t>(zeros.size()))) return false;
        for (int64_t first = 1; first <= src.NumP; first += perChunk) {
            const int64_t count = std::min(perChunk, src.NumP - first + 1);
            if (!ReadExactly(in.get(), inChunk.data(), inBlock * count)) {
                readFailed = true;
                return false;
            }
            for (int64_t i = 0; i < count; ++i) {
                const uint8_t* block = inChunk.data() + inBlock * i;
                const std::vector<const uint8_t*>* fixes = nullptr;
                if (block[PackFixFlagIndex] == 1 && !fixIndex.Empty())
                    fixes = &fixIndex.ForIssue(Word(codes + PackCodeEntrySize * (first + i - 1)));
                ConvertBlock(block, outChunk.data() + outBlock * i, static_cast<std::size_t>(outBlock),
                             src.NumQ, fixes);
            }
            if (!WriteExactly(out, outChunk.data(), outBlock * count)) return false;
        }
        return true;
    });
    if (!written && !readFailed) ShowMessage("ﾌｧｲﾙ作成にｴﾗｰがありました。(" + destination + ")");
    return written;
}
