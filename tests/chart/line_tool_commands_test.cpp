/*
 * Runs the menu commands for lines and day-count sets without their windows. Hooks stand in for
 * the tool windows and pickers, and a recording handler collects messages and beeps, so a test
 * sets the picker's answer, calls a command and checks what was shown, stored and pushed for undo.
 * The commands work on the selection in MainState and on LineTable, which have to be prepared
 * first. Refusals are checked as well as successes: a refused command beeps or tells why, and
 * leaves its mode or records alone.
 */
#include "chart/higara_commands.h"
#include "chart/line_drawing.h"
#include "chart/line_store.h"
#include "chart/line_tool_commands.h"
#include "chart/line_tool_hooks.h"
#include "chart/line_undo.h"

#include "core/color_table.h"
#include "line_chart_fixture.h"
#include "platform/message_handler.h"
#include "state/line_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The line chart with the tool windows' hooks and the message boxes recorded.
class LineToolTest : public LineChartFixture {
protected:
    // The hooks capture this fixture and write to its members, so they are installed only once the
    // base chart is ready.
    void SetUp() override {
        LineChartFixture::SetUp();
        Settings.DispLineFlag = true;
        Settings.DispTatiaiFlag = true;
        TLineToolHooks hooks;
        hooks.ShowLineMenu = [this](bool show) { Shown.push_back(std::string("line ") + (show ? "on" : "off")); };
        hooks.ShowHigaraMenu = [this](bool show) { Shown.push_back(std::string("higara ") + (show ? "on" : "off")); };
        hooks.PickColor = [this](TColor& c) {
            // A negative colour plays the cancelled dialog: the caller gets false and its colour
            // stays as it was.
            if (PickedColor < 0) return false;
            c = static_cast<TColor>(PickedColor);
            return true;
        };
        hooks.PickLineStyle = [this] { return PickedStyle; };
        hooks_.emplace(hooks);
        messages_.emplace(&Messages);
    }
    // Handlers go in the reverse order of their installation and before the base fixture is torn
    // down, so no callback into this object outlives the test.
    void TearDown() override {
        messages_.reset();
        hooks_.reset();
        LineChartFixture::TearDown();
    }

    // The points are left empty here; they get their places from the dates and prices when the
    // lines are drawn.
    static void AddRecord(int kind, int b1, float p1, int b2, float p2, int color = 0xFF,
                          const std::string& text = "") {
        AddLineRecord(kind, 1, {}, {}, Date(b1), Date(b2), p1, p2, text, color, 3, 0, 200);
    }
    static TLineRec& Line(int n) { return LineTable->Lines[n]; }
    // Stands in for a mouse click. Both the number and the flag are needed, and the draw comes
    // first because copying and pasting work from the pixel points.
    static void Select(int n) {
        DrawLines(6);  // places the points
        MainState.SelectedLineNo = n;
        MainState.LineSelected = true;
    }
    static std::vector<int> Kinds() {
        std::vector<int> k;
        for (int i = 1; i <= LineTable->Count; ++i) k.push_back(Line(i).Kind);
        return k;
    }

    TRecordingMessageHandler Messages;
    std::vector<std::string> Shown;
    int PickedColor = -1;
    int PickedStyle = 0;

private:
    // Held as optionals so that they can be installed in SetUp and ended in TearDown, not at the
    // construction and destruction of the fixture.
    std::optional<TScopedLineToolHooks> hooks_;
    std::optional<TScopedMessageHandler> messages_;
};

TEST_F(LineToolTest, PasteWithoutCopyTellsAndAddsNothing) {
    AddRecord(1, 410, 500, 430, 520);
    LineMenuPaste();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"コピーされたラインがありません。"});
    EXPECT_EQ(LineTable->Count, 1);
}

