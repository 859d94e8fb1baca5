// The macro editor window over a temporary data folder: the slot chosen on opening, slot
// switching with its write-back, the close that never writes an empty editor over a slot
// it did not open, saving and loading under other names, the message line, the end button,
// the two insertions at the caret and the placement of hints.
#include "macroui/user_chart_form.h"

#include "../fixtures/recording_main_window_services.h"
#include "../fixtures/scoped_env.h"
#include "commands/command_handlers.h"
#include "controls/dialog_runner.h"
#include "macroui/af_edit.h"
#include "macroui/jikko_joken_form.h"
#include "macroui/macro_keywords.h"
#include "macroui/user_chart_code_form.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/macro_output.h"
#include "state/macro_search_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_state.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

QString Q(const char* text) { return ToQt(std::string(text)); }

// The window works on a temporary data folder, with recorders for messages, main window calls and
// commands. A test writes slot files, opens the window for a kind, drives it through its widgets
// and handlers, and compares files, Settings and MainState.
class UserChartFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        *saved_ = Settings;
        Settings = TSettingsRec{};
        Settings.DataDir = Dir().string();
        InitMainState();
        UserChartState = TUserChartState{};
        // Made last, after the settings and states have been reset, and released first in
        // TearDown, before the main state is freed.
        Form = std::make_unique<TUserChartForm>();
    }
    void TearDown() override {
        Form.reset();
        FreeMainState();
        UserChartState = TUserChartState{};
        Settings = *saved_;
    }

    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }
    // An ASSERT in a helper returns from the helper alone. The test is marked as failed but goes
    // on, so a missing file shows up in later checks too.
    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileAtomically(Dir() / name, bytes));
    }
    // Uses EXPECT because ASSERT needs a function without a return value. A missing file fails the
    // test and gives an empty string.
    std::string Read(const std::string& name) const {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(Dir() / name, bytes)) << name;
        return bytes;
    }
    // Shows the window for a kind (hidden first, so that it activates afresh).
    void Open(int32_t kind) {
        Form->hide();
        MainState.MacroKind = kind;
        Form->show();
    }
    // Rows are split at the line feed, so a row keeps its carriage return, and text that ends with
    // a line break has an empty last row.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int r = 0; r < Form->SimJoken->RowCount(); ++r) rows.push_back(Form->SimJoken->Rows(r));
        return rows;
    }
    // One bit per checked box, at the box's own number: box 5 alone gives 1 << 5, and 0 means
    // none. Comparing the mask also proves that the other boxes are off.
    int CheckedBoxes() const {
        int mask = 0;
        for (int slot = 1; slot <= 5; ++slot)
            if (Form->chk[slot]->isChecked()) mask |= 1 << slot;
        return mask;
    }

    QTemporaryDir dir_;
    TScopedEnv home_{"QUELBA_HOME", dir_.path().toStdString()};
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    TRecordingMessageHandler Messages;
    TScopedMessageHandler scopedMessages_{&Messages};
    TRecordingMainWindowServices Services;
    TScopedMainWindowServices scopedServices_{&Services};
    TCommandHandlers Handlers;
    TScopedCommandHandlers scopedHandlers_{&Handlers};
    TScopedMacroOutputSinks sinks_;
    std::unique_ptr<TUserChartForm> Form;
};

