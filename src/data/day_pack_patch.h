#pragma once
// Writing one trading day into a QPAC (data kind 3) or DPAC (kind 5) pack file held whole in
// memory: the date slot, one day record per issue (with the DPAC correction record), the
// error-list line of an issue without a block, and the day's rankings. Both the import of
// downloaded day files and the add from local day files write through it: the caller reads
// the file, patches it here and installs it with InstallPackFile once the day went through,
// so a failure leaves the file as it was. DayImportMutex keeps the writers of all threads
// apart from reading to installing.
#include "data/day_file_reader.h"
#include "data/pack_format.h"
#include "data/pack_install.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

std::mutex& DayImportMutex();

// The day's date: its pack date entry is year - 1970, month, day.
struct TDayDate {
    int32_t Year = 0, Month = 0, Day = 0;
    std::string Yymmdd;
    std::string Yyyymmdd() const;
    bool OlderThan(const uint8_t* entry) const;
    bool Matches(const uint8_t* entry) const;
};
// Reads yymmdd (years from 50 are 19yy); false for other texts and impossible dates.
bool ParseDayDate(const std::string& yymmdd, TDayDate& date);

enum class TDateSlot { Taken, NoRoom, Older };
// The date's slot: the first free one or the date's own. Older: the free slot follows a
// later date. On Taken the date is stored in slot (slots counted from 1).
TDateSlot TakeDateSlot(std::string& contents, const TPackLayout& layout, const TDayDate& date,
                       int32_t& slot);

// The name cut to bytes at a character boundary and padded with blanks.
std::string FixedWidthName(const std::string& name, std::size_t bytes);
// The error-list label of a market: GetSijoLabel for 0..9, empty for the others.
std::string SijoLabelText(int32_t sijo);

enum class TDayWriterMode { Import, LocalAdd };

// What differs between the two writers.
struct TDayWriterPolicy {
    TDayWriterMode Mode = TDayWriterMode::Import;
    std::string DayFileName;  // named in error-list lines
    std::string KetFile;      // digit file of issues without a block; empty = none
    // Takes one error-list line once the pack file is installed.
    std::function<void(const std::string& line)> ErrorLine;
};

class TDayPackPatch {
public:
    TDayPackPatch(int32_t kind, std::string& contents, const TPackHeader& header,
                  int32_t usedDays, const TDayDate& date, int32_t slot, TDayWriterPolicy policy);

    // Writes the line's issue. False only when its record lies outside the file.
    bool WriteIssueDay(const TDayLine& line);
    // What the lines change outside the pack file (markets, error-list lines, digit files,
    // indicator rows) is done only once the pack file is installed.
    void Defer(std::function<void()> action) { afterInstall_.push_back(std::move(action)); }
    void RunDeferred();
    // A record went into the last date slot.
    bool TookLastSlot() const { return tookLastSlot_; }
    // Notes of records left empty because the correction area is full.
    const std::string& Notes() const { return notes_; }

private:
    int32_t FindIssueSlot(int32_t code) const;
    float PreviousClose(int32_t k) const;
    bool WriteFixRecord(int32_t code, bool needsFix, const TPackFixCodes& codes);
    void NoBlock(const TDayLine& line, int32_t code, int32_t sijo, float close);

    int32_t kind_;
    int32_t recSize_;
    TPackLayout layout_;
    uint8_t* bytes_;
    std::size_t size_;
    int32_t usedDays_;
    TDayDate date_;
    int32_t slot_;
    TDayWriterPolicy policy_;
    bool tookLastSlot_ = false;
    std::string notes_;
    std::vector<std::function<void()>> afterInstall_;
    mutable std::vector<int32_t> slotOfCode_;
};

// Inserts the day's 東証1部 rising and falling values into "値上下.csv" of the text folder
// (a new file gets its two head lines first).
void InsertNeagariRow(const TDayDate& date);
