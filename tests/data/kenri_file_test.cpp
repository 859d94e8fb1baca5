/*
 * Writes small kenri.ini files, runs LoadKenriIni and checks both its result and
 * MainState.KenriList, the global list it fills. Accepted lines are stored whole, trimmed and in
 * file order, and can then be looked up by the issue code left of the equals sign.
 */
#include "data/kenri_file.h"

#include "small_file_fixture.h"

namespace {

using KenriFile = SmallFileTest;

TEST_F(KenriFile, KeepsWholeTrimmedLinesOfIssueCodes1001To9999) {
    Write("kenri.ini",
          "1301=20200101:1:100,20210301:2:50\r\n"
          "  7203=20190101:1:200  \r\n"
          "\r\n"
          "   \r\n"
          "1000=20200101:1:100\r\n"
          "1001=20200101:3:100\r\n"
          "9999=20220101:4:50\r\n"
          "999=20200101:1:100\r\n"
          "0999=20200101:1:100\r\n"
          "abcd=20200101:1:100\r\n"
          "12a4=20200101:1:100\r\n"
          "; 株式分割\r\n"
          "8058=20230701:1:200");
    // A successful load replaces the list, so this entry must be gone afterwards.
    MainState.KenriList.Add("stale");
    EXPECT_TRUE(LoadKenriIni());
    EXPECT_EQ((std::vector<std::string>{"1301=20200101:1:100,20210301:2:50",
                                        "7203=20190101:1:200", "1001=20200101:3:100",
                                        "9999=20220101:4:50", "8058=20230701:1:200"}),
              MainState.KenriList.Lines);
    EXPECT_EQ("20190101:1:200", MainState.KenriList.Values("7203"));
}

TEST_F(KenriFile, AFileThatCannotBeOpenedKeepsTheListAFileWithoutIssueLinesEmptiesIt) {
    MainState.KenriList.Add("1301=20200101:1:100");
    EXPECT_FALSE(LoadKenriIni());
    EXPECT_EQ((std::vector<std::string>{"1301=20200101:1:100"}), MainState.KenriList.Lines);

    // 0001 is below 1001, so the file opens but yields no line; that also returns false, yet
    // empties the list.
    Write("kenri.ini", "[kenri]\r\n0001=x\r\n");
    EXPECT_FALSE(LoadKenriIni());
    EXPECT_TRUE(MainState.KenriList.Empty());
}

}  // namespace
