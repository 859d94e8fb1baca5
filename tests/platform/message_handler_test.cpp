/*
 * Checks that beeps and message boxes go to the handler in scope, that nested scopes hand back to
 * the outer one, and that command line switches match in any case. TRecordingMessageHandler stores
 * each event and answers boxes from a queue filled beforehand.
 */
#include "platform/message_handler.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

TEST(MessageHandler, RecorderKeepsBeepsAndBoxesInOrderAndAnswersFromItsQueue) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    recorder.Answers.push_back(TMsgAnswer::Cancel);

    WarningBeep();
    EXPECT_EQ(TMsgAnswer::Cancel,
              ShowMessageRequest({"中止しますか", "", TMsgButtons::OkCancel, TMsgIcon::None}));
    // The one queued Cancel is used up by the first box, so this one gets Ok.
    EXPECT_EQ(TMsgAnswer::Ok, ShowMessageRequest({"終了", "", TMsgButtons::Ok, TMsgIcon::Warning}));

    ASSERT_EQ(3u, recorder.Events.size());
    EXPECT_TRUE(recorder.Events[0].IsBeep);
    EXPECT_EQ((std::vector<std::string>{"中止しますか", "終了"}), recorder.Texts());
    EXPECT_EQ(1, recorder.BeepCount());
}

TEST(MessageHandler, ScopeRestoresThePreviousHandler) {
    TRecordingMessageHandler outer, inner;
    TScopedMessageHandler a(&outer);
    {
        TScopedMessageHandler b(&inner);
        WarningBeep();
    }
    WarningBeep();
    EXPECT_EQ(1, inner.BeepCount());
    EXPECT_EQ(1, outer.BeepCount());
}

TEST(WindowServices, CommandLineSwitchesMatchWithoutCaseAndPumpingIsSafe) {
    SetCommandLineParams({"qorvamp", "/SmallIcon"});
    EXPECT_TRUE(HasCmdLineSwitch("/smallicon"));
    EXPECT_TRUE(HasCmdLineSwitch("QORVAMP"));
    EXPECT_FALSE(HasCmdLineSwitch("autodataget"));
    // The parameters outlive a single call, so the list is emptied again; no switch matches then.
    SetCommandLineParams({});
    EXPECT_FALSE(HasCmdLineSwitch("/smallicon"));
    PumpMessages(0);  // pumps once, never hangs
    PumpMessages(3);
}
