#pragma once
// Reading the days of one issue from one pack file into the bar array. A series is read
// file by file: each call appends the file's days behind the bars that earlier files of
// the same load brought (the running day offset) and copies the file's date table into
// the day-slot dates from the same offset.
#include "platform/file_stamp.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A pack file held open for a load, or kept open between loads (OpenSharedPackFile). The
// pack list's parse reads its header and the load reads the ranges through the
// same descriptor; every read is one pread of exactly the bytes asked for and must lie
// wholly inside the file.
class TPackFile {
public:
    TPackFile() = default;
    // Opens `path`; a missing file, or anything but a regular file, is not open.
    explicit TPackFile(const std::string& path);
    // The file `path` at `sysPath`, the name its folder lists it under, opened with no
    // search; an empty sysPath is a file the folder lacks, not open and not looked for.
    TPackFile(const std::string& path, const std::filesystem::path& sysPath);
    TPackFile(TPackFile&& other) noexcept;
    TPackFile& operator=(TPackFile&& other) noexcept;
    TPackFile(const TPackFile&) = delete;
    TPackFile& operator=(const TPackFile&) = delete;
    ~TPackFile();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    uint64_t Size() const { return stamp_.Size; }

    // The six header bytes, read on the first call; null when the file is shorter.
    const uint8_t* Header();
    // Reads count bytes from pos; EInOutError when the range leaves the file or the read
    // comes back short.
    void Read(int64_t pos, int64_t count, uint8_t* out) const;
    // True when [pos, pos + count) lies inside the file.
    bool Holds(int64_t pos, int64_t count) const;
    // The count bytes from pos, read once and kept with the file for later calls that ask
    // for the same range (the date and code tables, which every load of the file reads).
    // EInOutError as Read.
    const uint8_t* KeptRange(int64_t pos, int64_t count);
    // The first of `entries` code-table entries (1-based) that holds `code`, 0 when none;
    // the table lies at `offset` in the range KeptRange last gave. The entries are indexed
    // once and the index kept with the range.
    int32_t KeptCodeEntry(int64_t offset, int32_t entries, int32_t code);

    // What every load of the file takes from its date table, built once from the first
    // `entries` entries of the range KeptRange last gave (which starts with the date
    // table) and kept with the range. Null when the range holds fewer entries.
    struct TKeptDates {
        // Word t - 1: the first eight bytes of entry t's "YYMMDD" bar-date field, whose
        // other bytes are the eighth byte again and zeros; 0 for an entry whose month or
        // day needs three digits, which the load formats itself.
        std::vector<uint64_t> Words;
        // The day-slot dates of the entries: year (last two digits), month and day, all 0
        // for an entry with year byte 0. Bytes, widened to Singles as they are copied.
        std::vector<uint8_t> Year, Month, Day;
        int32_t FirstIncomplete = 0;  // first entry with a zero byte; entries + 1 if none
        int32_t FirstDated = 0;       // first entry with a year byte; 0 if none
    };
    const TKeptDates* KeptDates(int32_t entries);

    // Whether the file at `path` on disk is still the one held open: the same inode and
    // size and unchanged modification and status-change times.
    bool SameAsOnDisk(const std::string& sysPath) const;
    // The same through the open descriptor: unchanged size and times. Enough while the
    // folder's listing shows that the name still leads to this file.
    bool UnchangedSinceOpened() const;
    // Opened under its exact name (not found by a search in other letter cases).
    bool OpenedExactly() const { return exact_; }

private:
    void Close();
    void Adopt(int fd);

    std::string path_;
    int fd_ = -1;
    bool exact_ = false;
    TFileStamp stamp_;  // as the file was when opened
    int8_t headerState_ = 0;  // 0 not read, 1 read, -1 short
    uint8_t header_[6] = {};
    int64_t keptPos_ = -1;
    std::vector<uint8_t> kept_;
    // Code << 16 | entry, sorted, of the kept code table at codeOffset_ with codeEntries_.
    std::vector<uint32_t> codeIndex_;
    int64_t codeOffset_ = -1;
    int32_t codeEntries_ = -1;
    // KeptDates of the kept range; dateEntries_ -1 when not built.
    TKeptDates dates_;
    int32_t dateEntries_ = -1;
};

// The pack file at `path` for one load, found through its folder's listing (any letter
// case; a name the folder lacks is not opened). Files stay open between loads: the one
// opened before is handed out again while the file on disk is still the same one,
// unchanged, with the tables it keeps; otherwise it is opened afresh. While the folder's
// listing is the one the file was last checked with, the name cannot lead elsewhere and a
// look through the open descriptor tells whether it changed in place. Inside a
// TFolderLookScope a file is checked once, at its first use in the scope.
std::shared_ptr<TPackFile> OpenSharedPackFile(const std::string& path);
// Drops every file kept between loads. Whoever changes a pack file in place calls it, so
// that no later load reads tables kept from before the change.
void ForgetSharedPackFiles();

// Reads issue n (index in MeigaraList) from the pack file at `path`, with the day records
// of the current data kind, into KabukaData from bar dayOffset + 1 on. Mode 0 keeps a bar
// for every day slot (a day without trading gets its date and zero prices); mode 1 leaves
// such days out. Fills PackTable's FirstDate, LastDate and BlockPos of position j and
// hands back the market byte of the code-table entry.
//
// Returns the number of bars added and moves dayOffset behind them. A file that cannot be
// opened clears ok; a file with more than 8,000 issue slots or 12,000 day slots shows a
// message; a file without the issue, or one that is shorter than its header claims, gives
// 0 (bars and dates read before a short read stay). The file is never read beyond its end.
//
// Every byte of the bars from dayOffset + 1 to the last one the file's records go to is
// written, a last bar not counted included; a bar given back behind them (a quiet day in
// mode 1) is left all zero. With lastBarWritten, the last bar the records went to raises
// *lastBarWritten, so that a caller that does not clear the bars first knows which ones
// it must clear.
int32_t ReadPackFile(int32_t mode, int32_t j, int32_t n, const std::string& path,
                     int32_t& dayOffset, int32_t& market, bool& ok,
                     int32_t* lastBarWritten = nullptr);
// The same through a file already open (or known to be missing: then ok is cleared and
// nothing is read).
int32_t ReadPackFile(int32_t mode, int32_t j, int32_t n, TPackFile& file, int32_t& dayOffset,
                     int32_t& market, bool& ok, int32_t* lastBarWritten = nullptr);

// Applies the correction records of issue `code` found in the correction area bytes to
// the bars firstBar..lastBar of KabukaData. A record goes to the bar that carries its date;
// open, high and close take the record's prices when all three are above 0, low and volume
// stay. Records of other issues, dates without a bar and records whose prices do not
// decode are skipped.
void ApplyPackFixes(const uint8_t* area, std::size_t areaSize, int32_t code, int32_t firstBar,
                    int32_t lastBar, uint8_t kind);

// The day slot (1..12000) dated with the pack date (year - 1970, month, day), searched from
// slot 1 up to the first slot without month or day; 0 when none.
int32_t FindBarByDate(int32_t yearByte, int32_t month, int32_t day);
