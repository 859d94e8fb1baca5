/*
 * Exercises the user toolbar from its ini text through to the commands its buttons run. A test
 * usually writes a [toolbar] section, calls LoadUserToolBar, then checks two global arrays with
 * 1-based slots: UserToolBarItems for the command numbers and UserToolButtons for what is shown.
 * Dragging, adding and deleting also rewrite the section, so the saved text is compared along with
 * the reloaded slots. Calls to the window go to a recording window, and handlers that were run
 * show up in Recorded. As the arrays and Settings are global, they are set afresh for each test.
 */
#include "commands/user_toolbar.h"

#include "commands/command_catalog.h"
#include "commands/command_fixture.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// Notes the two overridden calls by name in Calls, so a test can count refreshes without a real
// window.
class TToolBarWindow : public TCommandWindow {
public:
    void UpdateUserToolButtons() override { Calls.push_back("UpdateUserToolButtons"); }
    void ShowChartPage() override { Calls.push_back("ShowChartPage"); }
};

class UserToolBarTest : public CommandTest {
protected:
    // The base set-up goes first, so that the values assigned here are the ones the tests see.
    void SetUp() override {
        CommandTest::SetUp();
        Settings.UseToolBarFlag = true;
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        Settings.AshiDot = 6;
        // Captions left from another test would matter: CalcUserToolBarRows loads the toolbar
        // itself when button one has none.
        UserToolButtons = {};
        AddIssue(1, 7203, "トヨタ", "トヨタ自動車株式会社", 1);
        AddIssue(2, 6758, "ソニーＧ", "ソニーグループ株式会社", 1);
        // AddIssue does not touch the count, so it has to be set to match the two records.
        MeigaraCount = 2;
    }
    void TearDown() override {
        UserToolButtons = {};
        CommandTest::TearDown();
    }
    // The market goes into MeigaraInfo under the same index as the record in MeigaraList; the two
    // tables run in parallel.
    static void AddIssue(int32_t i, int16_t code, const char* name, const char* formal,
                         int8_t sijo) {
        MeigaraList->Rec[i].Code = code;
        MeigaraList->Rec[i].Name = name;
        MeigaraList->Rec[i].FormalName = formal;
        MeigaraInfo->Rec[i].Sijo = sijo;
    }
    // The [toolbar] values of "Quelba.ini" for keys 1..n as the file holds them (a read
    // through the ini class would trim the numbers' alignment away).
    std::vector<std::string> SavedEntries(int32_t n) const {
        // "-" marks a key that is absent from the file, which keeps it apart from a key with an
        // empty value.
        std::vector<std::string> values(n, "-");
        std::istringstream file(Read("Quelba.ini"));
        bool inSection = false;
        for (std::string line; std::getline(file, line);) {
            // getline cuts at the line feed alone, so the carriage return of a CRLF line is still
            // there and would spoil the header comparison and the values.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A header other than [toolbar] turns the flag off again, so equal key numbers in
            // [keytable] are not picked up.
            if (!line.empty() && line[0] == '[') inSection = line == "[toolbar]";
            const std::size_t eq = line.find('=');
            if (!inSection || eq == std::string::npos) continue;
            // atoi gives 0 for a key that is not a number, and the range check below then drops
            // it.
            const int32_t k = std::atoi(line.substr(0, eq).c_str());
            if (k >= 1 && k <= n) values[k - 1] = line.substr(eq + 1);
        }
        return values;
    }
    std::vector<int32_t> SlotNumbers(int32_t n) const {
        std::vector<int32_t> numbers;
        for (int32_t k = 1; k <= n; ++k) numbers.push_back(UserToolBarItems[k].CommandNo);
        return numbers;
    }

    TToolBarWindow ToolWindow;

private:
    // Declared after ToolWindow and therefore destroyed before it, so the registered pointer does
    // not outlive the window.
    TScopedMainWindowServices scopedToolWindow_{&ToolWindow};
};

}  // namespace