// The slot whose chart is switched on wins over the remembered number: with indicator E shown and
// slot A remembered, box 5 is checked and SisuE.sim is loaded.
TEST_F(UserChartFormTest, OpeningKeepsTheLastMarkedSlotAndLoadsItsFile) {
    Settings.UserSisu5Flag = true;  // user indicator E is shown
    Settings.MacroUserSisuEditNo = 1;  // slot A remembered
    Write("SisuE.sim", "a:=1;\r\nb:=2;\r\n");
    Open(2);
    EXPECT_EQ(Form->windowTitle(), Q("ユーザー指数チャートの編集"));
    EXPECT_EQ(Form->chk[1]->text(), Q("SisuA(&A)"));
    EXPECT_EQ(CheckedBoxes(), 1 << 5);
    EXPECT_EQ(TUserChartForm::CurSlot(), 5);
    EXPECT_EQ(Form->CurFile, (Dir() / "SisuE.sim").string());
    EXPECT_EQ(Form->SimJoken->Text(), "a:=1;\r\nb:=2;\r\n");
    // A macro's Print, StatusOut and Debugout lines land in the window's lists.
    AddMacroOutputLine(TMacroOutputTarget::EditorPrint, "printed");
    AddMacroOutputLine(TMacroOutputTarget::EditorStatus, "status");
    AddMacroOutputLine(TMacroOutputTarget::EditorDebug, "debug");
    EXPECT_EQ(Form->mePrint->toPlainText(), QStringLiteral("printed"));
    EXPECT_EQ(Form->meStatus->toPlainText(), QStringLiteral("status"));
    EXPECT_EQ(Form->DebugOut->toPlainText(), QStringLiteral("debug"));

    // Without the file: no slot, an empty editor.
    fs::remove(Dir() / "SisuE.sim");
    Open(2);
    EXPECT_EQ(CheckedBoxes(), 1 << 5);
    EXPECT_TRUE(Form->CurFile.empty());
    EXPECT_EQ(TUserChartForm::CurSlot(), 0);
    EXPECT_EQ(Form->SimJoken->Text(), "");

    // Nothing marked: slot A.
    Settings.UserSisu5Flag = false;
    // 9 lies outside the slots 1 to 5. Box A is checked instead, but it has no file either, so the
    // remembered number ends as 0.
    Settings.MacroUserSisuEditNo = 9;
    Open(2);
    EXPECT_EQ(CheckedBoxes(), 1 << 1);
    EXPECT_EQ(Settings.MacroUserSisuEditNo, 0);
}

TEST_F(UserChartFormTest, SlotBoxesWriteBackCreateAndLoad) {
    Settings.UserSisu5Flag = true;
    Write("SisuE.sim", "e;\r\n");
    Open(2);
    Form->SimJoken->SetText("edited E\r\n");
    // Changing slots writes the open text to its own file first and then opens the new slot. Slot
    // C has no file yet, so an empty one is created.
    Form->chk[3]->click();
    EXPECT_EQ(Read("SisuE.sim"), "edited E\r\n");
    EXPECT_EQ(Read("SisuC.sim"), "");
    EXPECT_EQ(CheckedBoxes(), 1 << 3);
    EXPECT_EQ(TUserChartForm::CurSlot(), 3);
    EXPECT_EQ(Form->CurFile, (Dir() / "SisuC.sim").string());
    EXPECT_EQ(Settings.MacroUserSisuEditNo, 3);
    EXPECT_EQ(Form->SimJoken->Text(), "");

    // The checked box again: unchecked, the text written back and kept.
    Form->SimJoken->SetText("C text\r\n");
    Form->chk[3]->click();
    EXPECT_EQ(CheckedBoxes(), 0);
    EXPECT_EQ(Read("SisuC.sim"), "C text\r\n");
    EXPECT_EQ(Form->SimJoken->Text(), "C text\r\n");
}

// A slot may be left only after its text has been written. When writing fails, both the change to
// another slot and closing are refused, and the text stays in the editor.
TEST_F(UserChartFormTest, FailedWriteBackKeepsTheSlotOpen) {
    Write("ChartA.sim", "a;\r\n");
    Open(1);
    Form->SimJoken->SetText("unsaved\r\n");
    // Points into a folder that does not exist, so the write-back must fail.
    Form->CurFile = (Dir() / "gone" / "ChartA.sim").string();
    Form->chk[2]->click();
    EXPECT_EQ(Form->UserChartError->text(), Q("IOエラーがありました。"));
    // The click on box 2 is undone: A is still the checked slot, and ChartB.sim is not created.
    EXPECT_EQ(CheckedBoxes(), 1 << 1);
    EXPECT_EQ(Form->SimJoken->Text(), "unsaved\r\n");
    EXPECT_FALSE(fs::exists(Dir() / "ChartB.sim"));
    // Closing is refused as well, so the text is not lost.
    Form->close();
    EXPECT_TRUE(Form->isVisible());
    // With a path that can be written again the same close goes through and saves the text.
    Form->CurFile = (Dir() / "ChartA.sim").string();
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Read("ChartA.sim"), "unsaved\r\n");
}

