/*
 * Writes one trading day into the bytes of a pack held in memory: a date is parsed, TakeDateSlot
 * finds or claims its entry in the pack's date table, and TDayPackPatch then stores each issue's
 * record at that slot. The patch works directly on the caller's string. Effects outside the pack,
 * such as market changes in the master list, error lines, digit files and index rows, are queued
 * during writing and happen when RunDeferred is called. Day statistics are the exception: they are
 * added at once.
 */
#include "data/day_pack_patch.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/day_statistics.h"
#include "data/ket_file.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/rankings.h"
#include "data/sihyo_table.h"
#include "data/text_series_files.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// One mutex for the whole process, created on the first call. Nothing below locks it, so holding
// it is up to the caller.
std::mutex& DayImportMutex() {
    static std::mutex mutex;
    return mutex;
}

// Takes the century from Year and the rest from Yymmdd: 2024 and "240105" give "20240105". Yymmdd
// needs at least two characters, or substr throws; ParseDayDate guarantees six.
std::string TDayDate::Yyyymmdd() const { return std::to_string(Year) + Yymmdd.substr(2); }

// A date entry is three bytes: years since 1970, month, day. The first part that differs decides,
// and equal dates are not older.
bool TDayDate::OlderThan(const uint8_t* entry) const {
    const int32_t y = Year - 1970;
    if (y != entry[0]) return y < entry[0];
    if (Month != entry[1]) return Month < entry[1];
    return Day < entry[2];
}

bool TDayDate::Matches(const uint8_t* entry) const {
    return entry[0] == Year - 1970 && entry[1] == Month && entry[2] == Day;
}

// The year must fit the one-byte offset from 1970, and offset 0 is refused: "710101" is the
// earliest date accepted, "700101" fails. The day is checked against 31 whatever the month. On a
// range failure date is already overwritten, so use it only after true.
bool ParseDayDate(const std::string& yymmdd, TDayDate& date) {
    if (yymmdd.size() != 6) return false;
    for (char c : yymmdd)
        if (c < '0' || c > '9') return false;
    date.Yymmdd = yymmdd;
    date.Year = DayFileYear(yymmdd);
    date.Month = std::atoi(yymmdd.substr(2, 2).c_str());
    date.Day = std::atoi(yymmdd.substr(4, 2).c_str());
    return date.Year - 1970 >= 1 && date.Year - 1970 <= 255 && date.Month >= 1 &&
           date.Month <= 12 && date.Day >= 1 && date.Day <= 31;
}

// Slots count from 1. The search stops at the first entry that is empty or already holds the date,
// so importing a day again reuses its slot. On NoRoom and Older, slot is 0 and contents stay
// untouched.
TDateSlot TakeDateSlot(std::string& contents, const TPackLayout& layout, const TDayDate& date,
                       int32_t& slot) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(contents.data());
    slot = 0;
    for (int32_t t = 1; t <= layout.NumQ; ++t) {
        const uint8_t* e = bytes + layout.DateEntryPos(t);
        if ((e[0] == 0 && e[1] == 0 && e[2] == 0) || date.Matches(e)) {
            slot = t;
            break;
        }
    }
    if (slot == 0) return TDateSlot::NoRoom;
    uint8_t* entry = bytes + layout.DateEntryPos(slot);
    // An empty slot is taken only if the entry before it is not later than the date, which keeps
    // the table ascending. With the 5th as last entry, the 4th gives Older and the 6th is
    // appended.
    if (!date.Matches(entry) && slot > 1 && date.OlderThan(entry - PackDateEntrySize)) {
        slot = 0;
        return TDateSlot::Older;
    }
    entry[0] = static_cast<uint8_t>(date.Year - 1970);
    entry[1] = static_cast<uint8_t>(date.Month);
    entry[2] = static_cast<uint8_t>(date.Day);
    return TDateSlot::Taken;
}

