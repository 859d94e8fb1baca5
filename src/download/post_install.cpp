/*
 * Adjusts settings and issue records to a data file that has just been installed, through two
 * independent entry points. AddPackFileToSettings widens the number range in the pack list of the
 * file's letter and saves both lists. RelinkRecordNumbers loads the issue list, reads the issue
 * codes out of the margin or company file, points the entries at their records and saves the list.
 * The helpers for the second part work on the global MeigaraList and MeigaraInfo, so the list must
 * be loaded before they run.
 */
#include "download/post_install.h"

#include "core/main_ini.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/record_files.h"
#include "data/sinyo_records.h"
#include "download/verup_state.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int32_t kDpacKind = 5;
// Limits both the records read from a file and the list entries walked, which are numbered from 1.
constexpr int32_t kMaxRecords = 8000;
// Bits 1 to 4 of the margin kind's low byte: the issue is a margin issue.
constexpr int kMarginBits = 0x1E;

std::string TwoDigits(int32_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}

// "K05" reads as 5: a leading letter does not stop the number.
int32_t PackNumber(std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // Only one letter is skipped, after any blanks.
    if (!part.empty() && std::isalpha(static_cast<unsigned char>(part.front())))
        part.remove_prefix(1);
    return TextToInt(part);
}

// The issue code of each record (and, for the company file, its margin kind), at most the
// first 8,000 records; false on any read error.
struct TRecordCodes {
    std::vector<int16_t> Codes;  // record n at n - 1
    // Same length as Codes, but left at 0 unless the company file is read.
    std::vector<int16_t> Kinds;
};

// On false, out may be partly filled and must not be used; both callers return before they touch
// an entry.
bool ReadRecordCodes(const std::string& path, int32_t recordSize, TRecordCodes& out) {
    TRecordFile file(recordSize);
    if (!file.Open(path, false)) return false;
    const int64_t count = file.RecordCount();
    if (count < 0) return false;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, kMaxRecords));
    std::vector<unsigned char> record(static_cast<std::size_t>(recordSize));
    out.Codes.assign(static_cast<std::size_t>(n), 0);
    out.Kinds.assign(static_cast<std::size_t>(n), 0);
    // The record size tells the files apart: only records of the company file's size carry the
    // margin kind.
    const bool withKind = recordSize == static_cast<int32_t>(sizeof(TKigyoRec));
    for (int32_t r = 1; r <= n; ++r) {
        if (file.ReadRecord(r, record.data()) != TRecordReadResult::Ok) return false;
        // The code is the first two bytes of a record. It is copied bytewise because the buffer is
        // raw bytes with no promise of alignment.
        std::memcpy(&out.Codes[static_cast<std::size_t>(r - 1)], record.data(), sizeof(int16_t));
        if (withKind)
            std::memcpy(&out.Kinds[static_cast<std::size_t>(r - 1)],
                        record.data() + offsetof(TKigyoRec, SinyoKind), sizeof(int16_t));
    }
    return true;
}

// Relinks every entry with a code that `wanted` accepts: the record number of the nearest
// earlier entry with the same code, else the first record with the code, else 0.
// `linked(i, recNo)` stores the number.
template <typename Wanted, typename RecNoOf, typename Linked>
void LinkEntries(const std::vector<int16_t>& codes, Wanted wanted, RecNoOf recNoOf, Linked linked) {
    // One slot for each 16-bit pattern. Codes are signed, so they are cast to unsigned before
    // indexing; -1 lands on 65535 and not before the array.
    std::vector<int32_t> firstRecord(65536, 0);
    // Runs from the last record to the first, so the lowest number is stored last and wins: for a
    // code in records 7 and 3 the slot ends as 3.
    for (std::size_t r = codes.size(); r >= 1; --r)
        firstRecord[static_cast<uint16_t>(codes[r - 1])] = static_cast<int32_t>(r);
    std::vector<int32_t> lastEntry(65536, 0);
    for (int32_t i = 1; i <= kMaxRecords; ++i) {
        const int16_t code = MeigaraList->Rec[i].Code;
        // Code 0 marks an entry without an issue; it is neither linked nor remembered.
        if (code == 0) continue;
        const uint16_t key = static_cast<uint16_t>(code);
        // With the same code in entries 10 and 40, entry 10 takes the file's first record and
        // entry 40 takes the number entry 10 now holds. Going upward through the list is what
        // makes the earlier number ready in time.
        if (wanted(i)) linked(i, lastEntry[key] != 0 ? recNoOf(lastEntry[key]) : firstRecord[key]);
        // Set after the lookup, or an entry would find itself. Entries that were not wanted are
        // remembered too, with whatever number they hold.
        lastEntry[key] = i;
    }
}

// Links only entries whose margin kind has one of the margin bits; the others keep their number.
bool RelinkSinyo() {
    TRecordCodes table;
    if (!ReadRecordCodes(JoinPath(Settings.SinyoDir.View(), "Sinyo.DAT"), sizeof(TSinyoRec), table))
        return false;
    LinkEntries(
        table.Codes, [](int32_t i) { return (MeigaraInfo->Rec[i].TaishakuKind & kMarginBits) != 0; },
        [](int32_t k) { return int32_t{MeigaraInfo->Rec[k].SinyoRecNo}; },
        [](int32_t i, int32_t recNo) { MeigaraInfo->Rec[i].SinyoRecNo = recNo; });
    return true;
}

