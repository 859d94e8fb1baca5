#pragma once
// The packed price files (QPAC "Qnn", DPAC "Knn" and their kin): file layout, the packing
// of prices into 16-bit codes and the day records. Every reader and writer of these files
// takes its offsets from TPackLayout and its records from the codecs here.
//
// File layout, all numbers little-endian (P issue slots, Q day slots, W correction bytes,
// R bytes per day record):
//
//     0                   TPackHeader: P, Q, W (16 bits each)
//     6                   date table, Q entries: year - 1970, month, day (year 0 = empty)
//     6 + 3Q              code table, P entries: issue code (16 bits), market byte
//     6 + 3Q + 3P         W again (16 bits)
//     8 + 3Q + 3P         correction area: W div 13 records TPackFixRec
//     8 + 3Q + 3P + W     P issue blocks: a 13-byte head (name, zero padded; byte 12 = 1
//                         when the correction area holds records of the issue), then Q
//                         day records of R bytes, record t for date slot t
//
// The record codecs address a byte buffer from position 1 (position p is the record's first
// byte), so a reader that loads block k whole finds day record t at position
// 1 + TPackLayout::DayRecOffset(t).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t PackHeaderSize = 6;
constexpr int32_t PackDateEntrySize = 3;
constexpr int32_t PackCodeEntrySize = 3;
constexpr int32_t PackBlockHeadSize = 13;
constexpr int32_t PackFixFlagIndex = 12;  // byte of the block head holding the correction flag
constexpr int32_t PackFixRecSize = 13;
// The loader reads one issue block into a buffer of this size, which bounds 13 + R x Q of
// the files it accepts.
constexpr int32_t PackBlockBufferSize = 64010;

#pragma pack(push, 1)

struct TPackHeader {
    uint16_t NumP;  // issue slots
    uint16_t NumQ;  // day slots
    uint16_t NumW;  // bytes of the correction area
};

// Day record of kinds 1, 3 and 6; the three prices are codes relative to the low.
struct TPackDayRec {
    uint16_t OpenCode;
    uint16_t HighCode;
    uint16_t CloseCode;
    int32_t Low;
    int32_t Volume;
};

// Day record of kind 5; prices are offsets added to the low's code.
struct TDpacDayRec {
    uint8_t OpenOffset;
    uint8_t HighOffset;
    uint16_t LowCode;  // 0 = no data for the day
    uint8_t CloseOffset;
    uint8_t Volume[3];   // volume bits 0..23
    uint8_t VolumeHigh;  // bits 0..6: volume bits 24..30
};

// Correction record: the full 3-digit codes of a day whose spread the DPAC record cannot hold.
struct TPackFixRec {
    uint8_t Reserved0;  // not read by the loader
    uint16_t Code;      // issue code
    uint8_t Reserved3;  // not read by the loader
    uint8_t Year;       // year - 1970
    uint8_t Month;
    uint8_t Day;
    uint16_t OpenCode;
    uint16_t HighCode;
    uint16_t CloseCode;
};

#pragma pack(pop)

static_assert(sizeof(TPackHeader) == PackHeaderSize);
static_assert(offsetof(TPackHeader, NumQ) == 2 && offsetof(TPackHeader, NumW) == 4);
static_assert(sizeof(TPackDayRec) == 14);
static_assert(offsetof(TPackDayRec, HighCode) == 2 && offsetof(TPackDayRec, CloseCode) == 4);
static_assert(offsetof(TPackDayRec, Low) == 6 && offsetof(TPackDayRec, Volume) == 10);
static_assert(sizeof(TDpacDayRec) == 9);
static_assert(offsetof(TDpacDayRec, HighOffset) == 1 && offsetof(TDpacDayRec, LowCode) == 2);
static_assert(offsetof(TDpacDayRec, CloseOffset) == 4 && offsetof(TDpacDayRec, Volume) == 5);
static_assert(offsetof(TDpacDayRec, VolumeHigh) == 8);
static_assert(sizeof(TPackFixRec) == PackFixRecSize);
static_assert(offsetof(TPackFixRec, Code) == 1 && offsetof(TPackFixRec, Year) == 4);
static_assert(offsetof(TPackFixRec, OpenCode) == 7 && offsetof(TPackFixRec, HighCode) == 9);
static_assert(offsetof(TPackFixRec, CloseCode) == 11);

