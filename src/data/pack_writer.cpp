#include "data/pack_writer.h"

#include "core/message_box.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_file_update.h"
#include "data/pack_format.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "platform/faults.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>


namespace {

constexpr const char* WriteFailedText = "株価ﾃﾞｰﾀの書き込みが出来ません。";
constexpr int IndexMarket = 5;
constexpr uint8_t IndexRecKind = 1;

int32_t GetWord(const uint8_t* b) { return b[0] | (b[1] << 8); }
void PutWord(uint8_t* b, int32_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

struct TWriteFailed {};  // shown once, ends the routine

bool ReadHeader(const TPackFileImage& file, TPackHeader& header) {
    std::vector<uint8_t> bytes;
    if (!file.Read(0, PackHeaderSize, bytes)) return false;
    header.NumP = static_cast<uint16_t>(GetWord(&bytes[0]));
    header.NumQ = static_cast<uint16_t>(GetWord(&bytes[2]));
    header.NumW = static_cast<uint16_t>(GetWord(&bytes[4]));
    return true;
}

// First code-table entry (1-based) of the code among the first P entries, at most 8,000.
int32_t FindCodeEntry(const std::vector<uint8_t>& table, int64_t numP, int32_t code) {
    if (code == 0) return 0;
    const int64_t last = std::min<int64_t>(numP, MaxMeigaraCount);
    for (int64_t k = 1; k <= last; ++k) {
        if (GetWord(&table[static_cast<std::size_t>(PackCodeEntrySize * (k - 1))]) == code)
            return static_cast<int32_t>(k);
    }
    return 0;
}

// The companion file of a DPAC file: the letter before the last two characters of the
// file name becomes "S" (K12 -> S12).
std::string IndexFilePath(const std::string& path) {
    const std::size_t nameStart = path.find_last_of("/\\") == std::string::npos
                                      ? 0 : path.find_last_of("/\\") + 1;
    if (path.size() < nameStart + 3) return std::string();
    std::string companion = path;
    companion[path.size() - 3] = 'S';
    return companion;
}

// The index issue's block in the companion file, when everything about it reads.
struct TIndexBlock {
    TPackFileImage File;
    TPackLayout Layout{0, 0, 0, 0};
    int64_t Pos = 0;
    std::vector<uint8_t> Block;
    explicit TIndexBlock(const std::string& path) : File(path) {}
};

std::unique_ptr<TIndexBlock> OpenIndexBlock(const std::string& path, int32_t code) {
    const std::string companion = IndexFilePath(path);
    if (companion.empty()) return nullptr;
    auto index = std::make_unique<TIndexBlock>(companion);
    TPackHeader header{};
    if (!index->File.IsOpen() || !ReadHeader(index->File, header) || header.NumP == 0 ||
        header.NumQ == 0)
        return nullptr;
    index->Layout = TPackLayout(header, GetDayRecSize(IndexRecKind));
    std::vector<uint8_t> codes;
    if (!index->File.Read(index->Layout.CodeTablePos(), PackCodeEntrySize * index->Layout.NumP,
                          codes))
        return nullptr;
    const int32_t k = FindCodeEntry(codes, index->Layout.NumP, code);
    if (k == 0) return nullptr;
    index->Pos = index->Layout.BlockPos(k);
    if (!index->File.Read(index->Pos, index->Layout.BlockSize(), index->Block)) return nullptr;
    return index;
}

// The correction records of one issue over the rewritten days: a record of the issue for
// a day that still needs one is updated in place, one for a day that no longer does is
// freed, and the other days that need one take the first free places. False when the area
// has no room.
bool UpdateFixArea(std::vector<uint8_t>& area, int32_t code,
                   const std::vector<std::array<uint8_t, 3>>& rewrittenDates,
                   std::vector<std::pair<std::array<uint8_t, 3>, TPackFixCodes>> fixes,
                   bool& issueHasFixes) {
    const std::size_t count = area.size() / PackFixRecSize;
    auto recAt = [&](std::size_t r) { return &area[r * PackFixRecSize]; };
    auto isFree = [](const uint8_t* rec) { return GetWord(rec + 1) == 0 && rec[4] == 0; };
    for (std::size_t r = 0; r < count; ++r) {
        uint8_t* rec = recAt(r);
        if (GetWord(rec + 1) != code) continue;
        const std::array<uint8_t, 3> date{rec[4], rec[5], rec[6]};
        const auto fix = std::find_if(fixes.begin(), fixes.end(),
                                      [&](const auto& f) { return f.first == date; });
        if (fix != fixes.end()) {
            std::memcpy(rec + 7, fix->second.data(), fix->second.size());
            fixes.erase(fix);
        } else if (std::find(rewrittenDates.begin(), rewrittenDates.end(), date) !=
                   rewrittenDates.end()) {
            std::memset(rec, 0, PackFixRecSize);
        }
    }
    std::size_t next = 0;
    for (const auto& [date, codes] : fixes) {
        while (next < count && !isFree(recAt(next))) ++next;
        if (next == count) return false;
        uint8_t* rec = recAt(next);
        std::memset(rec, 0, PackFixRecSize);
        PutWord(rec + 1, code);
        std::memcpy(rec + 4, date.data(), date.size());
        std::memcpy(rec + 7, codes.data(), codes.size());
    }
    issueHasFixes = false;
    for (std::size_t r = 0; r < count; ++r)
        if (GetWord(recAt(r) + 1) == code && recAt(r)[4] != 0) issueHasFixes = true;
    return true;
}

// Writes bars first..last into the file of position j. Throws TWriteFailed for a failure
// that is shown; returns false for the missing code.
bool WritePosition(const std::string& path, int64_t blockPos, int32_t first, int32_t last,
                   int32_t n, int32_t market, uint8_t kind) {
    // Both files are changed in memory and each replaced whole, so a failure leaves a
    // file as it was and a success is one that reached the disk.
    TPackFileImage file(path);
    TPackHeader header{};
    if (!file.IsOpen() || !ReadHeader(file, header) || header.NumP == 0 || header.NumQ == 0)
        throw TWriteFailed();
    const TPackLayout layout(header, GetDayRecSize(kind));
    const int32_t code = MeigaraList->Rec[n].Code;

    std::unique_ptr<TIndexBlock> index;
    if (kind == 5 && Settings.AshiKind == 0 && MeigaraInfo &&
        MeigaraInfo->Rec[n].Sijo == IndexMarket)
        index = OpenIndexBlock(path, code);

    // No more bars than the file has day slots.
    last = std::min<int32_t>({last, MaxBarCount, first + static_cast<int32_t>(layout.NumQ) - 1});

    // Date table.
    std::vector<uint8_t> dates(static_cast<std::size_t>(PackDateEntrySize * layout.NumQ), 0);
    std::vector<std::array<uint8_t, 3>> barDates;
    for (int32_t i = first; i <= last; ++i) {
        uint8_t entry[3];
        const TKabukaRec& bar = KabukaData->Rec[i];
        if (!PackDateOfBar(bar.Date.View(), entry)) continue;
        std::memcpy(&dates[static_cast<std::size_t>(PackDateEntrySize * (i - first))], entry, 3);
        barDates.push_back({entry[0], entry[1], entry[2]});
    }

    // Code table, when the market byte changes.
    std::vector<uint8_t> codes;
    const bool newMarket = MeigaraInfo && MeigaraInfo->Rec[n].Sijo != market;
    if (newMarket) {
        if (!file.Read(layout.CodeTablePos(), PackCodeEntrySize * layout.NumP, codes))
            throw TWriteFailed();
        const int32_t k = FindCodeEntry(codes, layout.NumP, code);
        if (k == 0) return false;
        codes[static_cast<std::size_t>(PackCodeEntrySize * (k - 1) + 2)] =
            static_cast<uint8_t>(market);
    }

    // The issue's block, sized from the header.
    std::vector<uint8_t> block;
    if (!file.Read(blockPos, layout.BlockSize(), block)) throw TWriteFailed();
    std::vector<std::pair<std::array<uint8_t, 3>, TPackFixCodes>> fixes;
    for (int32_t i = first; i <= last; ++i) {
        const TKabukaRec& bar = KabukaData->Rec[i];
        bool needsFix = false;
        TPackFixCodes fixCodes{};
        EncodeDayRecord(needsFix, fixCodes, block.data(), block.size(),
                        static_cast<int32_t>(1 + layout.DayRecOffset(i - first + 1)), bar.Open,
                        bar.High, bar.Low, bar.Close, bar.Dekidaka, kind);
        uint8_t entry[3];
        if (needsFix && PackDateOfBar(bar.Date.View(), entry))
            fixes.push_back({{entry[0], entry[1], entry[2]}, fixCodes});
        if (index) {
            const int64_t t = i - first + 1;
            if (t <= index->Layout.NumQ)
                EncodeDayRecord(needsFix, fixCodes, index->Block.data(), index->Block.size(),
                                static_cast<int32_t>(1 + index->Layout.DayRecOffset(t)),
                                bar.Open, bar.High, bar.Low, bar.Close, bar.Dekidaka,
                                IndexRecKind);
        }
    }

    // Correction records: only DPAC days lose prices without them.
    std::vector<uint8_t> area;
    const bool fixAreaChanges = kind == 5 && (!fixes.empty() || block[PackFixFlagIndex] == 1);
    if (fixAreaChanges) {
        if (!file.Read(layout.FixAreaPos(), layout.NumW, area)) throw TWriteFailed();
        bool issueHasFixes = false;
        if (!UpdateFixArea(area, code, barDates, fixes, issueHasFixes)) throw TWriteFailed();
        block[PackFixFlagIndex] = issueHasFixes ? 1 : 0;
    }

    const bool written =
        file.Write(layout.DateTablePos(), dates.data(), static_cast<int64_t>(dates.size())) &&
        (!newMarket ||
         file.Write(layout.CodeTablePos(), codes.data(), static_cast<int64_t>(codes.size()))) &&
        (!fixAreaChanges ||
         file.Write(layout.FixAreaPos(), area.data(), static_cast<int64_t>(area.size()))) &&
        file.Write(blockPos, block.data(), static_cast<int64_t>(block.size()));
    if (!written || !file.Commit()) throw TWriteFailed();
    if (index) {
        // A companion that cannot be written is left as it is.
        if (index->File.Write(index->Pos, index->Block.data(),
                              static_cast<int64_t>(index->Block.size())))
            index->File.Commit();
    }
    return true;
}

}  // namespace

bool PackDateOfBar(std::string_view date, uint8_t (&entry)[3]) {
    if (date.size() != 6) return false;
    int v[3];
    for (int k = 0; k < 3; ++k) {
        const char a = date[2 * k], b = date[2 * k + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        v[k] = (a - '0') * 10 + (b - '0');
    }
    const int year = v[0] <= 50 ? 2000 + v[0] : 1900 + v[0];
    if (year < 1971) return false;
    entry[0] = static_cast<uint8_t>(year - 1970);
    entry[1] = static_cast<uint8_t>(v[1]);
    entry[2] = static_cast<uint8_t>(v[2]);
    return true;
}

bool WritePackKabuka(int32_t n, int32_t market) {
    try {
        const uint8_t kind = Settings.DataKind;
        if (kind != 3 && kind != 5) return true;
        if (!PackTable || !KabukaData || !MeigaraList || n < 1 || n > MaxMeigaraCount)
            return true;
        const TPackTable& table = *PackTable;
        const int32_t entry = Settings.PackNo;
        if (entry < 0 || entry > MaxPackFileCount) return true;
        const int32_t files = table.FilesPerRange[entry];
        if (files <= 0) return true;
        if (!table.BarsPerDaySlot) throw TWriteFailed();

        // Bars of position 0 (the file before the range) come first.
        int32_t e = 1 + table.BarsOfFile[0];
        for (int32_t j = 1; j <= std::min(files, MaxPackFileCount); ++j) {
            const int32_t bars = table.BarsOfFile[j];
            if (table.FileNames[j].Empty() || table.BlockPos[j] == 0) continue;
            if (!WritePosition(table.FileNames[j].Str(), table.BlockPos[j], e, e + bars - 1, n,
                               market, kind))
                return false;
            e += bars;
        }
        return true;
    } catch (const TWriteFailed&) {
        ShowMsgBox(WriteFailedText, "", 3);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
