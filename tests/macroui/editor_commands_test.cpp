// The editor window's commands: the ^Q and ^K prefixes and the cursor commands through
// real key presses, find and replace through the dialog, F1 topics, the templates, the
// manual, the wheel and the write-back when the editor loses the focus.
#include "editor_window_fixture.h"

#include "controls/dialog_runner.h"
#include "macroui/editor_find_replace.h"
#include "macroui/find_replace_form.h"
#include "macroui/macro_keywords.h"
#include "macroui/sample_macros.h"
#include "platform/html_help.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

class EditorCommandsTest : public EditorWindowTest {
protected:
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::keyClick(Form->SimJoken, key, mods);
    }
    void Caret(int col, int row) { Form->SimJoken->SetCaretPos(TEditPos{col, row}); }
    TEditPos CaretPos() const { return Form->SimJoken->CaretPos; }
    // The find dialog answered by fill (which sets its edits and boxes); records its page.
    void AnswerFind(std::function<void(TUserChartSubForm&)> fill) {
        runners_.reset();  // the old scope restores what it replaced before the new one starts
        runners_ = std::make_unique<TScopedDialogRunners>(
            [this, fill](QDialog& dialog) {
                auto* form = qobject_cast<TUserChartSubForm*>(&dialog);
                if (form == nullptr) return static_cast<int>(QDialog::Rejected);
                form->show();
                Pages.push_back(form->PageControl1->currentIndex());
                fill(*form);
                return dialog.result();
            },
            TFileChooser());
    }
    std::vector<int> Pages;
    std::unique_ptr<TScopedDialogRunners> runners_;
};

TEST_F(EditorCommandsTest, PrefixesAndBlockCommands) {
    OpenWith({"abc def", "second"});
    AnswerFind([](TUserChartSubForm& f) {
        f.FindStr->setText(QStringLiteral("second"));
        f.OKBtn->click();
    });
    Key(Qt::Key_Q);
    EXPECT_TRUE(Form->QPrefix);
    Key(Qt::Key_F);
    EXPECT_EQ(Pages, (std::vector<int>{1}));  // the find page
    EXPECT_FALSE(Form->QPrefix);
    EXPECT_EQ(CaretPos(), (TEditPos{6, 1}));

    // ^Q then F without Ctrl: the prefix goes and F is typed.
    Form->SimJoken->SelArea.CollapseSel();  // typing would replace the found text
    Caret(0, 0);
    Key(Qt::Key_Q);
    Key(Qt::Key_F, Qt::NoModifier);
    EXPECT_FALSE(Form->QPrefix);
    EXPECT_EQ(Pages.size(), 1u);
    EXPECT_EQ(Form->SimJoken->Rows(0), "fabc def\r");

    // ^K ^B anchors the block, ^K ^K is its end (not a second prefix).
    Caret(1, 0);
    Key(Qt::Key_K);
    Key(Qt::Key_B);
    Caret(4, 0);
    Key(Qt::Key_K);
    Key(Qt::Key_K);
    EXPECT_FALSE(Form->KPrefix);
    EXPECT_EQ(Form->SimJoken->SelArea.AnchorPos, (TEditPos{1, 0}));
    EXPECT_EQ(Form->SimJoken->SelArea.CurPos, (TEditPos{4, 0}));
    // ^K ^Y deletes it.
    Key(Qt::Key_K);
    Key(Qt::Key_Y);
    EXPECT_EQ(Form->SimJoken->Rows(0), "f def\r");
}

TEST_F(EditorCommandsTest, CaretAndDeleteCommands) {
    OpenWith({"aいb", "xyz", "last"});
    // ^G on the first byte of a double-byte character removes both bytes.
    Caret(1, 0);
    Key(Qt::Key_G);
    EXPECT_EQ(Form->SimJoken->Rows(0), "ab\r");

    Form->SimJoken->SetText("aいb\r\nxyz\r\nlast\r\n");
    // ^D steps over both bytes, ^S back over both, never onto a trail byte.
    Caret(1, 0);
    Key(Qt::Key_D);
    EXPECT_EQ(CaretPos(), (TEditPos{3, 0}));
    Key(Qt::Key_S);
    EXPECT_EQ(CaretPos(), (TEditPos{1, 0}));
    Key(Qt::Key_S);
    EXPECT_EQ(CaretPos(), (TEditPos{0, 0}));
    Messages.Clear();
    Key(Qt::Key_S);
    EXPECT_EQ(Messages.BeepCount(), 1);
    Key(Qt::Key_X);
    EXPECT_EQ(CaretPos(), (TEditPos{0, 1}));
    Key(Qt::Key_E);
    EXPECT_EQ(CaretPos(), (TEditPos{0, 0}));
    // ^X copies (the key becomes Ctrl+C) and never cuts.
    EXPECT_EQ(Form->SimJoken->Rows(0), "aいb\r");

    // ^Y deletes the caret row as one undo step.
    Caret(0, 1);
    Key(Qt::Key_Y);
    ASSERT_EQ(Form->SimJoken->RowCount(), 3);
    EXPECT_EQ(Form->SimJoken->Rows(1), "last\r");
    Form->SimJoken->Undo();
    EXPECT_EQ(Form->SimJoken->Rows(1), "xyz\r");
    EXPECT_EQ(Form->SimJoken->Rows(2), "last\r");
}