// Byte offsets in a pack file. Slots, entries and records are numbered from 1.
struct TPackLayout {
    int64_t NumP = 0;
    int64_t NumQ = 0;
    int64_t NumW = 0;
    int64_t RecSize = 0;  // R, normally GetDayRecSize of the data kind

    constexpr TPackLayout(int64_t numP, int64_t numQ, int64_t numW, int64_t recSize)
        : NumP(numP), NumQ(numQ), NumW(numW), RecSize(recSize) {}
    constexpr TPackLayout(const TPackHeader& header, int64_t recSize)
        : TPackLayout(header.NumP, header.NumQ, header.NumW, recSize) {}

    constexpr int64_t DateTablePos() const { return PackHeaderSize; }
    constexpr int64_t DateEntryPos(int64_t t) const {
        return DateTablePos() + PackDateEntrySize * (t - 1);
    }
    constexpr int64_t CodeTablePos() const { return DateTablePos() + PackDateEntrySize * NumQ; }
    constexpr int64_t CodeEntryPos(int64_t k) const {
        return CodeTablePos() + PackCodeEntrySize * (k - 1);
    }
    // The second copy of W.
    constexpr int64_t FixLengthPos() const { return CodeTablePos() + PackCodeEntrySize * NumP; }
    constexpr int64_t FixAreaPos() const { return FixLengthPos() + 2; }
    constexpr int64_t FixRecCount() const { return NumW / PackFixRecSize; }
    constexpr int64_t FixRecPos(int64_t j) const { return FixAreaPos() + PackFixRecSize * (j - 1); }
    constexpr int64_t BlocksPos() const { return FixAreaPos() + NumW; }
    constexpr int64_t BlockSize() const { return PackBlockHeadSize + RecSize * NumQ; }
    constexpr int64_t BlockPos(int64_t k) const { return BlocksPos() + (k - 1) * BlockSize(); }
    // Offset of day record t inside its block.
    constexpr int64_t DayRecOffset(int64_t t) const { return PackBlockHeadSize + (t - 1) * RecSize; }
    constexpr int64_t DayRecPos(int64_t k, int64_t t) const { return BlockPos(k) + DayRecOffset(t); }
    constexpr int64_t FileSize() const { return BlocksPos() + NumP * BlockSize(); }
};

// Bytes per day record of a data kind (only its low 7 bits count): 14 for kinds 0, 1, 3
// and 6, 9 for kind 5, 0 for kinds without day records.
int32_t GetDayRecSize(uint8_t kind);

// ---- The record decoders, inline: the loader runs them for every day of every file.

namespace pack_detail {

inline int32_t Word(const uint8_t* b) { return b[0] | (b[1] << 8); }

inline int32_t Int32(const uint8_t* b) {
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                (static_cast<uint32_t>(b[3]) << 24));
}

// Code bands: codes below `plain` are the price itself; then `bands` bands of `step` codes,
// band k (1-based) holding (code - step * k) x 10^k. Codes past the last band give 0.
// At namespace scope: a table local to the decoder was built on the stack at every call.
inline constexpr uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

constexpr int32_t CommonDivisor(int32_t a, int32_t b) { return b == 0 ? a : CommonDivisor(b, a % b); }

