/*
 * Codes day records into a caller's buffer, creates empty pack files and reads back the header
 * with its tables. The record writer relies on price coders that share one banded scheme, trading
 * precision for range, and on helpers that store numbers low byte first. Creating and reading both
 * take their positions from TPackLayout, so they agree on where the tables lie.
 */
#include "data/pack_format.h"

#include "core/message_box.h"
#include "core/rounding.h"
#include "data/price_model.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int32_t GetWord(const uint8_t* b) { return b[0] | (b[1] << 8); }

void PutWord(uint8_t* b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

void PutInt32(uint8_t* b, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The record of n bytes at 1-based position, or null when it does not lie in the buffer.
template <typename TByte>
TByte* WritableRecordAt(TByte* buffer, std::size_t size, int32_t position, std::size_t n) {
    if (!buffer || position < 1) return nullptr;
    std::size_t start = static_cast<std::size_t>(position) - 1;
    // Testing start against size first keeps size - start from wrapping. In a 28-byte buffer a
    // 14-byte record fits at positions 1 to 15.
    if (start > size || size - start < n) return nullptr;
    return buffer + start;
}

// Nearest integer, ties to even; a value outside 32 bits is a fault, as in the writers'
// original arithmetic.
int32_t RoundToInt32(float x) {
    double r = std::nearbyint(static_cast<double>(x));
    // Written as a negated range so that NaN, which fails both comparisons, throws too.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw ERangeError();
    return static_cast<int32_t>(r);
}

// The unrounded code of a price: a price in band k (10^(k-1) x plain <= price <
// 10^k x plain, k = 1..5) is divided by 10^k and shifted by step x k; from 10^5 x plain on
// it counts in millions, shifted by step x 6.
float EncodeBands(float price, float plain, float step) {
    // The shifts make the codes run on without a gap where bands meet. With plain 1000 and step
    // 900, 9999 gives 999.9 + 900 = 1899.9 and 10000 gives 100 + 1800 = 1900; 12340 gives 1923.4,
    // so its last digits are lost in rounding.
    static constexpr float kScale[] = {10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f};
    if (!(price >= plain)) return price;  // NaN stays NaN and rounds to 0
    float top = plain;
    for (int k = 1; k <= 5; ++k) {
        top *= 10.0f;
        if (price < top) return price / kScale[k - 1] + step * static_cast<float>(k);
    }
    return price / 1000000.0f + step * 6.0f;
}

// Bytes of the day records that CreatePackFile lays out per kind.
int64_t CreatedDayRecSize(uint8_t kind) {
    switch (kind) {
    case 0:
    case 1:
    case 3: return 14;
    case 5: return 9;
    default: return 0;
    }
}

bool WriteZeros(std::FILE* file, int64_t count) {
    static const uint8_t zeros[65536] = {};
    while (count > 0) {
        std::size_t piece = static_cast<std::size_t>(std::min<int64_t>(count, sizeof zeros));
        if (std::fwrite(zeros, 1, piece, file) != piece) return false;
        count -= static_cast<int64_t>(piece);
    }
    return true;
}

void ClearWorkIndexTable() {
    if (WorkIndexTable) ClearBlock(*WorkIndexTable);
}

}  // namespace

int32_t GetDayRecSize(uint8_t kind) {
    // The high bit is ignored: 0x83 has the size of kind 3.
    switch (kind & 0x7F) {
    case 0:
    case 1:
    case 3:
    case 6: return 14;
    case 5: return 9;
    default: return 0;
    }
}

uint16_t EncodePackedPrice(float price) {
    return SafeRoundWord(EncodeBands(price, 1000.0f, 900.0f));
}

uint16_t EncodePackedPrice4(float price) {
    return SafeRoundWord(EncodeBands(price, 10000.0f, 9000.0f));
}

// Kind 5 stores the low as a code and the other prices as one-byte distances between codes; kinds
// 1, 3 and 6 store the low itself and code each price's distance above it. A kind without a record
// size here, or a position where the record does not fit, leaves the buffer untouched. An
// inconsistent day ends as a record of zeros. fixCodes is filled only when needsFix comes back
// true.
void EncodeDayRecord(bool& needsFix, TPackFixCodes& fixCodes, uint8_t* buffer,
                     std::size_t bufferSize, int32_t position, float open, float high,
                     float low, float close, float volume, uint8_t kind) {
    needsFix = false;
    std::size_t size = 0;
    if (kind == 5) size = sizeof(TDpacDayRec);
    else if (kind == 1 || kind == 3 || kind == 6) size = sizeof(TPackDayRec);
    uint8_t* b = WritableRecordAt(buffer, bufferSize, position, size);
    if (size == 0 || !b) return;

    std::memset(b, 0, size);
    if (!pack_detail::IsConsistentDay(open, high, low, close)) return;
    open = std::floor(open);
    high = std::floor(high);
    low = std::floor(low);
    close = std::floor(close);
    try {
        if (kind == 5) {
            // A low of 990 has the code 990 and an open of 1000 the code 1000 / 10 + 900 = 1000,
            // so byte 0 holds 10.
            const int32_t lowCode = EncodePackedPrice(low);
            PutWord(b + 2, static_cast<uint32_t>(lowCode));
            const int32_t codes[3] = {EncodePackedPrice(open), EncodePackedPrice(high),
                                      EncodePackedPrice(close)};
            const int32_t dO = codes[0] - lowCode, dH = codes[1] - lowCode, dC = codes[2] - lowCode;
            // One distance too wide for a byte hands all three full codes to the caller, in the
            // order open, high, close. With low code 100 and high code 400 the record itself keeps
            // only 300 - 256 = 44.
            if (dO > 255 || dH > 255 || dC > 255) {
                needsFix = true;
                for (int i = 0; i < 3; ++i) PutWord(&fixCodes[2 * i], static_cast<uint32_t>(codes[i]));
            }
            // Negative offsets keep their low byte, as a byte store of the difference does.
            b[0] = static_cast<uint8_t>(dO & 0xFF);
            b[1] = static_cast<uint8_t>(dH & 0xFF);
            b[4] = static_cast<uint8_t>(dC & 0xFF);
            const int32_t v = RoundToInt32(volume);
            const uint32_t bits = static_cast<uint32_t>(v);
            b[5] = static_cast<uint8_t>(bits);
            b[6] = static_cast<uint8_t>(bits >> 8);
            b[7] = static_cast<uint8_t>(bits >> 16);
            b[8] = static_cast<uint8_t>(v / 16777216);
        } else {
            const bool fourDigit = kind == 3;
            auto code = [fourDigit](float price) {
                return fourDigit ? EncodePackedPrice4(price) : EncodePackedPrice(price);
            };
            // Coding the distance keeps small moves exact: with low 50000 and open 50023 the code
            // is 23, while 50023 coded alone would lose its last digit even in kind 3.
            PutWord(b, code(open - low));
            PutWord(b + 2, code(high - low));
            PutWord(b + 4, code(close - low));
            if (fourDigit) {
                PutInt32(b + 6, RoundToInt32(low));
                // As a float the constant is 2^31, the first value RoundToInt32 would refuse; a
                // volume from there on is stored as 0 instead of raising a fault.
                PutInt32(b + 10, volume >= 2147483647.0f ? 0 : RoundToInt32(volume));
            } else {
                PutInt32(b + 6, SafeRoundWord(low));
                PutInt32(b + 10, SafeRoundWord(volume));
            }
        }
    } catch (const EQuelbaFault&) {
        // The record stays as far as it was written.
    }
}

bool CreatePackFile(uint8_t kind, const std::string& fileName, uint16_t numP, uint16_t numQ,
                    uint16_t numW) {
    if (numP == 0 || numQ == 0 || numW == 0) return false;
    const TPackLayout layout(numP, numQ, numW, CreatedDayRecSize(kind));
    try {
        // The parts go out in sequence without seeking, so their order must be the layout's. The
        // date and code tables are all zero, so ReadQpacHeader finds no used day slot and no issue
        // in a new file.
        return WriteFileAtomically(SysPath(fileName), [&](std::FILE* file) {
            uint8_t header[PackHeaderSize];
            PutWord(header, numP);
            PutWord(header + 2, numQ);
            PutWord(header + 4, numW);
            uint8_t fixLength[2];
            PutWord(fixLength, numW);
            return std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                   WriteZeros(file, layout.FixLengthPos() - layout.DateTablePos()) &&
                   std::fwrite(fixLength, 1, sizeof fixLength, file) == sizeof fixLength &&
                   WriteZeros(file, layout.FileSize() - layout.FixAreaPos());
        });
    } catch (...) {
        return false;
    }
}

bool ReadQpacHeader(const std::string& fileName, uint16_t& numP, uint16_t& numQ,
                    uint16_t& numW, int32_t& lastIssueSlot, int32_t& usedDaySlots) {
    numP = numQ = 0;
    auto refuse = [&] {
        numP = numQ = numW = 0;
        lastIssueSlot = usedDaySlots = 0;
        ClearWorkIndexTable();
        return false;
    };
    ClearWorkIndexTable();
    try {
        const fs::path path = SysPath(fileName);
        std::error_code ec;
        const uintmax_t fileSize = fs::file_size(path, ec);
        if (ec || fileSize < static_cast<uintmax_t>(PackHeaderSize)) return refuse();
        std::ifstream in(path, std::ios::binary);
        uint8_t header[PackHeaderSize];
        if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return refuse();
        numP = static_cast<uint16_t>(GetWord(header));
        numQ = static_cast<uint16_t>(GetWord(header + 2));
        numW = static_cast<uint16_t>(GetWord(header + 4));
        // A file without issue slots still counts as read: numQ and numW are passed on, and the
        // two slot results stay as the caller set them.
        if (numP == 0) {
            ShowMsgBox("銘柄の登録がありません", "", 1);
            return true;
        }

        // Date and code tables, which must lie wholly inside the file.
        const TPackLayout layout(numP, numQ, numW, 0);
        if (static_cast<uintmax_t>(layout.FixLengthPos()) > fileSize) return refuse();
        std::vector<uint8_t> tables(static_cast<std::size_t>(layout.FixLengthPos() - PackHeaderSize));
        if (!in.read(reinterpret_cast<char*>(tables.data()), static_cast<std::streamsize>(tables.size())))
            return refuse();

        int32_t used = 0;
        for (int32_t t = 1; t <= numQ; ++t) {
            const uint8_t* date = tables.data() + (layout.DateEntryPos(t) - PackHeaderSize);
            // Used day slots are a run from the first: the count ends at the first entry of three
            // zero bytes, even if dated entries follow.
            if (date[0] + date[1] + date[2] == 0) break;
            ++used;
        }
        int32_t last = 0;
        for (int32_t k = 1; k <= std::min<int32_t>(numP, MaxMeigaraCount); ++k) {
            // Empty code slots in between are passed over: codes in slots 1, 2 and 5 give 5, so
            // last is a slot number, not a count.
            if (GetWord(tables.data() + (layout.CodeEntryPos(k) - PackHeaderSize)) != 0) last = k;
        }
        lastIssueSlot = last;
        usedDaySlots = used;
        ClearWorkIndexTable();
        return true;
    } catch (...) {
        return refuse();
    }
}