TEST_F(UserChartFormTest, AnUnopenedSlotIsNeverOverwrittenOnClose) {
    Write("ChartA.sim", "keep me\r\n");
    Open(1);
    Form->close();
    EXPECT_EQ(MainState.MacroKind, 0);
    // Closing resets the kind but leaves the slot number at 1, so the next opening starts with a
    // number that belongs to another kind.
    EXPECT_EQ(MainState.MacroSlot, 1);
    Open(2);  // no user indicator file
    // This text belongs to no slot, so closing must write it neither to ChartA.sim nor to a new
    // SisuA.sim.
    Form->SimJoken->SetText("other\r\n");
    Form->close();
    EXPECT_EQ(Read("ChartA.sim"), "keep me\r\n");
    EXPECT_FALSE(fs::exists(Dir() / "SisuA.sim"));
    EXPECT_EQ(MainState.MacroSlot, 0);
}

TEST_F(UserChartFormTest, SaveAsUsesTheKindsExtensionAndAsksBeforeOverwriting) {
    Write("JokenA.sim", "x:=1;\r\ny:=2;\r\n");
    Open(3);
    std::vector<TFileRequest> requests;
    std::string answer = (Dir() / "mine.S5").string();
    // The first function runs dialogs, the second answers file requests. The latter reads the path
    // by reference, so later assignments to answer change what the next request returns.
    TScopedDialogRunners runners([](QDialog&) { return 0; }, [&](const TFileRequest& r) {
        requests.push_back(r);
        return answer;
    });
    Form->UserChartSaveBtnClick();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Save);
    EXPECT_EQ(requests[0].Filter, Q("マクロ(*.s3)"));
    // The extension follows the kind: the 3 passed to Open makes "mine.S5" into "mine.s3".
    EXPECT_EQ(Read("mine.s3"), "x:=1;\r\ny:=2;\r\n");
    EXPECT_FALSE(fs::exists(Dir() / "mine.S5"));
    // The folder of the last saved macro is remembered for later file dialogs.
    EXPECT_EQ(Settings.MacroDir.Str(), Dir().string());
    // Saving under another name makes a copy; the editor goes on working on the slot's own file.
    EXPECT_EQ(Form->CurFile, (Dir() / "JokenA.sim").string());

    Form->SimJoken->SetText("changed\r\nrows\r\n");
    // The file exists by now, so the window asks first. With Cancel it must keep its old content.
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    Form->UserChartSaveBtnClick();
    ASSERT_FALSE(Messages.Texts().empty());
    EXPECT_EQ(Messages.Texts().back(), "同名のファイルがあります。\r\n上書きしてもいいですか？");
    EXPECT_EQ(Read("mine.s3"), "x:=1;\r\ny:=2;\r\n");

    // A folder deeper than the stored field is not kept.
    const fs::path deep = Dir() / std::string(110, 'd');
    fs::create_directories(deep);
    // A name without an extension gets the one of the kind as well.
    answer = (deep / "deep").string();
    Form->UserChartSaveBtnClick();
    EXPECT_TRUE(fs::exists(deep / "deep.s3"));
    EXPECT_EQ(Settings.MacroDir.Str(), Dir().string());

    // An empty macro is refused before the file dialog, so no request may be recorded.
    Form->SimJoken->ClearText();
    requests.clear();
    Form->UserChartSaveBtnClick();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Messages.Texts().back(), "保存マクロが空です。");
}

TEST_F(UserChartFormTest, LoadReplacesTheSlotFileAtOnce) {
    Write("ChartB.sim", "old b\r\nrow\r\n");
    Write("other.s1", "loaded\r\n");
    Settings.MacroUserChartEditNo = 2;
    Open(1);
    // The answer to the warning that the macro being edited will be lost. It is queued beforehand
    // because the question comes up inside the call.
    Messages.Answers.push_back(TMsgAnswer::Ok);
    TScopedDialogRunners runners([](QDialog&) { return 0; },
                                 [&](const TFileRequest& r) {
                                     EXPECT_FALSE(r.Save);
                                     return (Dir() / "other.s1").string();
                                 });
    Form->UserChartLoadBtnClick();
    EXPECT_EQ(Messages.Texts().back(), "現在編集中のマクロは消去されます。\r\nいいですか？");
    EXPECT_EQ(Form->SimJoken->Text(), "loaded\r\n");
    // The loaded text goes into the slot's file at once, without waiting for a slot change or a
    // close. CurFile stays ChartB.sim and does not become the file loaded.
    EXPECT_EQ(Read("ChartB.sim"), "loaded\r\n");
    EXPECT_EQ(Form->CurFile, (Dir() / "ChartB.sim").string());
    EXPECT_EQ(TUserChartForm::CurSlot(), 2);
}

