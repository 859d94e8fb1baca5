/*
 * Follows a key press from the Qt key code to the command it runs. QtKeyToVirtualKey yields the
 * numeric code, FormKeyDown decides whether the press may run a command at all, and
 * ExecuteKeyCommand searches Settings.KeyTable, where the entry number is the command number. The
 * tests read the result from MainState.LastCommandNo and from the handlers noted in Recorded. The
 * code box, line editing, the list tree and virtual trading each change what a press does.
 */
#include "commands/key_commands.h"

#include "commands/command_fixture.h"
#include "core/color_table.h"
#include "platform/virtual_keys.h"

#include <Qt>
#include <gtest/gtest.h>

namespace {

// Puts a key on command n. The key is stored as given, including its case, so the lookup itself
// has to cope with "f1".
void Bind(int32_t n, const char* key, const char* modifier = "") {
    Settings.KeyTable[n].Key = key;
    Settings.KeyTable[n].Modifier = modifier;
}

class KeyCommandTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        for (const char* name : {"sbSellBtnClick", "sbBuyBtnClick", "sbDotenBtnClick",
                                 "mnKasoTradeClick", "sbRightAllowButtonClick"}) {
            const std::string handler = name;
            // The lambda keeps its own copy of the name, so one body serves all five handlers and
            // Recorded still tells which one ran.
            Handlers.Register(handler, [this, handler](const std::string& sender) {
                Recorded.emplace_back(handler, sender);
            });
        }
    }
    // A key press with an empty code box.
    void Press(uint16_t key, bool shift = false, bool ctrl = false, std::string_view box = "") {
        // The final false says that the list tree does not have the keyboard. The test that needs
        // the opposite calls FormKeyDown directly.
        FormKeyDown("", TKeyPress{key, shift, ctrl}, box, false);
    }
};

}  // namespace

TEST_F(KeyCommandTest, FirstFittingBindingRuns) {
    struct TCase {
        char Modifier;
        uint16_t Key;
        int32_t Expected;
    };
    // The entries overlap on purpose, because the lowest fitting number wins. Code 113 is F2 but
    // also the character "q", which upper-cased fits entry 7 before the search gets to "F2" in
    // entry 12.
    Bind(7, "Q");
    Bind(12, "F2");
    Bind(20, "END");
    Bind(21, "3");
    Bind(22, "Z", "C");
    Bind(23, "Z", "S");
    Bind(24, "f1");  // key texts count upper-cased
    Bind(30, "", "C");  // a modifier without key is no binding
    const TCase cases[] = {
        {'F', 113, 7},   // F2's character is "q": entry 7 comes first
        {'F', 'Q', 7},
        {'F', 'E', 0},   // "END" is a key name, not the letter E
        {'F', 35, 20},
        {'F', 99, 21},   // keypad 3
        {'F', '3', 21},
        {'S', 'Z', 23},  // Shift+Ctrl+Z is looked up with S only
        {'C', 'Z', 22},
        {'F', 'Z', 0},
        {'F', 112, 24},
        {'F', 'F', 0},
        {'C', 'Q', 0},   // entry 7 has no modifier
        {'F', 0, 0},
    };
    for (const TCase& c : cases) {
        // A miss stores 0, so -1 beforehand distinguishes a lookup that found nothing from one
        // that never stored a result.
        MainState.LastCommandNo = -1;
        ExecuteKeyCommand("", c.Modifier, c.Key);
        EXPECT_EQ(c.Expected, MainState.LastCommandNo) << c.Modifier << " " << c.Key;
    }
}

TEST_F(KeyCommandTest, MatchRunsTheCommandAndAMissRunsNothing) {
    Bind(2, "F5");
    ExecuteKeyCommand("", 'F', 116);
    EXPECT_EQ(std::vector<THandlerCall>({{"mnRosokuAshiClick", ""}}), Recorded);
    // States holds the command number seen while the handler ran, which proves the order of
    // storing and running.
    EXPECT_EQ(std::vector<int32_t>({2}), States);  // stored before the command runs
    Recorded.clear();
    ExecuteKeyCommand("", 'F', 117);
    EXPECT_TRUE(Recorded.empty());
    EXPECT_EQ(0, MainState.LastCommandNo);
}

TEST_F(KeyCommandTest, CodeBoxDecidesWhetherKeysRunCommands) {
    Bind(2, "4");
    Bind(36, "X");
    // The box already holds a digit, so the 4 belongs to the code and the binding of command 2 is
    // passed over.
    Press('4', false, false, "4");  // a code being typed keeps the key
    EXPECT_TRUE(Recorded.empty());
    EXPECT_EQ(0, Window.Count("ClearSearchCode"));

    Press('X', false, false, "x");
    EXPECT_EQ(std::vector<THandlerCall>({{"sbLeftAllowButtonClick", ""}}), Recorded);
    EXPECT_EQ(1, Window.Count("ClearSearchCode"));

    Recorded.clear();
    // A value no binding here produces: if it is still 9 afterwards, the modifier presses did not
    // even reach the lookup.
    MainState.LastCommandNo = 9;
    Press(VkShift, true);  // Shift alone empties the box and runs nothing
    Press(VkControl, false, true);
    EXPECT_TRUE(Recorded.empty());
    EXPECT_EQ(9, MainState.LastCommandNo);
    // The count runs on through the test: one clearing from X, then one each from Shift and Ctrl.
    EXPECT_EQ(3, Window.Count("ClearSearchCode"));

    Press(VkProcessKey);  // taken by the input method
    EXPECT_EQ(3, Window.Count("ClearSearchCode"));

    Press('4', false, false, "");
    EXPECT_EQ(std::vector<THandlerCall>({{"mnRosokuAshiClick", ""}}), Recorded);

    Recorded.clear();
    FormKeyDown("", TKeyPress{'X', false, false}, "", true);  // the list tree keeps its keys
    EXPECT_TRUE(Recorded.empty());
}