// Keys give the order but not the slot. Keys 2 and 5 fill slots 1 and 2, the empty key 6 is passed
// over, and key 7 with number 300 takes slot 3 as 0. Keys 9, 10 and 11 follow in slots 4 to 6.
TEST_F(UserToolBarTest, LoadFillsSlotsInOrderAndSkipsGaps) {
    Settings.KeyTable[100].Key = "X";  // bindings missing from the file are cleared
    Write("Quelba.ini",
          "[keytable]\r\n2=F5:\r\n59= N :C\r\n"
          "[toolbar]\r\n2= 59:次:次ボタン\r\n5= 55:日足:日足\r\n6=\r\n7=300:xx:yy\r\n"
          "9=217:透明:半透明\r\n10=  1:ﾄﾖﾀ:D/トヨタ [6Q7203]\r\n"
          "11=  1:ﾄﾖﾀ:D/トヨタ [10Q7203]\r\n");
    // The second pass loads over filled slots and must give the same numbers; what changes is the
    // Enabled state of button 4, number 217, which follows the window's Translucent flag.
    for (bool translucent : {false, true}) {
        ToolWindow.Translucent = translucent;
        LoadUserToolBar();
        EXPECT_EQ(std::vector<int32_t>({59, 55, 0, 217, 1, 1, 0}), SlotNumbers(7));
        EXPECT_EQ(translucent, UserToolButtons[4].Enabled);
    }
    // In a binding the text before the colon is the key and the text after it the modifier; the
    // blanks around " N " are dropped.
    EXPECT_EQ("F5", Settings.KeyTable[2].Key.Str());
    EXPECT_TRUE(Settings.KeyTable[2].Modifier.Empty());
    EXPECT_EQ("N", Settings.KeyTable[59].Key.Str());
    EXPECT_EQ("C", Settings.KeyTable[59].Modifier.Str());
    EXPECT_TRUE(Settings.KeyTable[100].Key.Empty());

    EXPECT_EQ("次", UserToolButtons[1].Caption);
    // A bound command shows the catalog caption plus its key, and the stored hint 次ボタン is not
    // used.
    EXPECT_EQ(CommandCaption(CommandCatalog[59]) + " [Ctrl-N]", UserToolButtons[1].Hint);
    EXPECT_EQ("日足", UserToolButtons[2].Hint);  // no binding: the stored hint
    EXPECT_TRUE(UserToolButtons[2].Visible);
    EXPECT_TRUE(UserToolButtons[3].Caption.empty());  // number 300: empty and hidden
    EXPECT_FALSE(UserToolButtons[3].Visible);
    // For the "[6Q7203]" form the hint is built from the master list: code, short market name, two
    // blanks, formal name. With "[10Q7203]" the stored text stays as it is.
    EXPECT_EQ("7203 " + GetSijoShortName(1) + "  トヨタ自動車株式会社", UserToolButtons[5].Hint);
    EXPECT_EQ("D/トヨタ [10Q7203]", UserToolButtons[6].Hint);  // another bracket length
    EXPECT_GE(ToolWindow.Count("UpdateUserToolButtons"), 1);
}

// With GyoshuCode 38 and no "ETF" in the name, the mark is put between the market and the formal
// name.
TEST_F(UserToolBarTest, IssueHintMarksEtfsWhoseNameLacksIt) {
    MeigaraList->Rec[1].GyoshuCode = 38;
    Write("Quelba.ini", "[toolbar]\r\n1=  1:ﾄﾖﾀ:D/トヨタ [6Q7203]\r\n");
    LoadUserToolBar();
    EXPECT_EQ("7203 " + GetSijoShortName(1) + "  ETF  トヨタ自動車株式会社",
              UserToolButtons[1].Hint);
}

