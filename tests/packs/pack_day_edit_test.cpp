/*
 * Checks deleting, inserting and re-dating a day in a pack, first on an image in memory and then
 * on a real file. A small model writes the expected bytes from its parts, with day records marked
 * by slot and position, so a test compares whole images after naming the new dates and the new
 * record order. Refused edits must leave the image byte for byte as it was. The file test adds the
 * replacement step: a temporary file is written first, and a failed install must leave the old
 * pack alone in its folder.
 */
#include "packs/pack_day_edit.h"

#include "data/pack_install.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A pack file by its parts. Day record t of slot k is filled with one byte that names both,
// so every move of a record shows in the bytes.
struct TDayFile {
    int32_t R = 14;
    int32_t Q = 5;
    std::vector<std::string> Dates;  // "YYMMDD" of the used slots, from slot 1
    std::vector<int32_t> Codes;      // one per issue slot; 0 = free
    int32_t BlocksWritten = -1;      // -1: every slot has its block
    std::string Fix;                 // correction area (13-byte records)

    // The marks differ as long as t stays below 16: record 3 of slot 2 is 2 * 16 + 3 = 35. No mark
    // is zero, so an emptied record stands out.
    static char Mark(int32_t k, int32_t t) { return static_cast<char>(k * 16 + t); }

    // Record order per slot: the source slot of each day record (0 = empty record).
    std::string Bytes(const std::vector<int32_t>& recordOrder = {}) const {
        std::string out;
        auto word = [&out](int32_t v) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>((v >> 8) & 0xFF);
        };
        // The header is three words: slot count, day count and length of the correction area.
        word(static_cast<int32_t>(Codes.size()));
        word(Q);
        word(static_cast<int32_t>(Fix.size()));
        for (int32_t t = 0; t < Q; ++t) {
            if (t < static_cast<int32_t>(Dates.size()) && !Dates[t].empty()) {
                const int yy = std::stoi(Dates[t].substr(0, 2));
                // The year is stored as an offset from 1970, with two-digit years below 50 taken
                // as 20xx. "240510" becomes the bytes 54, 5, 10, and an unused date is three
                // zeros.
                out += static_cast<char>((yy < 50 ? 2000 + yy : 1900 + yy) - 1970);
                out += static_cast<char>(std::stoi(Dates[t].substr(2, 2)));
                out += static_cast<char>(std::stoi(Dates[t].substr(4, 2)));
            } else {
                out.append(3, '\0');
            }
        }
        for (int32_t c : Codes) {
            word(c);
            out += '\1';
        }
        // The correction length is written a second time, directly before the area itself.
        word(static_cast<int32_t>(Fix.size()));
        out += Fix;
        const int32_t blocks = BlocksWritten < 0 ? static_cast<int32_t>(Codes.size()) : BlocksWritten;
        for (int32_t k = 1; k <= blocks; ++k) {
            // The head must come to 13 bytes: four letters, one digit, seven spaces and a zero.
            // This holds for slot numbers of one digit.
            out += "NAME" + std::to_string(k) + std::string(7, ' ') + '\0';
            for (int32_t t = 1; t <= Q; ++t) {
                // With {1, 2, 4, 5, 0} the third record carries the mark of old record 4 and the
                // fifth is zeros. A given order needs Q entries.
                const int32_t from = recordOrder.empty() ? t : recordOrder[static_cast<std::size_t>(t - 1)];
                out.append(static_cast<std::size_t>(R), from == 0 ? '\0' : Mark(k, from));
            }
        }
        return out;
    }
};

// A 13-byte correction record of code for the date (year byte, month, day).
std::string FixRecord(int32_t code, int year, int month, int day) {
    // The filler 7 shows up any change outside the code in bytes 1 and 2 and the date in bytes 4
    // to 6.
    std::string r(13, '\7');
    r[1] = static_cast<char>(code & 0xFF);
    r[2] = static_cast<char>(code >> 8);
    r[4] = static_cast<char>(year - 1970);
    r[5] = static_cast<char>(month);
    r[6] = static_cast<char>(day);
    return r;
}

// All five date slots are used and the third issue slot is free. The two correction records belong
// to different issues and days, so an edit of one day must touch just one of them.
TDayFile FiveDays(int32_t r = 14) {
    TDayFile f;
    f.R = r;
    f.Dates = {"240508", "240509", "240510", "240513", "240514"};
    f.Codes = {1301, 7203, 0};
    f.Fix = FixRecord(1301, 2024, 5, 10) + FixRecord(7203, 2024, 5, 13);
    return f;
}

// Leaves two of the five date slots free, which gives an insert its room.
TDayFile ThreeOfFive() {
    TDayFile f;
    f.Dates = {"240508", "240509", "240513"};
    f.Codes = {1301, 7203};
    return f;
}