TEST(EditorFindReplaceLogic, WholeWordsAndTheMatchLimit) {
    int32_t row = -1, col = -1;
    const std::vector<std::string> rows = {"x ab_c", "", "y ab2"};
    ASSERT_TRUE(FindNextInRows(rows, 0, 0, "AB", true, row, col));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 2);
    ASSERT_TRUE(FindNextInRows(rows, 0, 0, "ab", false, row, col));
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(FindNextInRows(rows, 2, 3, "ab", false, row, col));
    // A match never starts on a trail byte: "ソ" is 83 5C.
    EXPECT_EQ(FindTextInRow("ソ\\", "\\", 0), 2u);

    std::string many;
    for (int i = 0; i < 100; ++i) many += "ab ";
    std::string row100 = many;
    EXPECT_FALSE(ReplaceInRowText(row100, "ab", "cd", false, 0, -1, nullptr));
    EXPECT_EQ(row100, many);
    std::string row99 = many.substr(3);
    // 99 matches are replaced, each search going on after the inserted text.
    EXPECT_TRUE(ReplaceInRowText(row99, "ab", "abab", false, 0, -1, nullptr));
    std::string doubled;
    for (int i = 0; i < 99; ++i) doubled += "abab ";
    EXPECT_EQ(row99, doubled);

    // Whole words: a skipped part-word, an answer that keeps one, a limit from the left.
    std::string words = "ab abc ab ab";
    std::vector<size_t> asked;
    EXPECT_TRUE(ReplaceInRowText(words, "ab", "X", true, 0, -1, [&](size_t at) {
        asked.push_back(at);
        return asked.size() != 2;
    }));
    EXPECT_EQ(words, "X abc ab X");
    EXPECT_EQ(asked, (std::vector<size_t>{0, 6, 9}));
    std::string limited = "ab ab";
    EXPECT_TRUE(ReplaceInRowText(limited, "ab", "X", false, 0, 3, nullptr));
    EXPECT_EQ(limited, "X ab");
}

TEST_F(EditorCommandsTest, FindNextAndReplaceThroughTheDialog) {
    OpenWith({"x ab_c", "y ab2", "ab ab"});
    AnswerFind([](TUserChartSubForm& f) {
        f.FindStr->setText(QStringLiteral("ab"));
        f.OKBtn->click();
    });
    Form->mnFindClick();
    EXPECT_EQ(Form->FindRow, 1);
    EXPECT_EQ(Form->SimJoken->SelArea.AnchorPos, (TEditPos{2, 1}));
    EXPECT_EQ(Form->SimJoken->SelArea.CurPos, (TEditPos{4, 1}));
    Form->mnFindNextClick();
    EXPECT_EQ(Form->FindRow, 2);
    EXPECT_EQ(CaretPos(), (TEditPos{2, 2}));
    // In the start row the search goes on after the last match.
    Form->mnFindNextClick();
    EXPECT_EQ(CaretPos(), (TEditPos{5, 2}));
    Messages.Clear();
    Form->mnFindNextClick();
    ASSERT_EQ(Messages.Texts().size(), 1u);
    EXPECT_EQ(Messages.Texts()[0], "検索文字列はありません。");

    // Replace whole words with confirmation: a part-word is never offered, Cancel keeps
    // the first whole word, OK replaces the next ones.
    AnswerFind([](TUserChartSubForm& f) {
        f.OrgReplaceStr->setText(QStringLiteral("ab"));
        f.ReplaceStr->setText(QStringLiteral("Q"));
        f.CheckReplace->setChecked(true);
        f.CheckReplaceArea->setChecked(false);
        f.OKBtn->click();
    });
    Messages.Clear();
    Messages.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Ok, TMsgAnswer::Ok};
    Key(Qt::Key_Q);
    Key(Qt::Key_A);
    EXPECT_EQ(Pages.back(), 0);  // the replace page
    EXPECT_EQ(Form->SimJoken->Rows(0), "x ab_c\r");
    EXPECT_EQ(Form->SimJoken->Rows(1), "y ab2\r");  // answered Cancel
    EXPECT_EQ(Form->SimJoken->Rows(2), "Q Q\r");
    EXPECT_EQ(Messages.Texts().size(), 3u);

    // A cancelled dialog replaces nothing.
    AnswerFind([](TUserChartSubForm& f) { f.EndBtn->click(); });
    Form->mmSearchClick();
    EXPECT_EQ(Form->SimJoken->Rows(2), "Q Q\r");
}

