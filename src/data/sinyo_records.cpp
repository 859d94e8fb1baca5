#include "data/sinyo_records.h"

#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/meigara_list.h"
#include "data/record_files.h"
#include "state/main_state.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

TSinyoRec SinyoRec;
TSinyoRec Sinyo1Rec;
TSinyoRec Sinyo2Rec;

namespace {

constexpr int kEntryCount = 100;

// The files of TScopedSinyoFiles while one exists.
bool Redirected = false;
std::string RedirectedPaths[3];

}  // namespace

std::string SinyoFilePath(const char* name) {
    if (Redirected) {
        const char* names[3] = {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"};
        for (int k = 0; k < 3; ++k)
            if (std::strcmp(name, names[k]) == 0) return RedirectedPaths[k];
    }
    return JoinPath(Settings.SinyoDir.Str(), name);
}

namespace {

// The record as the files hold it: the work bytes after the code are zero there.
TSinyoRec DiskImage(const TSinyoRec& rec) {
    TSinyoRec image = rec;
    std::memset(image.Reserved, 0, sizeof image.Reserved);
    image.EntryNo = 0;
    return image;
}

bool IsIssueIndex(int32_t index) { return index >= 1 && index <= MaxMeigaraCount; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A kept entry has a date of six characters whose first four are digits, a year
// (00..50 = 20yy, else 19yy) in 1980..2100, and balances that are not negative.
bool IsSoundEntry(const TSinyoEntry& e) {
    if (e.Date.Len != 6) return false;
    const std::string_view d = e.Date.View();
    if (!std::all_of(d.begin(), d.begin() + 4, IsDigit)) return false;
    const int yy = (d[0] - '0') * 10 + (d[1] - '0');
    const int year = yy <= 50 ? 2000 + yy : 1900 + yy;
    return year >= 1980 && year <= 2100 && e.KaiZan >= 0 && e.UriZan >= 0;
}

// Clears the damaged entries of a record; true when any was cleared.
bool CleanSinyoEntries(TSinyoRec& rec) {
    bool cleared = false;
    for (TSinyoEntry& e : rec.Entries) {
        if (TrimBlanks(e.Date.View()).empty() || IsSoundEntry(e)) continue;
        std::memset(&e, 0, sizeof e);
        cleared = true;
    }
    return cleared;
}

// The issue's record of an older file, cleaned but not written back; the buffer stays
// clear when the file is missing or holds no such record. Tells whether the file exists.
bool ReadOlderSinyoRecord(const char* name, int32_t recNo, TSinyoRec& rec) {
    const std::string path = SinyoFilePath(name);
    if (!RecordFileExists(path)) return false;
    TRecordFile file(sizeof(TSinyoRec));
    if (file.Open(path, false) && file.ReadRecord(recNo, &rec) == TRecordReadResult::Ok)
        CleanSinyoEntries(rec);
    return true;
}

void WriteOlderSinyoRecord(const char* name, int32_t recNo, const TSinyoRec& rec) {
    const std::string path = SinyoFilePath(name);
    if (!RecordFileExists(path)) return;
    TRecordFile file(sizeof(TSinyoRec));
    const TSinyoRec image = DiskImage(rec);
    if (file.Open(path, true)) file.WriteRecord(recNo, &image);
}

// Developer tool for a missing Sinyo.Dat: after a question, each margin file that does
// not exist is created with its current buffer at the record of every issue that has one.
// A file that exists is left alone, so no stored history is replaced.
void RebuildSinyoFiles() {
    const TMsgRequest ask{"信用データがありません。\r\n作り直しますか？", "", TMsgButtons::OkCancel,
                          TMsgIcon::Information};
    if (ShowMessageRequest(ask) != TMsgAnswer::Ok) return;
    const struct {
        const char* Name;
        const TSinyoRec* Rec;
    } files[] = {{"Sinyo.Dat", &SinyoRec}, {"Sinyo1.Dat", &Sinyo1Rec}, {"Sinyo2.Dat", &Sinyo2Rec}};
    const int32_t count = std::clamp<int32_t>(MeigaraCount, 0, MaxMeigaraCount);
    for (const auto& f : files) {
        const std::string path = SinyoFilePath(f.Name);
        if (RecordFileExists(path)) continue;
        TRecordFile file(sizeof(TSinyoRec));
        if (!file.OpenOrCreate(path)) continue;
        const TSinyoRec image = DiskImage(*f.Rec);
        for (int32_t i = 1; i <= count; ++i) {
            const int32_t recNo = MeigaraInfo->Rec[i].SinyoRecNo;
            if (recNo > 0) file.WriteRecord(recNo, &image);
        }
    }
}

// Year, month and day of the first six characters "YYMMDD" (00..50 = 20yy, else 19yy);
// a missing or unreadable part reads as 0.
using TYmd = TSinyoDate;

bool EntryMatchesBar(const TSinyoEntry& e, const TYmd& key) {
    return !e.Date.Empty() && SinyoDatesMatch(ReadSinyoDate(e.Date.View()), key);
}

}  // namespace

TScopedSinyoFiles::TScopedSinyoFiles(std::string sinyo, std::string sinyo1, std::string sinyo2) {
    RedirectedPaths[0] = std::move(sinyo);
    RedirectedPaths[1] = std::move(sinyo1);
    RedirectedPaths[2] = std::move(sinyo2);
    Redirected = true;
}

TScopedSinyoFiles::~TScopedSinyoFiles() {
    Redirected = false;
    for (std::string& path : RedirectedPaths) path.clear();
}

void ClearSinyoBuffers() {
    std::memset(&SinyoRec, 0, sizeof SinyoRec);
    std::memset(&Sinyo1Rec, 0, sizeof Sinyo1Rec);
    std::memset(&Sinyo2Rec, 0, sizeof Sinyo2Rec);
}

bool ReadSinyoData(int32_t index, TSinyoOlderFiles* olderFiles) {
    if (!MainState.SinyoDataOpen || !IsIssueIndex(index)) return false;
    ClearSinyoBuffers();
    const int32_t recNo = MeigaraInfo->Rec[index].SinyoRecNo;
    if (recNo <= 0) return false;

    TRecordFile file(sizeof(TSinyoRec));
    if (!file.Open(SinyoFilePath("Sinyo.Dat"), true)) return false;
    switch (file.ReadRecord(recNo, &SinyoRec)) {
    case TRecordReadResult::Ok: break;
    case TRecordReadResult::PastEnd:
        // The issue's record does not exist yet: it starts empty.
        if (!file.WriteRecord(recNo, &SinyoRec)) return false;
        break;
    case TRecordReadResult::Failed:
        // The record is there but unreadable: overwriting it would erase its history.
        return false;
    }
    if (CleanSinyoEntries(SinyoRec)) file.WriteRecord(recNo, &SinyoRec);
    file.Close();

    // The older records are read even when the newest needed cleaning: a later
    // WriteSinyoData writes all three buffers back, and empty ones would erase them.
    const bool sinyo1 = ReadOlderSinyoRecord("Sinyo1.Dat", recNo, Sinyo1Rec);
    const bool sinyo2 = ReadOlderSinyoRecord("Sinyo2.Dat", recNo, Sinyo2Rec);
    if (olderFiles) *olderFiles = TSinyoOlderFiles{sinyo1, sinyo2};
    return true;
}

bool ReadSinyoRecordInto(int32_t index, TSinyoRec& rec) {
    std::memset(&rec, 0, sizeof rec);
    if (!MainState.SinyoDataOpen || !IsIssueIndex(index)) return false;
    const int32_t recNo = MeigaraInfo->Rec[index].SinyoRecNo;
    if (recNo <= 0) return false;
    TRecordFile file(sizeof(TSinyoRec));
    if (!file.Open(SinyoFilePath("Sinyo.Dat"), false) ||
        file.ReadRecord(recNo, &rec) != TRecordReadResult::Ok) {
        std::memset(&rec, 0, sizeof rec);
        return false;
    }
    CleanSinyoEntries(rec);
    return true;
}

bool WriteSinyoData(int32_t index) {
    if (!MainState.SinyoDataOpen || !IsIssueIndex(index)) return false;
    TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
    SinyoRec.Code = MeigaraList->Rec[index].Code;

    TRecordFile file(sizeof(TSinyoRec));
    if (!file.Open(SinyoFilePath("Sinyo.Dat"), true)) {
        if (IsDeveloperRun()) RebuildSinyoFiles();
        return false;
    }
    if (info.SinyoRecNo <= 0) {
        const int64_t count = file.RecordCount();
        if (count < 0 || count >= std::numeric_limits<int32_t>::max()) return false;
        info.SinyoRecNo = static_cast<int32_t>(count + 1);
        MainState.ListsChanged = true;
    }
    const int32_t recNo = info.SinyoRecNo;
    const TSinyoRec image = DiskImage(SinyoRec);
    const bool written = file.WriteRecord(recNo, &image);
    file.Close();
    if (written && info.TaishakuKind == 0) {
        info.TaishakuKind = (info.Sijo == 0 || info.Sijo == 6) ? 2 : 4;  // 東証貸借 : その他貸借
        MainState.ListsChanged = true;
    }
    WriteOlderSinyoRecord("Sinyo1.Dat", recNo, Sinyo1Rec);
    WriteOlderSinyoRecord("Sinyo2.Dat", recNo, Sinyo2Rec);
    return written;
}

int32_t DeleteSinyoDateFromAll(std::string_view date) {
    if (!MainState.SinyoDataOpen || date.empty()) return 0;
    const std::string path = SinyoFilePath("Sinyo.Dat");
    std::string bytes;
    if (!ReadWholeFile(SysPath(path), bytes)) return -1;
    const std::size_t size = sizeof(TSinyoRec);
    int32_t changed = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const int32_t recNo = MeigaraInfo->Rec[i].SinyoRecNo;
        if (recNo <= 0 || static_cast<std::size_t>(recNo) > bytes.size() / size) continue;
        TSinyoRec rec;
        std::memcpy(&rec, bytes.data() + (recNo - 1) * size, size);
        CleanSinyoEntries(rec);  // as a read of the issue would
        auto& e = rec.Entries;
        int found = 0;
        for (int n = 1; n <= kEntryCount && found == 0; ++n)
            if (!e[n].Date.Empty() && e[n].Date.View() == date) found = n;
        if (found == 0) continue;
        for (int n = found; n < kEntryCount; ++n) e[n] = e[n + 1];
        std::memset(&e[kEntryCount], 0, sizeof(TSinyoEntry));
        const TSinyoRec image = DiskImage(rec);
        std::memcpy(bytes.data() + (recNo - 1) * size, &image, size);
        ++changed;
    }
    if (changed > 0 && !WriteFileAtomically(SysPath(path), bytes)) return -1;
    return changed;
}

bool FindSinyoZanByDate(std::string_view date, int32_t& buy, int32_t& sell, bool* answered) {
    if (answered) *answered = false;
    if (date.size() == 8) date.remove_prefix(2);
    if (date.size() != 6) return false;
    buy = 0;
    sell = 0;
    for (const TSinyoRec* rec : {&SinyoRec, &Sinyo1Rec, &Sinyo2Rec}) {
        const TSinyoEntry* found = nullptr;
        for (const TSinyoEntry& e : rec->Entries)
            if (!e.Date.Empty() && e.Date.View() == date) {
                found = &e;
                break;
            }
        // Otherwise a record answers for dates from its first entry on, with the latest
        // entry before the date; earlier dates belong to an older record.
        const std::string_view first = rec->Entries[1].Date.View();
        const int fromFirst = first.empty() ? -99 : CompareDateStr(date, first);
        if (!found && (fromFirst == 0 || fromFirst == 1))
            for (const TSinyoEntry& e : rec->Entries)
                if (!e.Date.Empty() && CompareDateStr(e.Date.View(), date) == -1) found = &e;
        if (found) {
            buy = found->KaiZan;
            sell = found->UriZan;
            if (answered) *answered = true;
            return true;
        }
    }
    return true;
}

TSinyoDate ReadSinyoDate(std::string_view date) {
    auto IsDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto part = [date, IsDigit](std::size_t at) {
        if (at >= date.size()) return 0;
        // Two digits, the usual case, without the general number reader.
        if (at + 1 < date.size() && IsDigit(date[at]) && IsDigit(date[at + 1]))
            return (date[at] - '0') * 10 + (date[at + 1] - '0');
        return TextToInt(date.substr(at, 2));
    };
    const int yy = part(0);
    return {yy < 51 ? 2000 + yy : 1900 + yy, part(2), part(4)};
}

bool SinyoDatesMatch(const TSinyoDate& entry, const TSinyoDate& bar) {
    return SinyoDatesMatch(entry, bar, Settings.AshiKind);
}

bool FindSinyo2ByDate(std::string_view date, int32_t& pos, float& buy, float& sell) {
    buy = 0;
    sell = 0;
    const TYmd key = ReadSinyoDate(date.substr(0, 6));
    if (key.Month <= 0 || key.Day <= 0) return false;
    // pos only says where to look first: an entry number found in one record says nothing
    // about another, so each record is searched whole, from pos on and then from its start.
    // A record whose first entry lies after the date is searched too: with weekly bars
    // that entry may still be the one of the bar's week.
    const int start = (pos >= 1 && pos <= kEntryCount) ? pos : 1;
    for (const TSinyoRec* rec : {&Sinyo2Rec, &Sinyo1Rec, &SinyoRec}) {
        for (int k = 0; k < kEntryCount; ++k) {
            const int n = (start - 1 + k) % kEntryCount + 1;
            const TSinyoEntry& e = rec->Entries[n];
            if (!EntryMatchesBar(e, key)) continue;
            pos = n;
            buy = static_cast<float>(e.KaiZan);
            sell = static_cast<float>(e.UriZan);
            return true;
        }
    }
    return false;
}

int32_t AppendEmptySinyoRecord(int16_t code) {
    if (!MainState.SinyoDataOpen) return 0;
    TSinyoRec rec{};
    rec.Code = code;
    TRecordFile file(sizeof(TSinyoRec));
    int64_t recNo = 0;
    if (!file.Open(SinyoFilePath("Sinyo.Dat"), true) || !file.AppendRecord(&rec, &recNo) || recNo <= 0 ||
        recNo > std::numeric_limits<int32_t>::max())
        return 0;
    file.Close();
    WriteOlderSinyoRecord("Sinyo1.Dat", static_cast<int32_t>(recNo), rec);
    WriteOlderSinyoRecord("Sinyo2.Dat", static_cast<int32_t>(recNo), rec);
    return static_cast<int32_t>(recNo);
}