// Every band starts at a multiple of `Unit` codes, so code / Unit picks the band's offset
// and scale from a table in place of the division by the band width and the clamping.
// Shorter than the arithmetic for the six bands of the 3-digit codes; for the four of the
// 4-digit codes the arithmetic is shorter.
template <int32_t Plain, int32_t Step, int32_t Bands>
struct TCodeBands {
    static_assert(Bands < 7);
    static constexpr int32_t Unit = CommonDivisor(Plain, Step);
    static constexpr int32_t End = Plain + Step * Bands;  // the first code past the bands
    static constexpr int32_t Rows = End / Unit;
    static_assert(End % Unit == 0);
    int32_t Offset[Rows];
    uint32_t Scale[Rows];
    constexpr TCodeBands() : Offset(), Scale() {
        for (int32_t q = 0; q < Rows; ++q) {
            const int32_t code = q * Unit;
            const int32_t band = code < Plain ? 0 : (code - Plain) / Step + 1;
            Offset[q] = Step * band;
            Scale[q] = kPow10[band];
        }
    }
};

template <int32_t Plain, int32_t Step, int32_t Bands>
inline constexpr TCodeBands<Plain, Step, Bands> kCodeBands{};

template <int32_t Plain, int32_t Step, int32_t Bands>
constexpr int32_t DecodeBandsByTable(int32_t code) {
    using TBands = TCodeBands<Plain, Step, Bands>;
    const TBands& t = kCodeBands<Plain, Step, Bands>;
    // Without branches: a code outside the bands reads the last row, then maps to 0. The
    // product is taken in unsigned arithmetic; inside the bands it fits 31 bits.
    const bool inBands = static_cast<uint32_t>(code) < static_cast<uint32_t>(TBands::End);
    const uint32_t c = inBands ? static_cast<uint32_t>(code) : TBands::End - 1;
    const uint32_t q = c / static_cast<uint32_t>(TBands::Unit);
    const uint32_t price = (c - static_cast<uint32_t>(t.Offset[q])) * t.Scale[q];
    return inBands ? static_cast<int32_t>(price) : 0;
}

template <int32_t Plain, int32_t Step, int32_t Bands>
constexpr int32_t DecodeBands(int32_t code) {
    static_assert(Bands < 7);
    // Without branches: the band is clamped and the product taken in unsigned arithmetic,
    // then a code outside the bands is mapped to 0.
    const int32_t band =
        code < Plain ? 0 : static_cast<int32_t>(static_cast<uint32_t>(code - Plain) / Step) + 1;
    const int32_t k = band > Bands ? Bands : band;
    const uint32_t price = static_cast<uint32_t>(code - Step * k) * kPow10[k];
    const bool inBands = code >= 0 && code < Plain + Step * Bands;
    return inBands ? static_cast<int32_t>(price) : 0;
}

// The bands of the 4-digit codes of kind 3: prices below 10,000 as they are, then four bands
// of 9,000 codes.
inline constexpr int32_t Code4Plain = 10000;
inline constexpr int32_t Code4Step = 9000;
inline constexpr int32_t Code4Bands = 4;

inline bool IsConsistentDay(float open, float high, float low, float close) {
    // One combined test: the five comparisons are cheap, a mispredicted branch is not.
    return (high >= open) & (high >= low) & (high >= close) & (low <= open) & (low <= close);
}

// IsConsistentDay for decoded prices, which are whole numbers and never NaN: the high
// against the greatest of the others and the low against the least, two comparisons.
inline bool IsConsistentDecodedDay(float open, float high, float low, float close) {
    const float top = std::max(std::max(open, close), low);
    const float bottom = std::min(open, close);
    return (high >= top) & (low <= bottom);
}

// The record of n bytes at 1-based position, or null when it does not lie in the buffer.
inline const uint8_t* RecordAt(const uint8_t* buffer, std::size_t size, int32_t position,
                               std::size_t n) {
    // A position below 1 wraps to a start beyond any buffer. One comparison against the
    // number of starts that leave room for the record (0 without a buffer or room).
    const std::size_t start = static_cast<std::size_t>(static_cast<int64_t>(position) - 1);
    const std::size_t starts = buffer && size >= n ? size - n + 1 : 0;
    return start < starts ? buffer + start : nullptr;
}