// Links every entry that has a code, and copies the margin kind of the record along with its
// number.
bool RelinkKigyo() {
    TRecordCodes table;
    if (!ReadRecordCodes(JoinPath(Settings.GyosekiDir.View(), "Kigyo.dat"), sizeof(TKigyoRec), table))
        return false;
    LinkEntries(
        table.Codes, [](int32_t) { return true; },
        [](int32_t k) { return int32_t{MeigaraInfo->Rec[k].KigyoRecNo}; },
        [&table](int32_t i, int32_t recNo) {
            TMeigaraInfoRec& info = MeigaraInfo->Rec[i];
            info.KigyoRecNo = recNo;
            // Number 0 means the file has no record for the code; the entry then keeps the kind it
            // had.
            if (recNo >= 1 && recNo <= static_cast<int32_t>(table.Kinds.size()))
                info.TaishakuKind = table.Kinds[static_cast<std::size_t>(recNo - 1)];
        });
    return true;
}

}  // namespace

bool IsPackFileName(const std::string& name) {
    if (name.size() != 3) return false;
    // The cast to unsigned char is needed because the character functions are undefined for
    // negative values, which bytes of Japanese text can be.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter != 'K' && letter != 'Q') return false;
    if (!std::isdigit(static_cast<unsigned char>(name[1])) ||
        !std::isdigit(static_cast<unsigned char>(name[2])))
        return false;
    // "K00" has the right shape but is refused, since numbers start at 1.
    return (name[1] - '0') * 10 + (name[2] - '0') >= 1;
}

void ParsePackRange(const std::string& text, int32_t& low, int32_t& high) {
    // Set first, so that the early return for a text with two or more dashes leaves 0 and 0.
    low = 0;
    high = 0;
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        low = PackNumber(text);
        return;
    }
    if (text.find('-', dash + 1) != std::string::npos) return;
    low = PackNumber(std::string_view(text).substr(0, dash));
    high = PackNumber(std::string_view(text).substr(dash + 1));
}

void AddPackFileToSettings(const std::string& name) {
    const std::string upper = Cp932Upper(name);
    if (!IsPackFileName(upper)) return;
    const char letter = upper[0];
    const int32_t n = (upper[1] - '0') * 10 + (upper[2] - '0');
    const std::string iniName = MainIniFileName();
    std::error_code ec;
    const bool iniExists = std::filesystem::is_regular_file(SysPath(iniName), ec);
    // The lists in the file take precedence over those in memory, and a missing key gives an empty
    // list, which ends the work below.
    if (iniExists) {
        const TMemIniFile ini(iniName);
        Settings.QpacDayFile = ini.ReadString("file", "qpac_day_file", "");
        Settings.DpacDayFile = ini.ReadString("file", "dpac_day_file", "");
    }
    // A reference, so the assignment further down changes the setting itself.
    auto& list = letter == 'Q' ? Settings.QpacDayFile : Settings.DpacDayFile;
    const std::string text = list.Str();
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (text.empty() || fields.size() > 3) return;
    std::string prefix;
    // Only the last field is the range. The fields before it are put back unchanged, each with its
    // comma.
    for (std::size_t k = 0; k + 1 < fields.size(); ++k) prefix += fields[k] + ",";
    int32_t lo = 0;
    int32_t hi = 0;
    ParsePackRange(fields.back(), lo, hi);
    // Both stay 0 when the number already lies in the range, and the list then keeps its text.
    int32_t from = 0;
    int32_t to = 0;
    // A high end of 0 means a single number. "K03-K07" with 9 becomes "K03-K09" and with 5 stays;
    // "K05" with 3 becomes "K03-K05".
    if (hi != 0) {
        if (n < lo) from = n, to = hi;
        else if (n > hi) from = lo, to = n;
    } else {
        if (n < lo) from = n, to = lo;
        else if (n > lo) from = lo, to = n;
    }
    LogDLMessage(clBlue, std::string("株価ﾌｧｲﾙ追加 : ") + letter + TwoDigits(n) + "をﾊﾟﾗﾒｰﾀに追加。");
    if (from != 0 || to != 0)
        list = prefix + letter + TwoDigits(from) + "-" + letter + TwoDigits(to);
    // Without a main settings file the lists live on in Settings until the program writes
    // one: a file of just these keys would be read in place of the shipped settings.
    if (!iniExists) return;
    TMemIniFile ini(iniName);
    ini.WriteString("file", "dpac_day_file", Settings.DpacDayFile.View());
    ini.WriteString("file", "qpac_day_file", Settings.QpacDayFile.View());
    if (!ini.UpdateFile()) ReportSettingsWriteFailure(iniName);
}

void RelinkRecordNumbers(const std::string& name) {
    // LoadKabuList and SaveKabuList run under the DPAC kind, so the user's kind is kept aside and
    // put back at the end.
    const uint8_t savedKind = Settings.DataKind;
    Settings.DataKind = kDpacKind;
    LoadKabuList(ProgramFolder());
    const std::string upper = Cp932Upper(name);
    // Stays true for a name that matches neither file; the list is then loaded and saved without
    // relinking.
    bool ok = true;
    if (upper.empty() || upper == "SINYO.DAT") ok = RelinkSinyo();
    if (ok && (upper.empty() || upper == "KIGYO.DAT")) ok = RelinkKigyo();
    // The record numbers live in Userkabu.ini beside the list.
    if (ok) SaveKabuList(true, ProgramFolder());
    Settings.DataKind = savedKind;
}