TEST_F(LineToolTest, PastedCopiesKeepStyleAndColourAndStepRight) {
    AddRecord(1, 410, 500, 430, 520, 0x123456);
    Line(1).Style = 1;
    Line(1).LineLength = 77;
    Select(1);
    const TLinePoint a = Line(1).Point1;
    const TLinePoint b = Line(1).Point2;
    LineMenuCopy();
    EXPECT_FALSE(MainState.LineSelected);
    LineMenuPaste();
    LineMenuPaste();
    ASSERT_EQ(LineTable->Count, 3);
    for (int n = 2; n <= 3; ++n) {
        // The first paste lies 100 dots right of the original and the second 200, so repeated
        // pastes do not cover each other.
        const int shift = 100 * (n - 1);
        SCOPED_TRACE(n);
        EXPECT_EQ(Line(n).Kind, 1);
        EXPECT_EQ(Line(n).Color, 0x123456);
        EXPECT_EQ(Line(n).Style, 1);
        EXPECT_EQ(Line(n).LineLength, 77);
        EXPECT_EQ(Line(n).Point1.X, a.X + shift);
        EXPECT_EQ(Line(n).Point2.X, b.X + shift);
        // Each copy needs an Id of its own, since it is a record apart from the one it was copied
        // from.
        EXPECT_NE(Line(n).Id, Line(1).Id);
    }
    ASSERT_EQ(LineTable->UndoCount, 2);
    EXPECT_EQ(LineTable->Undo[1].Op, LineUndoNew);
    EXPECT_EQ(LineTable->Undo[2].Op, LineUndoNew);
    // A redraw places the copies from their dates: still dashed, about 100 and 200 right.
    DrawLines(6);
    for (int n = 2; n <= 3; ++n) {
        EXPECT_EQ(Line(n).Style, 1);
        // The dates hold whole bars only, and 100 is no multiple of 6. A start at 60 + 100 = 160
        // has to settle on a bar such as 156 or 162, hence the tolerance of one bar.
        EXPECT_LE(std::abs(Line(n).Point1.X - (a.X + 100 * (n - 1))), 6);
    }
    EXPECT_NE(FileText().find(Line(3).Date1.Str()), std::string::npos);
    // The two pastes are separate entries, so one restore takes back only the newer.
    LineMenuRestore();
    EXPECT_EQ(LineTable->Count, 2);
    EXPECT_EQ(LineTable->UndoCount, 1);
}

TEST_F(LineToolTest, DeleteOneReportsMissingSelectionThenRemovesAndUndoes) {
    // An empty table gets a different message from the one below, where lines exist but none is
    // selected.
    LineMenuDeleteOne();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"ラインを指定してください。"});
    EXPECT_EQ(Messages.BeepCount(), 1);
    Messages.Clear();

    AddRecord(1, 410, 500, 430, 520);
    AddRecord(1, 440, 600, 460, 650);
    LineMenuDeleteOne();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"削除ラインが指定されていません。"});
    EXPECT_EQ(LineTable->Count, 2);

    Select(2);
    MainState.mnHigaraAndRate = true;
    LineMenuDeleteOne();
    EXPECT_EQ(LineTable->Count, 1);
    EXPECT_EQ(FileText().find(Date(440)), std::string::npos);
    EXPECT_FALSE(MainState.mnHigaraAndRate);
    // The number is cleared along with the line; otherwise it would name a slot that no longer
    // holds the selected record.
    EXPECT_EQ(MainState.SelectedLineNo, 0);
    LineMenuRestore();
    EXPECT_EQ(LineTable->Count, 2);
    EXPECT_NE(FileText().find(Date(440)), std::string::npos);
}

TEST_F(LineToolTest, DeleteAllKeepsSetsAndCaptionedLinesAndUndoesAsOne) {
    AddRecord(1, 410, 500, 430, 520);
    AddRecord(2, 420, 500, 440, 500, 0xFF00, "9,17");
    AddRecord(6, 430, 550, 450, 560);
    Line(3).Caption = "目標";
    AddRecord(1, 440, 600, 460, 650);
    // Of the kinds 1, 2, 6, 1 only the two trend lines go; the day-count set and the captioned
    // line stay in their order.
    LineMenuDeleteAll();
    EXPECT_EQ(Kinds(), (std::vector<int>{2, 6}));
    EXPECT_EQ(FileText().find(Date(410)), std::string::npos);
    LineMenuRestore();
    EXPECT_EQ(LineTable->Count, 4);
    // Both deletions form one group: a single restore empties the stack.
    EXPECT_EQ(LineTable->UndoCount, 0);
    int trend = 0;
    // Counted without regard to position, since restored lines need not return to their old slots.
    for (int k : Kinds()) trend += k == 1;
    EXPECT_EQ(trend, 2);

    // Lowering Count is enough to empty the table, whatever the slots still hold.
    LineTable->Count = 0;
    Messages.Clear();
    LineMenuDeleteAll();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"ラインデータがありません。"});
}