// Open, high, close, low and volume of a 14-byte day record: 4-digit codes above a signed
// low (kind 3), or 3-digit codes above a low and a volume taken as 0 when negative (kinds
// 1 and 6). False when a price overflows.
template <bool FourDigit>
inline bool DecodePackDay(const uint8_t* b, float& o, float& h, float& l, float& c, float& v) {
    int32_t lw = Int32(b + 6);
    int32_t vol = Int32(b + 10);
    if (!FourDigit) {
        lw = lw < 0 ? 0 : lw;
        vol = vol < 0 ? 0 : vol;
    }
    auto price = [](int32_t code) {
        return FourDigit ? DecodeBands<Code4Plain, Code4Step, Code4Bands>(code)
                         : DecodeBandsByTable<1000, 900, 6>(code);
    };
    int32_t po, ph, pc;
    const bool overflow = __builtin_add_overflow(price(Word(b)), lw, &po) |
                          __builtin_add_overflow(price(Word(b + 2)), lw, &ph) |
                          __builtin_add_overflow(price(Word(b + 4)), lw, &pc);
    o = static_cast<float>(po);
    h = static_cast<float>(ph);
    c = static_cast<float>(pc);
    l = static_cast<float>(lw);
    v = static_cast<float>(vol);
    return !overflow;
}

// Hands the decoded day out, or all 0 when it is not valid or its prices are inconsistent.
[[gnu::always_inline]] inline void HandOutDay(bool valid, float o, float h, float l, float c,
                                              float v, float& open, float& high, float& low,
                                              float& close, float& volume) {
    valid = valid && IsConsistentDecodedDay(o, h, l, c);
    open = valid ? o : 0.0f;
    high = valid ? h : 0.0f;
    low = valid ? l : 0.0f;
    close = valid ? c : 0.0f;
    volume = valid ? v : 0.0f;
}

// Bytes of the day record the decoder reads for `kind`: 14 for kinds 1, 3 and 6, 9 for
// kind 5, 0 for the kinds it reads nothing of.
constexpr std::size_t RecordBytesOfKind(uint8_t kind) {
    return kind == 3 || kind == 1 || kind == 6 ? sizeof(TPackDayRec)
                                                : kind == 5 ? sizeof(TDpacDayRec) : 0;
}

// Decodes the whole record at b of a kind with day records; false for no valid day.
[[gnu::always_inline]] inline bool DecodeWholeRecord(const uint8_t* b, uint8_t kind, float& o,
                                                     float& h, float& l, float& c, float& v) {
    // Kind 3 first: the daily stock files, by far the most read.
    if (kind == 3) return DecodePackDay<true>(b, o, h, l, c, v);
    if ((kind == 1) | (kind == 6)) return DecodePackDay<false>(b, o, h, l, c, v);
    const int32_t lowCode = Word(b + 2);
    if (lowCode == 0) return false;  // a low code of 0 is a day without data
    o = static_cast<float>(DecodeBandsByTable<1000, 900, 6>(lowCode + b[0]));
    h = static_cast<float>(DecodeBandsByTable<1000, 900, 6>(lowCode + b[1]));
    l = static_cast<float>(DecodeBandsByTable<1000, 900, 6>(lowCode));
    c = static_cast<float>(DecodeBandsByTable<1000, 900, 6>(lowCode + b[4]));
    v = static_cast<float>(b[5] | (b[6] << 8) | (b[7] << 16) | ((b[8] & 0x7F) << 24));
    return true;
}

}  // namespace pack_detail

// Price of a 3-digit code: 0..999 as is, then bands of 900 codes per decimal scale up to
// 6399 (999,000,000); 6400 and above, and negative codes, give 0.
constexpr int32_t DecodePackedPrice(int32_t code) {
    return pack_detail::DecodeBandsByTable<1000, 900, 6>(code);
}
// Price of a 4-digit code: 0..9999 as is, then bands of 9000 codes up to 45999; 46000 and
// above, and negative codes, give 0.
constexpr int32_t DecodePackedPrice4(int32_t code) {
    return pack_detail::DecodeBands<pack_detail::Code4Plain, pack_detail::Code4Step,
                                     pack_detail::Code4Bands>(code);
}
// Code of a price, computed in single precision and rounded with ties to even; negative
// prices and codes beyond 65,535 give 0.
uint16_t EncodePackedPrice(float price);
uint16_t EncodePackedPrice4(float price);

