/*
 * Checks how the parameters of the 22 short-term signals are read from and written as text, and
 * how a set of edits passes between the settings and the user. Edits are loaded from the settings,
 * changed, and stored back, which also updates the menu captions, the menu switches and the ini
 * file. Resetting and renaming work on the edits handed to them and ask first. The answers to
 * their questions are queued in a recording message handler before the call, and the texts shown
 * are read from it afterwards.
 */
#include "signals/sign_settings.h"

#include "data/small_file_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

namespace {

class SignSettingsTest : public SmallFileTest {
protected:
    TRecordingMessageHandler Messages;
    // Declared after the recorder it points to: members are destroyed in reverse order, so the
    // scope ends while the recorder still exists.
    TScopedMessageHandler MessagesScope{&Messages};
};

// Puts both arguments into the name, so a result such as "2:10" shows which set and which kind
// were asked for.
void NameOf(int32_t set, int32_t kind, std::string& name) { name = std::to_string(set) + ":" + std::to_string(kind); }

}  // namespace

TEST(SignParams, ParseAndFormat) {
    const struct {
        const char* Text;
        int32_t First, Second;
    } cases[] = {{"40", 40, 0}, {"40,9,7", 40, 9}, {"abc", 0, 0}, {"", 0, 0}, {"  12345,678", 12345, 67},
                 {" 14 , 30", 14, 30}};
    // Text counts up to its tenth character, leading blanks included: "  12345,678" is cut to "
    // 12345,67" and gives 67. A third number is ignored and text without a number gives 0.
    // Starting from -1 shows that both outputs are written.
    for (const auto& c : cases) {
        int32_t a = -1, b = -1;
        ParseSignParams(c.Text, a, b);
        EXPECT_EQ(c.First, a) << c.Text;
        EXPECT_EQ(c.Second, b) << c.Text;
    }
    EXPECT_EQ("40", FormatSignParams(40, 0));
    EXPECT_EQ("40,9", FormatSignParams(40, 9));
    // The same ten-character limit applies on the way out: "123456,7890" loses its last digit.
    EXPECT_EQ("123456,789", FormatSignParams(123456, 7890));
    EXPECT_EQ("(50,10)", std::string(TankiSignDefaultLabels[4]));
    EXPECT_EQ("(28,12)", std::string(TankiSignDefaultLabels[18]));
    EXPECT_EQ("(14,20)", std::string(TankiSignDefaultLabels[21]));
}

TEST_F(SignSettingsTest, OkStoresNamesParamsSwitchesAndMenus) {
    Settings.SignNames[4] = "old";
    Settings.SignPara1[4] = 20;
    TTankiSignEdits e = LoadTankiSignEdits();
    EXPECT_EQ("old", e.Names[0]);
    EXPECT_EQ("20", e.Params[0]);
    // Edit index 0 belongs to settings slot 4 and index 21 to slot 25, while the menu switches
    // count from 1. Names are cut at 30 characters, so the 31st is dropped from both the setting
    // and the caption.
    e.Names[0] = std::string(31, 'a');
    e.Params[0] = "40,9,7";
    e.Checks[0] = true;
    e.Names[21] = "Seihai";
    e.Params[21] = "abc";
    StoreTankiSignEdits(e);
    EXPECT_EQ(std::string(30, 'a'), Settings.SignNames[4].Str());
    EXPECT_EQ(std::string(30, 'a') + " [T1]", MainState.MenuItemStates.CaptionOf("mnSGNTurtleSoupPlusOne"));
    EXPECT_EQ("Seihai [T22]", MainState.MenuItemStates.CaptionOf("mnSGNSeihai"));
    EXPECT_EQ(40, Settings.SignPara1[4]);
    EXPECT_EQ(9, Settings.SignPara2[4]);
    EXPECT_EQ(0, Settings.SignPara1[25]);
    EXPECT_TRUE(Settings.SignFlags[4]);
    EXPECT_TRUE(MainState.mnTankiSGN[1]);
    EXPECT_FALSE(MainState.mnTankiSGN[22]);
    EXPECT_TRUE(Exists("Quelba.ini"));
}

TEST_F(SignSettingsTest, ResetAsksAndSetsTheDefaults) {
    TTankiSignEdits e = LoadTankiSignEdits();
    e.Names[0] = "kept";
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    EXPECT_FALSE(ResetTankiSignParams(e));
    EXPECT_EQ(std::vector<std::string>{"ｻｲﾝのﾊﾟﾗﾒｰﾀｰを全て元に戻します。\r\nいいですか？"}, Messages.Texts());
    // Cancel leaves the parameters as they were loaded. The defaults are filled in after the
    // second answer, and the edited name survives even then.
    EXPECT_EQ("0", e.Params[0]);
    Messages.Answers.push_back(TMsgAnswer::Ok);
    EXPECT_TRUE(ResetTankiSignParams(e));
    const char* expected[TankiSignCount] = {"20", "40,9", "14,30", "50,9", "50,10", "50", "50,9", "14",
                                            "40", "40", "40", "40", "20", "50,10", "40", "10",
                                            "50,14", "40,10", "28,12", "20", "40", "14,20"};
    for (int k = 0; k < TankiSignCount; ++k) EXPECT_EQ(expected[k], e.Params[k]) << k + 1;
    EXPECT_EQ("kept", e.Names[0]);
}

TEST_F(SignSettingsTest, NameSets) {
    const struct {
        const char* Answer;
        bool Cancelled;
        TMsgAnswer Confirm;
        bool Changes;
    } cases[] = {{"1", false, TMsgAnswer::Ok, false}, {"4", false, TMsgAnswer::Ok, false},
                 {"2", true, TMsgAnswer::Ok, false},  {"3", false, TMsgAnswer::Cancel, false},
                 {"2", false, TMsgAnswer::Ok, true},  {"3", false, TMsgAnswer::Ok, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        Messages.Clear();
        Messages.InputAnswers.push_back({c.Answer, c.Cancelled});
        // The confirmation is queued for every case, though a cancelled input or a set other than
        // 2 or 3 changes nothing whatever it says. Changed names run from kind 10 at index 0 to
        // kind 31 at index 21.
        Messages.Answers.push_back(c.Confirm);
        TTankiSignEdits e;
        e.Names.fill("x");
        EXPECT_EQ(c.Changes, ChangeTankiSignNames(e, NameOf));
        ASSERT_EQ(1u, Messages.Inputs.size());
        EXPECT_EQ("短期ｻｲﾝの名前を変更します(2 or 3を入力)。", Messages.Inputs[0].Title);
        EXPECT_EQ(c.Changes ? std::string(c.Answer) + ":10" : "x", e.Names[0]);
        EXPECT_EQ(c.Changes ? std::string(c.Answer) + ":31" : "x", e.Names[21]);
    }
}
