/*
 * Exercises the toolbar setup dialog's logic without the dialog. A TToolBarGrid holds the rows on
 * screen, UserToolBarItems the slots behind them and UserToolButtons the visible buttons, and the
 * editing functions must keep these in step. Tests usually fill the slots with UseCommands, build
 * a grid from them with FilledGrid, run one function and compare the results. Saving also involves
 * the key grid and the ini file, which is read back as raw text.
 */
#include "commands/tool_bar_setup.h"

#include "commands/command_catalog.h"
#include "commands/command_fixture.h"
#include "commands/user_toolbar.h"
#include "data/meigara_list.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Adds the button refresh to the recorded calls, so tests can check that a change to the slots was
// passed on to the main window.
class TSetupWindow : public TCommandWindow {
public:
    void UpdateUserToolButtons() override { Calls.push_back("UpdateUserToolButtons"); }
};

class ToolBarSetupTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        Settings.UseToolBarFlag = true;
        // The buttons are global, so they are emptied before and after each test to keep captions
        // and visibility from leaking into the next one.
        UserToolButtons = {};
    }
    void TearDown() override {
        UserToolButtons = {};
        CommandTest::TearDown();
    }
    // Slots 1.. hold the commands given (0 leaves the slot empty), captioned "Cnnn".
    static void UseCommands(const std::vector<int32_t>& numbers) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // Slots count from 1 while the vector counts from 0. Slots beyond the end of the
            // vector keep their content, so a test that runs several cases must clear them first.
            TToolBarItemRec& slot = UserToolBarItems[static_cast<int32_t>(i) + 1];
            slot = TToolBarItemRec{};
            if (numbers[i] == 0) continue;
            slot.CommandNo = numbers[i];
            slot.Caption = "C" + std::to_string(numbers[i]);
            slot.Hint = CommandCaption(CommandCatalog[numbers[i]]);
            // The button gets the caption as well, so that slots and buttons agree before the
            // function under test runs.
            UserToolButtons[static_cast<int32_t>(i) + 1].Caption = slot.Caption.Str();
        }
    }
    static std::vector<int32_t> SlotNumbers(int32_t n) {
        std::vector<int32_t> numbers;
        for (int32_t k = 1; k <= n; ++k) numbers.push_back(UserToolBarItems[k].CommandNo);
        return numbers;
    }
    TToolBarGrid FilledGrid(int32_t selected) {
        TToolBarGrid grid;
        FillToolBarGrid(grid);
        // Set after filling, so the selection is the one the test asked for. Row 0 stands for no
        // selection, as the rows start at 1.
        grid.SelectedRow = selected;
        return grid;
    }
    // The value lines of a section as the file holds them (the ini class would trim).
    std::vector<std::string> SectionLines(const std::string& section) const {
        std::vector<std::string> lines;
        std::istringstream file(Read("Quelba.ini"));
        bool inSection = false;
        for (std::string line; std::getline(file, line);) {
            // The file ends its lines with CR LF and getline removes only the LF. Without this
            // step the header comparison would fail.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                // Each header decides anew, so collecting stops at the next section.
                inSection = line == "[" + section + "]";
                continue;
            }
            if (inSection && !line.empty()) lines.push_back(line);
        }
        return lines;
    }

    TSetupWindow SetupWindow;

private:
    // Takes the address of SetupWindow and so must be declared after it. It also ends first,
    // before the window is destroyed.
    TScopedMainWindowServices scopedSetupWindow_{&SetupWindow};
};

TEST_F(ToolBarSetupTest, FunctionListRefusesAFullToolbarAndInsertsIntoOneWithRoom) {
    Settings.MaxToolButtonNum = 40;
    UseToolButtons(40);
    TToolBarGrid grid = FilledGrid(1);
    // The leading digits of the row text are the command number. With all 40 slots in use the pick
    // is refused and slot 1 keeps its command.
    PickToolBarMenuRow(grid, "060:戻ボタン");
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"ﾎﾞﾀﾝの数は最大40個です。追加出来ません。"});
    EXPECT_EQ(UserToolBarItems[1].CommandNo, 120);

    Messages.Clear();
    // Freeing the last slot makes room: the insertion at row 1 pushes the others down by one, and
    // slot 40 takes over what slot 39 held.
    UserToolBarItems[40] = TToolBarItemRec{};
    // The slot was emptied behind the grid's back, so the grid is filled again.
    grid = FilledGrid(1);
    PickToolBarMenuRow(grid, "060:戻ボタン");
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(UserToolBarItems[1].CommandNo, 60);
    EXPECT_EQ(UserToolBarItems[40].CommandNo, 120);
    // A row without a number inserts nothing.
    PickToolBarMenuRow(grid, "---");
    EXPECT_EQ(UserToolBarItems[1].CommandNo, 60);
}