// Cuts or pads to exactly the given number of bytes without splitting a two-byte character. For 10
// bytes, one ASCII letter and five two-byte characters stop at 9, since the next step would reach
// 11, and one blank is added.
std::string FixedWidthName(const std::string& name, std::size_t bytes) {
    std::size_t n = 0;
    while (n < name.size()) {
        const std::size_t step = IsSjisLeadByte(static_cast<unsigned char>(name[n])) ? 2 : 1;
        if (n + step > bytes) break;
        n += step;
    }
    return name.substr(0, n) + std::string(bytes - n, ' ');
}

std::string SijoLabelText(int32_t sijo) {
    std::string label;
    GetSijoLabel(sijo, label);
    return label;
}

// bytes_ points into contents, so the string must outlive the patch and must not be resized or
// reassigned meanwhile. slot is the 1-based number that TakeDateSlot returns.
TDayPackPatch::TDayPackPatch(int32_t kind, std::string& contents, const TPackHeader& header,
                             int32_t usedDays, const TDayDate& date, int32_t slot,
                             TDayWriterPolicy policy)
    : kind_(kind), recSize_(GetDayRecSize(static_cast<uint8_t>(kind))),
      layout_(header, recSize_), bytes_(reinterpret_cast<uint8_t*>(contents.data())),
      size_(contents.size()), usedDays_(usedDays), date_(date), slot_(slot),
      policy_(std::move(policy)) {}

// Runs the actions in stored order and empties the list, so a second call does not repeat them.
void TDayPackPatch::RunDeferred() {
    for (auto& action : afterInstall_) action();
    afterInstall_.clear();
}

// The first slot of each code 1..9999 (codes above 9999 count as 0).
int32_t TDayPackPatch::FindIssueSlot(int32_t code) const {
    if (code < 0 || code > 9999) return 0;
    // The table is built on the first lookup and then kept; later changes to the pack's code
    // entries are not seen.
    if (slotOfCode_.empty()) {
        slotOfCode_.assign(10000, 0);
        // Counting down lets the lowest slot overwrite the others when a code occurs twice.
        for (int64_t k = layout_.NumP; k >= 1; --k) {
            const uint8_t* e = bytes_ + layout_.CodeEntryPos(k);
            int32_t c = e[0] | (e[1] << 8);
            if (c > 9999) c = 0;
            slotOfCode_[c] = static_cast<int32_t>(k);
        }
    }
    return slotOfCode_[code];
}

// The close in the slot just before the one being written, or 0 when there is none, the record
// would lie outside the pack, or a kind 5 record is empty.
float TDayPackPatch::PreviousClose(int32_t k) const {
    if (slot_ <= 1 || usedDays_ <= 1) return 0;
    const int64_t pos = layout_.DayRecPos(k, slot_ - 1);
    if (pos + recSize_ > static_cast<int64_t>(size_)) return 0;
    if (kind_ == 5) {
        TDpacDayRec rec;
        std::memcpy(&rec, bytes_ + pos, sizeof rec);
        if (rec.LowCode == 0) return 0;
        // Kind 5 stores the close as an offset from the low's code, so the sum is formed before
        // decoding.
        return static_cast<float>(DecodePackedPrice(rec.LowCode + rec.CloseOffset));
    }
    float o, h, l, c, v;
    // DecodeDayRecord is given a position counted from 1, hence pos + 1.
    DecodeDayRecord(false, bytes_, size_, static_cast<int32_t>(pos + 1), o, h, l, c, v,
                    static_cast<uint8_t>(kind_));
    return c;
}

