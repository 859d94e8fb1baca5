#include "data/pack_reader.h"

#include "core/message_box.h"
#include "core/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int32_t GetWord(const uint8_t* b) { return b[0] | (b[1] << 8); }

// The open pack file. Every read must lie wholly inside the file: the header's counts
// come from the file itself, so a damaged or truncated file is an input error, never a
// read beyond its end.
class TPackFileReader {
public:
    explicit TPackFileReader(const std::string& path) {
        const fs::path sysPath = SysPath(path);
        std::error_code ec;
        size_ = fs::file_size(sysPath, ec);
        if (ec) return;
        in_.open(sysPath, std::ios::binary);
        open_ = static_cast<bool>(in_);
    }

    bool IsOpen() const { return open_; }

    void Read(int64_t pos, int64_t count, std::vector<uint8_t>& bytes) {
        if (pos < 0 || count < 0 || static_cast<uintmax_t>(pos) > size_ ||
            size_ - static_cast<uintmax_t>(pos) < static_cast<uintmax_t>(count))
            throw EInOutError();
        bytes.assign(static_cast<std::size_t>(count), 0);
        if (count == 0) return;
        in_.seekg(pos);
        if (!in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count)))
            throw EInOutError();
    }

private:
    std::ifstream in_;
    uintmax_t size_ = 0;
    bool open_ = false;
};

// Writes v with at least two digits ("05", "12"; a damaged month byte may need three).
char* PutTwoDigits(char* out, int32_t v) {
    if (v >= 100) *out++ = static_cast<char>('0' + v / 100 % 10);
    *out++ = static_cast<char>('0' + v / 10 % 10);
    *out++ = static_cast<char>('0' + v % 10);
    return out;
}

std::string_view DateText(char (&buffer)[9], int32_t year, int32_t month, int32_t day) {
    char* end = PutTwoDigits(PutTwoDigits(PutTwoDigits(buffer, year), month), day);
    return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

// Slot values are whole numbers 0..255 written by this reader.
int32_t SlotValue(float x) { return x >= 0.0f && x < 1000.0f ? static_cast<int32_t>(x) : 0; }

template <std::size_t N>
void SetSlotDate(ShortString<N>& date, int32_t s) {
    char buffer[9];
    date = DateText(buffer, SlotValue(DateYear->Slot[s]), SlotValue(DateMonth->Slot[s]),
                    SlotValue(DateDay->Slot[s]));
}

bool SlotHasMonthAndDay(int32_t s) {
    return DateMonth->Slot[s] != 0.0f && DateDay->Slot[s] != 0.0f;
}

void ClearSlot(int32_t s) {
    DateYear->Slot[s] = DateMonth->Slot[s] = DateDay->Slot[s] = 0.0f;
}

// Step 4: the file's date table into slots D + 1 on, and the file's first and last date.
void ReadDateTable(const std::vector<uint8_t>& table, int32_t numQ, int32_t dayOffset,
                   ShortString<6>& firstDate, ShortString<6>& lastDate) {
    const int32_t lastT = std::min(numQ, MaxDaySlotCount - dayOffset);
    for (int32_t t = 1; t <= lastT; ++t) {
        const int32_t s = dayOffset + t;
        const uint8_t* entry = &table[static_cast<std::size_t>(PackDateEntrySize * (t - 1))];
        if (entry[0] == 0) {
            ClearSlot(s);
            continue;
        }
        DateYear->Slot[s] = static_cast<float>((entry[0] + 1970) % 100);
        DateMonth->Slot[s] = entry[1];
        DateDay->Slot[s] = entry[2];
        SetSlotDate(lastDate, s);
        if (firstDate.Empty()) firstDate = lastDate.View();
    }
    if (dayOffset + lastT < MaxDaySlotCount) ClearSlot(dayOffset + lastT + 1);
}

// Step 5: the first code-table entry (1-based) of the issue, 0 when none.
int32_t FindCodeEntry(const std::vector<uint8_t>& table, int32_t numP, int32_t code) {
    if (code == 0) return 0;  // code 0 marks a free entry, never an issue
    for (int32_t k = 1; k <= std::min(numP, MaxMeigaraCount); ++k) {
        if (GetWord(&table[static_cast<std::size_t>(PackCodeEntrySize * (k - 1))]) == code) return k;
    }
    return 0;
}

int32_t ReadOpenPackFile(TPackFileReader& file, int32_t mode, int32_t j, int32_t n,
                         const std::string& path, int32_t& dayOffset, int32_t& market) {
    std::vector<uint8_t> bytes;
    file.Read(0, PackHeaderSize, bytes);
    const int32_t numP = GetWord(&bytes[0]);
    const int32_t numQ = GetWord(&bytes[2]);
    const int32_t numW = GetWord(&bytes[4]);
    if (numP == 0 || numQ == 0) return 0;
    if (numQ > MaxDaySlotCount || numP > MaxMeigaraCount) {
        ShowMsgBox(path + "ﾌｧｲﾙのﾃﾞｰﾀ数・銘柄数が大きすぎます。", "", 3);
        return 0;
    }

    const uint8_t kind = Settings.DataKind;
    const TPackLayout layout(numP, numQ, numW, GetDayRecSize(kind));
    TPackTable& table = *PackTable;
    table.FirstDate[j].Clear();
    table.LastDate[j].Clear();
    const int32_t d = dayOffset;
    if (d >= MaxDaySlotCount) return 0;  // no slot left for this file

    file.Read(layout.DateTablePos(), PackDateEntrySize * layout.NumQ, bytes);
    ReadDateTable(bytes, numQ, d, table.FirstDate[j], table.LastDate[j]);

    file.Read(layout.CodeTablePos(), PackCodeEntrySize * layout.NumP, bytes);
    const int32_t code = MeigaraList->Rec[n].Code;
    const int32_t k = FindCodeEntry(bytes, numP, code);
    if (k == 0) return 0;
    market = bytes[static_cast<std::size_t>(PackCodeEntrySize * (k - 1) + 2)];

    // The block is read at its real size: the day slots of a file may need more than the
    // buffer the writers use.
    table.BlockPos[j] = CheckedNarrow(layout.BlockPos(k));
    std::vector<uint8_t> block;
    file.Read(layout.BlockPos(k), layout.BlockSize(), block);

    int32_t b = d;  // last bar written
    int32_t s = d;  // day slot of the record
    for (int32_t t = 1;; ++t) {
        s = d + t;
        ++b;
        float open, high, low, close, volume;
        DecodeDayRecord(false, block.data(), block.size(),
                        static_cast<int32_t>(1 + layout.DayRecOffset(t)), open, high, low,
                        close, volume, kind);
        // Decoded prices are whole numbers already.
        TKabukaRec& bar = KabukaData->Rec[b];
        bar.Dekidaka = volume;
        const bool quiet = (open == 0 || high == 0 || low == 0 || close == 0) && volume == 0;
        if (quiet) open = high = low = close = 0.0f;
        bar.Open = open;
        bar.High = high;
        bar.Low = low;
        bar.Close = close;
        if (quiet && mode != 0) {
            // Given back: the bar before it is a real day and keeps its date.
            --b;
        } else {
            SetSlotDate(bar.Date, s);
            if (!SlotHasMonthAndDay(s)) bar.Date.Clear();
        }
        if (s == MaxDaySlotCount || t == numQ || !SlotHasMonthAndDay(s)) break;
    }

    if (block[PackFixFlagIndex] == 1) {
        std::vector<uint8_t> area;
        file.Read(layout.FixAreaPos(), layout.NumW, area);
        ApplyPackFixes(area.data(), area.size(), code, d + 1, b, kind);
    }

    // The bar of a free slot at the end of the date table is not counted.
    const bool dropLast = b > d && (mode != 0 ? KabukaData->Rec[b].Date.Empty()
                                              : !SlotHasMonthAndDay(s));
    if (dropLast) --b;
    dayOffset = b;
    return b - d;
}

}  // namespace

