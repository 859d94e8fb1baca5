#include "data/pack_reader.h"

#include "core/message_box.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_bar_dates.h"
#include "data/pack_block_records.h"
#include "data/pack_format.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "platform/folder_names.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <emmintrin.h>
#include <fcntl.h>
#include <unistd.h>

TPackFile::TPackFile(const std::string& path) : path_(path) {
    if (path.empty()) return;
    // The exact name first; only a missing one is looked for in other letter cases, and
    // opened again only when another case is found.
    const std::filesystem::path exact = ExactSysPath(path);
    int fd = ::open(exact.c_str(), O_RDONLY | O_CLOEXEC);
    exact_ = fd >= 0;
    if (fd < 0 && errno == ENOENT) {
        const std::filesystem::path found = SysPathOfMissing(path);
        if (found != exact) fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
    }
    Adopt(fd);
}

TPackFile::TPackFile(const std::string& path, const std::filesystem::path& sysPath) : path_(path) {
    if (path.empty() || sysPath.empty()) return;
    exact_ = sysPath == ExactSysPath(path);
    Adopt(::open(sysPath.c_str(), O_RDONLY | O_CLOEXEC));
}

// Takes fd when it is a regular file, with the stamp that tells later whether it changed.
void TPackFile::Adopt(int fd) {
    if (fd < 0) return;
    stamp_ = StampOfOpenFile(fd);
    if (!stamp_.Exists) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

bool TPackFile::SameAsOnDisk(const std::string& sysPath) const {
    return IsOpen() && SameFileStamp(StampOfSysPath(sysPath), stamp_);
}

bool TPackFile::UnchangedSinceOpened() const { return IsOpen() && SameFileStamp(StampOfOpenFile(fd_), stamp_); }

const uint8_t* TPackFile::KeptRange(int64_t pos, int64_t count) {
    if (keptPos_ != pos || kept_.size() != static_cast<std::size_t>(count)) {
        if (!Holds(pos, count)) throw EInOutError();
        keptPos_ = -1;
        codeOffset_ = -1;
        dateEntries_ = -1;
        kept_.resize(static_cast<std::size_t>(count));
        Read(pos, count, kept_.data());
        keptPos_ = pos;
    }
    return kept_.data();
}

int32_t TPackFile::KeptCodeEntry(int64_t offset, int32_t entries, int32_t code) {
    if (code <= 0 || code > 0xFFFF || entries <= 0) return 0;  // code 0 marks a free entry
    const uint64_t bytes = static_cast<uint64_t>(PackCodeEntrySize) * static_cast<uint64_t>(entries);
    if (keptPos_ < 0 || offset < 0 || static_cast<uint64_t>(offset) > kept_.size() ||
        kept_.size() - static_cast<uint64_t>(offset) < bytes)
        return 0;
    if (codeOffset_ != offset || codeEntries_ != entries) {
        codeOffset_ = -1;
        codeIndex_.clear();
        codeIndex_.reserve(static_cast<std::size_t>(entries));
        const uint8_t* table = kept_.data() + offset;
        for (int32_t k = 1; k <= entries; ++k) {
            const uint8_t* entry = table + PackCodeEntrySize * (k - 1);
            const uint32_t c = entry[0] | (entry[1] << 8);
            if (c != 0) codeIndex_.push_back(c << 16 | static_cast<uint32_t>(k));
        }
        // Sorted whole, so the first entry of a code comes first.
        std::sort(codeIndex_.begin(), codeIndex_.end());
        codeOffset_ = offset;
        codeEntries_ = entries;
    }
    const uint32_t key = static_cast<uint32_t>(code) << 16;
    const auto it = std::lower_bound(codeIndex_.begin(), codeIndex_.end(), key);
    return it != codeIndex_.end() && (*it >> 16) == static_cast<uint32_t>(code)
               ? static_cast<int32_t>(*it & 0xFFFF)
               : 0;
}

const TPackFile::TKeptDates* TPackFile::KeptDates(int32_t entries) {
    if (keptPos_ < 0 || entries < 0 ||
        kept_.size() / PackDateEntrySize < static_cast<std::size_t>(entries))
        return nullptr;
    if (dateEntries_ != entries) {
        dateEntries_ = -1;
        const auto n = static_cast<std::size_t>(entries);
        dates_.Words.resize(n);
        dates_.Year.resize(n);
        dates_.Month.resize(n);
        dates_.Day.resize(n);
        dates_.FirstIncomplete = entries + 1;
        dates_.FirstDated = 0;
        for (int32_t t = 1; t <= entries; ++t) {
            const uint8_t* entry = kept_.data() + PackDateEntrySize * (t - 1);
            const auto i = static_cast<std::size_t>(t - 1);
            const bool dated = entry[0] != 0;
            dates_.Words[i] = DateWord(entry);
            dates_.Year[i] = dated ? static_cast<uint8_t>((entry[0] + 1970) % 100) : 0;
            dates_.Month[i] = dated ? entry[1] : 0;
            dates_.Day[i] = dated ? entry[2] : 0;
            if (dates_.FirstIncomplete > entries && (!dated || entry[1] == 0 || entry[2] == 0))
                dates_.FirstIncomplete = t;
            if (dates_.FirstDated == 0 && dated) dates_.FirstDated = t;
        }
        dateEntries_ = entries;
    }
    return &dates_;
}

TPackFile::TPackFile(TPackFile&& other) noexcept { *this = std::move(other); }

TPackFile& TPackFile::operator=(TPackFile&& other) noexcept {
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        exact_ = other.exact_;
        stamp_ = other.stamp_;
        headerState_ = other.headerState_;
        std::memcpy(header_, other.header_, sizeof header_);
        keptPos_ = other.keptPos_;
        kept_ = std::move(other.kept_);
        codeIndex_ = std::move(other.codeIndex_);
        codeOffset_ = other.codeOffset_;
        codeEntries_ = other.codeEntries_;
        dates_ = std::move(other.dates_);
        dateEntries_ = other.dateEntries_;
        other.fd_ = -1;
        other.keptPos_ = -1;
        other.codeOffset_ = -1;
        other.dateEntries_ = -1;
    }
    return *this;
}