// The correction record of the issue's day: an existing one of the same code and date is
// reused (or freed when the day no longer needs it), else a free one (code 0) is taken.
bool TDayPackPatch::WriteFixRecord(int32_t code, bool needsFix, const TPackFixCodes& codes) {
    int64_t found = 0, free = 0;
    for (int64_t j = 1; j <= layout_.FixRecCount(); ++j) {
        const uint8_t* r = bytes_ + layout_.FixRecPos(j);
        const int32_t c = r[1] | (r[2] << 8);
        if (c == code && r[4] == date_.Year - 1970 && r[5] == date_.Month && r[6] == date_.Day) {
            found = j;
            break;
        }
        if (c == 0 && free == 0) free = j;
    }
    // Zeroing a record sets its code to 0, which marks it free for another issue or day.
    if (!needsFix) {
        if (found) std::memset(bytes_ + layout_.FixRecPos(found), 0, PackFixRecSize);
        return true;
    }
    const int64_t j = found ? found : free;
    if (j == 0) return false;
    uint8_t* r = bytes_ + layout_.FixRecPos(j);
    std::memset(r, 0, PackFixRecSize);
    // The code is stored low byte first: 7203 becomes 35 and 28 (28 * 256 + 35).
    r[1] = static_cast<uint8_t>(code & 0xFF);
    r[2] = static_cast<uint8_t>(code >> 8);
    r[4] = static_cast<uint8_t>(date_.Year - 1970);
    r[5] = static_cast<uint8_t>(date_.Month);
    r[6] = static_cast<uint8_t>(date_.Day);
    std::memcpy(r + 7, codes.data(), codes.size());
    return true;
}

// An issue the pack has no block for: its error-list line and, with a close, a line of the
// source's digit file.
void TDayPackPatch::NoBlock(const TDayLine& line, int32_t code, int32_t sijo, float close) {
    std::string codeText = std::to_string(code);
    if (codeText.size() < 4) codeText.insert(0, 4 - codeText.size(), ' ');
    std::string errorLine;
    if (policy_.Mode == TDayWriterMode::Import) {
        const std::string name = line.Name.empty() ? std::string(8, ' ') : line.Name;
        errorLine = codeText + FixedWidthName(name, 10) + "  3  " + policy_.DayFileName + " " +
                    SijoLabelText(3) + " がありません。 ";
    } else {
        errorLine = codeText + FixedWidthName(line.Name, 10) + "  " + std::to_string(sijo) +
                    "  " + policy_.DayFileName + " " + SijoLabelText(sijo) + " がありません。 ";
    }
    if (policy_.ErrorLine) {
        auto sink = policy_.ErrorLine;
        // The lambdas hold copies, because the line and the patch may be gone when they run.
        Defer([sink, errorLine] { sink(errorLine); });
    }
    if (close > 0 && !policy_.KetFile.empty()) {
        const std::string ket = policy_.KetFile;
        Defer([ket, code, close] { AppendKetEntry(ket, code, close); });
    }
}

