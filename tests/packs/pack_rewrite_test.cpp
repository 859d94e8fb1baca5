/*
 * Tests rebuilding a pack with other slot, day or correction sizes and with edited issue rows, and
 * then the file operations around it. A model is turned into bytes for the input, a changed copy
 * of it gives the expected output, and the two are compared whole. The entry list handed to the
 * rebuild holds for each slot the wanted code, market and name beside the old code and market. The
 * later tests cover header checks, a failed install, market updates and reading the issue table,
 * which fills global tables.
 */
#include "packs/pack_rewrite.h"

#include "data/meigara_list.h"
#include "data/pack_install.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t R = 14;

// A pack file described by its parts, serialised as the file layout lays them out.
struct TModel {
    struct Slot {
        int32_t Code = 0, Sijo = 0;
        std::string Head;     // 13 bytes
        std::string Records;  // R * Q bytes
    };
    int32_t Q = 0, W = 0;
    std::string Dates;  // 3 * Q
    std::string Fix;    // W bytes after the repeated length
    std::vector<Slot> Slots;

    // blocksWritten limits how many blocks follow the tables, which imitates a file ending early;
    // the tables still list every slot. The default writes all blocks.
    std::string Bytes(std::size_t blocksWritten = std::string::npos) const {
        std::string out;
        auto word = [&out](int32_t v) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>((v >> 8) & 0xFF);
        };
        word(static_cast<int32_t>(Slots.size()));
        word(Q);
        word(W);
        out += Dates;
        for (const auto& s : Slots) {
            word(s.Code);
            out += static_cast<char>(s.Sijo);
        }
        word(W);
        out += Fix;
        for (std::size_t i = 0; i < Slots.size() && i < blocksWritten; ++i) out += Slots[i].Head + Slots[i].Records;
        return out;
    }
};

std::string Pattern(std::size_t n, int seed) {
    std::string s(n, '\0');
    // The values run from 1 to 251, so pattern bytes cannot be mistaken for zero padding. Seed 3
    // starts with 3 * 31 % 251 + 1 = 94.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((seed * 31 + i * 7) % 251 + 1);
    return s;
}

// Eight name bytes, four spaces of the 12-byte name field, one more head byte.
std::string Head(const std::string& name8, int seed) { return name8 + "    " + Pattern(1, seed); }


// name8 must be exactly eight characters, or the head misses its 13 bytes and the records after it
// shift.
TModel::Slot MakeSlot(int32_t code, int32_t sijo, const std::string& name8, int32_t q, int seed) {
    return {code, sijo, Head(name8, seed), Pattern(static_cast<std::size_t>(R * q), seed)};
}

TModel Sample(int32_t q) {
    TModel m;
    m.Q = q;
    m.W = 4;
    m.Dates = Pattern(3 * static_cast<std::size_t>(q), 1);
    m.Fix = Pattern(4, 2);
    m.Slots = {MakeSlot(1301, 1, "KYOKUYO ", q, 3), MakeSlot(7203, 1, "TOYOTA  ", q, 4),
               {0, 0, std::string(13, '\0'), Pattern(static_cast<std::size_t>(R * q), 5)}};  // stale days
    return m;
}

std::vector<TPackSlotEntry> EntriesOf(const TModel& m) {
    std::vector<TPackSlotEntry> e;
    // Code and market appear twice: first the wanted values, then those the slot had before.
    // Unedited, both pairs agree, and a test changes the first pair to act as the user.
    for (const auto& s : m.Slots) e.push_back({s.Code, s.Sijo, s.Head.substr(0, 8), s.Code, s.Sijo});
    return e;
}

// The same model with every day table cut or padded to q.
TModel Resized(TModel m, int32_t q) {
    // Days are added or cut at the end, so the earliest ones stay in place and new ones are zeros.
    m.Dates.resize(3 * static_cast<std::size_t>(q), '\0');
    for (auto& s : m.Slots) s.Records.resize(static_cast<std::size_t>(R * q), '\0');
    m.Q = q;
    return m;
}

std::string Build(const TModel& old, const std::vector<TPackSlotEntry>& entries, int32_t q, int32_t w,
                  std::size_t blocksWritten = std::string::npos) {
    std::string out, error;
    EXPECT_TRUE(BuildRewrittenPack(old.Bytes(blocksWritten), R, entries, q, w, out, error)) << error;
    return out;
}

TEST(PackRewrite, ResizesDaysIssuesAndCorrectionArea) {
    const TModel q3 = Sample(3);
    const TModel q5 = Resized(q3, 5);
    EXPECT_EQ(Build(q3, EntriesOf(q3), 5, 4), q5.Bytes()) << "days 3 -> 5";
    // Going back to three days cuts only the zeros added before, so the original bytes must
    // return.
    EXPECT_EQ(Build(q5, EntriesOf(q5), 3, 4), q3.Bytes()) << "days 5 -> 3";

    TModel p4 = q3;
    // The added slot is expected with the same block as the free third slot, leftover days
    // included.
    p4.Slots.push_back(p4.Slots[2]);
    auto entries = EntriesOf(q3);
    entries.push_back({});
    EXPECT_EQ(Build(q3, entries, 3, 4), p4.Bytes()) << "an empty slot added";

    TModel w6 = q3;
    w6.W = 6;
    w6.Fix += std::string(2, '\0');
    EXPECT_EQ(Build(q3, EntriesOf(q3), 3, 6), w6.Bytes()) << "correction area padded";
}