TPackFile::~TPackFile() { Close(); }

void TPackFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TPackFile::Holds(int64_t pos, int64_t count) const {
    return IsOpen() && pos >= 0 && count >= 0 && static_cast<uint64_t>(pos) <= stamp_.Size &&
           stamp_.Size - static_cast<uint64_t>(pos) >= static_cast<uint64_t>(count);
}

void TPackFile::Read(int64_t pos, int64_t count, uint8_t* out) const {
    if (!Holds(pos, count)) throw EInOutError();
    auto* p = out;
    while (count > 0) {
        const ssize_t got = ::pread(fd_, p, static_cast<std::size_t>(count), static_cast<off_t>(pos));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw EInOutError();
        p += got;
        pos += got;
        count -= got;
    }
}

const uint8_t* TPackFile::Header() {
    if (headerState_ == 0) {
        headerState_ = -1;
        if (Holds(0, sizeof header_)) {
            try {
                Read(0, sizeof header_, header_);
                headerState_ = 1;
            } catch (const EInOutError&) {
            }
        }
    }
    return headerState_ == 1 ? header_ : nullptr;
}

namespace {

// The files kept open between loads, by path. A load holds its files through shared
// pointers, so forgetting them never closes a file under a load.
struct TSharedPackFiles {
    struct TEntry {
        std::string SysPath;  // the name on disk
        std::shared_ptr<TPackFile> File;
        // The folder listing the file was last checked with; null when opened without.
        std::shared_ptr<const TFolderNames> Names;
        uint64_t CheckedInScope = 0;  // the folder look scope of that check
    };
    std::mutex Lock;
    std::unordered_map<std::string, TEntry> ByPath;
};

// A folder holds at most a few hundred pack files; past this many the kept ones are
// dropped, so that switching folders never piles up open files.
constexpr std::size_t MaxSharedPackFiles = 256;

TSharedPackFiles& SharedPackFiles() {
    static TSharedPackFiles files;
    return files;
}

}  // namespace

namespace {

void KeepSharedPackFile(TSharedPackFiles& shared, const std::string& path, TSharedPackFiles::TEntry entry) {
    if (shared.ByPath.size() >= MaxSharedPackFiles) shared.ByPath.clear();
    shared.ByPath[path] = std::move(entry);
}

// OpenSharedPackFile through the folder's listing: false when the folder cannot be listed.
bool OpenListedPackFile(const std::string& path, std::shared_ptr<TPackFile>& out) {
    TSharedPackFiles& shared = SharedPackFiles();
    const uint64_t scope = CurrentFolderLookScope();
    if (scope != 0) {
        // Checked once in this scope: handed out again with no look at the folder or file.
        std::lock_guard<std::mutex> guard(shared.Lock);
        const auto found = shared.ByPath.find(path);
        if (found != shared.ByPath.end() && found->second.CheckedInScope == scope) {
            out = found->second.File;
            return true;
        }
    }
    const std::filesystem::path exact = ExactSysPath(path);
    const std::filesystem::path name = exact.filename();
    if (name.empty() || name == "." || name == "..") return false;
    const std::shared_ptr<const TFolderNames> names = FolderNamesOf(exact.parent_path());
    if (!names) return false;
    const std::string* listed = names->Find(name.string());

    std::lock_guard<std::mutex> guard(shared.Lock);
    const auto found = shared.ByPath.find(path);
    if (!listed) {
        // Kept as missing for the rest of the scope, so that the pass looks for it no more.
        if (found != shared.ByPath.end()) shared.ByPath.erase(found);
        out = std::make_shared<TPackFile>(path, std::filesystem::path());
        if (scope != 0) KeepSharedPackFile(shared, path, TSharedPackFiles::TEntry{std::string(), out, names, scope});
        return true;
    }
    const std::filesystem::path sysPath = exact.parent_path() / *listed;
    if (found != shared.ByPath.end()) {
        TSharedPackFiles::TEntry& entry = found->second;
        const bool same = entry.SysPath == sysPath.native() &&
                          (entry.Names == names ? entry.File->UnchangedSinceOpened()
                                                : entry.File->SameAsOnDisk(entry.SysPath));
        if (same) {
            entry.Names = names;
            entry.CheckedInScope = scope;
            out = entry.File;
            return true;
        }
        shared.ByPath.erase(found);
    }
    out = std::make_shared<TPackFile>(path, sysPath);
    if (out->IsOpen()) KeepSharedPackFile(shared, path, TSharedPackFiles::TEntry{sysPath.native(), out, names, scope});
    return true;
}

}  // namespace

