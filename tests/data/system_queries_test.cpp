/*
 * Checks small queries about the program and its surroundings: the version text, system folders,
 * the first field of a CSV line, the folder of a data kind and the time of a file. Results that
 * come back through a string argument are compared after the call, often with an old value put in
 * first to show that it is replaced.
 */
#include "data/pack_folder.h"
#include "data/system_queries.h"
#include "data/text_lines.h"

#include "small_file_fixture.h"

#include <ctime>
#include <sys/time.h>

namespace {

TEST(SystemQueries, VersionTextComesFromTheBuild) {
    const std::string version = QUELBA_VERSION;  // "major.minor.patch"
    // The second dot ends "major.minor"; the assertion after it guards the cuts that build the
    // expected texts.
    const std::size_t second = version.find('.', version.find('.') + 1);
    ASSERT_NE(std::string::npos, second);
    std::string text;
    GetVersionText(2, text);
    EXPECT_EQ(version, text);
    GetVersionText(0, text);
    EXPECT_EQ(version.substr(0, second), text);
    GetVersionText(1, text);
    // Leaves out the second dot and the one character after it: "1.2.34" gives "1.24", and "1.2.3"
    // gives "1.2".
    EXPECT_EQ(version.substr(0, second) + version.substr(second + 2), text);
}

TEST(SystemQueries, WindowsFoldersAreEmpty) {
    std::string folder = "x";
    GetSystemDir(folder);
    EXPECT_EQ("", folder);
    folder = "x";
    GetWindowsDir(folder);
    EXPECT_EQ("", folder);
    SetInternetOnline();
}

TEST(SystemQueries, FirstCsvFieldIsTrimmed) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {{"  7203 , トヨタ,x", "7203"}, {"トヨタ", "トヨタ"}, {" a ", "a"},
                 {",x", ""}, {"", ""}, {"  ", ""}};
    for (const auto& c : cases) {
        std::string field = "old";
        GetFirstCsvField(c.text, field);
        EXPECT_EQ(c.field, field) << c.text;
    }
}

using FileQueries = SmallFileTest;

TEST_F(FileQueries, PackFolderOfEachDataKind) {
    Settings.UsaDir = "/u";
    Settings.QpacDir = "/q";
    Settings.DpacDir = "/d";
    Settings.TempDir = "/t";
    const struct {
        uint8_t kind;
        const char* folder;
    } cases[] = {{0, "/u"}, {3, "/q"}, {5, "/d"}, {4, ""}, {6, ""}, {7, ""}, {131, ""}};
    // Kind 131 is 128 + 3; it gets an empty folder and is not taken for kind 3.
    for (const auto& c : cases) {
        std::string folder = "old";
        GetPackFolder(c.kind, folder);
        EXPECT_EQ(c.folder, folder) << int(c.kind);
    }
}

TEST_F(FileQueries, FileDateTimeIsTheLocalModificationTimeAsADayCount) {
    Write("a.txt", "x");
    std::tm local{};
    local.tm_year = 2020 - 1900;
    local.tm_mon = 2;  // March
    local.tm_mday = 1;
    local.tm_hour = 18;
    // Lets mktime work out whether summer time applies, so 18:00 stays 18:00 local time in
    // whatever zone the test runs.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(0, ::utimes((Dir() / "a.txt").c_str(), times));

    // Whole days count from 1899-12-30 and the fraction is the time of day, so 18:00 is 18 / 24 =
    // 0.75. A missing file, a folder and an empty name give 0.
    EXPECT_DOUBLE_EQ(43891.75, GetFileDateTime(PathText(Dir() / "a.txt")));  // 2020-03-01 18:00
    EXPECT_EQ(0, GetFileDateTime(PathText(Dir() / "missing.txt")));
    EXPECT_EQ(0, GetFileDateTime(DirText()));
    EXPECT_EQ(0, GetFileDateTime(""));
}

}  // namespace