// No Quelba.ini is written here, so the entries come from Defalt.ini. With a limit of 2 the third
// entry is not loaded, and button 3, made visible beforehand, gets hidden.
TEST_F(UserToolBarTest, LoadFallsBackToTheShippedFileAndHonoursTheLimits) {
    Write("Defalt.ini", "[toolbar]\r\n1= 55:日足:日足\r\n2= 56:週足:週足\r\n3= 59:次:次\r\n");
    UserToolButtons[3].Visible = true;
    Settings.MaxToolButtonNum = 2;
    LoadUserToolBar();
    EXPECT_EQ(std::vector<int32_t>({55, 56, 0}), SlotNumbers(3));
    EXPECT_FALSE(UserToolButtons[3].Visible);  // above the usable buttons

    Settings.MaxToolButtonNum = 80;
    // With the toolbar switched off the slots load as 0, although the raised limit would leave
    // room for the entries.
    Settings.UseToolBarFlag = false;
    LoadUserToolBar();
    EXPECT_EQ(std::vector<int32_t>({0, 0, 0}), SlotNumbers(3));
}

// The width left after the reserved part, divided by the button width of 30, gives the room per
// row; more than five rows gives 0 and 0. The buttons are then spread evenly: 361 has room for 12,
// so 21 buttons need 2 rows, and 21 over 2 rounded up makes 11 per row rather than 12.
TEST_F(UserToolBarTest, RowsFitTheWindowWidth) {
    struct TCase {
        int32_t Captioned;
        int32_t ClientWidth;
        int32_t Reserved;
        int32_t Rows;
        int32_t PerRow;
    } cases[] = {
        {10, 140, 0, 3, 4},   // room for 4 buttons of 30
        {10, 61, 0, 5, 2},    // room for 2
        {10, 31, 0, 0, 0},    // room for 1: five rows would not fit
        {10, 340, 0, 1, 10},
        {10, 340, 200, 3, 4}, // the reserved width is not room
        {21, 361, 0, 2, 11},
        {6, 31, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        UserToolButtons = {};
        for (int32_t k = 1; k <= c.Captioned; ++k) UserToolButtons[k].Caption = "ab";
        UserToolButtons[c.Captioned + 1].Caption = "  ";  // blanks only count as no caption
        // Starting from -1 proves that perRow is written in the rows that expect 0 as well.
        int32_t perRow = -1;
        EXPECT_EQ(c.Rows, CalcUserToolBarRows(perRow, c.Reserved, c.ClientWidth, 30))
            << c.Captioned << " " << c.ClientWidth;
        EXPECT_EQ(c.PerRow, perRow) << c.Captioned << " " << c.ClientWidth;
    }
    Settings.UseToolBarFlag = false;
    int32_t perRow = -1;
    EXPECT_EQ(0, CalcUserToolBarRows(perRow, 0, 1000, 30));
}

// Nothing calls LoadUserToolBar here. The three captions counted in perRow can come only from the
// load inside CalcUserToolBarRows.
TEST_F(UserToolBarTest, RowsLoadTheToolbarFirstWhenButtonOneHasNoCaption) {
    Write("Quelba.ini", "[toolbar]\r\n1= 55:日足:日足\r\n2= 56:週足:週足\r\n3= 59:次:次\r\n");
    int32_t perRow = 0;
    EXPECT_EQ(1, CalcUserToolBarRows(perRow, 0, 1000, 30));
    EXPECT_EQ(3, perRow);
}

// StartDrag remembers the source button and DragDrop does the move. Taking 2 to 6 shifts buttons 3
// to 6 down by one place, so 56 ends up last.
TEST_F(UserToolBarTest, DragOntoAnotherButtonMovesItAndRewritesTheSection) {
    std::string section = "[toolbar]\r\n";
    const int32_t numbers[] = {55, 56, 57, 59, 60, 2};
    for (int32_t k = 1; k <= 6; ++k)
        section += std::to_string(k) + "=" + std::to_string(numbers[k - 1]) + ":c" +
                   std::to_string(k) + ":h\r\n";
    Write("Quelba.ini", section);
    LoadUserToolBar();
    ToolButtonStartDrag(2);
    EXPECT_EQ(2, MainState.DragToolButtonIndex);
    // Cleared so that the layout count below covers the drop and not the load before it.
    ToolWindow.Clear();
    ToolButtonDragDrop(6);
    EXPECT_EQ(std::vector<int32_t>({55, 57, 59, 60, 2, 56}), SlotNumbers(6));
    EXPECT_EQ("c2", UserToolButtons[6].Caption);
    const std::vector<std::string> saved = SavedEntries(7);
    // The rewritten section aligns the numbers to three places, and the unused slot 7 is written
    // out as "  0::".
    EXPECT_EQ(std::vector<std::string>({" 55:c1:h", " 57:c3:h", " 59:c4:h", " 60:c5:h",
                                        "  2:c6:h", " 56:c2:h", "  0::"}),
              saved);
    EXPECT_EQ(1, ToolWindow.Count("LayoutMainWindow(0,0)"));
    EXPECT_TRUE(Recorded.empty());  // a move runs nothing

    ToolButtonStartDrag(5);  // and back the other way: 5 onto 2
    ToolButtonDragDrop(2);
    // Moving towards the front shifts the other way: 57, 59 and 60 go up by one, while 56 in slot
    // 6 stays put.
    EXPECT_EQ(std::vector<int32_t>({55, 2, 57, 59, 60, 56}), SlotNumbers(6));
}

// Source and target are the same, so the drop runs the button's command through its handler, with
// the button as the sender.
TEST_F(UserToolBarTest, DropOnTheSameButtonIsAClick) {
    Write("Quelba.ini",
          "[toolbar]\r\n1=  2:ﾛｰｿｸ:ﾛｰｿｸ足\r\n2=  1:ﾄﾖﾀ:D/トヨタ [6Q7203]\r\n3=  2: :x\r\n");
    LoadUserToolBar();
    ToolButtonStartDrag(1);
    ToolButtonDragDrop(1);
    EXPECT_EQ(std::vector<THandlerCall>({{"mnRosokuAshiClick", "ToolButton1"}}), Recorded);
    EXPECT_EQ(std::vector<int32_t>({2}), States);
    // 0 is passed for a command button, whereas the issue button below passes its own index.
    EXPECT_EQ(1, ToolWindow.Count("MarkUserToolButton(0)"));

    ToolWindow.Clear();
    ToolButtonStartDrag(2);  // an issue button stays down
    ToolButtonDragDrop(2);
    EXPECT_EQ(1, ToolWindow.Count("MarkUserToolButton(2)"));
    EXPECT_EQ(1, MainState.LastCommandNo);

    Recorded.clear();
    ToolButtonStartDrag(3);  // a blank caption runs nothing
    ToolButtonDragDrop(3);
    EXPECT_TRUE(Recorded.empty());
    // Button 3 carries number 2, and that number is remembered even though its handler is not run.
    EXPECT_EQ(2, MainState.LastCommandNo);

    Settings.DispMode = 4;  // the multi-issue display gives way to the chart
    ToolButtonStartDrag(1);
    ToolButtonDragDrop(1);
    EXPECT_EQ(8, Settings.DispMode);
    // Recorded was emptied before the blank button, so the one entry belongs to this click.
    EXPECT_EQ(1u, Recorded.size());
}

// Adding writes the issue under the first free key, here 3, and reloads the toolbar. The bracket
// with code 6758 is what the later delete finds the button by.
TEST_F(UserToolBarTest, AddAndDeleteTheShownIssue) {
    Write("Quelba.ini", "[toolbar]\r\n1= 55:日足:日足\r\n2= 56:週足:週足\r\n");
    LoadUserToolBar();
    MainState.MeigaraIndex = 2;
    pmAddToUserToolBarClick();
    EXPECT_EQ("1:ソニー:D/ソニーＧ [6Q6758]", SavedEntries(3)[2]);
    EXPECT_EQ(std::vector<int32_t>({55, 56, 1}), SlotNumbers(3));  // reloaded
    EXPECT_EQ("ソニー", UserToolButtons[3].Caption);
    EXPECT_EQ(1, ToolWindow.Count("LayoutMainWindow(1,2)"));
    EXPECT_EQ(1, ToolWindow.Count("ShowMeigaraChart"));

    // Another issue button after it: deleting moves it down and empties the last slot.
    WriteToolBarEntry("toolbar", "4", "  1:ﾄﾖﾀ:D/トヨタ [6Q7203]");
    LoadUserToolBar();
    pmDeleteFromUserToolBarClick();
    // Slots 3 and 4 both hold number 1, so the command number cannot decide which one goes; the
    // shown issue 6758 does.
    EXPECT_EQ(std::vector<int32_t>({55, 56, 1, 0}), SlotNumbers(4));
    EXPECT_EQ("D/トヨタ [6Q7203]", UserToolBarItems[3].Hint.Str());
    // Reading all 80 keys shows that the rewrite reaches the last slot as well.
    const std::vector<std::string> saved = SavedEntries(80);
    EXPECT_EQ("  1:ﾄﾖﾀ:D/トヨタ [6Q7203]", saved[2]);
    EXPECT_EQ("  0::", saved[79]);

    ToolWindow.Clear();
    pmDeleteFromUserToolBarClick();  // no button names it any more
    EXPECT_TRUE(ToolWindow.Calls.empty());
}

// With data kind 0 the slot is found by the name in its hint, not by a code, which is 0 here. The
// blanks in "D/ NKY  [6I]" do not prevent the match.
TEST_F(UserToolBarTest, DeleteMatchesByNameInTheOtherDataKinds) {
    Settings.DataKind = 0;
    MeigaraList->Rec[1].Name = "NKY";
    MeigaraList->Rec[1].Code = 0;
    Write("Quelba.ini", "[toolbar]\r\n1=  1:NKY:D/ NKY  [6I]\r\n2= 55:日足:日足\r\n");
    LoadUserToolBar();
    MainState.MeigaraIndex = 1;
    pmDeleteFromUserToolBarClick();
    EXPECT_EQ(std::vector<int32_t>({55, 0}), SlotNumbers(2));

    Settings.DataKind = 5;  // no slot matches in other kinds
    Write("Quelba.ini", "[toolbar]\r\n1=  1:NKY:D/NKY [6I]\r\n");
    LoadUserToolBar();
    pmDeleteFromUserToolBarClick();
    EXPECT_EQ(1, UserToolBarItems[1].CommandNo);
}

// Adding does not create Quelba.ini when it is absent. With both permitted slots in use, the file
// stays the same byte for byte.
TEST_F(UserToolBarTest, AddWritesNothingWithoutTheMainFileOrAFreeSlot) {
    MainState.MeigaraIndex = 1;
    pmAddToUserToolBarClick();
    EXPECT_FALSE(Exists("Quelba.ini"));
    EXPECT_EQ(0, UserToolBarItems[1].CommandNo);

    Settings.MaxToolButtonNum = 2;
    Write("Quelba.ini", "[toolbar]\r\n1= 55:日足:日足\r\n2= 56:週足:週足\r\n");
    LoadUserToolBar();
    const std::string before = Read("Quelba.ini");
    pmAddToUserToolBarClick();
    EXPECT_EQ(before, Read("Quelba.ini"));
}

// One click flips the menu state and the setting together and repaints once. In display mode 4 the
// click gives a beep and leaves the setting alone.
TEST_F(UserToolBarTest, FlatSwitchWorksInTheNormalChartOnly) {
    MainState.mnToolBarFlat = true;
    Settings.ToolBarFlatFlag = true;
    mnToolBarFlatClick();
    EXPECT_FALSE(MainState.mnToolBarFlat);
    EXPECT_FALSE(Settings.ToolBarFlatFlag);
    EXPECT_EQ(1, ToolWindow.Count("FormPaint"));
    Settings.DispMode = 4;
    mnToolBarFlatClick();
    EXPECT_FALSE(Settings.ToolBarFlatFlag);
    EXPECT_EQ(1, Messages.BeepCount());
}