TEST_F(EditorCommandsTest, HelpTopicsOfF1) {
    struct TCase {
        const char* Word;
        int32_t Topic;
    };
    const TCase cases[] = {{"plEbit", 404}, {"rnUriageYoso", 403}, {"cfTosi", 406},  {"Plot3D", 235},
                           {"tnUriage", 400}, {"bsTegata", 405},   {"Xqzzy", 910}, {"tnFoo", 400}};
    for (const TCase& c : cases) EXPECT_EQ(EditorHelpTopic(c.Word), c.Topic) << c.Word;
    EXPECT_EQ(HelpWordAt("a:=Plot3D(x);", 9), "Plot3D");
    EXPECT_EQ(HelpWordAt("a:=Plot3D(x);", 5), "Plot3D");
    EXPECT_EQ(HelpWordAt("a := b", 2), "");

    // Through F1 with the help file present: it opens by its path.
    std::vector<std::string> opened;
    SetHelpViewer([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    ASSERT_TRUE(WriteFileAtomically(Dir() / "macro.chm", "chm"));
    OpenWith({"a:=Plot3D(x);"});
    Caret(5, 0);
    Key(Qt::Key_F1, Qt::NoModifier);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (Dir() / "macro.chm").string());
    SetHelpViewer(nullptr);
}

TEST_F(EditorCommandsTest, TemplatesManualWheelAndWriteBack) {
    OpenWith({"old"});
    // Over a non-blank editor it asks first; Cancel keeps the text.
    Messages.Answers = {TMsgAnswer::Cancel};
    Form->Sample2->click();
    EXPECT_EQ(Messages.Texts().back(), "編集中のマクロは削除されます。\r\nいいですか ?");
    EXPECT_EQ(Form->SimJoken->Rows(0), "old\r");
    EXPECT_FALSE(std::filesystem::exists(Dir() / "sample2.s1"));

    Messages.Answers = {TMsgAnswer::Ok};
    Form->Sample2->click();
    std::string written;
    ASSERT_TRUE(ReadWholeFile(Dir() / "sample2.s1", written));
    std::string expected;
    for (const std::string& line : SampleMacroLines(2)) expected += line + "\r\n";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Form->SimJoken->Text(), expected);
    EXPECT_NE(written.find("DnoLoop:=off;\r\n\r\nbegin\r\n  /----- マクロ本体(Dnoによるループなし) ----\r\n"),
              std::string::npos);

    // An existing template loads as it is.
    ASSERT_TRUE(WriteFileAtomically(Dir() / "sample1.s1", "mine\r\n"));
    Messages.Answers = {TMsgAnswer::Ok};
    Form->Sample1->click();
    EXPECT_EQ(Form->SimJoken->Text(), "mine\r\n");

    // No slot box: nothing to edit.
    Form->chk[1]->setChecked(false);
    Messages.Clear();
    Form->Sample1->click();
    EXPECT_EQ(Messages.BeepCount(), 1);
    EXPECT_EQ(Messages.Texts().back(), "編集するマクロを選んでください。");
    Form->chk[1]->setChecked(true);

    // The manual: missing, then opened by its path (never a command line).
    Messages.Clear();
    Form->ManualBtn->click();
    EXPECT_EQ(Messages.Texts().back(), "Quelbaのフォルダーにマニュアル(Macro.chm)がありません。");
    std::vector<std::string> opened;
    SetHelpViewer([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    ASSERT_TRUE(WriteFileAtomically(Dir() / "Macro.chm", "chm"));
    Form->ManualBtn->click();
    SetHelpViewer(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{(Dir() / "Macro.chm").string()}));

    // The wheel scrolls one line per notch.
    std::string text;
    for (int i = 0; i < 200; ++i) text += "r" + std::to_string(i) + "\r\n";
    Form->SimJoken->SetText(text);
    Form->SimJoken->SetTopRow(50);
    QWheelEvent down(QPointF(20, 20), Form->SimJoken->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                     QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form->SimJoken->viewport(), &down);
    EXPECT_EQ(Form->SimJoken->TopRow, 53);

    // Leaving the editor writes the slot.
    Form->SimJoken->SetText("written on exit\r\n");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Form->SimJoken, &out);
    std::string slot;
    ASSERT_TRUE(ReadWholeFile(Dir() / "ChartA.sim", slot));
    EXPECT_EQ(slot, "written on exit\r\n");
}

}  // namespace