TEST_F(KeyCommandTest, ShiftDuringLineEditingOnlyMarksTheKeyDown) {
    // Shift+Space is bound so that command 23 would run if line editing did not hold the press
    // back.
    Bind(23, "SP", "S");
    MainState.mnLineEdit = true;
    Press(32, true);
    EXPECT_TRUE(MainState.KeyIsDown);
    EXPECT_EQ(0, MainState.LastCommandNo);
    EXPECT_EQ(0, Window.Count("ClearSearchCode"));
    FormKeyUp();
    EXPECT_FALSE(MainState.KeyIsDown);
}

TEST_F(KeyCommandTest, VirtualTradingTakesEveryKey) {
    // In virtual trading S must reach the sell handler, although this binding would otherwise run
    // command 2.
    Bind(2, "S");
    MainState.mnKasoTrade = true;
    MainState.mnPlusCursor = true;
    MainState.ChartMouseX = 40;
    MainState.ChartMouseY = 50;
    Settings.PlusCursorPenWidth = 2;
    MainState.MacroRunState.OrgAllChart = true;
    SetSettingColor(21, 0x202020);  // the cross cursor's pen
    MainState.ChartBox.SetSize(100, 100);
    // The point (40, 80) lies on the cross's vertical line, away from its centre. The test never
    // drew the cross, so the single XOR that normally removes it changes this pixel instead. A
    // second XOR would bring the old colour back and fail the check.
    const TColor before = MainState.ChartBox.Canvas().Pixels(40, 80);
    for (uint16_t key : {83, 66, 68, 67, 88, 37}) Press(static_cast<uint16_t>(key));  // S B D C X left
    const std::vector<THandlerCall> expected = {
        {"sbSellBtnClick", ""},          {"sbBuyBtnClick", ""},   {"sbDotenBtnClick", ""},
        {"mnKasoTradeClick", ""},        {"sbRightAllowButtonClick", ""},
        {"sbRightAllowButtonClick", ""},
    };
    EXPECT_EQ(expected, Recorded);
    // The cross at (40, 50) is drawn over once in XOR, which takes it off.
    EXPECT_NE(static_cast<TColor>(MainState.ChartBox.Canvas().Pixels(40, 80)), before);
    EXPECT_FALSE(MainState.mnPlusCursor);

    Handlers.Clear();  // absent handlers run nothing
    EXPECT_NO_THROW(Press('S'));
}

TEST(KeyBindingSuffix, NamesTheModifierAndKey) {
    const struct {
        const char* Modifier;
        const char* Key;
        const char* Expected;
    } cases[] = {
        {"C", "N", " [Ctrl-N]"}, {"S", "F5", " [Shift-F5]"}, {"A", "X", " [Alt-X]"},
        {"", "F5", " [F5]"},     {"", "", ""},
    };
    for (const auto& c : cases) {
        TKeyAssignRec binding{};
        binding.Modifier = c.Modifier;
        binding.Key = c.Key;
        EXPECT_EQ(c.Expected, KeyBindingSuffix(binding)) << c.Key;
    }
}

TEST(QtKeyToVirtualKey, GivesTheKeyTablesCodes) {
    // The keypad flag matters for digits and signs: 7 gives 55 on the main keys but 103 on the
    // keypad, and the slash has a code only there. Keys the table cannot name, such as Escape,
    // give 0.
    const struct {
        int QtKey;
        bool Keypad;
        uint16_t Code;
    } cases[] = {
        {Qt::Key_A, false, 65},      {Qt::Key_Z, false, 90},       {Qt::Key_7, false, 55},
        {Qt::Key_7, true, 103},      {Qt::Key_0, true, 96},        {Qt::Key_Asterisk, true, 106},
        {Qt::Key_Slash, true, 111},  {Qt::Key_Slash, false, 0},    {Qt::Key_F1, false, 112},
        {Qt::Key_F12, false, 123},   {Qt::Key_Space, false, 32},   {Qt::Key_PageDown, false, 34},
        {Qt::Key_Down, true, 40},    {Qt::Key_Delete, false, 46},  {Qt::Key_Muhenkan, false, 29},
        {Qt::Key_Shift, false, 16},  {Qt::Key_Control, false, 17}, {Qt::Key_Alt, false, 18},
        {Qt::Key_Escape, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Code, QtKeyToVirtualKey(c.QtKey, c.Keypad)) << c.QtKey << " " << c.Keypad;
}
