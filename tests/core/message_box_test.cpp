/*
 * Checks what ShowMsgBox hands on for display. Each run puts a recorder behind a scoped handler,
 * calls ShowMsgBox and reads the beeps and box requests back from Events in the order they came.
 * Kinds 0, 6 and -1 expect the same box as kind 1.
 */
#include "core/message_box.h"

#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageBox, EachKindShowsItsButtonsAndIconAndKindThreeBeepsFirst) {
    const struct {
        int kind;
        TMsgButtons buttons;
        TMsgIcon icon;
    } cases[] = {
        {1, TMsgButtons::Ok, TMsgIcon::Warning},
        {2, TMsgButtons::Ok, TMsgIcon::Information},
        {3, TMsgButtons::Ok, TMsgIcon::Question},
        {4, TMsgButtons::Ok, TMsgIcon::None},
        {5, TMsgButtons::OkCancel, TMsgIcon::None},
        {0, TMsgButtons::Ok, TMsgIcon::Warning},
        {6, TMsgButtons::Ok, TMsgIcon::Warning},
        {-1, TMsgButtons::Ok, TMsgIcon::Warning},
    };
    for (const auto& c : cases) {
        // A fresh recorder per case keeps the event counts apart, and declaring it before the
        // scope means it outlives it.
        TRecordingMessageHandler recorder;
        TScopedMessageHandler scope(&recorder);
        ShowMsgBox("データがありません。", "確認", c.kind);

        const std::size_t boxAt = c.kind == 3 ? 1 : 0;
        ASSERT_EQ(boxAt + 1, recorder.Events.size()) << c.kind;
        if (c.kind == 3) {
            EXPECT_TRUE(recorder.Events[0].IsBeep);
        }
        const auto& box = recorder.Events[boxAt];
        EXPECT_FALSE(box.IsBeep) << c.kind;
        EXPECT_EQ("データがありません。", box.Request.Text);
        EXPECT_EQ("確認", box.Request.Caption);
        EXPECT_EQ(c.buttons, box.Request.Buttons) << c.kind;
        EXPECT_EQ(c.icon, box.Request.Icon) << c.kind;
    }
}

TEST(MessageBox, TextsAreShortTextsEndingAtAZeroByte) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    // The explicit length 5 carries the zero byte and "cd" into the string; without it the
    // constructor would stop after "ab".
    ShowMsgBox(std::string(300, 'a'), std::string("ab\0cd", 5), 2);
    ASSERT_EQ(1u, recorder.Events.size());
    EXPECT_EQ(std::string(255, 'a'), recorder.Events[0].Request.Text);
    EXPECT_EQ("ab", recorder.Events[0].Request.Caption);
}

}  // namespace
