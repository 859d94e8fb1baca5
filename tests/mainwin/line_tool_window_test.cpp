/*
 * Drives the line tool window, the day-count tool window and their two dialogs through real button
 * clicks on the sample chart. A menu item opens a tool window, whose buttons change LineTable,
 * Settings or MainState; the tests then read those globals, the pixels of the chart and, at the
 * end, the ini file. Modal dialogs are answered by runners that live in a block around the click
 * which opens them. The line buttons work on the line named in MainState, so a test sets the
 * selection before it clicks.
 */
#include "mainwin/higara_menu_form.h"
#include "mainwin/higara_para_form.h"
#include "mainwin/line_menu_form.h"
#include "mainwin/line_style_form.h"
#include "mainwin/main_form.h"

#include "controls/dialog_runner.h"
#include "core/main_ini.h"
#include "core/window_placement.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The sample folder's main window with the three tool windows of the run, as the program
// creates them.
class LineToolWindowTest : public SampleWindowTest {
protected:
    // The message handler is in place before the main window is created, so messages from the
    // start are recorded too. The tool windows are made before the start issue is loaded, and the
    // tests reach them through globals such as LineMenuForm.
    void SetUp() override {
        SampleWindowTest::SetUp();
        Settings = TSettingsRec{};
        messages_ = std::make_unique<TScopedMessageHandler>(&Messages);
        Form = std::make_unique<TMainForm>();
        new THigaraMenuForm(Form.get());
        new THigaraParaForm(Form.get());
        new TLineMenuForm(Form.get());
        Form->LoadStartIssue();
        Form->resize(1000, 700);
        Form->move(100, 40);
        Form->show();
        QApplication::processEvents();
        // Grabbing draws the whole window, so the chart has pixels before a test reads them.
        Form->grab();
    }
    // A test may have closed and released the window itself, hence the null check. The window goes
    // before the message handler, so that messages during closing still reach the recorder.
    void TearDown() override {
        if (Form) Form->close();
        Form.reset();
        messages_.reset();
        SampleWindowTest::TearDown();
    }
    QAction* Item(const char* name) const { return Form->findChild<QAction*>(QString::fromLatin1(name)); }
    static void Click(QWidget* form, const char* name) {
        auto* button = form->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Gives the first trend line's record number. Records count from 1, which leaves 0 free to
    // mean that there is none.
    static int TrendLine() {
        for (int i = 1; i <= LineTable->Count; ++i)
            if (LineTable->Lines[i].Kind == 1) return i;
        return 0;
    }
    // Of the pixels along record n's segment, the share in the line's colour.
    static double LineShare(int n) {
        const TLineRec& r = LineTable->Lines[n];
        // Walks the segment one column at a time, so a vertical line has no steps and yields 0.
        const int steps = std::abs(r.Point2.X - r.Point1.X);
        int hits = 0;
        for (int s = 0; s <= steps; ++s) {
            // The second point may lie left of the first; the sign keeps the walk inside the
            // segment either way.
            const int x = r.Point1.X + (r.Point2.X > r.Point1.X ? s : -s);
            const double t = steps == 0 ? 0 : static_cast<double>(s) / steps;
            const int y = static_cast<int>(std::lround(r.Point1.Y + t * (r.Point2.Y - r.Point1.Y)));
            bool hit = false;
            // One pixel above and below also counts, as the drawn line may round its row
            // differently from the sum above.
            for (int dy = -1; dy <= 1; ++dy)
                hit = hit || MainState.ChartBox.Canvas().GetPixel(x, y + dy) == static_cast<TColor>(r.Color);
            hits += hit;
        }
        // Both end points are sampled: from X 100 to 300 there are 200 steps but 201 columns, and
        // 190 hits give about 0.95.
        return steps == 0 ? 0.0 : static_cast<double>(hits) / (steps + 1);
    }

    TRecordingMessageHandler Messages;
    std::unique_ptr<TMainForm> Form;

private:
    std::unique_ptr<TScopedMessageHandler> messages_;
};

// White pixels on the picker's row through the middle of label.
int WhiteInRow(const QImage& image, const QLabel* label) {
    const QRect r = label->geometry();
    const int y = r.top() + r.height() / 2;
    int n = 0;
    // Samples 80 columns, from 21 to 100 pixels right of the label, where the picker draws its
    // example of the style. An unbroken white line therefore counts 80.
    for (int x = r.right() + 21; x <= r.right() + 100; ++x) n += image.pixelColor(x, y) == QColor(Qt::white);
    return n;
}

TEST_F(LineToolWindowTest, LineToolWindowRestylesCopiesAndDeletesTheSampleLine) {
    ASSERT_NE(LineMenuForm, nullptr);
    Item("mnLineEdit")->trigger();
    EXPECT_TRUE(MainState.mnLineEdit);
    EXPECT_TRUE(Item("mnLineEdit")->isChecked());
    EXPECT_TRUE(LineMenuForm->isVisible());
    EXPECT_TRUE(LineMenuForm->windowFlags() & Qt::FramelessWindowHint);

    const int n = TrendLine();
    ASSERT_GT(n, 0);
    Click(LineMenuForm, "ReDrawBtn");
    EXPECT_GT(LineShare(n), 0.9);  // drawn solid
    // The selection is set directly, in place of a click on the chart, because the style button
    // works on the selected line.
    MainState.SelectedLineNo = n;
    MainState.LineSelected = true;

    // The picker closed without a choice changes nothing.
    const int32_t style = LineTable->Lines[n].Style;
    // Filled inside the runner and checked after it, when the picker is hidden again.
    int samples[3] = {};
    {
        TScopedDialogRunners runners(
            [&](QDialog& d) {
                d.show();
                QApplication::processEvents();
                auto& picker = dynamic_cast<TLineStyleForm&>(d);
                // The picture must be taken while the picker is shown, before the runner hides it.
                const QImage image = picker.grab().toImage();
                samples[0] = WhiteInRow(image, picker.SolidLabel);
                samples[1] = WhiteInRow(image, picker.DashLabel);
                samples[2] = WhiteInRow(image, picker.DotLabel);
                d.hide();
                return int(QDialog::Rejected);
            },
            nullptr);
        Click(LineMenuForm, "StyleBtn");
    }
    // The solid example fills the 80 columns. The broken ones must lie well between empty and
    // full, which shows gaps without fixing their exact pattern.
    EXPECT_EQ(samples[0], 80);
    EXPECT_GT(samples[1], 20);
    EXPECT_LT(samples[1], 75);
    EXPECT_GT(samples[2], 20);
    EXPECT_LT(samples[2], 75);
    EXPECT_EQ(LineTable->Lines[n].Style, style);
    // A cancelled choice must not leave an undo step either.
    EXPECT_EQ(LineTable->UndoCount, 0);

    // "破線" makes it dashed, on the chart too.
    {
        TScopedDialogRunners runners(
            [](QDialog& d) {
                d.show();
                QTest::mouseClick(dynamic_cast<TLineStyleForm&>(d).DashLabel, Qt::LeftButton);
                // The click on the label closes the picker with its own result, which is passed on
                // unchanged.
                return d.result();
            },
            nullptr);
        Click(LineMenuForm, "StyleBtn");
    }
    EXPECT_EQ(LineTable->Lines[n].Style, 1);
    EXPECT_EQ(LineTable->UndoCount, 1);
    Click(LineMenuForm, "ReDrawBtn");
    // The gaps lower the share of coloured pixels: below 0.88 the line can't be solid, and above
    // 0.5 it is still drawn along the same segment.
    const double dashed = LineShare(n);
    EXPECT_GT(dashed, 0.5);
    EXPECT_LT(dashed, 0.88);

    // 写 and 複: a dashed copy 100 pixels right.
    MainState.SelectedLineNo = n;
    MainState.LineSelected = true;
    const int count = LineTable->Count;
    Click(LineMenuForm, "CopyBtn");
    Click(LineMenuForm, "PasteBtn");
    ASSERT_EQ(LineTable->Count, count + 1);
    EXPECT_EQ(LineTable->Lines[count + 1].Style, 1);
    EXPECT_EQ(LineTable->Lines[count + 1].Point1.X, LineTable->Lines[n].Point1.X + 100);

    // 全 takes both trend lines and leaves the day-count set; 戻 brings them back.
    Click(LineMenuForm, "DeleteallBtn");
    EXPECT_EQ(TrendLine(), 0);
    EXPECT_EQ(LineTable->Count, count - 1);
    // One press has to bring back both lines, so the deletion counts as a single undo step.
    Click(LineMenuForm, "RestoreBtn");
    EXPECT_EQ(LineTable->Count, count + 1);

    Click(LineMenuForm, "CloseBtn");
    EXPECT_FALSE(MainState.mnLineEdit);
    EXPECT_FALSE(Item("mnLineEdit")->isChecked());
    EXPECT_FALSE(LineMenuForm->isVisible());
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(LineToolWindowTest, ToolWindowSavedAtTheEdgeReopensInTheMainWindow) {
    TWindowPlacement p;
    // Left, top, right and bottom, with the left edge just 5 pixels from the screen's. It is
    // written before the first opening, which is when the window looks for its saved place.
    p.NormalPos = {5, 300, 5 + LineMenuForm->width(), 300 + LineMenuForm->height()};
    ASSERT_TRUE(WriteWindowPlacement("linemenuform", p));
    Item("mnLineEdit")->trigger();
    ASSERT_TRUE(LineMenuForm->isVisible());
    const QRect main = Form->frameGeometry();
    // The saved place is not used; the window goes to the middle of the main window's width and
    // 170 below its top. With a frame at (100, 40) that is 1000 wide, this is (600, 210).
    EXPECT_EQ(LineMenuForm->pos(), QPoint(main.left() + main.width() / 2, main.top() + 170));

    // Moved elsewhere and hidden, it comes back there.
    LineMenuForm->move(400, 300);
    // The item is a switch: this trigger hides the window and the next one shows it again.
    Item("mnLineEdit")->trigger();
    EXPECT_FALSE(LineMenuForm->isVisible());
    Item("mnLineEdit")->trigger();
    EXPECT_EQ(LineMenuForm->pos(), QPoint(400, 300));
}

TEST_F(LineToolWindowTest, DayCountWindowsEditTheSettingsKeptAtClose) {
    const bool shown0 = MainState.mnDispTatiai;
    Item("mnDispTatiai")->trigger();
    EXPECT_NE(MainState.mnDispTatiai, shown0);
    EXPECT_EQ(Item("mnDispTatiai")->isChecked(), MainState.mnDispTatiai);
    // The display is switched off first, so that the check below proves that opening the editor
    // turns it on.
    if (MainState.mnDispTatiai) Item("mnDispTatiai")->trigger();
    Item("mnHigaraEdit")->trigger();
    EXPECT_TRUE(MainState.mnHigaraEdit);
    EXPECT_TRUE(MainState.mnDispTatiai);
    ASSERT_NE(HigaraMenuForm, nullptr);
    EXPECT_TRUE(HigaraMenuForm->isVisible());
    EXPECT_EQ(HigaraMenuForm->windowTitle(), QStringLiteral("HigaraMenuForm"));

    Click(HigaraMenuForm, "MakenewBtn2");
    // The second button belongs to index 1, as the array counts from 0.
    EXPECT_TRUE(MainState.HigaraMakeNew[1]);

    int shown = 0;
    {
        TScopedDialogRunners runners(
            [&](QDialog& d) {
                d.show();
                ++shown;
                auto& para = dynamic_cast<THigaraParaForm&>(d);
                EXPECT_EQ(para.Date[0]->text(), ToQt(Settings.HigaraDate1.Str()));
                // A list that repeats a day is refused. The line length typed along with it stays
                // in its box and is taken with the second, valid try.
                para.Date[1]->setText(QStringLiteral("8,8,30"));
                para.LineLength->setText(QStringLiteral("120"));
                QTest::mouseClick(para.BitBtn1, Qt::LeftButton);
                EXPECT_TRUE(para.isVisible());  // an invalid list keeps it open
                para.Date[1]->setText(QStringLiteral("5,10,20"));
                QTest::mouseClick(para.CalcFromStart, Qt::LeftButton);
                // The click switches the starting choice; its label shows the new state at once,
                // and the setting follows after the OK button.
                EXPECT_EQ(para.CalcFromStartLabel->text(), ToQt(std::string("両端")));
                QTest::mouseClick(para.BitBtn1, Qt::LeftButton);
                EXPECT_FALSE(para.isVisible());
                return d.result();
            },
            nullptr);
        Click(HigaraMenuForm, "HigaraParaBtn");
    }
    // The refused and the accepted try happened in one opening of the dialog.
    EXPECT_EQ(shown, 1);
    // Accepting the parameters also ends the drawing mode that the button above had started.
    EXPECT_FALSE(MainState.HigaraMakeNew[1]);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"日柄２の日付設定が不正です。"});
    EXPECT_EQ(Settings.HigaraDate2.Str(), "5,10,20");
    EXPECT_EQ(Settings.HigaraLineLength, 120);
    EXPECT_TRUE(Settings.CalcHigaraDateOfStartEnd);

    Click(HigaraMenuForm, "CloseBtn");
    EXPECT_FALSE(MainState.mnHigaraEdit);
    EXPECT_FALSE(HigaraMenuForm->isVisible());

    // Closing writes the settings to the ini file, so the window must be gone before the file is
    // read.
    Form->close();
    Form.reset();
    std::string ini;
    ASSERT_TRUE(ReadWholeFile(SysPath(MainIniFileName()), ini));
    EXPECT_NE(ini.find("higaradate2=5,10,20"), std::string::npos);
    EXPECT_NE(ini.find("higaralinelength=120"), std::string::npos);
}

}  // namespace
