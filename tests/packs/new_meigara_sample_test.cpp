/*
 * Adds one newly listed issue without a user and checks what ends up on disk. The fixture saves
 * the global settings, sets up main state for the test and puts both back afterwards. The test
 * builds a sample folder, names the issue in a list file, and runs the queueing, adding and
 * sorting calls in that order. It then resets the settings and loads the list and pack again, so
 * the assertions see what was stored and not what memory still held.
 */
#include "packs/new_meigara_add.h"

#include "core/main_ini.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "packs/meigara_sort.h"
#include "packs/pending_meigara.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class NewMeigaraSample : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // Settings is a global that the test overwrites, so a full copy is kept for TearDown to
        // restore.
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        DpacFileState = TDpacFileState{};
    }
    void TearDown() override {
        DpacFileState = TDpacFileState{};
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    std::unique_ptr<TSettingsRec> saved_;
};

// After a data add: "AutoErr.lst" names a new listing, which goes unattended into Kabu.lst
// and a spare slot of the last pack file Q03; the issue loads afterwards, with no days yet.
TEST_F(NewMeigaraSample, UnattendedAddPutsTheNewListingIntoTheListAndTheLastFile) {
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = TSettingsRec{};
    ReadMainIni("");
    ASSERT_EQ(LoadMeigaraList(), info.IssueCount);
    ASSERT_TRUE(WriteFileAtomically(Program() / "Data" / "AutoErr.lst",
                                    "4999,20240510,1,4,100,新興ﾃｸﾉ,新興ﾃｸﾉ,新興テクノロジー株式会社\r\n"));
    uint16_t p = 0, q = 0, w = 0;
    int32_t lastIssue = 0, usedDays = 0;
    ASSERT_TRUE(ReadQpacHeader(Settings.QpacDir.Str() + "/Q03", p, q, w, lastIssue, usedDays));
    // The sample pack has five slots more than issues, so slot IssueCount + 1 is free for the new
    // one.
    EXPECT_EQ(p, info.IssueCount + 5);
    EXPECT_EQ(lastIssue, info.IssueCount);

    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    ASSERT_TRUE(AddMissingMeigaraAuto());
    ASSERT_TRUE(DpacFileState.AutoRun);
    // Starts as true so that the false expected below can only come from the call.
    bool keepOpen = true;
    AddNewMeigaraToPac(keepOpen);
    ASSERT_FALSE(keepOpen) << ::testing::PrintToString(messages.Texts());
    ASSERT_TRUE(SortPacMeigara(false));
    EXPECT_TRUE(messages.Texts().empty()) << ::testing::PrintToString(messages.Texts());

    Settings = TSettingsRec{};
    ReadMainIni("");
    ASSERT_EQ(LoadMeigaraList(), info.IssueCount + 1);
    // Records count from 1, so 0 stands for "not found" and must be ruled out before index is
    // used.
    int32_t index = 0;
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == 4999) index = i;
    ASSERT_GT(index, 0);
    EXPECT_EQ(MeigaraList->Rec[index].Name.Str(), "新興ﾃｸﾉ");
    EXPECT_EQ(MeigaraList->Rec[index].FormalName.Str(), "新興テクノロジー株式会社");
    EXPECT_EQ(int{MeigaraInfo->Rec[index].Sijo}, 4);
    ASSERT_TRUE(ReadQpacHeader(Settings.QpacDir.Str() + "/Q03", p, q, w, lastIssue, usedDays));
    EXPECT_EQ(lastIssue, info.IssueCount + 1);
    LoadPackList();
    bool ok = false;
    LoadKabukaData(0, "", index, ok);
    EXPECT_TRUE(ok);
    // An old issue still loads its whole history.
    EXPECT_GT(LoadKabukaData(0, "", 1, ok), 1000);
    EXPECT_TRUE(ok);
}

}  // namespace