std::shared_ptr<TPackFile> OpenSharedPackFile(const std::string& path) {
    std::shared_ptr<TPackFile> listedFile;
    if (OpenListedPackFile(path, listedFile)) return listedFile;
    TSharedPackFiles& shared = SharedPackFiles();
    std::lock_guard<std::mutex> guard(shared.Lock);
    const auto found = shared.ByPath.find(path);
    if (found != shared.ByPath.end()) {
        if (found->second.File->SameAsOnDisk(found->second.SysPath)) return found->second.File;
        shared.ByPath.erase(found);
    }
    auto file = std::make_shared<TPackFile>(path);
    // Only a file found under its exact name is kept: the check above looks at that name.
    if (file->IsOpen() && file->OpenedExactly())
        KeepSharedPackFile(shared, path, TSharedPackFiles::TEntry{ExactSysPath(path).string(), file, nullptr, 0});
    return file;
}

void ForgetSharedPackFiles() {
    TSharedPackFiles& shared = SharedPackFiles();
    std::lock_guard<std::mutex> guard(shared.Lock);
    shared.ByPath.clear();
}

namespace {

int32_t GetWord(const uint8_t* b) { return b[0] | (b[1] << 8); }

bool SlotHasMonthAndDay(int32_t s) {
    return DateMonth->Slot[s] != 0.0f && DateDay->Slot[s] != 0.0f;
}

void ClearSlot(int32_t s) {
    DateYear->Slot[s] = DateMonth->Slot[s] = DateDay->Slot[s] = 0.0f;
}

// count small whole numbers as Singles: sixteen at a time with the SSE2 every x86-64 has.
void WidenToSingles(float* to, const uint8_t* from, std::size_t count) {
    std::size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
        _mm_storeu_ps(to + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(to + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(to + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(to + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
    for (; i < count; ++i) to[i] = static_cast<float>(from[i]);
}

// Step 4: the file's date table into slots D + 1 on, and the file's first and last date.
// Returns the number of day records the load reads: up to the first slot without month or
// day, the last day slot of the bar array, or the file's last slot, whichever comes first.
// The slot dates are copied from the ones kept with the file.
int32_t ReadDateTable(const uint8_t* table, const TPackFile::TKeptDates& kept, int32_t numQ,
                      int32_t dayOffset, ShortString<6>& firstDate, ShortString<6>& lastDate) {
    const int32_t lastT = std::min(numQ, MaxDaySlotCount - dayOffset);
    if (lastT > 0) {
        const auto count = static_cast<std::size_t>(lastT);
        WidenToSingles(&DateYear->Slot[dayOffset + 1], kept.Year.data(), count);
        WidenToSingles(&DateMonth->Slot[dayOffset + 1], kept.Month.data(), count);
        WidenToSingles(&DateDay->Slot[dayOffset + 1], kept.Day.data(), count);
    }
    if (dayOffset + lastT < MaxDaySlotCount) ClearSlot(dayOffset + lastT + 1);
    const int32_t firstDated = kept.FirstDated <= lastT ? kept.FirstDated : 0;
    if (firstDated != 0) {
        int32_t lastDated = lastT;
        while (table[PackDateEntrySize * (lastDated - 1)] == 0) --lastDated;
        char buffer[9];
        firstDate = EntryDateText(buffer, table + PackDateEntrySize * (firstDated - 1));
        lastDate = EntryDateText(buffer, table + PackDateEntrySize * (lastDated - 1));
    }
    return std::min(lastT, kept.FirstIncomplete);
}


int32_t ReadOpenPackFile(TPackFile& file, int32_t mode, int32_t j, int32_t n,
                         int32_t& dayOffset, int32_t& market, int32_t* lastBarWritten) {
    const uint8_t* header = file.Header();
    if (!header) throw EInOutError();
    const int32_t numP = GetWord(&header[0]);
    const int32_t numQ = GetWord(&header[2]);
    const int32_t numW = GetWord(&header[4]);
    if (numP == 0 || numQ == 0) return 0;
    if (numQ > MaxDaySlotCount || numP > MaxMeigaraCount) {
        ShowMsgBox(file.Path() + "ﾌｧｲﾙのﾃﾞｰﾀ数・銘柄数が大きすぎます。", "", 3);
        return 0;
    }

    const uint8_t kind = Settings.DataKind;
    const TPackLayout layout(numP, numQ, numW, GetDayRecSize(kind));
    TPackTable& table = *PackTable;
    table.FirstDate[j].Clear();
    table.LastDate[j].Clear();
    const int32_t d = dayOffset;
    if (d >= MaxDaySlotCount) return 0;  // no slot left for this file

    // The date and code tables lie side by side: one read. A file cut inside the code
    // table still hands its dates on, as reading the tables one after the other would.
    const int64_t dateBytes = PackDateEntrySize * layout.NumQ;
    const int64_t codeBytes = PackCodeEntrySize * layout.NumP;
    if (!file.Holds(layout.DateTablePos(), dateBytes)) throw EInOutError();
    const bool codesHeld = file.Holds(layout.CodeTablePos(), codeBytes);
    const uint8_t* const tables =
        file.KeptRange(layout.DateTablePos(), codesHeld ? dateBytes + codeBytes : dateBytes);
    const TPackFile::TKeptDates* const dates = file.KeptDates(numQ);
    if (!dates) throw EInOutError();
    const int32_t recordCount =
        ReadDateTable(tables, *dates, numQ, d, table.FirstDate[j], table.LastDate[j]);
    if (!codesHeld) throw EInOutError();

    const int32_t code = MeigaraList->Rec[n].Code;
    const uint8_t* codeTable = tables + dateBytes;
    const int32_t k = file.KeptCodeEntry(dateBytes, std::min(numP, MaxMeigaraCount), code);
    if (k == 0) return 0;
    market = codeTable[PackCodeEntrySize * (k - 1) + 2];

    // The whole block must be in the file; only its head and the records the load uses
    // are read. The day slots of a file may need more than the buffer the writers use.
    table.BlockPos[j] = CheckedNarrow(layout.BlockPos(k));
    if (!file.Holds(layout.BlockPos(k), layout.BlockSize())) throw EInOutError();
    // One buffer for every load: it is read over whole, so it needs no clearing.
    static thread_local std::vector<uint8_t> block;
    block.resize(static_cast<std::size_t>(layout.DayRecOffset(recordCount + 1)));
    file.Read(layout.BlockPos(k), static_cast<int64_t>(block.size()), block.data());

    const int32_t s = d + recordCount;  // day slot of the last record read
    // Step 6: the day records into the bars from d + 1 on.
    int32_t b = DecodeBlockRecords(kind, mode, block.data(), block.size(), layout.RecSize,
                                   tables, dates->Words.data(), recordCount,
                                   SlotHasMonthAndDay(s), d);
    if (lastBarWritten && b > *lastBarWritten) *lastBarWritten = b;

    if (block[PackFixFlagIndex] == 1) {
        std::vector<uint8_t> area(static_cast<std::size_t>(layout.NumW));
        file.Read(layout.FixAreaPos(), layout.NumW, area.data());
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
                     int32_t& dayOffset, int32_t& market, bool& ok, int32_t* lastBarWritten) {
    CheckedIndex(j, 0, MaxPackFileCount);
    CheckedIndex(n, 1, MaxMeigaraCount);
    CheckedIndex(dayOffset, 0, MaxBarCount);
    if (!KabukaData || !DateYear || !DateMonth || !DateDay || !MeigaraList) return 0;

    TPackFile file(path);
    return ReadPackFile(mode, j, n, file, dayOffset, market, ok, lastBarWritten);
}

int32_t ReadPackFile(int32_t mode, int32_t j, int32_t n, TPackFile& file, int32_t& dayOffset,
                     int32_t& market, bool& ok, int32_t* lastBarWritten) {
    CheckedIndex(j, 0, MaxPackFileCount);
    CheckedIndex(n, 1, MaxMeigaraCount);
    CheckedIndex(dayOffset, 0, MaxBarCount);
    if (!KabukaData || !DateYear || !DateMonth || !DateDay || !MeigaraList) return 0;
    if (!file.IsOpen()) {
        ok = false;
        return 0;
    }
    try {
        return ReadOpenPackFile(file, mode, j, n, dayOffset, market, lastBarWritten);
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