// Full open, high and close codes of a day that needs a correction record, low byte first:
// the tail of a TPackFixRec from OpenCode on.
using TPackFixCodes = std::array<uint8_t, 6>;

// Reads the day record of `kind` at 1-based `position` of buffer[0..bufferSize). With
// fixFlag set and kind 5 the position holds the six bytes of TPackFixCodes instead. A
// position outside the buffer, an overflow or a day whose prices are inconsistent gives
// all five values 0. Inline and without exceptions: the loader runs it for every day.
[[gnu::always_inline]] inline void DecodeDayRecord(bool fixFlag, const uint8_t* buffer, std::size_t bufferSize,
                            int32_t position, float& open, float& high, float& low,
                            float& close, float& volume, uint8_t kind) {
    using namespace pack_detail;
    float o = 0, h = 0, l = 0, c = 0, v = 0;
    bool valid = false;
    if (kind == 5 && fixFlag) {
        if (const uint8_t* b = RecordAt(buffer, bufferSize, position, sizeof(TPackFixCodes))) {
            o = static_cast<float>(DecodePackedPrice(Word(b)));
            h = static_cast<float>(DecodePackedPrice(Word(b + 2)));
            c = static_cast<float>(DecodePackedPrice(Word(b + 4)));
            valid = true;
        }
    } else if (const std::size_t bytes = RecordBytesOfKind(kind)) {
        if (const uint8_t* b = RecordAt(buffer, bufferSize, position, bytes))
            valid = DecodeWholeRecord(b, kind, o, h, l, c, v);
    }
    HandOutDay(valid, o, h, l, c, v, open, high, low, close, volume);
}

// DecodeDayRecord of a record known to lie whole in its buffer, for the loops that check
// the range of all their records once: `record` points at its first byte and the buffer
// holds RecordBytesOfKind(kind) bytes from there.
[[gnu::always_inline]] inline void DecodeWholeDayRecord(const uint8_t* record, float& open,
                                                        float& high, float& low, float& close,
                                                        float& volume, uint8_t kind) {
    using namespace pack_detail;
    float o = 0, h = 0, l = 0, c = 0, v = 0;
    const bool valid =
        RecordBytesOfKind(kind) != 0 && DecodeWholeRecord(record, kind, o, h, l, c, v);
    HandOutDay(valid, o, h, l, c, v, open, high, low, close, volume);
}
// Writes the day record of `kind` at 1-based `position`. An inconsistent day is written as
// zeros. For kind 5, needsFix is set when a price lies more than 255 code steps above the
// low; fixCodes then receives the full codes for the correction record. A position outside
// the buffer writes nothing.
void EncodeDayRecord(bool& needsFix, TPackFixCodes& fixCodes, uint8_t* buffer,
                     std::size_t bufferSize, int32_t position, float open, float high,
                     float low, float close, float volume, uint8_t kind);

// Creates an empty pack file of the kind: header, zero tables, a zero correction area of
// numW bytes and numP zero blocks. False, and no file, when a size is 0 or writing fails;
// an existing file is replaced only when the new one is complete.
bool CreatePackFile(uint8_t kind, const std::string& fileName, uint16_t numP, uint16_t numQ,
                    uint16_t numW);

// Reads the header and tables of a pack file: the three header words, the highest issue
// slot (up to 8,000) whose code is not 0 and the number of used day slots from the front.
// False, with all outputs 0, when the file cannot be read or is shorter than its header
// and tables claim. A file without issue slots shows "銘柄の登録がありません" and gives true
// with the slot outputs left as they were. Leaves WorkIndexTable cleared.
bool ReadQpacHeader(const std::string& fileName, uint16_t& numP, uint16_t& numQ,
                    uint16_t& numW, int32_t& lastIssueSlot, int32_t& usedDaySlots);
