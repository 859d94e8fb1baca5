#include "packs/local_day_add.h"

#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "packs/dpac_form_state.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class LocalDayAddSample : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
    }
    void TearDown() override {
        FreeMainState();
        DpacFormState = TDpacFormState{};
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    // The first issue's bars, loaded as the program loads them.
    int32_t LoadFirstIssue() {
        Settings = TSettingsRec{};
        ReadMainIni("");
        Settings.ReadDataWithinChartFlag = false;
        EXPECT_GT(LoadMeigaraList(), 0);
        LoadPackList();
        bool ok = false;
        const int32_t bars = LoadKabukaData(0, "", 1, ok);
        EXPECT_TRUE(ok);
        return bars;
    }

    std::unique_ptr<TSettingsRec> saved_;
};

// A made-up vendor day file after the last day of the sample folder goes into a spare slot
// of its last pack file Q03; the issue loaded afterwards ends with that day.
TEST_F(LocalDayAddSample, AddedDayIsTheLastBar) {
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    const int32_t count = LoadFirstIssue();
    ASSERT_GT(count, 0);
    const std::string last = KabukaData->Rec[count].Date.Str();
    ASSERT_EQ(last.size(), 6u);
    // A day well after the last: the slot rule only asks for a later date.
    const std::string next = std::to_string(std::stoi(last.substr(0, 2)) + 1) + "0105";

    const std::string code = std::to_string(MeigaraList->Rec[1].Code);
    const std::string name = "20" + next + ".txt";
    std::filesystem::create_directories(Program() / "day");
    ASSERT_TRUE(WriteFileAtomically(Program() / "day" / name,
                                    "20" + next + "," + code + ",t1,1200,1300,1150,1250,4200\r\n"));

    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    Settings.KabukaSourceNo = 1;
    DpacFormState = TDpacFormState{};
    DpacFormState.DpacFname1 = name;
    DpacFormState.DpacInDir = PathText(Program() / "day");
    DpacFormState.DpacOutdir = Settings.QpacDir.Str();
    DpacFormState.DpacOutName = "Q03";
    DpacFormState.DpacErrDir = PathText(Program() / "QPACERR.LST");
    bool failed = true;
    AddLocalDayFiles('C', failed, true);
    ASSERT_FALSE(failed) << ::testing::PrintToString(messages.Texts());
    EXPECT_EQ(DpacFormState.FileNumQ, 520);

    ASSERT_EQ(LoadFirstIssue(), count + 1);
    EXPECT_EQ(KabukaData->Rec[count + 1].Date.Str(), next);
    EXPECT_FLOAT_EQ(KabukaData->Rec[count + 1].Open, 1200);
    EXPECT_FLOAT_EQ(KabukaData->Rec[count + 1].Close, 1250);
}

}  // namespace