TPackDayEditResult Edit(std::string& image, int32_t r, TPackDayEdit edit, const char* row, const char* date = "") {
    return EditPackDayImage(image, r, edit, row, date);
}

// Taking out the third of five days moves records 4 and 5 to places 3 and 4 and zeroes the last
// one, in the free issue slot too. Two record sizes are tried because the distance moved depends
// on the size.
TEST(PackDayEdit, DeletingADayMovesTheLaterDaysOfEveryIssueDown) {
    for (int32_t r : {14, 9}) {
        const TDayFile before = FiveDays(r);
        std::string image = before.Bytes();
        ASSERT_EQ(Edit(image, r, TPackDayEdit::Delete, "240510"), TPackDayEditResult::Done);
        TDayFile after = before;
        after.Dates = {"240508", "240509", "240513", "240514"};
        // The deleted day's correction record is freed; the others stay.
        after.Fix = std::string(13, '\0') + FixRecord(7203, 2024, 5, 13);
        EXPECT_EQ(image, after.Bytes({1, 2, 4, 5, 0})) << "record size " << r;
    }
}

// The new day goes in front of the named row, so 240513 moves from slot 3 to slot 4. Unused
// records carry marks as well: old record 4 moves to place 5, and old record 5 drops off the end.
TEST(PackDayEdit, InsertingADayOpensAnEmptyRecordInEveryIssue) {
    std::string image = ThreeOfFive().Bytes();
    ASSERT_EQ(Edit(image, 14, TPackDayEdit::Insert, "240513", "240510"), TPackDayEditResult::Done);
    TDayFile after = ThreeOfFive();
    after.Dates = {"240508", "240509", "240510", "240513"};
    EXPECT_EQ(image, after.Bytes({1, 2, 0, 3, 4}));
}

TEST(PackDayEdit, ReDatingChangesOnlyTheSlotsDate) {
    const std::string before = ThreeOfFive().Bytes();
    std::string image = before;
    ASSERT_EQ(Edit(image, 14, TPackDayEdit::Redate, "240513", "240514"), TPackDayEditResult::Done);
    ASSERT_EQ(image.size(), before.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < image.size(); ++i)
        if (image[i] != before[i]) changed.push_back(i);
    // Six header bytes, two dates of three bytes, then the year and month of the third date give
    // offset 14.
    EXPECT_EQ(changed, std::vector<std::size_t>{6 + 3 * 2 + 2}) << "the day byte of slot 3";

    // A correction record of the day follows its new date.
    TDayFile withFix = FiveDays();
    image = withFix.Bytes();
    ASSERT_EQ(Edit(image, 14, TPackDayEdit::Redate, "240510", "240511"), TPackDayEditResult::Done);
    withFix.Dates[2] = "240511";
    withFix.Fix = FixRecord(1301, 2024, 5, 11) + FixRecord(7203, 2024, 5, 13);
    EXPECT_EQ(image, withFix.Bytes());
}

TEST(PackDayEdit, RefusedEditsChangeNoByte) {
    TDayFile full = ThreeOfFive();
    full.Dates = {"240508", "240509", "240513", "240514", "240515"};
    struct TCase {
        const TDayFile File;
        TPackDayEdit Edit;
        const char* Row;
        const char* Date;
        TPackDayEditResult Expected;
    };
    // A new date must lie strictly between its neighbours: before 240509 neither 240507 nor 240508
    // fits, as 240508 is already there. The bad dates are a month 13, a 30 February, a text too
    // short and one with a letter O. 650101 and 700101 are real dates, but in this encoding they
    // give year bytes of -5 and 0.
    const TCase cases[] = {
        {full, TPackDayEdit::Insert, "240513", "240510", TPackDayEditResult::TableFull},
        {ThreeOfFive(), TPackDayEdit::Insert, "240513", "241301", TPackDayEditResult::BadDate},
        {ThreeOfFive(), TPackDayEdit::Insert, "240513", "240230", TPackDayEditResult::BadDate},
        {ThreeOfFive(), TPackDayEdit::Insert, "240513", "2405", TPackDayEditResult::BadDate},
        {ThreeOfFive(), TPackDayEdit::Insert, "240513", "24O510", TPackDayEditResult::BadDate},
        {ThreeOfFive(), TPackDayEdit::Insert, "240509", "240507", TPackDayEditResult::OutOfOrder},
        {ThreeOfFive(), TPackDayEdit::Insert, "240509", "240508", TPackDayEditResult::OutOfOrder},
        {ThreeOfFive(), TPackDayEdit::Insert, "240509", "650101", TPackDayEditResult::EarlyYear},
        {ThreeOfFive(), TPackDayEdit::Insert, "240509", "700101", TPackDayEditResult::EarlyYear},
        {ThreeOfFive(), TPackDayEdit::Redate, "240509", "240513", TPackDayEditResult::OutOfOrder},
        {ThreeOfFive(), TPackDayEdit::Redate, "240513", "240509", TPackDayEditResult::OutOfOrder},
        {ThreeOfFive(), TPackDayEdit::Delete, "240510", "", TPackDayEditResult::DateNotFound},
        {ThreeOfFive(), TPackDayEdit::Redate, "240510", "240511", TPackDayEditResult::DateNotFound},
    };
    for (const TCase& c : cases) {
        const std::string before = c.File.Bytes();
        std::string image = before;
        EXPECT_EQ(Edit(image, 14, c.Edit, c.Row, c.Date), c.Expected) << c.Row << " " << c.Date;
        EXPECT_EQ(image, before) << c.Row << " " << c.Date;
    }
}