TEST_F(UserChartFormTest, MessageLineScrollsToTheLineAndSelectsIt) {
    Open(1);
    std::string text;
    for (int i = 1; i <= 50; ++i) text += "row" + std::to_string(i) + ";\r\n";
    Form->SimJoken->SetText(text);
    Form->ShowEditorMessage(clRed, 33, "t");
    EXPECT_EQ(Form->UserChartError->text(), Q(" 33行目 t"));
    EXPECT_EQ(Form->SimJoken->TopRow, 23);
    EXPECT_EQ(Form->SimJoken->SelArea.AnchorPos, (TEditPos{0, 32}));
    // The selection ends behind the row's last character: "row33;" has six, and the carriage
    // return is left out.
    EXPECT_EQ(Form->SimJoken->SelArea.CurPos, (TEditPos{6, 32}));
    EXPECT_EQ(Form->UserChartError->palette().color(QPalette::WindowText), QColor(Qt::red));
    Form->ShowEditorMessage(clRed, 15, "t");
    EXPECT_EQ(Form->SimJoken->TopRow, 10);
    EXPECT_EQ(Form->SimJoken->SelArea.AnchorPos.Row, 14);
    Form->ShowEditorMessage(clBlack, 7, "t");
    EXPECT_EQ(Form->SimJoken->TopRow, 0);
    // The caret ends at the selected row's end, and the caret display follows it.
    EXPECT_EQ(Form->ChartLineNo->text(), Q("行=7 列=6"));
}

// The boxes decide at the end which user charts are drawn. Box 1 is unchecked and slot 3 is the
// one edited, so chart 1 goes off and chart 3 on, in Settings as well as in the main window's menu
// marks.
TEST_F(UserChartFormTest, EndButtonSwitchesTheChosenUserChartOnAndRedraws) {
    Write("ChartC.sim", "c;\r\n");
    Settings.UserChart1Flag = true;
    Settings.MacroUserChartEditNo = 3;
    Open(1);
    Form->chk[1]->setChecked(false);
    Form->ExecAfterEdit->setChecked(true);
    Form->OKBtnClick();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Settings.UserChart1Flag);
    EXPECT_TRUE(Settings.UserChart3Flag);
    EXPECT_TRUE(MainState.mnUserChart[3]);
    EXPECT_FALSE(MainState.mnUserChart[1]);
    // The end button also asks a macro that may still be running to stop.
    EXPECT_TRUE(Form->AbortRequested);
    EXPECT_TRUE(Settings.ExecAfterMacroEditFlag);
    EXPECT_EQ(MainState.MacroKind, 0);
    EXPECT_EQ(Services.Calls.back(), "FormPaint");

    // Simulations redraw nothing at the end.
    Services.Calls.clear();
    Open(3);
    Form->OKBtnClick();
    EXPECT_EQ(std::count(Services.Calls.begin(), Services.Calls.end(), "FormPaint"), 0);
}

