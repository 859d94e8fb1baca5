/*
 * Checks how file paths are built and looked up: joining a folder and a name, refusing list names
 * that could lead elsewhere, choosing the folder of a data kind, measuring files and finding the
 * help files. The joining tests work on text alone. The others use the small-file fixture, since
 * they set Settings or need files on disk. Text is taken as CP932, where a second byte can look
 * like a backslash.
 */
#include "data/data_paths.h"

#include "platform/program_folder.h"
#include "platform/window_services.h"
#include "small_file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(JoinPath, JoinsWithOneSeparator) {
    struct Case {
        std::string folder, name, expected;
    };
    // "表" is 0x95 0x5C in CP932: its second byte is no separator.
    const std::string hyo = "表";
    // Stops the test if the literal was not compiled as CP932, for the rows with this character
    // would then prove nothing.
    ASSERT_EQ('\x5C', hyo[1]);
    // A separator already at the end is kept, whichever kind it is; otherwise a slash is added,
    // even before an empty name. An empty folder adds none. The last row has four doubled
    // separators: the first three from the left shrink and d//e stays.
    const std::vector<Case> cases = {
        {"/data/qpac", "a.txt", "/data/qpac/a.txt"},
        {"/data/qpac/", "a.txt", "/data/qpac/a.txt"},
        {"C:\\data\\", "a.txt", "C:\\data\\a.txt"},
        {"", "a.txt", "a.txt"},
        {"/data", "", "/data/"},
        {"/data/", "", "/data/"},
        {"", "", ""},
        {"\\\\server\\share", "a.txt", "\\\\server\\share/a.txt"},
        {"//server/share", "a.txt", "//server/share/a.txt"},
        {"/data/" + hyo, "a.txt", "/data/" + hyo + "/a.txt"},
        {"/data/" + hyo + "\\", "a.txt", "/data/" + hyo + "\\a.txt"},
        // At most three doubled separators are collapsed.
        {"a//b//c//d//e", "f", "a/b/c/d//e/f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " + " + c.name);
        EXPECT_EQ(c.expected, JoinPath(c.folder, c.name));
    }
}

TEST(JoinListFileName, RefusesNamesThatLeaveTheFolder) {
    // Two dots are refused even inside a name, as in a..b, and so are a colon and control
    // characters. The literal with \x01 is split because the b after it would be read as another
    // hex digit.
    const std::vector<std::string> refused = {
        "", ".", "..", "../Kabu", "..\\Kabu", "a/b", "a\\b", "/etc/passwd", "a..b", "c:x", "C:\\x",
        std::string("a\x01" "b"), "tab\tname", std::string("x\x7F"),
        std::string("\x95"),            // a lead byte with nothing after it
        std::string("\x95/"),           // a lead byte before a separator is no character
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsSafeListFileName(name));
        // An empty result is how a refusal reaches the caller, so it has to be checked before the
        // path is used.
        EXPECT_EQ("", JoinListFileName("/data", name, ".Lin"));
    }
    struct Accepted {
        std::string name, expected;
    };
    // 表示 passes while a\b is refused, so a 0x5C byte counts as a separator only when it is a
    // character of its own.
    const std::vector<Accepted> accepted = {
        {"AAPL", "/data/AAPL.csv"},
        {"日経平均", "/data/日経平均.csv"},
        {"表示", "/data/表示.csv"},  // 0x5C as a second byte
        {"S&P 500", "/data/S&P 500.csv"},
        {"ﾄﾖﾀ", "/data/ﾄﾖﾀ.csv"},
    };
    for (const Accepted& a : accepted) {
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(IsSafeListFileName(a.name));
        EXPECT_EQ(a.expected, JoinListFileName("/data/", a.name, ".csv"));
    }
}

class DataPathsTest : public SmallFileTest {};