TEST(PackRewrite, DeletedRowTakesTheFirstEmptyBlockAndCorrectionsKeepHistory) {
    const TModel old = Sample(3);
    auto entries = EntriesOf(old);
    entries[0] = {0, 0, "", 1301, 1};  // row deleted in the grid
    TModel expected = old;
    // The emptied slot gets a zero head and the records of slot 3, the first empty one, so none of
    // 1301's days stay behind.
    expected.Slots[0] = {0, 0, std::string(13, '\0'), old.Slots[2].Records};
    EXPECT_EQ(Build(old, entries, 3, 4), expected.Bytes());

    entries = EntriesOf(old);
    entries[1].Sijo = 2;  // market corrected
    // Seven characters are padded to eight. The rest of the head, four spaces and the byte from
    // seed 4, is kept along with the records.
    entries[1].Name = "TOYOTA2";
    expected = old;
    expected.Slots[1].Sijo = 2;
    expected.Slots[1].Head = Head("TOYOTA2 ", 4);
    EXPECT_EQ(Build(old, entries, 3, 4), expected.Bytes()) << "history carried over";

    entries = EntriesOf(old);
    // The old-code field still says 7203, yet the days do not follow: 7204 is looked for in the
    // file and not found. Only the name is filled in, and the other five head bytes and the
    // records are zeros.
    entries[1].Code = 7204;  // a code not in the file gets an empty block
    expected = old;
    expected.Slots[1] = {7204, 1, "TOYOTA  " + std::string(5, '\0'), std::string(R * 3, '\0')};
    EXPECT_EQ(Build(old, entries, 3, 4), expected.Bytes());
}

TEST(PackRewrite, FileWithoutTrailingBlocksLoadsAndResizes) {
    const TModel old = Sample(3);
    TModel expected = Resized(old, 5);
    expected.Slots[2].Records.assign(R * 5, '\0');  // the missing block reads as empty
    EXPECT_EQ(Build(old, EntriesOf(old), 5, 4, 2), expected.Bytes());
}

TEST(PackRewrite, RefusesHeadersBeyondLimitsOrFile) {
    TModel m = Sample(3);
    std::string bytes = m.Bytes();
    TPackLayoutInfo info;
    std::string error;
    EXPECT_TRUE(CheckPackLayout(bytes, R, info, error));
    // The tables alone need 6 + 9 + 9 + 2 + 4 = 30 bytes: header, dates, entries, repeated length
    // and correction area.
    EXPECT_FALSE(CheckPackLayout(bytes.substr(0, 20), R, info, error)) << "shorter than its tables";
    std::string big = bytes;
    big[0] = static_cast<char>(0x41);
    big[1] = static_cast<char>(0x1F);  // 8001 issues
    EXPECT_FALSE(CheckPackLayout(big, R, info, error));
    std::string days = bytes;
    days[2] = static_cast<char>(0xE1);
    days[3] = static_cast<char>(0x2E);  // 12001 days
    EXPECT_FALSE(CheckPackLayout(days, R, info, error));
}

TEST(PackRewrite, FailedInstallLeavesThePackUnchanged) {
    QTemporaryDir tmp;
    const std::filesystem::path path = std::filesystem::path(tmp.path().toStdString()) / "Q03";
    const TModel old = Sample(3);
    ASSERT_TRUE(WriteFileAtomically(path, old.Bytes()));
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped{&messages};

    // The temporary file must exist when the install is asked for, and the refusal then counts as
    // a write error shown to the user.
    SetPackInstallHook([](const std::string& temp, const std::string&) {
        EXPECT_TRUE(std::filesystem::exists(temp));
        return false;
    });
    EXPECT_FALSE(RewritePackFile(path, R, EntriesOf(old), 5, 4));
    SetPackInstallHook(nullptr);
    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, old.Bytes());
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。"});
    // One entry left in the folder means that the pack is there and the temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    EXPECT_TRUE(RewritePackFile(path, R, EntriesOf(old), 5, 4));
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, Resized(old, 5).Bytes());

    EXPECT_TRUE(WriteMarketsToPack(path, {-1, 3}));
    ASSERT_TRUE(ReadWholeFile(path, now));
    TModel marked = Resized(old, 5);
    // -1 clears both code and market of slot 1, while 3 becomes the market of slot 2. The list is
    // shorter than the table, and slot 3 stays as it was. The blocks do not change.
    marked.Slots[0].Code = marked.Slots[0].Sijo = 0;
    marked.Slots[1].Sijo = 3;
    EXPECT_EQ(now, marked.Bytes());
}

TEST(PackRewrite, ReadsTheIssueTableOfAFileWithoutTrailingBlocks) {
    QTemporaryDir tmp;
    const std::filesystem::path path = std::filesystem::path(tmp.path().toStdString()) / "Q03";
    TModel m = Sample(3);
    m.Slots[2] = MakeSlot(9984, 1, "SOFTBANK", 3, 6);
    m.Slots.push_back({});
    m.Slots.back().Head.assign(13, '\0');
    m.Slots.back().Records.assign(R * 3, '\0');
    // Writes three of the four blocks. Slot 4 is free, so the table must still load, with 3 as the
    // last used slot and an empty name in record 4.
    ASSERT_TRUE(WriteFileAtomically(path, m.Bytes(3)));
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped{&messages};
    int32_t last = -1;
    ASSERT_TRUE(ReadPackMeigaraTable(path, 3, last)) << ::testing::PrintToString(messages.Texts());
    EXPECT_EQ(last, 3);
    EXPECT_EQ(int{MeigaraList->Rec[2].Code}, 7203);
    EXPECT_EQ(std::string(MeigaraList->Rec[2].Name.View()), "TOYOTA");
    EXPECT_EQ(int{MeigaraInfo->Rec[3].Sijo}, 1);
    EXPECT_EQ(int{MeigaraList->Rec[4].Code}, 0);
    EXPECT_EQ(std::string(MeigaraList->Rec[4].Name.View()), "");
    // The tables are global, so they are emptied to keep these issues out of later tests.
    ClearMeigaraTables();
}

}  // namespace
