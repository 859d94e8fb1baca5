// The bookmark, text-list and memo editors on the sample program folder, opened as the
// main window opens them: by class name, from the data menu and from the chart's memo box.
#include "mainwin/main_form.h"

#include "controls/dialog_runner.h"
#include "lists/bookmark_form.h"
#include "lists/memo_forms.h"
#include "lists/text_list_form.h"
#include "platform/text_codec.h"
#include "sample_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <functional>

namespace {

class ListEditorWindowsTest : public SampleWindowTest {
protected:
    // Runs the next modal dialog through check, then closes it unanswered.
    template <class TForm>
    static TScopedDialogRunners Expect(const std::function<void(TForm&)>& check, bool& seen) {
        // The check is copied into the runner, but seen is held by reference and must outlive it.
        // A dialog of another class is closed without setting seen, so the test fails at its
        // EXPECT_TRUE(seen) instead of passing unchecked.
        return TScopedDialogRunners(
            [check, &seen](QDialog& dialog) {
                dialog.show();
                if (auto* form = dynamic_cast<TForm*>(&dialog)) {
                    seen = true;
                    check(*form);
                }
                // Closed after the check has run, so the editor's contents are read while it is
                // open.
                dialog.close();
                return int(QDialog::Rejected);
            },
            {});
    }
};

TEST_F(ListEditorWindowsTest, EditorsOpenOnTheSampleListsAndMemos) {
    TMainForm form;
    bool seen = false;
    {
        auto runners = Expect<TBookMarkForm>(
            [](TBookMarkForm& f) {
                // Grid cells are named by column, then row, both with the data from 1 on: column 2
                // holds the code and column 4 the period of the bookmark in that row.
                EXPECT_EQ(f.Editor.Grid.At(2, 1), "6758");
                EXPECT_EQ(f.Editor.Grid.At(4, 1), " 週");
                EXPECT_EQ(f.Editor.Grid.At(2, 2), "7203");
                EXPECT_EQ(f.Editor.Grid.At(3, 3), "");
            },
            seen);
        // The name must match a registered class; the result tells whether a form was opened.
        EXPECT_TRUE(ShowModalForm("TBookMarkForm"));
    }
    EXPECT_TRUE(seen);

    // Reset before each editor, or a hit from the one before would hide a window that didn't open.
    seen = false;
    {
        auto runners = Expect<TTextListForm>(
            [](TTextListForm& f) {
                // Five characters cover the code and its colon, so the check does not depend on
                // the issue's name.
                EXPECT_EQ(f.Editor.Grid.At(1, 1).substr(0, 5), "1301:");
                EXPECT_EQ(f.Editor.Grid.At(1, 3).substr(0, 5), "7203:");
            },
            seen);
        EXPECT_TRUE(ShowModalForm("TTextListForm"));
    }
    EXPECT_TRUE(seen);

    seen = false;
    {
        auto runners = Expect<TMemoForm>(
            [](TMemoForm& f) {
                EXPECT_EQ(FromQt(f.Memo->toPlainText()),
                          std::string(kSampleMemoLine1) + "\n" + kSampleMemoLine2);
            },
            seen);
        // The memo editor opens for the current issue, so the index is set first; the issues count
        // from 1.
        MainState.MeigaraIndex = 1;
        form.OpenMemoForm();
    }
    EXPECT_TRUE(seen);

    // Looked up by object name in the data menu itself, which also proves that the item hangs
    // there.
    QAction* item = nullptr;
    for (QAction* action : form.mnDataMenu->actions())
        if (action->objectName() == QStringLiteral("mnEditMemo")) item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(FromQt(item->text()), "MEMO全銘柄編集");
    seen = false;
    {
        auto runners = Expect<TEditMemoForm>(
            [](TEditMemoForm& f) {
                // This editor shows the issues in rows and the memo lines in columns: lines one
                // and two stand in columns 4 and 5, and column 6 is empty because the sample has
                // no third line.
                EXPECT_EQ(f.Grid.At(4, 1), kSampleMemoLine1);
                EXPECT_EQ(f.Grid.At(5, 1), kSampleMemoLine2);
                EXPECT_EQ(f.Grid.At(6, 1), "");
            },
            seen);
        item->trigger();
    }
    EXPECT_TRUE(seen);
}

}  // namespace
