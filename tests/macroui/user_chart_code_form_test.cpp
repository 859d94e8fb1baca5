// "マクロコード補完": the listing on activation, by category and for typed text, choosing
// and cancelling, and F2 on a row opening its help topic (the help file when present, else
// the topic window).
#include "macroui/user_chart_code_form.h"

#include "../fixtures/scoped_env.h"
#include "macroui/macro_help.h"
#include "platform/atomic_file.h"
#include "platform/html_help.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// The form works on the caller's TopRow and Result, so the tests read what it leaves from these
// two members. Settings are replaced by defaults over a temporary folder and put back afterwards.
class UserChartCodeFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        *saved_ = Settings;
        Settings = TSettingsRec{};
        Settings.DataDir = dir_.path().toStdString();
    }
    void TearDown() override {
        SetHelpViewer(nullptr);
        // The topic windows outlive the form that opened them, so they are found by object name
        // and deleted. The loop runs over a returned list, which a deletion does not change.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("MacroHelpTopic")) delete w;
        Settings = *saved_;
    }
    // Rows count from 1 because row 0 stands for the header. 0 is also the answer for a keyword
    // that is not listed, so callers check for a row above 0.
    int RowOf(const TUserChartCodeForm& form, const char* keyword) const {
        for (int row = 1; row <= form.ComboGrid1->rowCount(); ++row)
            if (form.CellText(row, 0) == Q(keyword)) return row;
        return 0;
    }

    QTemporaryDir dir_;
    TScopedEnv home_{"QUELBA_HOME", dir_.path().toStdString()};
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    int32_t TopRow = 0;
    // Not empty at the start, so the tests show that activation clears an earlier result.
    std::string Result = "stale";
};

TEST_F(UserChartCodeFormTest, ActivationListsTheKnownEditorKeywords) {
    TUserChartCodeForm form(TopRow, Result);
    form.show();
    EXPECT_EQ(form.windowTitle(), Q("マクロコード補完"));
    EXPECT_EQ(form.ComboBox1->count(), 20);
    // No category is chosen at first; the prompt in the box is plain text and not one of the 20
    // items.
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox1->currentText(), Q("関数種別の選択"));
    EXPECT_EQ(form.ComboGrid1->horizontalHeaderItem(2)->text(), Q("説明"));
    EXPECT_EQ(form.Label2->text(), Q("F2キーでマニュアルのトピックを表示"));
    EXPECT_EQ(form.CanselBtn->text(), Q("ｷｬﾝｾﾙ"));
    // Activation lists 370 rows, fewer than the 413 of the last category, so some keywords are
    // seen only by choosing a category.
    EXPECT_EQ(form.FilledRows(), 370);
    EXPECT_EQ(form.ComboGrid1->rowCount(), 370);
    EXPECT_EQ(form.CellText(1, 0), QStringLiteral("{$DefEnd}"));
    EXPECT_EQ(TopRow, 1);  // 0 or less scrolls to the first row
    EXPECT_TRUE(Result.empty());

    // Typed text in the category box lists category 0; the last item everything.
    form.ComboBox1->lineEdit()->setText(QStringLiteral("x"));
    EXPECT_EQ(form.FilledRows(), 17);
    EXPECT_EQ(form.CellText(1, 0), QStringLiteral("CheckChumoku"));
    form.ComboBox1->setCurrentIndex(19);
    EXPECT_EQ(form.FilledRows(), 413);
    // A smaller list must also shrink the row count, or rows of the longer list before it would
    // remain.
    form.ComboBox1->setCurrentIndex(12);
    EXPECT_EQ(form.FilledRows(), 3);
    EXPECT_EQ(form.CellText(3, 0), QStringLiteral("Message"));
}

