/*
 * Checks three text tools against files in the fixture's folder: the US symbol list built from two
 * tab-separated lists, the log of issue codes found by name, and the margin text file written per
 * issue. The tests set global Settings and price tables, write small inputs, run one tool and
 * compare its output byte for byte. A recording message handler stays installed for the length of
 * each fixture test, so shown texts can be compared and questions answered in advance. Refused
 * runs are checked for what they leave alone as well as for their message.
 */
#include "packs/new_code_log.h"
#include "packs/sinyo_text_files.h"
#include "packs/usa_list.h"

#include "core/sjis_text.h"
#include "data/price_model.h"
#include "data/small_file_fixture.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/sinyo_fixture.h"
#include "platform/faults.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PackTextToolsTest : public SmallFileTest {
protected:
    // Declared before scoped, which is given its address: members are built in this order and
    // destroyed in reverse, so the recorder outlives the scoped object.
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped{&messages};
};

TEST(UsaListLineTest, SymbolListLinesBecomeListLines) {
    struct TCase {
        bool Nasdaq;
        const char* Line;
        const char* Expected;  // "" = skipped
    };
    // A result is the list digit (1 NYSE, 2 Nasdaq), then 2, the symbol and the name. In a Nasdaq
    // name the first two commas turn into blanks and a third stays, so "A, B, C, D" gives "A  B
    // C, D". Without a tab the line is skipped, even when it holds a comma.
    const TCase cases[] = {
        {false, "IBM\tInternational Business Machines", "1,2,IBM,International Business Machines"},
        {true, "ABCD\tAlpha, Beta, Inc.", "2,2,ABCD,Alpha  Beta  Inc."},
        {false, "XYZ\tCo, Ltd", "1,2,XYZ,Co, Ltd"},  // a NYSE name keeps its comma
        {true, "ABCD\tA, B, C, D", "2,2,ABCD,A  B  C, D"},
        {false, "no tab here", ""},
        {true, "NO,TAB", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Nasdaq ? UsaListLineOfNasdaq(c.Line) : UsaListLineOfNyse(c.Line), c.Expected) << c.Line;
}

TEST_F(PackTextToolsTest, UsaListIsWrittenWholeFromBothSymbolLists) {
    Settings.UsaDir = DirText() + "/usa";
    // The middle line has no tab, so it must drop out without ending the run; GE after it still
    // reaches the list.
    Write("usa/temp/NYSE.txt", "IBM\tInternational Business Machines\r\nheader line\r\nGE\tGeneral Electric\r\n");
    Write("usa/temp/Nasdaq.txt", "ABCD\tAlpha, Beta, Inc.\r\n");
    std::vector<std::string> shown;
    EXPECT_TRUE(MakeUPacList([&](const std::string& line) { shown.push_back(line); }));
    EXPECT_EQ(Read("usa/Upac.lst"),
              "1,2,IBM,International Business Machines\r\n1,2,GE,General Electric\r\n2,2,ABCD,Alpha  Beta  Inc.\r\n");
    // The callback runs once per line written, not per line read: four lines go in, three come
    // out.
    EXPECT_EQ(shown.size(), 3u);

    // Cancel writes nothing; a missing symbol list keeps the old list, with the I/O message.
    fs::remove(Dir() / "usa/temp/Nasdaq.txt");
    // Nasdaq.txt is already gone here, but Cancel ends the run first; only the next call gets as
    // far as the missing file.
    messages.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(MakeUPacList(nullptr));
    messages.Clear();
    EXPECT_FALSE(MakeUPacList(nullptr));
    EXPECT_EQ(messages.Texts().back(), FaultText(TFaultClass::InOut));
    EXPECT_NE(Read("usa/Upac.lst").find("ABCD"), std::string::npos);
    // No US folder: nothing is read from or written into the current folder.
    messages.Clear();
    Settings.UsaDir = "";
    EXPECT_FALSE(MakeUPacList(nullptr));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"米株ﾃﾞｰﾀ用ﾌｫﾙﾀﾞｰの指定がありません。"});
}