TEST_F(DataPathsTest, DataFolderFollowsTheDataKind) {
    Settings.UsaDir = "/usa";
    Settings.QpacDir = "/qpac";
    Settings.TempDir = "/temp";
    Settings.DpacDir = "/dpac";
    Settings.ShohinDir = "/shohin";
    Settings.TextDir = "/text";
    // Kinds without a folder of their own give an empty text, not the folder of some other kind.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "/usa"}, {1, ""}, {2, ""}, {3, "/qpac"}, {4, "/temp"},
        {5, "/dpac"}, {6, "/shohin"}, {7, "/text"}, {8, ""}, {255, ""}};
    for (const auto& [kind, folder] : cases) {
        Settings.DataKind = static_cast<uint8_t>(kind);
        EXPECT_EQ(folder, GetDataFolder()) << kind;
    }
}

TEST_F(DataPathsTest, FileSizeInThousandsOfBytes) {
    // Written before a.csv, so that the pattern below must go by name and not by the order of
    // creation.
    Write("b.csv", std::string(2999, 'x'));
    Write("a.csv", std::string(1000, 'x'));
    Write("small.txt", std::string(999, 'x'));
    fs::create_directory(Dir() / "folder");
    const std::string dir = DirText();
    // Thousands are cut, not rounded: 2999 bytes give 2 and 999 give 0. The unit is 1000 and not
    // 1024, as the 1000 bytes of a.csv count as 1 below.
    EXPECT_EQ(2, GetFileSizeKB(dir + "/b.csv"));
    EXPECT_EQ(2, GetFileSizeKB(dir + "/B.CSV"));  // names match without regard to case
    EXPECT_EQ(0, GetFileSizeKB(dir + "/small.txt"));
    EXPECT_EQ(0, GetFileSizeKB(dir + "/missing.csv"));
    EXPECT_EQ(0, GetFileSizeKB(dir + "/folder"));
    EXPECT_EQ(0, GetFileSizeKB(""));
    // A search pattern takes the first match in name order.
    EXPECT_EQ(1, GetFileSizeKB(dir + "/*.csv"));
    EXPECT_EQ(1, GetFileSizeKB(dir + "/?.CSV"));
    EXPECT_EQ(0, GetFileSizeKB(dir + "/*.none"));
}

TEST_F(DataPathsTest, HelpFilesLieInTheProgramFolderOrTheDeveloperPaths) {
    // The parameters are shared by the whole program and put back by the last statement. The
    // checks between are EXPECT, which goes on after a failure; an ASSERT would return before the
    // restore.
    const std::vector<std::string> savedParams = CommandLineParams();
    SetCommandLineParams({});
    EXPECT_EQ(ProgramFolder() + "Quelba.chm", GetHelpFileName('F'));
    EXPECT_EQ(ProgramFolder() + "Quelba.chm", GetHelpFileName('f'));
    EXPECT_EQ(ProgramFolder() + "macro.chm", GetHelpFileName('M'));
    EXPECT_EQ(ProgramFolder() + "macro.chm", GetHelpFileName('m'));
    EXPECT_EQ("", GetHelpFileName('X'));

    // The switch counts only as the first parameter.
    SetCommandLineParams({"autodataget", std::string(DeveloperSwitch)});
    EXPECT_FALSE(IsDeveloperRun());
    // The switch is compared with regard to case, unlike the letter given to GetHelpFileName.
    SetCommandLineParams({"QORVAMP"});
    EXPECT_FALSE(IsDeveloperRun());
    SetCommandLineParams({"qorvamp"});
    EXPECT_TRUE(IsDeveloperRun());
    EXPECT_EQ("c:\\quelba\\htmlhelp\\quelba\\quelba.chm", GetHelpFileName('F'));
    // The macro manual stays in the program folder: no fixed drive path.
    EXPECT_EQ(ProgramFolder() + "macro.chm", GetHelpFileName('m'));
    EXPECT_EQ("", GetHelpFileName('Z'));
    SetCommandLineParams(savedParams);
}