TEST_F(LineToolTest, StylePickerAndColourPickerChangeOnlyOnAChoice) {
    AddRecord(1, 410, 500, 430, 520, 0xFF);
    Line(1).Style = 3;
    Select(1);
    PickedStyle = 0;  // closed without a choice
    LineMenuStyle();
    EXPECT_EQ(Line(1).Style, 3);
    EXPECT_EQ(LineTable->UndoCount, 0);
    PickedColor = -1;  // cancelled
    LineMenuColor();
    EXPECT_EQ(Line(1).Color, 0xFF);
    EXPECT_EQ(LineTable->UndoCount, 0);

    // The edit fields belong to another line: the record keeps its own anchors.
    MainState.EditDate1 = Date(480);
    // These values would end up in the record if a style or colour change took its anchors from
    // the edit fields.
    MainState.EditPrice1 = 777;
    PickedStyle = 1;
    LineMenuStyle();
    EXPECT_EQ(Line(1).Style, 1);
    EXPECT_EQ(Line(1).Date1.Str(), Date(410));
    EXPECT_EQ(Line(1).Price1, 500.0f);
    // The copied line takes the new style too.
    EXPECT_EQ(MainState.CopiedLine.Style, 1);
    ASSERT_EQ(LineTable->UndoCount, 1);
    EXPECT_EQ(LineTable->Undo[1].Op, LineUndoStyle);
    PickedColor = 0x00AA00;
    LineMenuColor();
    EXPECT_EQ(Line(1).Color, 0x00AA00);
    EXPECT_EQ(Line(1).Date1.Str(), Date(410));
    EXPECT_EQ(LineTable->UndoCount, 2);
    LineMenuRestore();
    EXPECT_EQ(Line(1).Color, 0xFF);

    MainState.LineSelected = false;
    Messages.Clear();
    LineMenuStyle();
    LineMenuColor();
    LineMenuCopy();
    // One message from each of the three commands, and none of them reaches a picker or the table.
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>(3, "ラインを指定してください。"));
}