TEST(PackDayEdit, SlotsWithoutBlocksReadAsEmptyAndDamagedHeadersAreRefused) {
    // The new-issue add writes no blocks for the free slots above the last issue.
    TDayFile shortFile = FiveDays();
    shortFile.Codes = {1301, 7203, 0, 0};
    // Slots 3 and 4 are free and have no block. The expected image keeps this setting, so the edit
    // must not lengthen the file either.
    shortFile.BlocksWritten = 2;
    std::string image = shortFile.Bytes();
    ASSERT_EQ(Edit(image, 14, TPackDayEdit::Delete, "240508"), TPackDayEditResult::Done);
    TDayFile after = shortFile;
    after.Dates = {"240509", "240510", "240513", "240514"};
    EXPECT_EQ(image, after.Bytes({2, 3, 4, 5, 0}));

    // A used slot without its block, a date table past the end, sizes above the limits.
    TDayFile missing = FiveDays();
    // Slot 2 holds 7203, but the file ends after the block of slot 1.
    missing.BlocksWritten = 1;
    // The date table needs 6 + 5 * 3 = 21 bytes, so a cut at 12 falls inside it. The third image
    // is a bare header with 0x1F50 = 8016 slots.
    std::string damaged[] = {missing.Bytes(), FiveDays().Bytes().substr(0, 12), std::string("\x50\x1f\x05\x00\x00\x00", 6)};
    std::string bigQ = FiveDays().Bytes();
    // Sets the day count to 0x7FFF = 32767.
    bigQ[2] = '\xFF';
    bigQ[3] = '\x7F';
    for (std::string& d : damaged) {
        const std::string before = d;
        EXPECT_EQ(Edit(d, 14, TPackDayEdit::Delete, "240508"), TPackDayEditResult::BadFile);
        EXPECT_EQ(d, before);
    }
    const std::string beforeBig = bigQ;
    EXPECT_EQ(Edit(bigQ, 14, TPackDayEdit::Insert, "240508", "240507"), TPackDayEditResult::BadFile);
    EXPECT_EQ(bigQ, beforeBig);
}

TEST(PackDayEdit, TheFileIsReplacedWholeOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = fs::path(dir.path().toStdString());
    const fs::path pack = folder / "Q07";
    const std::string before = ThreeOfFive().Bytes();
    ASSERT_TRUE(WriteFileAtomically(pack, before));
    const std::string path = PathText(pack);
    auto contents = [&pack] {
        std::string s;
        ReadWholeFile(pack, s);
        return s;
    };
    // Counts the entries of the folder, so any leftover temporary file makes this false.
    auto onlyThePack = [&folder] {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 1;
    };

    // The rename is refused: the pack keeps its bytes, no temporary file stays.
    SetPackInstallHook([](const std::string& temp, const std::string&) {
        EXPECT_EQ(fs::path(temp).filename(), "Qpac.Tmp");
        return false;
    });
    EXPECT_EQ(EditPackDayFile(path, 14, TPackDayEdit::Delete, "240509", ""), TPackDayEditResult::WriteFailed);
    // The hook must go before the edits below, or their install would be refused as well.
    SetPackInstallHook({});
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(onlyThePack());

    EXPECT_EQ(EditPackDayFile(path, 14, TPackDayEdit::Delete, "240510", ""), TPackDayEditResult::DateNotFound);
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(onlyThePack());

    // Repeats the insert tested in memory, now read from and written to disk, and expects the same
    // bytes.
    EXPECT_EQ(EditPackDayFile(path, 14, TPackDayEdit::Insert, "240513", "240510"), TPackDayEditResult::Done);
    TDayFile after = ThreeOfFive();
    after.Dates = {"240508", "240509", "240510", "240513"};
    EXPECT_EQ(contents(), after.Bytes({1, 2, 0, 3, 4}));
    EXPECT_TRUE(onlyThePack());

    EXPECT_EQ(EditPackDayFile(PathText(folder / "Q08"), 14, TPackDayEdit::Delete, "240509", ""),
              TPackDayEditResult::ReadFailed);
}

}  // namespace