int32_t ReadPackFile(int32_t mode, int32_t j, int32_t n, const std::string& path,
                     int32_t& dayOffset, int32_t& market, bool& ok) {
    CheckedIndex(j, 0, MaxPackFileCount);
    CheckedIndex(n, 1, MaxMeigaraCount);
    CheckedIndex(dayOffset, 0, MaxBarCount);
    if (!KabukaData || !DateYear || !DateMonth || !DateDay || !MeigaraList) return 0;

    TPackFileReader file(path);
    if (!file.IsOpen()) {
        ok = false;
        return 0;
    }
    try {
        return ReadOpenPackFile(file, mode, j, n, path, dayOffset, market);
    } catch (const EInOutError&) {
        return 0;
    }
}

void ApplyPackFixes(const uint8_t* area, std::size_t areaSize, int32_t code, int32_t firstBar,
                    int32_t lastBar, uint8_t kind) {
    if (!area || !KabukaData) return;
    firstBar = std::max(firstBar, 1);
    lastBar = std::min(lastBar, MaxBarCount);
    for (std::size_t pos = 0; pos + PackFixRecSize <= areaSize; pos += PackFixRecSize) {
        const uint8_t* rec = area + pos;
        if (GetWord(rec + offsetof(TPackFixRec, Code)) != code) continue;
        const uint8_t* date = rec + offsetof(TPackFixRec, Year);
        if (date[0] == 0) continue;  // year byte 0 is no date

        // The record belongs to the bar of its date: once quiet days are left out, the day
        // slot of the date is no longer the bar's number.
        char buffer[9];
        const std::string_view text = DateText(buffer, (date[0] + 1970) % 100, date[1], date[2]);
        int32_t bar = 0;
        for (int32_t i = firstBar; i <= lastBar && bar == 0; ++i) {
            if (KabukaData->Rec[i].Date == text) bar = i;
        }
        if (bar == 0) continue;

        // Decoded from the record alone: the full codes are the record's last six bytes.
        float open, high, low, close, volume;
        DecodeDayRecord(true, rec, PackFixRecSize,
                        static_cast<int32_t>(offsetof(TPackFixRec, OpenCode) + 1), open, high,
                        low, close, volume, kind);
        if (open > 0 && high > 0 && close > 0) {
            TKabukaRec& target = KabukaData->Rec[bar];
            target.Open = open;
            target.High = high;
            target.Close = close;
        }
    }
}

int32_t FindBarByDate(int32_t yearByte, int32_t month, int32_t day) {
    if (!DateYear || !DateMonth || !DateDay) return 0;
    const float year = static_cast<float>(((static_cast<int64_t>(yearByte) + 1970) % 100 + 100) % 100);
    for (int32_t i = 1; i <= MaxDaySlotCount; ++i) {
        if (!SlotHasMonthAndDay(i)) return 0;
        if (DateYear->Slot[i] == year && DateMonth->Slot[i] == static_cast<float>(month) &&
            DateDay->Slot[i] == static_cast<float>(day))
            return i;
    }
    return 0;
}
