/*
 * Deletes, inserts or re-dates one trading day in a memory image of a pack file. Three parts must
 * stay in step: the shared date table, the day records in the blocks and the correction records
 * that carry a date. EditPackDayImage finishes its checks before its first write, and
 * EditPackDayFile installs the image only after Done. The helpers count day slots from 1 and
 * blocks from 0. They do not check bounds, so they need a TDayLayout that CheckLayout has
 * accepted.
 */
#include "packs/pack_day_edit.h"

#include "data/bar_aggregation.h"
#include "data/pack_format.h"
#include "data/pack_install.h"
#include "packs/pack_rewrite.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using TDate = std::array<uint8_t, 3>;

// The year byte comes first, so comparing two TDate values with < gives calendar order: {54, 3, 1}
// is before {54, 12, 1}. A free slot sorts before any real date and therefore needs its own test.
constexpr TDate FreeDate{0, 0, 0};

// Where the parts of a checked file lie.
struct TDayLayout {
    std::size_t Q = 0;
    std::size_t Rec = 0;
    std::size_t FixArea = 0, FixSize = 0;
    std::size_t FirstBlock = 0, BlockSize = 0;
    std::size_t Blocks = 0;  // complete blocks the file holds (slots above the last used may have none)
};

// Reads 16 bits, low byte first: 34 12 gives 0x1234. The caller must make sure that at + 1 is
// inside the image.
int32_t Word(std::string_view b, std::size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

// Fills the layout used by the helpers, or returns false for a file they must not touch. A file
// without day slots is refused, because the edits address slot Q.
bool CheckLayout(std::string_view file, int32_t recSize, TDayLayout& out) {
    TPackLayoutInfo info;
    std::string error;
    if (recSize <= 0 || !CheckPackLayout(file, recSize, info, error) || info.NumQ == 0) return false;
    out.Q = static_cast<std::size_t>(info.NumQ);
    out.Rec = static_cast<std::size_t>(recSize);
    out.FixSize = static_cast<std::size_t>(info.NumW);
    out.FirstBlock = info.FirstBlock;
    // The correction area ends where the first block begins, so its start is found by going back
    // its size.
    out.FixArea = info.FirstBlock - out.FixSize;
    out.BlockSize = PackBlockHeadSize + out.Rec * out.Q;
    // The division drops an incomplete last block, and the slot count limits the rest: 100 slots
    // and room for 37.5 blocks give 37.
    out.Blocks = std::min<std::size_t>(static_cast<std::size_t>(info.NumP),
                                       (file.size() - info.FirstBlock) / out.BlockSize);
    // Every slot with a code must have its block.
    return static_cast<std::size_t>(HighestUsedPackSlot(file, info)) <= out.Blocks;
}

// Slots start at 1; slot 0 would point into the header. The pointer stays valid because the edits
// never resize the image.
uint8_t* DateAt(std::string& file, std::size_t slot) {
    return reinterpret_cast<uint8_t*>(&file[PackHeaderSize + PackDateEntrySize * (slot - 1)]);
}

TDate DateOf(std::string& file, std::size_t slot) {
    const uint8_t* e = DateAt(file, slot);
    return {e[0], e[1], e[2]};
}

void PutDate(std::string& file, std::size_t slot, const TDate& date) {
    std::memcpy(DateAt(file, slot), date.data(), date.size());
}

// Returns the first matching slot, or 0 for none, which is free for this because slots start at 1.
// The text has a two-digit year, so 1971 and 2071 look the same.
std::size_t FindSlot(std::string& file, const TDayLayout& l, std::string_view rowDate) {
    for (std::size_t s = 1; s <= l.Q; ++s)
        if (PackSlotDateText(DateAt(file, s)) == rowDate) return s;
    return 0;
}

// The new date lies strictly between the used dates before and after it.
bool FitsBetween(const TDate& date, std::string& file, std::size_t before, std::size_t after, std::size_t q) {
    if (before >= 1 && !(DateOf(file, before) < date)) return false;
    // Re-dating the last slot passes after = Q + 1, which has no neighbour. A free slot sets no
    // upper limit either; without that test its zero date would refuse any new date.
    if (after >= 1 && after <= q) {
        const TDate next = DateOf(file, after);
        if (next != FreeDate && !(date < next)) return false;
    }
    return true;
}

// Block 0 belongs to code slot 1. With 20-byte records, slot 3 lies 40 bytes behind the block
// head.
char* RecordAt(std::string& file, const TDayLayout& l, std::size_t block, std::size_t slot) {
    return &file[l.FirstBlock + block * l.BlockSize + PackBlockHeadSize + l.Rec * (slot - 1)];
}

// Records slot .. Q - 1 of every block move up by one; record slot becomes empty.
void OpenRecord(std::string& file, const TDayLayout& l, std::size_t slot) {
    for (std::size_t k = 0; k < l.Blocks; ++k) {
        char* rec = RecordAt(file, l, k, slot);
        // The ranges overlap, hence memmove. With Q 5 and slot 2, records 2 to 4 go to 3 to 5 and
        // the old record 5 is lost, so the last day must be free beforehand.
        std::memmove(rec + l.Rec, rec, l.Rec * (l.Q - slot));
        std::memset(rec, 0, l.Rec);
    }
}

// Records slot + 1 .. Q of every block move down by one; record Q becomes empty.
void CloseRecord(std::string& file, const TDayLayout& l, std::size_t slot) {
    for (std::size_t k = 0; k < l.Blocks; ++k) {
        char* rec = RecordAt(file, l, k, slot);
        // With Q 5 and slot 2, records 3 to 5 go to 2 to 4. Record 5 would then exist twice, so it
        // is cleared next.
        std::memmove(rec, rec + l.Rec, l.Rec * (l.Q - slot));
        std::memset(RecordAt(file, l, k, l.Q), 0, l.Rec);
    }
}

// Correction records are found by their date: those of a re-dated day follow it, those of a
// deleted day are freed so that no later day of that date picks them up.
void MoveFixDates(std::string& file, const TDayLayout& l, const TDate& from, const TDate* to) {
    constexpr std::size_t DatePos = 4;
    for (std::size_t at = l.FixArea; at + PackFixRecSize <= l.FixArea + l.FixSize; at += PackFixRecSize) {
        uint8_t* rec = reinterpret_cast<uint8_t*>(&file[at]);
        // A record whose word at offset 1 is zero is passed over as unused. Clearing a record for
        // a deleted day brings it into that state.
        if (Word(file, at + 1) == 0 || TDate{rec[DatePos], rec[DatePos + 1], rec[DatePos + 2]} != from) continue;
        if (to)
            std::memcpy(rec + DatePos, to->data(), to->size());
        else
            std::memset(rec, 0, PackFixRecSize);
    }
}

}  // namespace

