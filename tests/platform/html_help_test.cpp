/*
 * Checks that CallHtmlHelp hands a path to the installed viewer when it names an existing file,
 * and returns 1 when that viewer accepts it and 0 otherwise. A recording viewer stands in for a
 * real one.
 */
#include "platform/html_help.h"

#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HtmlHelpTest, OpensAnExistingHelpFileAndNothingElse) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string folder = PathText(std::filesystem::path(tmp.path().toStdString()));
    const std::string manual = folder + "/Quelba.chm";
    ASSERT_TRUE(WriteFileAtomically(SysPath(manual), "help"));

    std::vector<std::string> opened;
    // Captured by reference, so changing it later changes what the installed viewer returns.
    bool answer = true;
    SetHelpViewer([&](const std::string& path) {
        opened.push_back(path);
        return answer;
    });
    EXPECT_EQ(CallHtmlHelp(nullptr, folder + "/Missing.chm", HH_HELP_CONTEXT, 1200), 0);
    EXPECT_EQ(CallHtmlHelp(nullptr, "", HH_HELP_CONTEXT, 0), 0);
    EXPECT_EQ(CallHtmlHelp(nullptr, folder, HH_HELP_CONTEXT, 0), 0);  // a folder is no help file
    EXPECT_TRUE(opened.empty());

    EXPECT_EQ(CallHtmlHelp(nullptr, manual, HH_HELP_CONTEXT, 1200), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], SysPath(manual).u8string());
    answer = false;  // no viewer takes it
    EXPECT_EQ(CallHtmlHelp(nullptr, manual, HH_HELP_CONTEXT, 1200), 0);
    // The viewer refers to locals of this test, so it must be replaced before they go out of
    // scope.
    SetHelpViewer({});
}

}  // namespace
