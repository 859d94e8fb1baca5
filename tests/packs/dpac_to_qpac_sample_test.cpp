#include "packs/make_qpac_actions.h"

#include "fixtures/sample_dpac.h"
#include "fixtures/sample_folder_test.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using DpacToQpacSample = SampleFolderTest;

TEST_F(DpacToQpacSample, K04BecomesANewQ04WhoseIssuesLoadWithTheirTrueHighs) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    const std::filesystem::path qpac = SysPath(Settings.QpacDir.Str());
    std::string before[3];
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(ReadWholeFile(qpac / ("Q0" + std::to_string(n + 1)), before[n]));

    TMakeQpacState s;
    MakeQpacFormCreate(s);
    EXPECT_EQ(s.QpacFolder, "Q04");
    EXPECT_EQ(ConvertDpacRange(s, nullptr), 1);
    EXPECT_EQ(messages.Texts().size(), 1u) << "only the question: Q04 is new";
    for (int n = 0; n < 3; ++n) {
        std::string after;
        ASSERT_TRUE(ReadWholeFile(qpac / ("Q0" + std::to_string(n + 1)), after));
        EXPECT_EQ(after, before[n]) << "Q0" << n + 1;
    }

    // With Q04 in the pack list the issue's series runs on into its days.
    Settings.QpacDayFile = "Q01-Q04";
    LoadPackList();
    int32_t index = 0;
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == kSampleDpacWideCode) index = i;
    ASSERT_GT(index, 0);
    bool ok = false;
    ASSERT_GT(LoadKabukaData(1, "", index, ok), kSampleDpacDays);
    const TKabukaRec& wide = KabukaData->Rec[KabukaCount - (kSampleDpacDays - 1 - kSampleDpacWideDay)];
    EXPECT_EQ(wide.High, 4000);
    EXPECT_EQ(wide.Low, 1000);
    EXPECT_EQ(wide.Close, 1200);
}

}  // namespace