TEST_F(ToolBarSetupTest, InsertingAtAUsedRowMovesTheRowsDownAndDropsTheLast) {
    Settings.MaxToolButtonNum = 5;
    UseCommands({101, 102, 103, 104, 105});
    TToolBarGrid grid = FilledGrid(2);
    // Called directly, the insertion does not refuse a full toolbar as PickToolBarMenuRow does: 60
    // takes row 2, 102 to 104 move down one, and 105 falls off the end.
    InsertToolBarCommand(grid, 60);
    EXPECT_EQ(SlotNumbers(5), (std::vector<int32_t>{101, 60, 102, 103, 104}));
    // Column 0 shows the command's text and column 1 the button caption. Both must move together
    // with the slot.
    EXPECT_EQ(grid.Rows[2][0], CommandCaption(CommandCatalog[60]));
    EXPECT_EQ(grid.Rows[2][1], CommandButtonCaptions[60]);
    EXPECT_EQ(grid.Rows[3][1], "C102");
    EXPECT_EQ(grid.Rows[5][1], "C104");
    EXPECT_EQ(UserToolButtons[2].Caption, CommandButtonCaptions[60]);
    EXPECT_EQ(UserToolButtons[5].Caption, "C104");
    EXPECT_TRUE(UserToolButtons[2].Visible);
    EXPECT_EQ(SetupWindow.Calls.back(), "UpdateUserToolButtons");
}

TEST_F(ToolBarSetupTest, ARowBelowAnEmptyRowGivesWayToTheRowAfterTheLastUsed) {
    Settings.MaxToolButtonNum = 10;
    UseCommands({101, 102});
    // Rows 1 and 2 are used and row 6 is selected, with empty rows between. The command lands in
    // row 3 and the selection follows it there, so no gap arises.
    TToolBarGrid grid = FilledGrid(6);
    InsertToolBarCommand(grid, 60);
    EXPECT_EQ(SlotNumbers(7), (std::vector<int32_t>{101, 102, 60, 0, 0, 0, 0}));
    EXPECT_EQ(grid.SelectedRow, 3);
    // Right below the last used row the row is taken as chosen.
    grid.SelectedRow = 4;
    InsertToolBarCommand(grid, 59);
    EXPECT_EQ(SlotNumbers(5), (std::vector<int32_t>{101, 102, 60, 59, 0}));
}

TEST_F(ToolBarSetupTest, IssueButtonNamesTheShownIssue) {
    Settings.MaxToolButtonNum = 10;
    Settings.DataKind = 3;
    Settings.AshiDot = 6;
    MeigaraList->Rec[1].Code = 7203;
    MeigaraList->Rec[1].Name = "トヨタ自動車";
    MeigaraCount = 1;
    MainState.MeigaraIndex = 1;
    TToolBarGrid grid = FilledGrid(1);
    PickShownIssueCategory(grid);
    EXPECT_EQ(UserToolBarItems[1].CommandNo, 1);
    // The button shows a shortened name, while the hint keeps the full one. In "[6Q7203]" the 6 is
    // the candle width from Settings.AshiDot and 7203 the issue's code, the form in which the
    // issue button later finds its issue.
    EXPECT_EQ(UserToolBarItems[1].Caption.Str(), "トヨタ");
    EXPECT_EQ(UserToolBarItems[1].Hint.Str(), "D/トヨタ自動車 [6Q7203]");
    EXPECT_EQ(grid.Rows[1][0], "D/トヨタ自動車 [6Q7203]");
    EXPECT_EQ(UserToolButtons[1].Caption, "トヨタ");

    // Without a selected row the category asks for one first.
    grid.SelectedRow = 0;
    PickShownIssueCategory(grid);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"挿入位置を先に選んでください。"});
}

TEST_F(ToolBarSetupTest, IssueSearchNeedsShareDataAndItsWindow) {
    Settings.MaxToolButtonNum = 10;
    Settings.DataKind = 6;
    TToolBarGrid grid = FilledGrid(1);
    SearchIssueForToolBar(grid);
    ASSERT_EQ(Messages.Texts(), std::vector<std::string>{"銘柄検索は株式ﾃﾞｰﾀ使用時のみです。"});
    EXPECT_EQ(Messages.Events.back().Request.Icon, TMsgIcon::Question);

    Settings.DataKind = 3;
    // A different mode beforehand, so that the 8 expected below shows the search switching the
    // display.
    Settings.DispMode = 4;
    bool opened = false;
    // The form double only sets a flag, so the command 1 expected in slot 1 is stored by the
    // search function after the form returns. The registration lasts until the end of the test.
    TScopedModalForms forms({{"TSearchForm", [&] { opened = true; }}});
    SearchIssueForToolBar(grid);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Settings.DispMode, 8);
    EXPECT_EQ(UserToolBarItems[1].CommandNo, 1);
}