TEST_F(UserChartCodeFormTest, TheChosenRowIsTheResultAndCancelLeavesNone) {
    // TopRow counts from 1 and the scroll bar from 0, so 200 puts the bar at 199.
    TopRow = 200;
    {
        TUserChartCodeForm form(TopRow, Result);
        form.show();
        EXPECT_EQ(form.ComboGrid1->verticalScrollBar()->value(), 199);
        const int row = RowOf(form, "Plot3D");
        ASSERT_GT(row, 0);
        // A click needs a visible row: visualItemRect is measured in the viewport, and a row
        // outside the view gives a point that cannot be clicked. Table items count from 0, hence
        // row - 1.
        form.ComboGrid1->scrollToItem(form.ComboGrid1->item(row - 1, 0));
        const QRect shown = form.ComboGrid1->visualItemRect(form.ComboGrid1->item(row - 1, 0));
        // Mouse events of a table go to its viewport, not to the table widget. A single click
        // marks the row, and the double click below chooses it and closes the form.
        QTest::mouseClick(form.ComboGrid1->viewport(), Qt::LeftButton, {}, shown.center());
        EXPECT_EQ(form.SelectedRow, row);
        QTest::mouseDClick(form.ComboGrid1->viewport(), Qt::LeftButton, {}, shown.center());
        EXPECT_EQ(form.SelectedRow, row);
        EXPECT_EQ(Result, "Plot3D");
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    TUserChartCodeForm form(TopRow, Result);
    form.show();
    EXPECT_TRUE(Result.empty());
    // Set after the form is shown, because showing has just emptied it. This way the check below
    // sees what cancelling itself does.
    Result = "x";
    form.CanselBtn->click();
    EXPECT_TRUE(Result.empty());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// F2 looks for "macro.chm" in the program folder at each press. Without it a topic window is made
// from the built-in table; with it the help viewer gets the file's path.
TEST_F(UserChartCodeFormTest, F2OpensTheRowsTopic) {
    TUserChartCodeForm form(TopRow, Result);
    form.show();
    // Without the help file: the topic window shows what the table holds.
    form.SelectedRow = RowOf(form, "Debug");
    ASSERT_GT(form.SelectedRow, 0);
    EXPECT_EQ(form.SelectedRowTopic(), 422);
    QTest::keyClick(form.ComboGrid1, Qt::Key_F2);
    // The topic window is not returned by the form, so it is looked for among the top-level
    // windows, and it must be visible.
    QDialog* topic = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("MacroHelpTopic") && w->isVisible()) topic = qobject_cast<QDialog*>(w);
    ASSERT_NE(topic, nullptr);
    EXPECT_TRUE(topic->findChild<QPlainTextEdit*>()->toPlainText().startsWith(QStringLiteral("Debug")));
    form.SelectedRow = 0;  // the header row
    EXPECT_EQ(form.SelectedRowTopic(), 910);
    EXPECT_NE(MacroHelpTopicText(910).find("UserTemp10\r\n"), std::string::npos);
    EXPECT_NE(MacroHelpTopicText(235).find("Plot3D('exp"), std::string::npos);
    // A topic number without a text gives an empty string.
    EXPECT_EQ(MacroHelpTopicText(382), "");

    // With "macro.chm" in the program folder the help file opens.
    const std::filesystem::path chm = std::filesystem::path(dir_.path().toStdString()) / "macro.chm";
    // The content does not matter here, because the viewer set below records the path and opens
    // nothing.
    ASSERT_TRUE(WriteFileAtomically(chm, std::string("chm")));
    std::vector<std::string> opened;
    // The viewer refers to a local variable of this test, so TearDown has to remove it.
    SetHelpViewer([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    // The header row was selected above, so the row is set again before F2.
    form.SelectedRow = RowOf(form, "Debug");
    QTest::keyClick(form.ComboGrid1, Qt::Key_F2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "macro.chm");
}

TEST_F(UserChartCodeFormTest, ResizeSharesTheWidthAmongTheColumns) {
    TUserChartCodeForm form(TopRow, Result);
    form.resize(712, 400);
    form.show();
    form.resize(712, 400);
    // The grid starts at 44, so 400 - 44 = 356 is its height, and its width is one less than the
    // form's 712.
    EXPECT_EQ(form.ComboGrid1->geometry(), QRect(0, 44, 711, 356));
    // The three columns take 117 + 201 + 380 = 698 of the 711 pixels, which leaves 13 over.
    EXPECT_EQ(form.ComboGrid1->columnWidth(0), 117);
    EXPECT_EQ(form.ComboGrid1->columnWidth(1), 201);
    EXPECT_EQ(form.ComboGrid1->columnWidth(2), 380);
    // The button is placed from the grid's width: 711 / 2 is 355 in whole numbers, less 25 gives
    // 330.
    EXPECT_EQ(form.CanselBtn->x(), 711 / 2 - 25);
    EXPECT_EQ(form.Label1->x(), 511);
}

}  // namespace
