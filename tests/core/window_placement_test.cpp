/*
 * Checks how a window's placement is fitted to the screen on a first start and how it travels
 * through the ini files. The first test works on a bare TWindowPlacement; the others write and
 * read sections by form name, then open the files directly to see what was stored. Together they
 * fix the key names, the handling of partial sections and the split between the main file and the
 * default one.
 */
#include "core/window_placement.h"

#include "core/main_ini.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/sys_path.h"
#include "fixtures/registry_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(WindowPlacementTest, FirstStartFillsTheScreenWithinMargins) {
    struct Case {
        int32_t Width, Height;
        TRect Before;
        TRect After;
    };
    // Left and top serve as margins for the opposite sides as well. At 1280 x 1024 the fixed 50
    // and 80 give 1280 - 50 = 1230 and 1024 - 80 = 944; at 1024 x 768 the given 10 and 20 give
    // 1014 and 748. The old right and bottom play no part.
    const Case cases[] = {
        {1280, 1024, {10, 20, 500, 400}, {50, 80, 1230, 944}},  // wide: fixed margins
        {1024, 768, {10, 20, 500, 400}, {10, 20, 1014, 748}},   // the file's margins
        {1200, 900, {0, 0, 10, 10}, {0, 0, 1200, 900}},         // 1,200 is not wide
    };
    for (const Case& c : cases) {
        TWindowPlacement p;
        p.NormalPos = c.Before;
        FitPlacementToScreen(p, c.Width, c.Height);
        EXPECT_EQ(p.NormalPos, c.After) << c.Width << "x" << c.Height;
    }
}

class WindowPlacementFileTest : public RegistryFolderTest {
protected:
    std::string MainFile() const { return MainIniFileName(); }
};

TEST_F(WindowPlacementFileTest, SavedPlacementReadsBack) {
    TWindowPlacement saved;
    saved.Flags = 2;
    saved.ShowCmd = PlaceShowMaximized;
    saved.MinPosX = -1;
    saved.MaxPosY = 7;
    saved.NormalPos = {100, 120, 740, 600};
    ASSERT_TRUE(WriteWindowPlacement("ToolBarForm", saved));

    const TIniFile ini(MainFile());
    // Names and order are both compared, so renaming a key, which would orphan placements already
    // saved, fails here.
    EXPECT_EQ(ini.ReadSection("ToolBarForm"),
              (std::vector<std::string>{"PlaceFlags", "PlaceShowCmd", "PlaceMinPos.X",
                                        "PlaceMinPos.Y", "PlaceMaxPos.X", "PlaceMaxPos.Y",
                                        "PlaceNormalPos.Left", "PlaceNormalPos.Top",
                                        "PlaceNormalPos.Right", "PlaceNormalPos.Bottom"}));
    EXPECT_EQ(ini.ReadInteger("ToolBarForm", "PlaceNormalPos.Bottom", 0), 600);

    TWindowPlacement read;
    // The section was written as ToolBarForm; reading it in lower case shows that the lookup
    // ignores case.
    ASSERT_TRUE(ReadWindowPlacement("toolbarform", read));
    EXPECT_EQ(read.ShowCmd, PlaceShowMaximized);
    EXPECT_EQ(read.Flags, 2);
    EXPECT_EQ(read.MaxPosY, 7);
    EXPECT_EQ(read.NormalPos, saved.NormalPos);
}

TEST_F(WindowPlacementFileTest, MissingSectionOrKeysKeepTheCurrentValues) {
    ASSERT_TRUE(WriteFileAtomically(SysPath(MainFile()),
                                    "[MainForm]\r\nPlaceNormalPos.Left=33\r\n"
                                    "PlaceShowCmd=x\r\n"));
    TWindowPlacement p;
    p.NormalPos = {1, 2, 3, 4};
    // A missing section returns false and leaves the caller's values, so defaults can be set
    // before the call.
    EXPECT_FALSE(ReadWindowPlacement("LineMenuForm", p));
    EXPECT_EQ(p.NormalPos, (TRect{1, 2, 3, 4}));
    // One usable key is enough for true: Left becomes 33 while 2, 3 and 4 stay.
    EXPECT_TRUE(ReadWindowPlacement("MainForm", p));
    EXPECT_EQ(p.NormalPos, (TRect{33, 2, 3, 4}));
    EXPECT_EQ(p.ShowCmd, PlaceShowNormal);  // a value that is no number is not taken
}

// Reading falls back to the shipped settings; writing never touches them.
TEST_F(WindowPlacementFileTest, ShippedSettingsAreReadNeverWritten) {
    const std::string shipped = "[MainForm]\r\nPlaceNormalPos.Left=10\r\nPlaceNormalPos.Top=20\r\n";
    ASSERT_TRUE(WriteFileAtomically(SysPath(DefaultIniFileName()), shipped));
    TWindowPlacement p;
    // The test has written no main file at this point, so 10 and 20 come from the default file.
    ASSERT_TRUE(ReadWindowPlacement("MainForm", p));
    EXPECT_EQ(p.NormalPos.Left, 10);
    EXPECT_EQ(p.NormalPos.Top, 20);

    p.NormalPos.Left = 70;
    ASSERT_TRUE(WriteWindowPlacement("MainForm", p));
    std::string contents;
    // The whole text is compared, so even a reordered or reformatted default file would fail.
    ASSERT_TRUE(ReadWholeFile(SysPath(DefaultIniFileName()), contents));
    EXPECT_EQ(contents, shipped);
    EXPECT_EQ(TIniFile(MainFile()).ReadInteger("MainForm", "PlaceNormalPos.Left", 0), 70);
}

}  // namespace
