/*
 * Checks the unattended reading of missing issues from AutoErr.lst into the global DpacFileState.
 * The data kind decides which folder and day-file list apply, the last pack of that list becomes
 * the target, and its header supplies the sizes before the pending entries are read. Each test
 * sets Settings, builds a real pack file and compares the resulting state. State is reset on both
 * sides of a test because the code under test works on a global.
 */
#include "packs/pending_meigara.h"

#include "data/pack_format.h"
#include "data/small_file_fixture.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The texts shown, without the beeps that come before warnings.
std::vector<std::string> Texts(const TRecordingMessageHandler& m) {
    std::vector<std::string> t;
    for (const auto& e : m.Events)
        if (!e.IsBeep) t.push_back(e.Request.Text);
    return t;
}

class PendingMeigaraAutoTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        DpacFileState = TDpacFileState{};
        std::filesystem::create_directories(Dir() / "dpac");
        std::filesystem::create_directories(Dir() / "qpac");
        Settings.QpacDir = (Dir() / "qpac").string();
        Settings.DpacDir = (Dir() / "dpac").string();
        // The two lists end in different names, Q09 and K02, so the name found in AddFname shows
        // which list was used and that its last pack was taken.
        Settings.QpacDayFile = "Q01-Q09";
        Settings.DpacDayFile = "K01-K02";
    }
    void TearDown() override {
        DpacFileState = TDpacFileState{};
        SmallFileTest::TearDown();
    }
    // Builds a pack for 4 issues and then sets a byte in the first code entry, so the pack isn't
    // empty. A failed ASSERT here leaves only this helper; the calling test carries on.
    void MakePack(uint8_t kind, const std::filesystem::path& path, uint16_t q, uint16_t w) {
        ASSERT_TRUE(CreatePackFile(kind, path.string(), 4, q, w));
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        bytes[TPackLayout(4, q, w, GetDayRecSize(kind)).CodeEntryPos(1)] = 0x15;  // a code in slot 1
        ASSERT_TRUE(WriteFileAtomically(path, bytes));
    }
};

TEST_F(PendingMeigaraAutoTest, UnattendedReadUsesThePackListOfTheCurrentKind) {
    Settings.DataKind = 5;
    // The header values 2 and 13 are below the floors, so the state must show 100 and 2000
    // instead.
    MakePack(5, Dir() / "dpac" / "K02", 2, 13);
    Write("AutoErr.lst", "4999,20240510,1,4,100,新興ﾃｸﾉ,新興ﾃｸﾉ,新興テクノロジー株式会社\r\n8888\r\n");
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_TRUE(AddMissingMeigaraAuto());
    EXPECT_EQ(DpacFileState.AddFname, "K02");
    EXPECT_TRUE(DpacFileState.AutoRun);
    EXPECT_EQ(DpacFileState.AddNumP, "4");
    EXPECT_EQ(DpacFileState.AddNumQ, "100");
    EXPECT_EQ(DpacFileState.AddNumW, "2000");
    // A line with nothing but a code counts as an entry too, so 8888 makes the second.
    EXPECT_EQ(DpacFileState.PendingCount, 2);
    EXPECT_EQ(DpacFileState.AddMeigaraGrid[1][1], "4999");
    EXPECT_TRUE(Texts(messages).empty());
}

TEST_F(PendingMeigaraAutoTest, LargerHeaderValuesAreKeptAndMissingFilesAreTold) {
    Settings.DataKind = 3;
    EXPECT_FALSE(AddMissingMeigaraAuto());  // no AutoErr.lst
    Write("AutoErr.lst", "4999,,1,4\r\n");
    // A missing pack still returns true, unlike a missing AutoErr.lst. AutoRun and the count are
    // what tell that nothing was read.
    EXPECT_TRUE(AddMissingMeigaraAuto());  // no pack file: nothing read
    EXPECT_FALSE(DpacFileState.AutoRun);
    EXPECT_EQ(DpacFileState.PendingCount, 0);
    // 300 and 2600 lie above the floors of 100 and 2000 and must come through unchanged.
    MakePack(3, Dir() / "qpac" / "Q09", 300, 2600);
    EXPECT_TRUE(AddMissingMeigaraAuto());
    EXPECT_EQ(DpacFileState.AddFname, "Q09");
    EXPECT_EQ(DpacFileState.AddNumQ, "300");
    EXPECT_EQ(DpacFileState.AddNumW, "2600");
    EXPECT_EQ(DpacFileState.PendingCount, 1);
}

}  // namespace
