/*
 * Drives TTextForm, the dialog that appends typed prices to the text series files, and checks both
 * its grid and what reaches disk. Each test builds the sample program folder, shows the dialog so
 * that it switches the shared Settings to the text series, types into the second column and leaves
 * by OK or Cancel. Results are read back from the CSV files and from the globals that make the
 * main chart reload. The event loop has to run after show(), because the tests check the grid only
 * once pending events are handled.
 */
#include "controls/text_entry_dialog.h"

#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The dialog on the sample program folder, with the window services and message boxes
// recorded.
class TextEntryDialogTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // Copied before the calls below can change Settings, so TearDown puts back the values
        // found here.
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        TSampleDataInfo info;
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
        // The tests start from kind 3: a successful switch shows as 7, a refused one as 3.
        ASSERT_EQ(Settings.DataKind, 3);
    }
    void TearDown() override {
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    // A missing item and an empty one both come back as an empty string, so an expected "" does
    // not tell them apart.
    std::string Cell(const TTextForm& form, int row, int column) const {
        const QTableWidgetItem* item = form.TextDataGrid->item(row, column);
        return item ? FromQt(item->text()) : std::string();
    }
    std::vector<std::string> Series(const std::string& name) const {
        std::vector<std::string> lines;
        EXPECT_TRUE(ReadTextLines(JoinPath(Settings.TextDir.Str(), name + ".csv"), lines));
        return lines;
    }
    // Types text into a cell the way a user does: the editor opens, takes the keys, Return.
    void Type(TTextForm& form, int row, const QString& text) const {
        // Setting the item text directly would bypass the editor, so the cell's line edit is
        // looked up as the index widget and fed real key events. The ASSERT leaves only this
        // helper; the calling test goes on.
        QTableWidget* grid = form.TextDataGrid;
        grid->setCurrentCell(row, 1);
        grid->editItem(grid->item(row, 1));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, 1)));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    TRecordingMainWindowServices window_;
    // Holds a pointer to window_, so it is declared after it and destroyed before it. The message
    // pair below follows the same order.
    TScopedMainWindowServices windowScope_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler messageScope_{&messages_};

private:
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(TextEntryDialogTest, ActivationListsTheTextSeries) {
    TTextForm form;
    EXPECT_EQ(form.windowTitle(), ToQt(std::string("テキスト・ファイル管理")));
    EXPECT_EQ(FromQt(form.PageControl->tabText(0)), "ﾃｷｽﾄ入力");
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(Settings.DataKind, 7);
    EXPECT_EQ(Settings.AshiKind, 0);
    EXPECT_EQ(form.TextDataGrid->columnCount(), 2);
    EXPECT_EQ(form.TextDataGrid->rowCount(), 31);
    EXPECT_EQ(form.TextDataGrid->columnWidth(0), 100);
    EXPECT_EQ(form.TextDataGrid->columnWidth(1), 380);
    // Row 0 takes the date and the series start at row 1, which is why the tests type NIKKEI
    // values into row 1 and NYDOW values into row 3.
    EXPECT_EQ(Cell(form, 0, 0), "入力年月日");
    EXPECT_EQ(Cell(form, 1, 0), "NIKKEI");
    EXPECT_EQ(Cell(form, 2, 0), "TOPIX");
    EXPECT_EQ(Cell(form, 3, 0), "NYDOW");
    EXPECT_EQ(Cell(form, 4, 0), "");
    EXPECT_EQ(FromQt(form.NoteLabel->text()), "[注]↑↓キーが使用出来ます。");
}

// Without a text list the switch is refused and the stock list must not pass for series.
TEST_F(TextEntryDialogTest, WithoutATextListNoSeriesIsListed) {
    std::filesystem::remove(Program() / "TextFile.lst");
    TTextForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(Settings.DataKind, 3);
    EXPECT_EQ(Cell(form, 0, 0), "入力年月日");
    EXPECT_EQ(Cell(form, 1, 0), "");
}

TEST_F(TextEntryDialogTest, TypedRowLandsInItsSeries) {
    // TOPIX sits in row 2, which stays empty below, so its file must come out unchanged.
    const std::vector<std::string> before = Series("TOPIX");
    TTextForm form;
    form.show();
    QApplication::processEvents();
    // Both are set to non-zero values so that the reset to 0 after OK can be seen.
    NowMeigaraNo = 5;
    Settings.RangeStartDno = 40;

    Type(form, 0, QStringLiteral("491230"));
    Type(form, 1, QStringLiteral("30000/30500/29800/30100/123456"));
    // The leading D gives the row its own date: this line is stored under 491229, while row 1
    // takes 491230 from row 0. Slashes and commas both separate the fields, and the file gets
    // commas.
    Type(form, 3, QStringLiteral("D491229,40000,40100,39900,40050,999"));
    EXPECT_EQ(Cell(form, 1, 1), "30000/30500/29800/30100/123456");
    // An optional screenshot, taken before OK because OK clears the cells.
    if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/text_entry_dialog.png"));

    QTest::mouseClick(form.TextInOKBtn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(Series("NIKKEI").back(), "491230,30000,30500,29800,30100,123456");
    EXPECT_EQ(Series("NYDOW").back(), "491229,40000,40100,39900,40050,999");
    EXPECT_EQ(Series("TOPIX"), before);

    // Done: the dialog closes with its cells cleared and the shown series reloads.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Cell(form, 1, 1), "");
    EXPECT_EQ(NowMeigaraNo, 0);
    EXPECT_EQ(Settings.RangeStartDno, 0);
    EXPECT_EQ(window_.Count("LayoutMainWindow(1,0)"), 1);
}

TEST_F(TextEntryDialogTest, NothingIsWrittenWithoutADateOrOnClose) {
    const std::vector<std::string> before = Series("NIKKEI");
    TTextForm form;
    form.show();
    QApplication::processEvents();
    Type(form, 1, QStringLiteral("1,2,3,4,5"));
    form.TextInOKBtn->click();
    EXPECT_TRUE(form.isVisible());  // the date cell is empty: nothing happens
    EXPECT_EQ(Series("NIKKEI"), before);

    // Non-zero again, because closing by Cancel must also reset the number and lay out the main
    // window once, though it writes no prices.
    NowMeigaraNo = 3;
    form.TextInCancelBtn->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(Series("NIKKEI"), before);
    EXPECT_EQ(NowMeigaraNo, 0);
    EXPECT_EQ(window_.Count("LayoutMainWindow(1,0)"), 1);
}

}  // namespace
