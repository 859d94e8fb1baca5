/*
 * Drives the find and replace dialog through its own widgets and checks what it writes back to the
 * shared state. Each test picks a page through FindDialogMode, creates the dialog on State, fills
 * the edits and presses a button. There are three outcomes to tell apart: OK stores the texts of
 * the page in use and empties those of the other, a refused OK shows a message and keeps the
 * state, and Cancel empties all three texts.
 */
#include "macroui/find_replace_form.h"

#include "platform/message_handler.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

class FindReplaceFormTest : public ::testing::Test {
protected:
    // The state an earlier find left.
    void SetUp() override {
        // The texts start non-empty so that a test can tell a cleared field from an untouched one.
        State.FindText = "Close";
        State.ReplaceFrom = "old";
        State.ReplaceTo = "new";
        State.WholeWord = false;
        State.ConfirmReplace = true;
        State.ReplaceInSelection = true;
    }

    TFindReplaceState State;
    TRecordingMessageHandler Messages;

private:
    // Declared after Messages, so it is destroyed first and the handler stays alive as long as it
    // is installed.
    TScopedMessageHandler scoped_{&Messages};
};

TEST_F(FindReplaceFormTest, ReplaceModeShowsOnlyItsPageWithEmptyEditsAndWholeWordsPreset) {
    State.FindDialogMode = 1;
    TUserChartSubForm form(State);
    form.show();
    EXPECT_EQ(form.windowTitle(), Q("マクロの検索・置換"));
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(form.PageControl1->isTabVisible(0));
    EXPECT_FALSE(form.PageControl1->isTabVisible(1));
    EXPECT_EQ(form.PageControl1->tabText(0), Q("置換"));
    EXPECT_TRUE(form.OrgReplaceStr->text().isEmpty());
    EXPECT_TRUE(form.ReplaceStr->text().isEmpty());
    EXPECT_TRUE(form.FindStr->text().isEmpty());
    // State.WholeWord is false here, so the ticked box shows that the dialog presets whole words
    // and does not take over the earlier choice.
    EXPECT_TRUE(form.checkWord->isChecked());
    EXPECT_TRUE(form.CheckFindWord->isChecked());
    EXPECT_TRUE(form.CheckReplace->isChecked());
    EXPECT_TRUE(form.CheckReplaceArea->isChecked());
    EXPECT_EQ(form.EndBtn->text(), Q("ｷｬﾝｾﾙ"));

    form.OrgReplaceStr->setText(QStringLiteral("Open"));
    form.ReplaceStr->setText(QStringLiteral("High"));
    form.checkWord->setChecked(false);
    form.CheckReplace->setChecked(false);
    form.OKBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The find text "Close" from the earlier search must go, or a replace would leave an old find
    // request behind.
    EXPECT_TRUE(State.FindText.empty());
    EXPECT_EQ(State.ReplaceFrom, "Open");
    EXPECT_EQ(State.ReplaceTo, "High");
    EXPECT_FALSE(State.WholeWord);
    EXPECT_FALSE(State.ConfirmReplace);
    EXPECT_TRUE(State.ReplaceInSelection);
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(FindReplaceFormTest, FindModeTakesTheTextAndDropsTheReplacement) {
    State.FindDialogMode = 2;
    TUserChartSubForm form(State);
    form.show();
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_FALSE(form.PageControl1->isTabVisible(0));
    EXPECT_TRUE(form.PageControl1->isTabVisible(1));
    form.FindStr->setText(Q("移動平均"));
    form.OKBtn->click();
    EXPECT_EQ(State.FindText, "移動平均");
    // The box was not touched: the dialog's preset replaces the stored false.
    EXPECT_TRUE(State.WholeWord);
    EXPECT_TRUE(State.ReplaceFrom.empty());
    EXPECT_TRUE(State.ReplaceTo.empty());
}

TEST_F(FindReplaceFormTest, EmptyTextsAreRefusedAndLeaveTheState) {
    struct Case {
        int Mode;
        const char* From;
        const char* To;
        const char* Find;
        const char* Message;
    };
    // In replace mode both texts are required, so "Open" with an empty replacement is refused too.
    // Deleting a word by replacing it with nothing is not possible here.
    const Case cases[] = {
        {1, "Open", "", "", "文字列の設定が不正です"},
        {1, "", "High", "", "文字列の設定が不正です"},
        {2, "", "", "", "検索文字列を設定して下さい。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        // SetUp restores the texts and flags but not the mode, which is why the mode is set
        // afterwards. The message list is shared by the cases and has to be emptied for the exact
        // comparison below.
        SetUp();
        Messages.Clear();
        State.FindDialogMode = c.Mode;
        // Copied before the dialog exists, so a change made by its constructor would show up as
        // well.
        const TFindReplaceState before = State;
        TUserChartSubForm form(State);
        form.show();
        form.OrgReplaceStr->setText(Q(c.From));
        form.ReplaceStr->setText(Q(c.To));
        form.FindStr->setText(Q(c.Find));
        form.OKBtn->click();
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{c.Message});
        EXPECT_EQ(State.FindText, before.FindText);
        EXPECT_EQ(State.ReplaceFrom, before.ReplaceFrom);
        EXPECT_EQ(State.ReplaceTo, before.ReplaceTo);
        EXPECT_EQ(State.WholeWord, before.WholeWord);
        // The dialog closes all the same.
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(FindReplaceFormTest, CancelLeavesNothingToFindOrReplace) {
    State.FindDialogMode = 1;
    TUserChartSubForm form(State);
    form.show();
    form.OrgReplaceStr->setText(QStringLiteral("Open"));
    form.ReplaceStr->setText(QStringLiteral("High"));
    form.EndBtn->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Unlike a refused OK, Cancel does not keep the earlier texts: "Close", "old" and "new" are
    // all gone.
    EXPECT_TRUE(State.FindText.empty());
    EXPECT_TRUE(State.ReplaceFrom.empty());
    EXPECT_TRUE(State.ReplaceTo.empty());
}

TEST_F(FindReplaceFormTest, TheTwoWholeWordBoxesAlwaysAgree) {
    TUserChartSubForm form(State);
    form.show();
    form.checkWord->setChecked(false);
    EXPECT_FALSE(form.CheckFindWord->isChecked());
    form.CheckFindWord->setChecked(true);
    EXPECT_TRUE(form.checkWord->isChecked());
    // The box was ticked just above, so this click clears it; the link must work for a user's
    // click as well as for setChecked.
    form.CheckFindWord->click();
    EXPECT_FALSE(form.checkWord->isChecked());
}

}  // namespace