TEST_F(ToolBarSetupTest, DeleteUpAndDownMoveRowsOrRefuse) {
    Settings.MaxToolButtonNum = 5;
    struct Case {
        void (*Run)(TToolBarGrid&);
        int32_t Selected;
        std::vector<int32_t> Slots;
        int32_t SelectedAfter;
        int Beeps;
        std::string Message;
    };
    // The used rows are 1 to 3. A successful move takes the selection along, so moving row 2 up
    // gives 102, 101, 103 with row 1 selected. Moves past either end of the used rows, or from an
    // empty row, beep. Without a selection the moves show a message and don't beep, whereas
    // deleting beeps and shows none.
    const Case cases[] = {
        {&MoveToolBarRowUp, 2, {102, 101, 103, 0, 0}, 1, 0, ""},
        {&MoveToolBarRowUp, 1, {101, 102, 103, 0, 0}, 1, 1, ""},
        {&MoveToolBarRowUp, 4, {101, 102, 103, 0, 0}, 4, 1, ""},
        {&MoveToolBarRowUp, 0, {101, 102, 103, 0, 0}, 0, 0, "先にデータをｸﾘｯｸして下さい。"},
        {&MoveToolBarRowDown, 2, {101, 103, 102, 0, 0}, 3, 0, ""},
        {&MoveToolBarRowDown, 3, {101, 102, 103, 0, 0}, 3, 1, ""},
        {&MoveToolBarRowDown, 5, {101, 102, 103, 0, 0}, 5, 1, ""},
        {&MoveToolBarRowDown, 0, {101, 102, 103, 0, 0}, 0, 0, "先に移動する行をｸﾘｯｸして下さい。"},
        {&DeleteToolBarRow, 1, {102, 103, 0, 0, 0}, 1, 0, ""},
        {&DeleteToolBarRow, 0, {101, 102, 103, 0, 0}, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Selected) + " " + c.Message);
        // UseCommands writes only the first three slots, so slots 4 and 5 are emptied here for
        // each case.
        ClearUserToolBarItems();
        UseCommands({101, 102, 103});
        Messages.Clear();
        TToolBarGrid grid = FilledGrid(c.Selected);
        c.Run(grid);
        EXPECT_EQ(SlotNumbers(5), c.Slots);
        EXPECT_EQ(grid.SelectedRow, c.SelectedAfter);
        EXPECT_EQ(Messages.BeepCount(), c.Beeps);
        EXPECT_EQ(Messages.Texts(),
                  c.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Message});
        // The grid's texts move with the slots.
        for (int32_t k = 1; k <= 5; ++k)
            EXPECT_EQ(grid.Rows[k][1], c.Slots[k - 1] ? "C" + std::to_string(c.Slots[k - 1]) : "");
    }
}

TEST_F(ToolBarSetupTest, ButtonCountTakesOneToEightyAndNoFewerThanTheLastUsedRow) {
    struct Case {
        std::vector<int32_t> Used;
        std::string Answer;
        bool Taken;
        int Beeps;
        std::string Message;
    };
    // Used rows count up to the last one, gaps included: with 101 in row 1 and 103 in row 3, an
    // answer of 2 is refused although only two buttons exist, and 3 is taken. That refusal comes
    // without a beep, unlike the range errors.
    const Case cases[] = {
        {{}, "81", false, 1, "最大数は80までです。"},
        {{}, "0", false, 1, "ボタン数は1から80までの数を入力して下さい。"},
        {{}, "-3", false, 1, "ボタン数は1から80までの数を入力して下さい。"},
        {{101, 0, 103}, "2", false, 0, "設定されているボタン数より少なく出来ません。"},
        {{101, 0, 103}, "3", true, 0, ""},
        {{}, "60", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        // An accepted answer changes this setting, so each case starts again from 40, the value a
        // refusal must leave in place.
        Settings.MaxToolButtonNum = 40;
        ClearUserToolBarItems();
        UseCommands(c.Used);
        Messages.Clear();
        TToolBarGrid grid = FilledGrid(1);
        Messages.InputAnswers.push_back({c.Answer, false});
        EXPECT_EQ(AskToolButtonCount(grid), c.Taken);
        const int32_t expected = c.Taken ? std::stoi(c.Answer) : 40;
        EXPECT_EQ(Settings.MaxToolButtonNum, expected);
        // The grid must grow or shrink with the setting, or keep its rows after a refusal.
        EXPECT_EQ(grid.LastRow(), expected);
        EXPECT_EQ(Messages.BeepCount(), c.Beeps);
        EXPECT_EQ(Messages.Texts(),
                  c.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Message});
    }
    ASSERT_FALSE(Messages.Inputs.empty());
    EXPECT_EQ(Messages.Inputs.back().Title, "ツールバーボタン数の指定(最大８０)");
    EXPECT_EQ(Messages.Inputs.back().Prompt, "最大ボタン数を入力して下さい。");
    // The last case was accepted with 60, and the menu caption shows that count.
    EXPECT_EQ(ButtonCountCaption(), "ボタン数の設定(60)");
}

