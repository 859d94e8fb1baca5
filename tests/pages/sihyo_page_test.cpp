/*
 * Checks how a view number is turned into a data file path or a file-dialog filter, and how that
 * file is handed to an editor. A launcher stub records each request, so no program is started.
 */
#include "pages/sihyo_page.h"

#include "data/small_file_fixture.h"
#include "platform/message_handler.h"
#include "platform/shell_launch.h"
#include "platform/sys_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SihyoDataFileTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.TextDir = DirText();
        // Captures `this`, so TearDown must remove it before the fixture is gone. Returning true
        // reports a successful launch.
        SetShellLauncher([this](const TShellLaunch& launch) {
            launches_.push_back(launch);
            return true;
        });
    }
    void TearDown() override {
        SetShellLauncher(nullptr);
        SmallFileTest::TearDown();
    }
    std::vector<TShellLaunch> launches_;
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scope_{&messages_};
};

TEST_F(SihyoDataFileTest, ViewsNameTheirFileOrAFilter) {
    std::string filter;
    EXPECT_EQ(SihyoDataFile(10, filter), DirText() + "/円ドル.csv");
    EXPECT_TRUE(filter.empty());
    EXPECT_EQ(SihyoDataFile(6, filter), "");
    EXPECT_NE(filter.find("騰落店頭.csv"), std::string::npos);
    Settings.SelectGyoshuFlags[3] = true;
    Settings.SelectGyoshuFlags[5] = true;
    EXPECT_EQ(SihyoDataFile(12, filter), "");
    EXPECT_EQ(filter, "業種ﾌｧｲﾙ (建設.csv 繊維.csv)");
    // The filter still holds the sector text from the call before, so this shows that an unknown
    // view clears it.
    EXPECT_EQ(SihyoDataFile(99, filter), "");
    EXPECT_TRUE(filter.empty());
}

TEST_F(SihyoDataFileTest, TheEditorOpensTheFileEvenWhenItIsMissing) {
    Settings.EditorName = "NOTEPAD.EXE";  // no such program here: the desktop's viewer
    const std::string path = DirText() + "/円ドル.csv";
    OpenSihyoDataFile(path);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"指定のファイルがありません(円ドル.csv)。"});
    // The message does not stop the launch: the file is passed on with an empty program name
    // because the editor was not found.
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_EQ(launches_[0].Program, "");
    EXPECT_EQ(launches_[0].File, SysPath(path).u8string());

    messages_.Clear();
    Settings.EditorName = "/bin/sh";
    OpenSihyoDataFile(path);
    // The list keeps the first launch, so the second one is at index 1.
    ASSERT_EQ(launches_.size(), 2u);
    EXPECT_EQ(launches_[1].Program, "/bin/sh");
}

}  // namespace