// Year byte 54 is 2024, so {54, 3, 1} gives "240301". The remainder by 10 in the tens place keeps
// the text at six digits even for a damaged byte: 123 becomes "23".
std::string PackSlotDateText(const uint8_t* entry) {
    const int year = (1970 + entry[0]) % 100;
    const int v[3] = {year, entry[1], entry[2]};
    std::string text;
    for (int x : v) {
        text += static_cast<char>('0' + x / 10 % 10);
        text += static_cast<char>('0' + x % 10);
    }
    return text;
}

TPackDayEditResult ParseNewPackDate(std::string_view text, uint8_t (&entry)[3]) {
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return TPackDayEditResult::BadDate;
    auto two = [&text](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int yy = two(0), month = two(2), day = two(4);
    // "49" becomes 2049, while "50" becomes 1950 and is then refused as too early. Accepted years
    // thus run from 1971 to 2049, as year bytes 1 to 79.
    const int year = yy < 50 ? 2000 + yy : 1900 + yy;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return TPackDayEditResult::BadDate;
    // Year byte 0 marks a free slot.
    if (year <= 1970) return TPackDayEditResult::EarlyYear;
    entry[0] = static_cast<uint8_t>(year - 1970);
    entry[1] = static_cast<uint8_t>(month);
    entry[2] = static_cast<uint8_t>(day);
    return TPackDayEditResult::Done;
}

TPackDayEditResult EditPackDayImage(std::string& file, int32_t recSize, TPackDayEdit edit,
                                    std::string_view rowDate, std::string_view newDate) {
    TDate date{};
    // The typed date is checked before the file layout, so a bad date is reported first. Delete
    // skips this and ignores newDate.
    if (edit != TPackDayEdit::Delete) {
        uint8_t entry[3];
        const TPackDayEditResult parsed = ParseNewPackDate(newDate, entry);
        if (parsed != TPackDayEditResult::Done) return parsed;
        date = {entry[0], entry[1], entry[2]};
    }
    TDayLayout l;
    if (!CheckLayout(file, recSize, l)) return TPackDayEditResult::BadFile;
    const std::size_t s = FindSlot(file, l, rowDate);
    if (s == 0) return TPackDayEditResult::DateNotFound;

    switch (edit) {
        case TPackDayEdit::Delete: {
            // Kept before the shift overwrites slot s; MoveFixDates needs it to find the day's
            // correction records.
            const TDate gone = DateOf(file, s);
            for (std::size_t t = s; t < l.Q; ++t) PutDate(file, t, DateOf(file, t + 1));
            PutDate(file, l.Q, FreeDate);
            CloseRecord(file, l, s);
            MoveFixDates(file, l, gone, nullptr);
            break;
        }
        case TPackDayEdit::Insert:
            // An insert pushes out the last slot, so it must be free. Both checks stand before the
            // first PutDate so that a refusal leaves the image unchanged.
            if (DateOf(file, l.Q) != FreeDate) return TPackDayEditResult::TableFull;
            if (!FitsBetween(date, file, s - 1, s, l.Q)) return TPackDayEditResult::OutOfOrder;
            // Runs from the end down; upwards, the date of slot s would be copied into all later
            // slots.
            for (std::size_t t = l.Q; t > s; --t) PutDate(file, t, DateOf(file, t - 1));
            PutDate(file, s, date);
            // Correction records go by date and not by slot, so they need no change when days
            // move.
            OpenRecord(file, l, s);
            break;
        case TPackDayEdit::Redate: {
            // The day is compared with its neighbours and not with its own old date, so entering
            // the same date again is accepted. Its day records stay where they are.
            if (!FitsBetween(date, file, s - 1, s + 1, l.Q)) return TPackDayEditResult::OutOfOrder;
            const TDate old = DateOf(file, s);
            PutDate(file, s, date);
            MoveFixDates(file, l, old, &date);
            break;
        }
    }
    return TPackDayEditResult::Done;
}

TPackDayEditResult EditPackDayFile(const std::string& path, int32_t recSize, TPackDayEdit edit,
                                   std::string_view rowDate, std::string_view newDate) {
    std::string file;
    if (!ReadWholeFile(SysPath(path), file)) return TPackDayEditResult::ReadFailed;
    const TPackDayEditResult result = EditPackDayImage(file, recSize, edit, rowDate, newDate);
    if (result != TPackDayEditResult::Done) return result;
    return InstallPackFile(path, file) ? TPackDayEditResult::Done : TPackDayEditResult::WriteFailed;
}

// DateNotFound gives an empty text like Done, so a caller must test the result itself to learn
// whether the file was changed.
std::string PackDayEditMessage(TPackDayEditResult result, TPackDayEdit edit) {
    switch (result) {
        case TPackDayEditResult::Done:
        case TPackDayEditResult::DateNotFound: return {};
        case TPackDayEditResult::BadDate: return "入力ﾃﾞｰﾀに不正な値があります。";
        case TPackDayEditResult::EarlyYear: return "1971年より前の日付は指定出来ません。";
        case TPackDayEditResult::TableFull: return "日付ﾃﾞｰﾀに空きがありません。\r\n挿入出来ません。";
        case TPackDayEditResult::OutOfOrder: return "日付は前後の日付の間になるように入力して下さい。";
        case TPackDayEditResult::BadFile:
        case TPackDayEditResult::ReadFailed: return "読み取りﾌｧｲﾙにｴﾗｰがあります。";
        case TPackDayEditResult::WriteFailed:
            return edit == TPackDayEdit::Delete ? "ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙを作成出来ません。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。"
                                                : "ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。";
    }
    return {};
}