// Three ways to leave the dialog are tried: OK inserts the ticked lines, Cancel inserts nothing
// and clears the flags, and closing by the frame leaves the flags, so the lines of the last OK are
// inserted once more.
TEST_F(UserChartFormTest, ConditionDialogInsertsTheTickedLinesAboveTheCaretRow) {
    Open(1);
    Form->SimJoken->SetText("first\r\nsecond\r\n");
    Form->SimJoken->SetCaretPos(TEditPos{0, 1});
    std::vector<int> tick = {4, 17};
    enum { Ok, Cancel, Frame } how = Ok;
    // Plays the user: it ticks the boxes in tick and leaves the dialog as how says. Both are read
    // by reference, so a test step changes them before it opens the dialog.
    TScopedDialogRunners runners(
        [&](QDialog& dialog) {
            auto* form = dynamic_cast<TUserChartJikkojokenForm*>(&dialog);
            EXPECT_NE(form, nullptr);
            // EXPECT_NE does not stop the function, so a null pointer has to be caught here before
            // it is used.
            if (form == nullptr) return 0;
            EXPECT_EQ(form->windowTitle(), Q("実行条件の選択と挿入"));
            for (int flag : tick) form->Boxes[flag]->setChecked(true);
            if (how == Ok) form->OKBtn->click();
            if (how == Cancel) form->EndBtn->click();
            return form->result();
        },
        nullptr);
    // The editor's Ctrl+J opens the dialog; the later steps call the menu handler directly.
    QTest::keyClick(Form->SimJoken, Qt::Key_J, Qt::ControlModifier);
    for (int flag = 1; flag <= 25; ++flag) EXPECT_EQ(UserChartState.InsertFlags[flag], flag == 4 || flag == 17) << flag;
    // The caret was on row 1, so the two lines go above "second", which moves down to row 3.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"first\r", "CalcPriod:=6month;\r", "SisuMark:=off;\r", "second\r", ""}));

    how = Cancel;
    Form->mnInsertJikkoJokenClick();
    EXPECT_EQ(Rows().size(), 5u);
    // Cancel clears the flags although boxes had been ticked, so the ticks cannot come back at a
    // later insertion.
    for (bool flag : UserChartState.InsertFlags) EXPECT_FALSE(flag);

    // Closed by the frame: the previous choice is inserted again.
    how = Ok;
    tick = {12};
    Form->mnInsertJikkoJokenClick();
    how = Frame;
    tick = {};
    Form->mnInsertJikkoJokenClick();
    const std::vector<std::string> rows = Rows();
    // One tick can give several lines: box 12 stands for three colours. Five rows and twice three
    // lines make 11, with "second" now at row 9 and the empty row last.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[3], "SisuColor1:=red;\r");
    EXPECT_EQ(rows[4], "SisuColor2:=blue;\r");
    EXPECT_EQ(rows[5], "SisuColor3:=yellow;\r");
    EXPECT_EQ(rows[6], "SisuColor1:=red;\r");
    EXPECT_EQ(rows[9], "second\r");
}

// The character left of the caret picks where the keyword list opens, and the chosen word takes
// its place. With the caret at column 4 of "a:=c" the "c" goes, "Close" is put in at column 3, and
// the caret ends at 3 + 5 = 8.
TEST_F(UserChartFormTest, CompletionReplacesTheLetterLeftOfTheCaret) {
    Open(1);
    Form->SimJoken->SetText("a:=c\r\nab\r\n");
    Form->SimJoken->SetCaretPos(TEditPos{4, 0});
    std::string choose = "Close";
    int32_t topRowSeen = -1;
    TScopedDialogRunners runners(
        [&](QDialog& dialog) {
            auto* form = dynamic_cast<TUserChartCodeForm*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (form == nullptr) return 0;
            topRowSeen = Form->CompletionTopRow;
            // The form fills its list when it is shown, so the loop below would find no rows
            // without this.
            form->show();
            for (int row = 1; row <= form->ComboGrid1->rowCount(); ++row) {
                if (form->CellText(row, 0) == Q(choose.c_str())) {
                    // Rows of the form count from 1, the same numbering that CellText uses, so the
                    // row can be passed on as it is.
                    form->SelectedRow = row;
                    form->ChooseSelectedRow();
                    break;
                }
            }
            return form->result();
        },
        nullptr);
    QTest::keyClick(Form->SimJoken, Qt::Key_U, Qt::ControlModifier);
    // The scroll position is also an index into the keyword list: for a "c" the list opens at
    // "CalcAV".
    EXPECT_EQ(std::string(MacroEditorKeywordList[topRowSeen]), "CalcAV");
    EXPECT_EQ(Form->SimJoken->Rows(0), "a:=Close\r");
    EXPECT_EQ(Form->SimJoken->CaretPos, (TEditPos{8, 0}));

    // Beyond the row's end: blanks up to one column short of the caret, then the word.
    Form->SimJoken->SetCaretPos(TEditPos{5, 1});
    choose = "High";
    Form->mnInsertMacroFunctionClick();
    EXPECT_EQ(Form->SimJoken->Rows(1), "ab  High\r");
}