// A day-file line: market digit at 9, code at 12-15, name at 16-27; a line of an issue
// without a known code carries the marker instead of prices.
std::string DayLine(char market, const std::string& code, const std::string& name) {
    // Eight bytes, the market digit and two blanks make 11, so the code starts at byte 12. Each
    // resize pads a missing code or a short name, and would cut a long one, which keeps the later
    // columns in place.
    std::string line = "98020200" + std::string(1, market) + "  " + code;
    line.resize(15, ' ');
    line += name;
    line.resize(27, ' ');
    return line + (code.empty() ? "   +++++++" : "   500   510   490   505   12000");
}

TEST_F(PackTextToolsTest, NewCodeLogTakesCodesFromTheReferenceAndItsCompanion) {
    // Of the codeless names searched below, 見本商事 is in this H file, 架空電機 only in its N companion,
    // and 不明銘柄 in neither.
    Write("H980202.DAT", DayLine('0', "1234", "見本商事") + "\r\n" + DayLine('1', "5678", "試験工業") + "\r\n");
    Write("N980202.DAT", DayLine('2', "9999", "架空電機") + "\r\n");
    std::string search = DayLine('0', "", "見本商事");
    // This line already has a code, so it is passed over: 既知自工 shows up neither in the log nor
    // among the callback's names.
    search += "\r\n" + DayLine('0', "7203", "既知自工");
    search += "\r\n" + DayLine('0', "", "架空電機");
    search += "\r\n" + DayLine('0', "", "不明銘柄");
    Write("H980203.DAT", search + "\r\n");
    std::vector<std::string> names;
    EXPECT_TRUE(WriteNewCodeLog(DirText() + "/H980202.DAT", DirText() + "/H980203.DAT", DirText() + "/NewCode.Log",
                                [&](const std::string& name) { names.push_back(name); }));
    const std::string first = "      [1234] 見本商事";
    // The market name starts after 33 bytes. At two bytes a character the prefix takes 6 + 6 + 1 +
    // 8 = 21, leaving 12 blanks; the assertion keeps that count above zero.
    ASSERT_LT(first.size(), 33u);
    // The market is taken from the reference side: 架空電機 stands under digit 0 in the search file
    // but under 2 in the companion, and its log line has 2.
    EXPECT_EQ(Read("NewCode.Log"), first + Spaces(33 - static_cast<long long>(first.size())) + "東１\r\n" +
                                       NewCodeLogLine("9999", "架空電機", 2) + "\r\n");
    // The callback also gets the name that was found nowhere, although no log line is written for
    // it.
    EXPECT_EQ(names, (std::vector<std::string>{"見本商事", "架空電機", "不明銘柄"}));
    EXPECT_TRUE(messages.Texts().empty());

    // H and N are swapped in the file name and the folder is kept. A lower-case h is accepted and
    // gives a capital N; a name of another shape gives an empty string.
    EXPECT_EQ(CompanionPriceFile("/d/h980202.DAT"), "/d/N980202.DAT");
    EXPECT_EQ(CompanionPriceFile("/d/N980202.DAT"), "/d/H980202.DAT");
    EXPECT_EQ(CompanionPriceFile("short"), "");
}

TEST_F(PackTextToolsTest, NewCodeLogNeedsBothFilesAndKeepsAnOldLogOnFailure) {
    Write("NewCode.Log", "old log\r\n");
    const std::string log = DirText() + "/NewCode.Log";
    EXPECT_FALSE(WriteNewCodeLog("", DirText() + "/H980203.DAT", log, nullptr));
    EXPECT_FALSE(WriteNewCodeLog(DirText() + "/H980202.DAT", "", log, nullptr));
    EXPECT_TRUE(messages.Texts().empty()) << "nothing happens without both names";

    // Both files are missing now, yet one message appears: the reference file is checked before
    // the search file.
    EXPECT_FALSE(WriteNewCodeLog(DirText() + "/H980202.DAT", DirText() + "/H980203.DAT", log, nullptr));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"指定の参照ﾌｧｲﾙがありません。"});
    Write("H980202.DAT", DayLine('0', "1234", "見本商事") + "\r\n");
    messages.Clear();
    // The result is true although nothing was written, so a caller can't take it as proof of a new
    // log.
    EXPECT_TRUE(WriteNewCodeLog(DirText() + "/H980202.DAT", DirText() + "/H980203.DAT", log, nullptr));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"検索ﾌｧｲﾙがありません。"});
    EXPECT_EQ(Read("NewCode.Log"), "old log\r\n");
    EXPECT_EQ(FileCount(), 2u) << "no temporary file left";
}