// Returns false only when the day record would reach past the end of the pack; skipped lines and
// issues without a block return true.
bool TDayPackPatch::WriteIssueDay(const TDayLine& line) {
    const bool local = policy_.Mode == TDayWriterMode::LocalAdd;
    const int32_t code = std::atoi(line.Code.c_str());
    const int32_t index = line.Kind == TDayLineKind::Issue ? line.Index : 0;
    const int32_t sijo = line.Sijo;
    // A traded day moves the issue to the line's market.
    const auto takeMarket = [&](double open, double volume) {
        if (index > 0 && MeigaraInfo->Rec[index].Sijo != sijo && open > 0 && volume > 0)
            Defer([index, sijo] { MeigaraInfo->Rec[index].Sijo = static_cast<int8_t>(sijo); });
    };
    // Import queues the market change before the market filter and the block lookup, so it also
    // happens for lines that are then not stored. LocalAdd queues it only once a block is found.
    if (!local) {
        takeMarket(line.Open, line.Volume);
        if (Settings.NotAddTaishoMeishoGaikokuFlag &&
            (sijo == 1 || sijo == 2 || sijo == 7 || sijo == 9))
            return true;
    }
    const int32_t k = FindIssueSlot(code);

    float o = line.Open, h = line.High, l = line.Low, c = line.Close;
    double v = line.Volume;
    if (index > 0) {
        const TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
        // The digits are powers of ten: KabukaKeta -1 turns 12345 into 1234.5. Everything below
        // works with the scaled values.
        if (info.KabukaKeta != 0) {
            const float f = static_cast<float>(std::pow(10.0, info.KabukaKeta));
            o *= f, h *= f, l *= f, c *= f;
        }
        if (info.DekidakaKeta != 0) v *= std::pow(10.0, info.DekidakaKeta);
    }
    // A line of one price is a bar of that price.
    const float prices[4] = {o, h, l, c};
    int32_t nonZero = 0;
    float only = 0;
    for (float p : prices)
        if (p != 0) ++nonZero, only = p;
    // With only a close of 500, all four become 500; otherwise the zero prices would keep the day
    // from being encoded.
    if (nonZero == 1) o = h = l = c = only;

    if (k == 0) {
        NoBlock(line, code, sijo, c);
        return true;
    }
    if (local) {
        // The index issues and the codes below them carry no day without a close.
        if (code <= 1010 && c == 0) return true;
        takeMarket(o, v);
    }

    const int64_t pos = layout_.DayRecPos(k, slot_);
    if (pos + recSize_ > static_cast<int64_t>(size_)) return false;
    if (slot_ == layout_.NumQ) tookLastSlot_ = true;

    float prev = 0;
    if ((Settings.UseTorakuRatioFlag && sijo == 0) || Settings.RankFlag) prev = PreviousClose(k);

    // Clears what an earlier import left at this slot, so a day lacking any of the four prices
    // ends up as zeros.
    std::memset(bytes_ + pos, 0, recSize_);
    if (o != 0 && h != 0 && l != 0 && c != 0) {
        bool needsFix = false;
        TPackFixCodes fixCodes{};
        EncodeDayRecord(needsFix, fixCodes, bytes_, size_, static_cast<int32_t>(pos + 1), o, h,
                        l, c, static_cast<float>(v), static_cast<uint8_t>(kind_));
        if (kind_ == 5) {
            if (!WriteFixRecord(code, needsFix, fixCodes)) {
                // No room for the full codes: a zero day beats a wrong one.
                std::memset(bytes_ + pos, 0, recSize_);
                notes_ += "補正レコードに空きがありません。コード=" + std::to_string(code) + "\r\n";
            } else if (needsFix) {
                // The flag sits in the block, not in the day record, so it is only set here; a day
                // without a correction leaves it alone.
                bytes_[layout_.BlockPos(k) + PackFixFlagIndex] = 1;
            }
        }
    } else if (kind_ == 5) {
        // The day may have been written before with a correction; without prices now, that record
        // is freed.
        WriteFixRecord(code, false, TPackFixCodes{});
    }

    AddDayStatistics(sijo, c, prev, v, code, index,
                     local ? TDayStatsMode::LocalAdd : TDayStatsMode::Import);
    const std::string yymmdd = date_.Yymmdd;
    if (code == 1010) Defer([yymmdd, c] { UpdateSihyoRow(yymmdd, 6, NumToText(c)); });
    if (code == 1001) Defer([yymmdd, c] { UpdateSihyoRow(yymmdd, 7, NumToText(c)); });
    return true;
}

// Creates the file with its title and format lines if it is missing, then inserts the date's row
// from the RankSum totals as they stand, so call it after the day's issues have been counted.
void InsertNeagariRow(const TDayDate& date) {
    const std::string folder = Settings.TextDir.Str();
    const std::string name = "値上下.csv";
    const auto path = SysPath(JoinPath(folder, name));
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        WriteFileAtomically(
            path, "値上下(値上り、値下り銘柄の出来高累計、出来高＊(株価/1000円)で計算)\r\nF:D12\r\n");
    InsertTextDataRow(folder, name,
                      date.Yymmdd + "," + NumToText(static_cast<float>(RankSum.UpTurnover[0])) +
                          "," + NumToText(static_cast<float>(RankSum.DownTurnover[0])));
}