// Hints of other controls go above their middle, while those of the editor follow the last mouse
// press, because a position above such a large control would be far from the text pointed at.
TEST_F(UserChartFormTest, HintsArePlacedAboveTheControlOrAtThePressInTheEditor) {
    Open(1);
    auto* label = new QLabel(QStringLiteral("x"), Form->TabSheet1);
    label->setGeometry(10, 10, 80, 30);
    label->show();
    const QPoint top = label->mapToGlobal(QPoint(0, 0));
    // The label is 80 wide, so 40 is its middle, and the hint sits 20 pixels above its top.
    EXPECT_EQ(Form->HintPosition(label), QPoint(top.x() + 40, top.y() - 20));

    QTest::mousePress(Form->SimJoken->viewport(), Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseRelease(Form->SimJoken->viewport(), Qt::LeftButton, {}, QPoint(50, 60));
    // The viewport may be inset in the editor, so the press is mapped to the editor's own
    // coordinates, in which HintAnchor is kept.
    const QPoint press = Form->SimJoken->viewport()->mapTo(Form->SimJoken, QPoint(50, 60));
    EXPECT_EQ(Form->HintAnchor, press + QPoint(20, -20));
    EXPECT_EQ(Form->HintPosition(Form->SimJoken), Form->SimJoken->mapToGlobal(press + QPoint(20, -20)));

    // The page control's copy hint switches the editor's hints off until another shows.
    label->setToolTip(Q("マクロの編集画面へ転記（既存のマクロは消去されます）"));
    QHelpEvent copyHint(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
    // Sent directly, so the test does not depend on the pointer resting on the label. The window
    // recognises the copy hint by its text, and the next hint with another text turns the editor's
    // hints on again.
    QApplication::sendEvent(label, &copyHint);
    EXPECT_FALSE(Form->EditorHintsOn);
    label->setToolTip(QStringLiteral("other"));
    QHelpEvent other(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(label, &other);
    EXPECT_TRUE(Form->EditorHintsOn);
}

TEST_F(UserChartFormTest, MenuHandlersShowTheEditorModallyForTheirKind) {
    // The fixture's window goes first, so the one made below is the only editor while the handlers
    // run.
    Form.reset();
    TUserChartForm* form = CreateUserChartForm(nullptr, nullptr);
    std::unique_ptr<TUserChartForm> owner(form);
    EXPECT_EQ(UserChartForm, form);
    EXPECT_TRUE(MacroEditorExists);
    ASSERT_TRUE(Handlers.Has("mnEditUserChartClick"));
    ASSERT_TRUE(Handlers.Has("mnEditUserSisuClick"));
    QString shownTitle;
    // Stands for the modal loop: it shows the window so that it activates for its kind, keeps the
    // title and closes it. Without the close, MacroKind would not be back at 0 below.
    TScopedDialogRunners runners(
        [&](QDialog& dialog) {
            EXPECT_EQ(&dialog, form);
            dialog.show();
            shownTitle = dialog.windowTitle();
            dialog.close();
            return 0;
        },
        nullptr);
    Handlers.Run("mnEditUserChartClick", "mnEditUserChart");
    EXPECT_EQ(shownTitle, Q("ユーザー定義チャートの編集"));
    EXPECT_EQ(MainState.MacroKind, 0);
    // After the modal editor has closed the main window is drawn again, so changed macros show at
    // once.
    EXPECT_EQ(Services.Calls.back(), "FormPaint");

    // Simulations are shown without waiting.
    MainState.MacroKind = 3;
    ShowUserChartForm();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), Q("シミュレーションの編集"));
    form->close();
    owner.reset();
    // Destroying the window clears the global pointer, so later calls cannot reach a deleted form.
    EXPECT_EQ(UserChartForm, nullptr);
    // The flag is not cleared with the window, and TearDown leaves it alone, so the test does it.
    MacroEditorExists = false;
}

}  // namespace

// The search page shows the hits a scan over all issues left in the hit list.
TEST_F(UserChartFormTest, SearchPageShowsTheHitList) {
    KensakuOutGrid.ClearRows(1);
    KensakuOutGrid.SetRowCount(4);
    KensakuOutGrid.Cell(0, 1) = "   1";
    KensakuOutGrid.Cell(1, 1) = " 7203";
    KensakuOutGrid.Cell(3, 2) = " 架空電子";
    // Row is the last row filled, while the grid has room for more. The view must show these two
    // rows and not the empty one.
    KensakuOutGrid.Row = 2;
    Open(4);
    ASSERT_EQ(2, Form->KensakuOutGridView->rowCount());
    // The grid is addressed by column and row with a header in row 0; the table takes the row
    // first and has its header apart. Cell(1, 1) is therefore item(0, 1).
    EXPECT_EQ(QStringLiteral(" 7203"), Form->KensakuOutGridView->item(0, 1)->text());
    EXPECT_EQ(Q(" 架空電子"), Form->KensakuOutGridView->item(1, 3)->text());
    // The hit list is global and not reset by TearDown, so it is emptied here.
    KensakuOutGrid.ClearRows(1);
    KensakuOutGrid.Row = 0;
}