class SinyoTextFilesTest : public PackTextToolsTest {
protected:
    void SetUp() override {
        PackTextToolsTest::SetUp();
        AllocatePriceBlocks();
        MeigaraList->Rec[1].Code = 7203;
        MeigaraList->Rec[1].Name = "見本自工";
        // Links issue 1 to the first record of Sinyo.Dat; issue 2 has no such link and must get no
        // text file.
        MeigaraInfo->Rec[1].SinyoRecNo = 1;
        MeigaraList->Rec[2].Code = 6758;  // no margin record
        MeigaraCount = 2;
    }
    TRecordingMainWindowServices services;
    TScopedMainWindowServices scopedServices{&services};
};

TEST_F(SinyoTextFilesTest, EachIssueWithMarginEntriesGetsItsTextFile) {
    // The two trailing blanks test the trimming: the run opens the right folder and also stores
    // the trimmed text back in Settings.
    Settings.SinyoDir = DirText() + "/sinyo  ";
    const TSinyoRec rec =
        MakeSinyoFixtureRec(7203, {{"240105", 1000, 200}, {"240112", 1100, 250}, {"240119", 900, 300}});
    // The record's bytes in memory are its form on disk, so a one-record file is just a copy of
    // the struct.
    Write("sinyo/Sinyo.Dat", std::string(reinterpret_cast<const char*>(&rec), sizeof rec));
    EXPECT_TRUE(WriteMeigaraSinyoFiles());
    EXPECT_EQ(Settings.SinyoDir.Str(), DirText() + "/sinyo");
    EXPECT_EQ(Read("sinyo/7203.txt"), "240105,1000,200\r\n240112,1100,250\r\n240119,900,300\r\n");
    EXPECT_FALSE(Exists("sinyo/6758.txt"));
    EXPECT_NE(MainState.CommentPanel.Text.find("銘柄別信用ﾌｧｲﾙ作成中...見本自工"), std::string::npos);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SinyoTextFilesTest, WithoutMarginFolderOrFileNothingIsWritten) {
    Settings.SinyoDir = "";
    // Cancel at the question leads to a second message and leaves the parameter window closed,
    // which the empty call list shows.
    messages.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(WriteMeigaraSinyoFiles());
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"信用ﾃﾞｰﾀ用ﾄﾞﾗｲﾌﾞの指定がありません。\r\nﾊﾟﾗﾒｰﾀ画面で登録しますか？",
                                                          "信用デイレクトリーの指定がありません。"}));
    EXPECT_TRUE(services.Calls.empty());

    // OK opens the parameter window; a folder without Sinyo.Dat is refused after it.
    messages.Clear();
    fs::create_directories(Dir() / "sinyo");
    services.Calls.clear();
    // Stands in for the user filling in the parameter window: the click stores a folder, so the
    // run can go on after the question.
    class TSetFolder : public TRecordingMainWindowServices {
    public:
        std::string Folder;
        void ParameterClick() override { Settings.SinyoDir = Folder; }
    } setter;
    setter.Folder = DirText() + "/sinyo";
    TScopedMainWindowServices scopedSetter(&setter);
    // The folder now exists but has no Sinyo.Dat, so the second text is the open error with the
    // path just set, and the folder stays empty.
    EXPECT_FALSE(WriteMeigaraSinyoFiles());
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[1], DirText() + "/sinyo/SINYO.DATファイルをオープンできません。");
    EXPECT_TRUE(fs::is_empty(Dir() / "sinyo"));
}

}  // namespace