TEST_F(LineToolTest, LineEditingIsRefusedWhereTheChartTakesNoLines) {
    struct TCase {
        const char* Name;
        void (*Set)();
    };
    const TCase cases[] = {
        {"composite display", [] { Settings.DispMode = 6; }},
        {"other page", [] { MainState.ChartPageActive = false; }},
        {"data kind", [] { Settings.DataKind = 5; }},
        {"wide display", [] { Settings.DispMode = 4; }},
        {"chart kind", [] { Settings.ChartKind = 7; }},
        {"day-count editing", [] { MainState.mnHigaraEdit = true; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every round starts again from a state in which editing is allowed, so that the case's
        // own setting is the sole cause of the refusal and nothing carries over from the round
        // before.
        Settings.DispMode = 8;
        Settings.DataKind = 3;
        Settings.ChartKind = 0;
        MainState.ChartPageActive = true;
        MainState.mnHigaraEdit = false;
        c.Set();
        Messages.Clear();
        mnLineEditClick();
        EXPECT_FALSE(MainState.mnLineEdit);
        EXPECT_EQ(Messages.BeepCount(), 1);
    }
    EXPECT_TRUE(Shown.empty());
    Settings.ChartKind = 0;
    MainState.mnHigaraEdit = false;
    MainState.mnLineDisp = false;
    mnLineEditClick();
    EXPECT_TRUE(MainState.mnLineEdit);
    EXPECT_TRUE(MainState.mnLineDisp);
    EXPECT_TRUE(Settings.DispLineFlag);
    mnHigaraEditClick();  // line editing on: refused
    EXPECT_FALSE(MainState.mnHigaraEdit);
    LineMenuClose();
    EXPECT_FALSE(MainState.mnLineEdit);
    // The refused day-count click left no entry, so its window was never asked to show.
    EXPECT_EQ(Shown, (std::vector<std::string>{"line on", "line off"}));
}

TEST_F(LineToolTest, DayListsAreStoredAndCheckedInTurn) {
    struct TCase {
        std::array<std::string, 3> Lists;
        const char* Message;  // nullptr: all valid
        std::array<std::string, 3> Stored;
    };
    const std::string old = "1";
    // The numbers rise from 1 to 51 without a repeat, so only their count can be refused.
    const std::string fifty_one = [] {
        std::string s;
        for (int i = 1; i <= 51; ++i) s += (i > 1 ? "," : "") + std::to_string(i);
        return s;
    }();
    // Each list is stored first and checked afterwards, and the first failure ends the run. With
    // "8,8,30" in second place that bad list is already stored, while the third setting keeps its
    // old "1". A repeated day, a 0, an empty list and more than 50 days are refused.
    const TCase cases[] = {
        {{"5,10,20", "8,8,30", "x"}, "日柄２の日付設定が不正です。", {"5,10,20", "8,8,30", old}},
        {{"", "9", "9"}, "日柄の日付がありません。", {"", old, old}},
        {{fifty_one, "9", "9"}, "設定区関数が50を超えています。", {fifty_one, old, old}},
        {{"0,9", "9", "9"}, "日柄１の日付設定が不正です。", {"0,9", old, old}},
        {{"9", "9", "9,9,17"}, "日柄３の日付設定が不正です。", {"9", "9", "9,9,17"}},
        {{"9,17", "9", ""}, "日柄３の日付がありません。", {"9,17", "9", ""}},
        {{"9,17,26", "1", "3,5"}, nullptr, {"9,17,26", "1", "3,5"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lists[0] + "|" + c.Lists[1] + "|" + c.Lists[2]);
        Settings.HigaraDate1 = old;
        Settings.HigaraDate2 = old;
        Settings.HigaraDate3 = old;
        Settings.HigaraLineLength = 200;
        Messages.Clear();
        // The length arrives as text and is stored as the number 150, whatever becomes of the
        // lists.
        const bool ok = HigaraParaOk(c.Lists, "150");
        EXPECT_EQ(ok, c.Message == nullptr);
        EXPECT_EQ(Messages.Texts(), c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
        EXPECT_EQ(Settings.HigaraDate1.Str(), c.Stored[0]);
        EXPECT_EQ(Settings.HigaraDate2.Str(), c.Stored[1]);
        EXPECT_EQ(Settings.HigaraDate3.Str(), c.Stored[2]);
        EXPECT_EQ(Settings.HigaraLineLength, 150);  // stored even when a list fails
    }
}

TEST_F(LineToolTest, MakeNewTakesTheSetsListAndColour) {
    Settings.HigaraDate2 = "9,17,26,33,42,51,65";
    Settings.HigaraColor2 = 3253450;
    MainState.mnPlusCursor = true;
    // The mouse position says that a cross is shown at (40, 50), though none was painted. Column
    // 40 is its vertical arm, so the XOR drawing meant to erase it must change the pixel at row
    // 200.
    MainState.ChartMouseX = 40;
    MainState.ChartMouseY = 50;
    Settings.PlusCursorPenWidth = 2;
    MainState.MacroRunState.OrgAllChart = true;
    SetSettingColor(21, 0x202020);  // the cross cursor's pen
    const TColor before = MainState.ChartBox.Canvas().Pixels(40, 200);
    HigaraMenuMakeNew(2);
    EXPECT_EQ(MainState.HigaraMakeNew[0], false);
    // Sets are numbered from 1 and the flags from 0, so set 2 raises flag 1.
    EXPECT_EQ(MainState.HigaraMakeNew[1], true);
    EXPECT_EQ(MainState.HigaraEditList, "9,17,26,33,42,51,65");
    EXPECT_EQ(GetSettingColor(76), static_cast<TColor>(3253450));
    // The cross shown at (40, 50) is drawn again in XOR: gone.
    EXPECT_NE(static_cast<TColor>(MainState.ChartBox.Canvas().Pixels(40, 200)), before);
    // Column 0 stands for no cross shown, which keeps a later redraw from drawing the erased one
    // again.
    EXPECT_EQ(MainState.ChartMouseX, 0);
    HigaraMenuActivate();
    EXPECT_FALSE(MainState.HigaraMakeNew[1]);

    Settings.DispMode = 5;
    HigaraMenuMakeNew(1);
    EXPECT_FALSE(MainState.HigaraMakeNew[0]);
    EXPECT_EQ(Messages.BeepCount(), 1);
}

TEST_F(LineToolTest, PlacedSetIsStoredAndDeleteTakesOnlyTheShownPeriod) {
    AddHigaraSet(62, 100, 0xFF00, "9,17", 0, 180);
    ASSERT_EQ(LineTable->Count, 1);
    EXPECT_EQ(Line(1).Kind, 2);
    EXPECT_EQ(Line(1).Text.Str(), "9-17");
    EXPECT_EQ(Line(1).StoredStyle, 1);
    EXPECT_EQ(Line(1).LineLength, 180);
    EXPECT_EQ(MainState.HigaraEditListSaved, "9,17");
    // The given column 62 is on no bar, so the set moves to a multiple of 6.
    EXPECT_EQ(Line(1).Point1.X % 6, 0);
    // The list holds intervals, not positions: 9 + 17 = 26 bars from the first point to the
    // second.
    EXPECT_EQ(Line(1).Point2.X - Line(1).Point1.X, 26 * 6);

    AddRecord(1, 410, 500, 430, 520);
    // The period has to change before the record is added, because a set belongs to the bars shown
    // when it is stored.
    Settings.AshiKind = 1;  // weekly bars: a set placed there and the daily one
    AddRecord(2, 420, 500, 440, 500, 0xFF00, "9");
    HigaraMenuDelete();
    EXPECT_EQ(Kinds(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Line(1).AshiKind, 0);
    // The single entry is the deletion's, so placing the first set pushed none.
    ASSERT_EQ(LineTable->UndoCount, 1);
    EXPECT_EQ(LineTable->Undo[1].Op, LineUndoDeleteAllSets);
    HigaraMenuRestore();
    EXPECT_EQ(LineTable->Count, 3);
}

TEST_F(LineToolTest, DayCountDisplayAndEditingSwitch) {
    MainState.mnDispTatiai = false;
    MainState.mnHigaraEdit = false;
    mnHigaraEditClick();
    EXPECT_TRUE(MainState.mnHigaraEdit);
    EXPECT_TRUE(MainState.mnDispTatiai);
    EXPECT_TRUE(Settings.DispTatiaiFlag);
    HigaraMenuMakeNew(3);
    // Switching the display off also drops set 3, which was still waiting to be placed; nothing
    // may be placed while the sets are hidden.
    mnDispTatiaiClick();  // display off ends the editing
    EXPECT_FALSE(MainState.mnDispTatiai);
    EXPECT_FALSE(MainState.mnHigaraEdit);
    EXPECT_FALSE(MainState.HigaraMakeNew[2]);
    EXPECT_EQ(Shown, (std::vector<std::string>{"higara on", "higara off"}));

    // The two editing modes exclude each other, so with line editing on the click only beeps.
    mnLineEditClick();
    Messages.Clear();
    mnHigaraEditClick();
    EXPECT_FALSE(MainState.mnHigaraEdit);
    EXPECT_EQ(Messages.BeepCount(), 1);
}

TEST(ToolWindowPlaceTest, WindowsAtTheEdgesOpenInTheMainWindow) {
    const TRect main{100, 50, 1100, 850};
    const TSize size{300, 40};
    const TPoint home{600, 220};
    struct TCase {
        TPoint Saved;
        TPoint Expected;
    };
    // The cases sit on both sides of each limit. A saved X must be above 30, but a saved Y of
    // exactly 30 will do. On the right, 1250 + 300 = 1550 is 30 short of 1580 and passes, while
    // 1251 sends the window home, whose X of 600 is the middle of 100..1100.
    const TCase cases[] = {
        {{5, 400}, home},    {{30, 400}, home},   {{31, 400}, {31, 400}},
        {{500, 29}, home},   {{500, 30}, {500, 30}},
        {{1250, 400}, {1250, 400}}, {{1251, 400}, home},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Saved.X) + "," + std::to_string(c.Saved.Y));
        EXPECT_EQ(ToolWindowPlace(c.Saved, size, main, 1580), c.Expected);
    }
}

}  // namespace