// The two pages' refusals before anything runs, the shared bar period, the comma switch
// over the trade history and its clipboard text, and the two menu commands' data check.
TEST_F(UserChartFormTest, SearchAndBackTestPagesRefuseAndSwitch) {
    Open(5);
    Settings.DataKind = 7;
    Form->btBackTest->click();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"バックテストは株式データのみです。"});
    // Stock data passes the first check, so the next refusal, that no macro is chosen, can be
    // reached.
    Settings.DataKind = 3;
    // Opening checks a box, so all are turned off to leave no macro chosen.
    for (int slot = 1; slot <= 5; ++slot) Form->chk[slot]->setChecked(false);
    Messages.Clear();
    Form->btBackTest->click();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"マクロが選択されていません。"});
    EXPECT_EQ(Settings.DispMode, 8);
    Messages.Clear();
    Form->KensakuBtn->click();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"マクロが選択されていません。"});
    EXPECT_EQ(Settings.DispMode, 8);

    Form->BkAshiKind->setCurrentIndex(2);
    // The bar period is one setting shown on two pages, so a choice on the back-test page must
    // also move the box on the search page.
    Form->BkAshiKindClick();
    EXPECT_EQ(Settings.SimAshiKind, 2);
    EXPECT_EQ(Form->KensakuAshiKind->currentIndex(), 2);

    ResultSimGrid.SetRowCount(3);
    ResultSimGrid.ClearRows(1);
    ResultSimGrid.Cell(1, 1) = " 02/01/04";
    ResultSimGrid.Cell(2, 1) = " 買";
    ResultSimGrid.Cell(3, 1) = "      1,234";
    ResultSimGrid.Row = 1;
    // The button turns the separators off and rewrites the stored history, not just its display.
    // "1,234" and "1234" are both set right in 11 columns, so the comma becomes a blank in front.
    Form->UseComma->click();
    EXPECT_FALSE(UseCommaOn);
    EXPECT_EQ(Form->UseComma->text(), Q("カンマ区切り"));
    EXPECT_EQ(ResultSimGrid.At(3, 1), "       1234");
    EXPECT_EQ(Form->ResultSimGridView->item(0, 3)->text(), QStringLiteral("       1234"));
    Form->ToClipBrdBtn->click();
    // Fields are trimmed for the clipboard, and empty columns still give their commas, so that the
    // columns keep their places when pasted.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("02/01/04,買,1234,,,,,,,"));
    // Turning the separators on again also restores the global switch for the tests that follow.
    Form->UseComma->click();
    EXPECT_TRUE(UseCommaOn);
    EXPECT_EQ(ResultSimGrid.At(3, 1), "      1,234");
    ResultSimGrid.ClearRows(1);
    ResultSimGrid.Row = 0;
}

// The two scan commands check the kind of data before they show the editor: with 6 a message
// appears and no dialog is run, with 3 the dialog is run once.
TEST_F(UserChartFormTest, ScanMenusNeedStockData) {
    Form.reset();
    std::unique_ptr<TUserChartForm> owner(CreateUserChartForm(nullptr, nullptr));
    int shown = 0;
    TScopedDialogRunners runners(
        [&](QDialog& dialog) {
            ++shown;
            // Closes the window at once, since the test counts only whether it was brought up.
            dialog.close();
            return 0;
        },
        nullptr);
    Settings.DataKind = 6;
    Handlers.Run("mnSimKensakuClick", "mnSimKensaku");
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"株価データ専用です。"});
    EXPECT_EQ(shown, 0);
    Settings.DataKind = 3;
    Handlers.Run("mnSimBackTestClick", "mnSimBackTest");
    EXPECT_EQ(shown, 1);
    owner.reset();
    MacroEditorExists = false;
}