TEST_F(ToolBarSetupTest, OkWritesTheToolbarAndTheKeysInUpperCase) {
    Settings.MaxToolButtonNum = 3;
    // An old key on a command that may not have one. Saving must remove it, and must also ignore
    // the new key typed for it below.
    Settings.KeyTable[1].Key = "Q";
    UseCommands({60, 101});
    TToolBarGrid grid = FilledGrid(1);
    // Typed after filling, which would overwrite it. Saving has to take the caption from the grid,
    // not from the slot.
    grid.Rows[1][1] = "前へ";  // the caption column typed by the user
    TKeyGrid keys;
    FillKeyGrid(keys);
    keys.Rows[1] = {"s", "z"};  // command 1 takes no key
    // The key grid holds the modifier first and then the key, but the file has them the other way
    // round: "c" and "a" on row 14 become "14=A:C".
    keys.Rows[14] = {"c", "a"};
    keys.Rows[20] = {"", "f5"};
    SaveToolBarSetup(grid, keys);

    EXPECT_EQ(SectionLines("toolbar"),
              (std::vector<std::string>{"1= 60:前へ:" + CommandCaption(CommandCatalog[60]),
                                        "2=101:C101:" + CommandCaption(CommandCatalog[101]),
                                        "3=  0::"}));
    const std::vector<std::string> keyLines = SectionLines("keytable");
    ASSERT_EQ(keyLines.size(), static_cast<std::size_t>(CommandCount));
    EXPECT_EQ(keyLines[0], "1=:");
    // The lines count from 0 and the commands from 1, so index 13 is command 14.
    EXPECT_EQ(keyLines[13], "14=A:C");
    EXPECT_EQ(keyLines[19], "20=F5:");
    EXPECT_EQ(Settings.KeyTable[14].Modifier.Str(), "C");
    EXPECT_EQ(Settings.KeyTable[14].Key.Str(), "A");
    EXPECT_TRUE(Settings.KeyTable[1].Key.Empty());
    EXPECT_EQ(UserToolBarItems[1].Caption.Str(), "前へ");
    EXPECT_EQ(UserToolButtons[1].Caption, "前へ");
    EXPECT_EQ(SetupWindow.Calls.back(), "LayoutMainWindow(0,0)");

    // The keys read back as the key grid shows them.
    TKeyGrid shown;
    FillKeyGrid(shown);
    EXPECT_EQ(shown.Rows[14].Modifier, "C");
    EXPECT_EQ(shown.Rows[14].Key, "A");
    EXPECT_EQ(KeyGridCommandText(1), "------------");
}

TEST_F(ToolBarSetupTest, ApplyShowsTheSlotsWithHintsAndTheTranslucencyButtonDisabled) {
    Settings.MaxToolButtonNum = 4;
    // One slot for each outcome: a normal button, a button that depends on the window's abilities,
    // an empty slot, and a command that loses its caption in the next line.
    UseCommands({59, 217, 0, 101});
    UserToolBarItems[4].Caption = "";
    Settings.KeyTable[59].Key = "N";
    Settings.KeyTable[59].Modifier = "C";
    // Made visible beforehand, so that the check below proves that applying hides the button of an
    // empty slot.
    UserToolButtons[3].Visible = true;
    ApplyUserToolBarItems();
    EXPECT_EQ(UserToolButtons[1].Hint, CommandCaption(CommandCatalog[59]) + " [Ctrl-N]");
    EXPECT_TRUE(UserToolButtons[1].Visible);
    EXPECT_TRUE(UserToolButtons[1].Enabled);
    // The test window cannot make itself translucent.
    EXPECT_FALSE(UserToolButtons[2].Enabled);
    EXPECT_FALSE(UserToolButtons[3].Visible);
    EXPECT_FALSE(UserToolButtons[4].Visible);  // a command without a caption
}

TEST_F(ToolBarSetupTest, CategoryRowsListTheCommandsOfTheCategory) {
    // The highest category number stands for the whole catalog, not for a group of its own.
    const std::vector<std::string> all = CategoryCommandRows(CommandCategoryCount);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(CommandCount - 2));  // 34 and 58 unused
    EXPECT_NE(std::find(all.begin(), all.end(), "060:戻ボタン"), all.end());
    // The rows begin with a three-digit number, which stoi reads as decimal despite leading zeros:
    // "060" gives 60.
    for (const std::string& row : CategoryCommandRows(2))
        EXPECT_EQ(CommandCategory(std::stoi(row.substr(0, 3))), 2) << row;
}

}  // namespace
