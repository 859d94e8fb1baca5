/*
 * Drives the pack correction page as a user would: enter a file name, edit the loaded rows or
 * sizes, save, then inspect the pack's bytes. The page and the pending-issue state are globals, so
 * the fixture resets them around each test. The packs carry a byte pattern that depends on the
 * slot, which shows whether a rewrite kept the day history with its issue. One test first extends
 * the pack through the new-issue add, so that the page meets a file shorter than its full layout.
 */
#include "packs/pack_correction.h"

#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/small_file_fixture.h"
#include "packs/make_pack_file.h"
#include "packs/new_meigara_add.h"
#include "packs/pending_meigara.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t R = 14;

// Joins two bytes, low byte first; the casts keep bytes of 0x80 and above from turning negative.
int Word(const std::string& b, std::size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

class PackCorrectionTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        Settings.QpacDir = DirText();
        DpacFileState = TDpacFileState{};
        PackCorrectionPage = TPackCorrectionPage{};
        // Reports 2^40 free bytes, so the result does not depend on the machine's disk. The shift
        // needs the wide type, as it would overflow an int.
        SetFreeSpaceQuery([](const std::string&) { return std::uintmax_t{1} << 40; });
    }
    void TearDown() override {
        SetFreeSpaceQuery(nullptr);
        DpacFileState = TDpacFileState{};
        PackCorrectionPage = TPackCorrectionPage{};
        SmallFileTest::TearDown();
    }
    // Q03 with three used slots of P = 4, Q = 2, W = 13, days holding a pattern per slot.
    void MakePack() {
        ASSERT_TRUE(CreatePackFile(3, (Dir() / "Q03").string(), 4, 2, 13));
        std::string b = Read("Q03");
        const TPackLayout layout(4, 2, 13, R);
        const int codes[] = {1301, 6758, 7203};
        for (int k = 1; k <= 3; ++k) {
            char* e = b.data() + layout.CodeEntryPos(k);
            e[0] = static_cast<char>(codes[k - 1] & 0xFF);
            e[1] = static_cast<char>(codes[k - 1] >> 8);
            e[2] = 1;
            char* block = b.data() + layout.BlockPos(k);
            std::memcpy(block, "NAME    ", 8);
            // The block head takes 13 bytes, so two 14-byte records fill offsets 13 to 40. The
            // first day byte of slot 2 is 2 * 16 + 13 = 45, which the tests look for after a
            // rewrite.
            for (int d = 13; d < 13 + 2 * R; ++d) block[d] = static_cast<char>(k * 16 + d);
        }
        Write("Q03", b);
    }
};

TEST_F(PackCorrectionTest, ACorrectedMarketKeepsTheHistoryAndADeletedRowEmptiesItsSlot) {
    MakePack();
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    PackCorrectionPage.ChangeFname = "q03";
    ChangeFnameChange();
    TPackCorrectionPage& pg = PackCorrectionPage;
    ASSERT_EQ(pg.ChangeFname, "Q03");
    ASSERT_GE(pg.Rows.size(), 3u);
    EXPECT_EQ(pg.Rows[1].Code, "6758");
    EXPECT_EQ(pg.TxtNewNumQ, "2");
    pg.Rows[1].Sijo = "6";  // corrected market
    // SelectedRow counts from 1 here while Rows counts from 0: row 1 is 1301, held in Rows[0].
    pg.SelectedRow = 1;
    DeleteSelectedPackRow();  // 1301 goes
    pg.TxtNewNumQ = "3";
    EXPECT_TRUE(SaveChangedPackFile());
    EXPECT_TRUE(WriteGridSijoToPack());
    const std::string after = Read("Q03");
    // The day count went from 2 to 3, so the positions must come from the new layout. Slot 1 is
    // empty and 6758 stays in slot 2, since deleting a row does not move the later ones up.
    const TPackLayout layout(4, 3, 13, R);
    EXPECT_EQ(Word(after, layout.CodeEntryPos(1)), 0);
    EXPECT_EQ(Word(after, layout.CodeEntryPos(2)), 6758);
    EXPECT_EQ(after[layout.CodeEntryPos(2) + 2], 6);
    EXPECT_EQ(static_cast<uint8_t>(after[layout.BlockPos(2) + 13]), 2 * 16 + 13) << "history kept";
    EXPECT_EQ(static_cast<std::size_t>(layout.FileSize()), after.size());
}

TEST_F(PackCorrectionTest, CancellingTheUpdateWritesNothing) {
    MakePack();
    const std::string before = Read("Q03");
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    PackCorrectionPage.ChangeFname = "Q03";
    ChangeFnameChange();
    PackCorrectionPage.Rows[0].Sijo = "4";
    // Drops what loading the page recorded, so the closing text found below belongs to the
    // cancelled save.
    messages.Clear();
    messages.Answers.push_back(TMsgAnswer::Cancel);
    EXPECT_FALSE(SaveChangedPackFile());
    EXPECT_EQ(Read("Q03"), before);
    EXPECT_FALSE(Exists("Qpac.Tmp"));
    const auto texts = messages.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "銘柄の訂正を終了しました。"), texts.end());
}

// A file written by the new-issue add ends after its highest used block; it still loads
// and resizes.
TEST_F(PackCorrectionTest, AFileWithoutTrailingBlocksLoadsAndResizes) {
    MakePack();
    ClearPendingMeigara(DpacFileState);
    // Pending issues count from 1, so index 1 goes with a PendingCount of 1.
    DpacFileState.PendingMeigara[1].Rec.Code = 4999;
    DpacFileState.PendingMeigara[1].Rec.Name = "NEW";
    DpacFileState.PendingCount = 1;
    DpacFileState.AddFname = "Q03";
    // Growing from 4 to 8 slots puts the new issue in slot 4 and leaves slots 5 to 8 free.
    DpacFileState.AddNumP = "8";
    DpacFileState.AddNumQ = "2";
    DpacFileState.AddNumW = "13";
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    ASSERT_TRUE(AppendNewMeigaraToPack());
    PackCorrectionPage.ChangeFname = "Q03";
    ChangeFnameChange();
    ASSERT_EQ(PackCorrectionPage.TxtNewNumP, "8");
    EXPECT_EQ(PackCorrectionPage.Rows[3].Code, "4999");
    PackCorrectionPage.TxtNewNumQ = "4";
    EXPECT_TRUE(SaveChangedPackFile()) << ::testing::PrintToString(messages.Texts());
    const std::string after = Read("Q03");
    const TPackLayout layout(8, 4, 13, R);
    // After the save the file has its full length again, with room for the blocks of all eight
    // slots.
    EXPECT_EQ(after.size(), static_cast<std::size_t>(layout.FileSize()));
    EXPECT_EQ(static_cast<uint8_t>(after[layout.BlockPos(3) + 13]), 3 * 16 + 13);
}

}  // namespace
