/*
 * Opens the data page as a real Qt widget on the sample folder and checks what a user would see:
 * labels, grid cells, painted pixels, visible tabs and the series files written to disk. The
 * fixture installs the page in a sheet; the tests then act through free handlers such as
 * PageControl1Change and HistoricalBtnClick. Page state sits in globals (Settings, DataPageView,
 * KabukaDataView), so what a test changes there has to be put back.
 */
#include "pages/data_page_widget.h"

#include "chart/page_handlers.h"
#include "download/kabuka_data_state.h"
#include "download/us_share_data.h"
#include "fixtures/sample_folder_test.h"
#include "pages/data_page.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The page on the sample folder, as a new user meets it.
class DataPageWidgetTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // tested here before the page is built.
        if (HasFatalFailure()) return;
        Sheet = std::make_unique<QWidget>();
        Sheet->resize(1000, 700);
        Page = InstallDataPage(Sheet.get());
        Sheet->show();
        Settings.DataPageNo = 1;
    }
    void TearDown() override {
        // The widgets go first, while the hooks and DataPageView they may use are still in place.
        Sheet.reset();
        ClearPageHooks();
        DataPageView = TDataPageView{};
        SampleFolderTest::TearDown();
    }

    std::unique_ptr<QWidget> Sheet;
    TDataPageWidget* Page = nullptr;
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(DataPageWidgetTest, ThePriceTableListsEveryBarInBands) {
    PageControl1Change(TMainPage::Data);
    ASSERT_GT(KabukaCount, 10);
    EXPECT_EQ(FromQt(Page->MeigaraName->text()), MeigaraList->Rec[1].Name.Str());
    EXPECT_EQ(FromQt(Page->MeigaraCode->text()), std::to_string(MeigaraList->Rec[1].Code));
    const int32_t last = LastDatedBar();
    EXPECT_EQ(DataGrid.At(1, last), " Q0" + std::to_string(info_.PackFileCount));
    EXPECT_FALSE(Page->DataPageControl->isTabVisible(3));  // the developer's sub-page

    // Even data rows on the band colour, odd ones on the view's base.
    QTableView* view = Page->DataGridView;
    // visualRect gives viewport coordinates, so the first two rows must be scrolled into view
    // before the image is taken.
    view->scrollToTop();
    const QImage image = view->viewport()->grab().toImage();
    const QRect second = view->visualRect(view->model()->index(1, 4));  // grid row 2
    const QRect first = view->visualRect(view->model()->index(0, 4));
    EXPECT_EQ(QColor(image.pixel(second.right() - 1, second.bottom() - 1)), QColor(0xED, 0xED, 0xED));
    EXPECT_NE(QColor(image.pixel(first.right() - 1, first.bottom() - 1)), QColor(0xED, 0xED, 0xED));

    // The margin sub-page is remembered for the next visit.
    Page->DataPageControl->setCurrentIndex(1);
    // Tab indexes start at 0 and the stored page number at 1, so index 1 is kept as 2.
    EXPECT_EQ(Settings.DataPageNo, 2);
}

TEST_F(DataPageWidgetTest, TheDeveloperSwitchShowsTheTestSubPage) {
    // The switch is cleared again before the tab is checked, so the tab's visibility is settled
    // while the widget is constructed.
    SetCommandLineParams({"qorvamp"});
    TDataPageWidget developer(nullptr);
    SetCommandLineParams({});
    EXPECT_TRUE(developer.DataPageControl->isTabVisible(3));
}

// The sample's US pages, read into the US series by the history run.
TEST_F(DataPageWidgetTest, TheSampleUsPagesBecomeSeries) {
    MainState.UsaList.Lines = {"AAPL,Apple Inc.", "MSFT,Microsoft Corporation", "IBM,International Business Machines"};
    KabukaDataView.meigaraname = "ALL";
    KabukaDataView.StartDate = "20000101";
    Settings.CutOffInternetFlag = false;
    HistoricalBtnClick();
    for (const char* series : {"aapl.csv", "msft.csv", "ibm.csv"})
        EXPECT_TRUE(std::filesystem::exists(SysPath(Settings.UsaDir.Str() + "/" + series))) << series;
    // The fixture resets DataPageView but not these two globals.
    KabukaDataView = TKabukaDataView{};
    KabukaDataState = TKabukaDataState{};
}

}  // namespace
