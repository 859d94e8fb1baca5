/*
 * Runs the price-file window and its pack analysis on a sample folder with real pack files. One
 * test lets the window add a new listing and close by itself, one keeps it open and looks at the
 * editor, and one calls AnalyzePackFiles without a window. The pages keep their data in globals,
 * which the fixture clears before and after each test. Results are checked in the pack header and
 * the issue list as well as on screen.
 */
#include "controls/dpac_file_form.h"

#include "core/main_ini.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_format.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/sample_folder_test.h"
#include "packs/dpac_file_actions.h"
#include "packs/pack_correction.h"
#include "packs/pending_meigara.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class DpacFileFormTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A fatal assertion returns only from the function it stands in, so the base SetUp can
        // fail and still come back here; without this check the load would run on an incomplete
        // folder.
        if (HasFatalFailure()) return;
        bool ok = false;
        // Loads the first issue, so the analysis test can show that KabukaCount is still that
        // issue's number of trading days.
        KabukaCount = LoadKabukaData(0, std::string(), 1, ok);
        ASSERT_TRUE(ok);
        DpacFileState = TDpacFileState{};
        PackCorrectionPage = TPackCorrectionPage{};
        PackAnalysisPage = TPackAnalysisPage{};
    }
    void TearDown() override {
        DpacFileState = TDpacFileState{};
        PackCorrectionPage = TPackCorrectionPage{};
        PackAnalysisPage = TPackAnalysisPage{};
        SampleFolderTest::TearDown();
    }
    // Reads the header from disk on each call, so it shows what was written to the file and not
    // what the window holds in memory.
    int32_t LastUsedSlotOfQ03() {
        uint16_t p = 0, q = 0, w = 0;
        int32_t last = 0, used = 0;
        EXPECT_TRUE(ReadQpacHeader(Settings.QpacDir.Str() + "/Q03", p, q, w, last, used));
        return last;
    }
};

TEST_F(DpacFileFormTest, AfterADataAddTheNewListingIsAddedAndTheWindowClosesItself) {
    // The window finds its work in this file, so it is written before the form is built; the next
    // test has no such file and its window stays open.
    ASSERT_TRUE(WriteFileAtomically(Program() / "Data" / "AutoErr.lst",
                                    "4999,20240510,1,4,100,新興ﾃｸﾉ,新興ﾃｸﾉ,新興テクノロジー株式会社\r\n"));
    MainState.DpacFilePage = 2;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    TDpacFileForm form;
    form.show();
    // Keeps the event loop running for up to 5000 ms, because the add and the closing happen there
    // without any click.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 5000);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // One listing must take exactly one slot and one list entry: the test below finds the slot
    // number equal to IssueCount when nothing is added.
    EXPECT_EQ(LastUsedSlotOfQ03(), info_.IssueCount + 1);
    EXPECT_EQ(LoadMeigaraList(), info_.IssueCount + 1);
    EXPECT_TRUE(messages.Texts().empty()) << ::testing::PrintToString(messages.Texts());
}

TEST_F(DpacFileFormTest, WithoutAnErrorListThePageWaitsAndItsEditorShowsTheImportsNewListings) {
    MainState.DpacFilePage = 2;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    TDpacFileForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.DpacFileBook->currentIndex(), 2);
    EXPECT_EQ(form.DpacFileBook->count(), 6);
    EXPECT_EQ(FromQt(form.DpacFileBook->tabText(5)), "ﾌｧｲﾙの分析");
    EXPECT_EQ(LastUsedSlotOfQ03(), info_.IssueCount);
    // "銘柄編集" reads the sample's QPACERR.LST.
    QTest::mouseClick(form.Control<QPushButton>("AddHenshuBtn"), Qt::LeftButton);
    EXPECT_EQ(FromQt(form.AddMeigaraGrid->item(0, 1)->text()), "4990");
    EXPECT_EQ(FromQt(form.AddMeigaraGrid->item(1, 1)->text()), "4991");
    EXPECT_EQ(FromQt(form.AddMeigaraGrid->item(1, 3)->text()), "6");
    // It also names the last pack file as the target and shows that file's sizes.
    EXPECT_EQ(DpacFileState.AddFname, "Q03");
    EXPECT_EQ(DpacFileState.AddNumP, std::to_string(DpacFileState.FileNumP));
    EXPECT_FALSE(DpacFileState.AddNumP.empty());
    form.reject();
}

TEST_F(DpacFileFormTest, TheAnalysisListsTheFilesFromOneAndAnAbsentIssueHasNoBars) {
    // Puts a file numbered 00 beside the three others. The analysis must still give three rows
    // starting at Q01.
    ASSERT_TRUE(std::filesystem::copy_file(Program() / "QPAC" / "Q01", Program() / "QPAC" / "Q00"));
    PackAnalysisPage.AnalysisIndex = 1;
    AnalyzePackFiles();
    ASSERT_EQ(PackAnalysisPage.Rows.size(), 3u);
    EXPECT_EQ(PackAnalysisPage.Rows[0][0], "  Q01");
    EXPECT_EQ(PackAnalysisPage.Rows[2][0], "  Q03");
    EXPECT_EQ(PackAnalysisPage.Rows[0][4], "  500");
    EXPECT_FALSE(PackAnalysisPage.Rows[0][2].empty());
    EXPECT_EQ(KabukaCount, info_.TradingDays) << "the chart's issue is left as it was";

    // An issue only in the list: no bars, no dates, no market.
    MeigaraList->Rec[MeigaraCount + 1].Code = 4999;
    MeigaraList->Rec[MeigaraCount + 1].Name = "NEW";
    // The made-up issue sits one past MeigaraCount, which is not raised. There is still one row
    // for each pack file, now with a bar count of 0.
    PackAnalysisPage.AnalysisIndex = MeigaraCount + 1;
    AnalyzePackFiles();
    ASSERT_EQ(PackAnalysisPage.Rows.size(), 3u);
    EXPECT_EQ(PackAnalysisPage.Rows[1][4], "  0");
    EXPECT_EQ(PackAnalysisPage.Rows[1][2], "");
    EXPECT_EQ(PackAnalysisPage.Rows[1][5], "");
}

}  // namespace
