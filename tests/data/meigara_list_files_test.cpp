/*
 * Checks the loading and saving of the issue lists against small files written into a test folder.
 * A load goes from a list file into the shared tables MeigaraList and MeigaraInfo, whose entries
 * count from 1, and sets MeigaraCount; a save goes the other way. Kabu.lst decides which stocks
 * exist, and UserKabu.ini then adds fields to the entries whose code it names. Settings.DataKind
 * selects the list that LoadMeigaraList and SaveMeigaraList work on. Messages are recorded, so a
 * test can require an exact text or none at all.
 */
#include "data/meigara_list_files.h"

#include "data/meigara_list.h"
#include "platform/message_handler.h"
#include "small_file_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

class MeigaraListFilesTest : public SmallFileTest {
protected:
    void SetUp() override {
        // The base runs first, so the kind and the count set here hold whatever it sets up.
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        MeigaraCount = 0;
    }
    void TearDown() override {
        MeigaraCount = 0;
        SmallFileTest::TearDown();
    }

    // The tests put a unary plus before number fields. It hands the macros a promoted value in
    // place of a reference to the field, and a byte-wide field then prints as a number, not as a
    // character.
    static const TMeigaraRec& Rec(int i) { return MeigaraList->Rec[i]; }
    static const TMeigaraInfoRec& Info(int i) { return MeigaraInfo->Rec[i]; }

    TRecordingMessageHandler messages_;
    // Declared after messages_ because it takes its address; members are destroyed in reverse
    // order, so the scope ends while the recorder still exists.
    TScopedMessageHandler scope_{&messages_};
};

// Ten lines of which five become entries: 7203, 6758, 9984, 1301 and 8306, in file order as
// entries 1 to 5. The second 7203, A123, 0123, the blank line and 999 are dropped; the blanks
// before 6758 do no harm.
const char* const kKabuLst =
    "7203,トヨタ自動車,0,3,1,2,トヨタ自動車株式会社,99,0,16,1\r\n"
    "7203,重複,1,1,1,1,重複した行,1,0,1,0\r\n"
    "  6758,ソニー”G,0,11,5,101,ソニーグループ,3,1,3,0\r\n"
    "A123,英字,0\r\n"
    "0123,ゼロ,0\r\n"
    "\r\n"
    "999\r\n"
    "9984,SBG,300,1,1,1,ソフトバンクグループ,5,0,5,1\r\n"
    "1301,ABCDEFGHIJ,2,2\r\n"
    "8306,Aあいうえ,8\r\n";

}  // namespace

TEST_F(MeigaraListFilesTest, KabuLstFillsTheMasterList) {
    Write("Kabu.lst", kKabuLst);
    ASSERT_EQ(5, LoadKabuList(DirText()));
    EXPECT_EQ(5, MeigaraCount);
    EXPECT_TRUE(messages_.Texts().empty());

    // The first line of a code wins; a name is cut to eight bytes at a character boundary.
    EXPECT_EQ(7203, +Rec(1).Code);
    // A full-width character counts as two bytes here, so four of them fill the eight.
    EXPECT_EQ("トヨタ自", Rec(1).Name.Str());
    EXPECT_EQ(0, +Info(1).Sijo);
    EXPECT_EQ(3, +Rec(1).ChumokuNo);
    EXPECT_EQ(1, +Info(1).NikkeiKind);
    EXPECT_EQ(2, +Info(1).TaishakuKind);
    EXPECT_EQ("トヨタ自動車株式会社", Rec(1).FormalName.Str());
    EXPECT_EQ(16, +Rec(1).GyoshuCode);  // field 10; field 8 is not read
    EXPECT_EQ(0, +Rec(1).Haishi);
    EXPECT_EQ(1, +Info(1).Jpx400);

    // Out-of-range small numbers fall back to 0; the quote mark leaves the name.
    EXPECT_EQ(6758, +Rec(2).Code);
    EXPECT_EQ("ソニー", Rec(2).Name.Str());
    // The line of 6758 holds 11, 5 and 101 in fields 4 to 6. Each becomes 0 by itself and reading
    // goes on, since fields 9 and 10 still arrive below.
    EXPECT_EQ(0, +Rec(2).ChumokuNo);
    EXPECT_EQ(0, +Info(2).NikkeiKind);
    EXPECT_EQ(0, +Info(2).TaishakuKind);
    EXPECT_EQ(1, +Rec(2).Haishi);
    EXPECT_EQ(3, +Rec(2).GyoshuCode);

    // A market that does not fit its byte ends that line; the entry stays.
    EXPECT_EQ(9984, +Rec(3).Code);
    EXPECT_EQ("SBG", Rec(3).Name.Str());
    // The market is 300 and a byte ends at 255. The fields behind it stay at their cleared values,
    // although the line gives a 1 for the number, a formal name and a 1 in field 11.
    EXPECT_EQ(0, +Info(3).Sijo);
    EXPECT_EQ(0, +Rec(3).ChumokuNo);
    EXPECT_TRUE(Rec(3).FormalName.Empty());
    EXPECT_EQ(0, +Info(3).Jpx400);

    EXPECT_EQ("ABCDEFGH", Rec(4).Name.Str());
    EXPECT_EQ(2, +Info(4).Sijo);
    // This line ends after field 4, so a short line is accepted with the fields it has.
    EXPECT_EQ(2, +Rec(4).ChumokuNo);
    EXPECT_EQ("Aあいう", Rec(5).Name.Str());  // "え" would end on byte 9
    EXPECT_EQ(8, +Info(5).Sijo);
    // The entry after the last one has code 0.
    EXPECT_EQ(0, +Rec(6).Code);
}

TEST_F(MeigaraListFilesTest, MissingOrEmptyKabuLst) {
    // Marks the table and the count, to tell a load that gives up before clearing from one that
    // clears and then finds nothing.
    MeigaraList->Rec[1].Code = 1234;
    MeigaraCount = 9;
    EXPECT_EQ(0, LoadKabuList(DirText()));
    EXPECT_EQ(1234, +Rec(1).Code);  // tables untouched
    EXPECT_EQ(9, MeigaraCount);
    EXPECT_EQ(std::vector<std::string>{"指定のﾌｧｲﾙがありません(KABU.lst)。"}, messages_.Texts());
    EXPECT_EQ("ファイル・エラー", messages_.Events.back().Request.Caption);

    // Drops the first message, so the text compared below can only come from the second load.
    messages_.Clear();
    Write("kabu.LST", "code,name\r\n");  // found without regard to case
    EXPECT_EQ(0, LoadKabuList(DirText()));
    // A file that exists but holds no usable line does clear the tables: the count goes from 9 to
    // 0 and code 1234 is gone. Both cases return 0, so only the message and the tables tell them
    // apart.
    EXPECT_EQ(0, MeigaraCount);
    EXPECT_EQ(0, +Rec(1).Code);
    EXPECT_EQ(std::vector<std::string>{"KABU.LSTの銘柄数はゼロです。"}, messages_.Texts());
}

TEST_F(MeigaraListFilesTest, UserKabuIniAddsTheUserFields) {
    Write("Kabu.lst", kKabuLst);
    // The full format has 25 fields. The lines are matched by code, not by position: 1301 is the
    // third line here but entry 4 of the table.
    Write("UserKabu.ini",
          "7203,トヨタ,12,34,1/650,1,0,-10,20,30,40,-2,3,123456,L100,H200,105,4,5,-7,2.5,"
          "20240101,20240301,123.4567,0\r\n"
          "6758,ソニー,0,0,,0,1,0,0,0,0,0,0,0,L,H,300,0,0,0,0,  ,  ,0,.5\r\n"
          "1301,x,0,0,,0,0,0,0,0,0,0,0,0,L,H,255,11,0,0,0,  ,  ,0,0\r\n"
          "5555,unknown,1,1\r\n");
    ASSERT_EQ(5, LoadKabuList(DirText()));
    // Neither the unknown code 5555 nor the out-of-range 300 and 11 causes a message.
    EXPECT_TRUE(messages_.Texts().empty());

    EXPECT_EQ("トヨタ自", Rec(1).Name.Str());  // the name stays that of Kabu.lst
    EXPECT_EQ(12, +Info(1).SinyoRecNo);
    EXPECT_EQ(34, +Info(1).KigyoRecNo);
    EXPECT_EQ("1/650", Rec(1).Kizami.Str());
    EXPECT_EQ(1, +Rec(1).HasLine);
    EXPECT_EQ(0, +Rec(1).HasMemo);
    EXPECT_EQ(-10, +Rec(1).MemoPosX);
    EXPECT_EQ(20, +Rec(1).MemoPosY);
    EXPECT_EQ(30, +Rec(1).ChartPos1X);
    EXPECT_EQ(40, +Rec(1).ChartPos1Y);
    EXPECT_EQ(-2, +Info(1).KabukaKeta);
    EXPECT_EQ(3, +Info(1).DekidakaKeta);
    EXPECT_EQ(123456u, +Rec(1).UserValue);
    EXPECT_EQ("L100", Rec(1).MemoriLow.Str());
    EXPECT_EQ("H200", Rec(1).MemoriHigh.Str());
    EXPECT_EQ(105, +Info(1).MotoSijo);
    EXPECT_EQ(4, +Rec(1).ChumokuNo);
    // Field 19 is taken as it stands: 5 has bits 0 and 2 set, while the number beside it is 4. The
    // two are not derived from each other in this format.
    EXPECT_EQ(5, +Rec(1).ChumokuFlags);
    EXPECT_EQ(-7, +Info(1).UserInt);
    EXPECT_FLOAT_EQ(2.5f, +Info(1).UserReal);
    EXPECT_EQ("20240101", Info(1).PointDate1.Str());
    EXPECT_EQ("20240301", Info(1).PointDate2.Str());
    EXPECT_FLOAT_EQ(123.4567f, +Info(1).PointPrice1);

    // The line gives 300, which becomes 0; the 255 of entry 4 is the largest value that fits and
    // is kept.
    EXPECT_EQ(0, +Info(2).MotoSijo);  // above 255
    EXPECT_EQ(1, +Rec(2).HasMemo);
    EXPECT_TRUE(Info(2).PointDate1.Empty());
    EXPECT_FLOAT_EQ(0.5f, +Info(2).PointPrice2);
    EXPECT_EQ(255, +Info(4).MotoSijo);
    EXPECT_EQ(2, +Rec(4).ChumokuNo);  // 11 keeps the number of Kabu.lst
}

TEST_F(MeigaraListFilesTest, OldUserKabuFormatSetsTheWatchListBit) {
    Write("Kabu.lst", kKabuLst);
    // 18 fields: field 18 is the one watch list of the older format.
    Write("UserKabu.ini",
          "9984,SBG,0,0,,0,0,0,0,0,0,0,0,0,L,H,0,3\r\n"
          "1301,x,0,0,,0,0,0,0,0,0,0,0,0,L,H,0,0\r\n");
    ASSERT_EQ(5, LoadKabuList(DirText()));
    EXPECT_EQ(3, +Rec(3).ChumokuNo);
    EXPECT_EQ(1 << 2, +Rec(3).ChumokuFlags);  // list C
    // Field 18 is 0 on this line, so the number 2 from Kabu.lst stays and the bit is derived from
    // that.
    EXPECT_EQ(1 << 1, +Rec(4).ChumokuFlags);  // list B from Kabu.lst field 4
    // Kabu.lst gives this entry the number 3, yet no bit is set: the step from number to bit
    // happens only for a stock with a line in UserKabu.ini.
    EXPECT_EQ(0, +Rec(1).ChumokuFlags);       // no line in UserKabu.ini

    // With 19 fields the number only fills ChumokuNo and field 19 holds the bits.
    Write("UserKabu.ini",
          "7203,トヨタ,0,0,,0,0,0,0,0,0,0,0,0,L,H,0,3,0\r\n"
          "1301,x,0,0,,0,0,0,0,0,0,0,0,0,L,H,0,1,6\r\n");
    ASSERT_EQ(5, LoadKabuList(DirText()));
    EXPECT_EQ(3, +Rec(1).ChumokuNo);
    // The older format would give 1 << 2 for the number 3. The 0 shows that the presence of field
    // 19 switches that step off, even when the field is 0.
    EXPECT_EQ(0, +Rec(1).ChumokuFlags);
    EXPECT_EQ(1, +Rec(4).ChumokuNo);
    // 6 is bits 1 and 2, lists B and C, although the number on the same line is 1.
    EXPECT_EQ(6, +Rec(4).ChumokuFlags);
}

TEST_F(MeigaraListFilesTest, BadUserKabuFieldSkipsOnlyThatField) {
    Write("Kabu.lst", kKabuLst);
    Write("UserKabu.ini",
          // MemoPosX does not fit 16 bits.
          "7203,トヨタ,12,34,,0,0,40000,20,30,40,0,0,0,L,H,0,0,0,0,0,  ,  ,0,0\r\n"
          // A negative user value and a price shift beyond a signed byte.
          "6758,ソニー,56,0,,0,0,0,0,0,0,200,1,-1,L,H,0,0,0,9,0,  ,  ,0,0\r\n"
          "1301,x,77,0,,0,0,0,0,0,0,0,0,0,L,H,0,0,0,0,0,  ,  ,0,0\r\n");
    ASSERT_EQ(5, LoadKabuList(DirText()));
    EXPECT_EQ(5, MeigaraCount);

    // 40000 is above 32767, the top of a signed 16-bit value. The field keeps 0 while those before
    // and after it on the line are stored, unlike a bad market in Kabu.lst, which ends its line.
    EXPECT_EQ(0, +Rec(1).MemoPosX);
    EXPECT_EQ(12, +Info(1).SinyoRecNo);
    EXPECT_EQ(20, +Rec(1).MemoPosY);
    EXPECT_EQ(40, +Rec(1).ChartPos1Y);
    EXPECT_EQ(0u, +Rec(2).UserValue);
    // 200 is above 127. The -1 two fields later is bad as well, and the 1 between them still
    // arrives in DekidakaKeta.
    EXPECT_EQ(0, +Info(2).KabukaKeta);
    EXPECT_EQ(56, +Info(2).SinyoRecNo);
    EXPECT_EQ(1, +Info(2).DekidakaKeta);
    EXPECT_EQ(9, +Info(2).UserInt);
    EXPECT_EQ(77, +Info(4).SinyoRecNo);  // lines after the bad ones still count

    // One message for the whole file, naming the first bad line.
    const std::vector<std::string> texts = messages_.Texts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("UserKabu.ini"));
    EXPECT_NE(std::string::npos, texts[0].find("1行目"));
}

TEST_F(MeigaraListFilesTest, AtMostEightThousandIssues) {
    std::string kabu, user;
    // Both ends are included, which makes 8001 codes, one more than the table takes.
    for (int code = 1000; code <= 9000; ++code) {
        kabu += std::to_string(code) + ",N" + std::to_string(code) + ",0\r\n";
        user += std::to_string(code) + ",x," + std::to_string(code) + "\r\n";
    }
    Write("Kabu.lst", kabu);
    Write("UserKabu.ini", user);
    ASSERT_EQ(8000, LoadKabuList(DirText()));
    // Entry n holds code 999 + n, so entry 8000 has 8999 and code 9000 is the one left out. Its
    // line in UserKabu.ini then finds no entry.
    EXPECT_EQ(8999, +Rec(8000).Code);
    EXPECT_EQ(8999, +Info(8000).SinyoRecNo);
    EXPECT_EQ(1000, +Info(1).SinyoRecNo);
}

TEST_F(MeigaraListFilesTest, SavedListsLoadBackTheSameTables) {
    Write("Kabu.lst", kKabuLst);
    Write("UserKabu.ini",
          "7203,トヨタ,12,34,1/650,1,0,-10,20,30,40,-2,3,123456,L100,H200,105,4,5,-7,2.5,"
          "20240101,20240301,123.4567,-0.25\r\n");
    ASSERT_EQ(5, LoadKabuList(DirText()));
    // The mark is put in after loading, because the loader would have removed it already.
    MeigaraList->Rec[2].Name = "ソ”ニー";  // the writer drops the mark in the table too
    SaveKabuList(true, DirText());
    EXPECT_EQ("ソニー", Rec(2).Name.Str());
    EXPECT_TRUE(messages_.Texts().empty());

    const std::string kabu = Read("Kabu.lst");  // replaced in place, whatever its case
    // The existing files keep the spelling of their names. A save that used its own spelling would
    // leave a second file beside each of them, which the count of 2 below would also show.
    EXPECT_FALSE(Exists("kabu.lst"));
    EXPECT_FALSE(Exists("Userkabu.ini"));
    EXPECT_EQ(2u, FileCount());
    // Field 4 is now 4, the number UserKabu.ini set over the 3 of Kabu.lst. Field 8 was 99 and is
    // not kept on loading; the writer puts the 16 of field 10 there too.
    EXPECT_EQ(0u, kabu.find("7203,トヨタ自,0,4,1,2,トヨタ自動車株式会社,16,0,16,1\r\n"));
    const std::string user = Read("UserKabu.ini");
    // Stocks that had no line before get one now, with every field written out. An empty date
    // becomes two blanks, and -0.25 is written without its leading zero.
    EXPECT_EQ(0u, user.find("7203,トヨタ自,12,34,1/650,1,0,-10,20,30,40,-2,3,123456,L100,H200,"
                            "105,4,5,-7,2.5,20240101,20240301,123.4567,-.25\r\n"
                            "6758,ソニー,0,0,,0,0,0,0,0,0,0,0,0,,,0,0,0,0,0,  ,  ,0,0\r\n"));

    // The copies are taken after the save, so they include the name without its mark. The tables
    // are then cleared, so equal bytes can only come from the files. Entry 4 depends on the full
    // format: it has number 2 and no bits, and a line of 18 fields would have set bit 1.
    auto list = std::make_unique<TMeigaraListBlock>(*MeigaraList);
    auto info = std::make_unique<TMeigaraInfoBlock>(*MeigaraInfo);
    ClearMeigaraTables();
    ASSERT_EQ(5, LoadKabuList(DirText()));
    EXPECT_EQ(0, std::memcmp(list.get(), MeigaraList, sizeof *list));
    EXPECT_EQ(0, std::memcmp(info.get(), MeigaraInfo, sizeof *info));
}

TEST_F(MeigaraListFilesTest, SaveWritesNothingForAnEmptyTableOrOtherKinds) {
    Write("Kabu.lst", "1301,old,0\r\n");
    SaveKabuList(true, DirText());  // entry 1 is empty
    EXPECT_EQ("1301,old,0\r\n", Read("Kabu.lst"));
    EXPECT_FALSE(Exists("Userkabu.ini"));

    // A filled entry with a code below 1000 counts like an empty one: entry 1 must hold a stock
    // code before anything is written.
    MeigaraList->Rec[1].Code = 999;  // no stock code
    MeigaraList->Rec[1].Name = "x";
    SaveKabuList(false, DirText());
    EXPECT_EQ("1301,old,0\r\n", Read("Kabu.lst"));

    MeigaraList->Rec[1].Code = 7203;
    // From here the table could be saved, so only the kind holds the write back. Kind 4 loads from
    // Kabu.lst but does not write it.
    for (uint8_t kind : {0, 4, 6, 7}) {
        Settings.DataKind = kind;
        SaveKabuList(false, DirText());
        SaveMeigaraList(true);
        // The cast makes the kind print as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ("1301,old,0\r\n", Read("Kabu.lst")) << int(kind);
    }
    Settings.DataKind = 5;
    SaveMeigaraList(false);  // the program folder is the test folder
    EXPECT_EQ("7203,x,0,0,0,0,,0,0,0,0\r\n", Read("Kabu.lst"));
    // The argument false leaves the user file out, here as with SaveKabuList above.
    EXPECT_FALSE(Exists("Userkabu.ini"));
}

TEST_F(MeigaraListFilesTest, FailedWriteKeepsTheOldList) {
    const std::string old = "1301,old,0\r\n";
    Write("Kabu.lst", old);
    // A line takes 28 bytes even without the formal name, so 200 lines make at least 5600 bytes
    // and the write must cross the limit of 4096.
    for (int i = 1; i <= 200; ++i) {
        MeigaraList->Rec[i].Code = static_cast<int16_t>(1000 + i);
        MeigaraList->Rec[i].Name = "NAME";
        MeigaraList->Rec[i].FormalName = std::string(60, 'F');
    }
    // Files may not grow beyond 4 KB while the list is written.
    struct sigaction ignore {}, previous {};
    // By default this signal ends the process. Once it is ignored, the write past the limit fails
    // with an error that the save can handle.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    SaveKabuList(true, DirText());
    // The limit and the signal action apply to the whole process, so both are put back before the
    // checks and before other tests write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(old, Read("Kabu.lst"));
    // The count also shows that UserKabu.ini was not written, although the call asked for it.
    EXPECT_EQ(1u, FileCount());  // no temporary file is left
    EXPECT_EQ(std::vector<std::string>{"指定のﾌｧｲﾙがありません(Kabu.lst)。"}, messages_.Texts());
}

TEST_F(MeigaraListFilesTest, UsaList) {
    Write("USA.lst",
          "AAPL, Apple Inc.\r\n"
          "  \r\n"
          " ,no symbol\r\n"
          "IBM\r\n"
          "LONGSYMBOLNAME123,long\r\n"
          "MSFT,  \r\n");
    // The blank line and the line without a symbol take no entry, so IBM moves up to entry 2. A
    // name that is missing or only blanks is replaced by a fixed text.
    EXPECT_EQ(4, LoadUsaList("USA"));
    EXPECT_EQ("AAPL", Rec(1).Name.Str());
    EXPECT_EQ("Apple Inc.", Rec(1).FormalName.Str());
    EXPECT_EQ(0, +Rec(1).Code);
    EXPECT_EQ("IBM", Rec(2).Name.Str());
    EXPECT_EQ("銘柄名なし", Rec(2).FormalName.Str());
    // Symbols are cut at 12 bytes, not at the 8 of the stock names.
    EXPECT_EQ("LONGSYMBOLNA", Rec(3).Name.Str());
    EXPECT_EQ("銘柄名なし", Rec(4).FormalName.Str());

    EXPECT_EQ(0, LoadUsaList("Other"));
    EXPECT_EQ(std::vector<std::string>{"指定のﾌｧｲﾙがありません(Other.lst)。"}, messages_.Texts());
    // As with Kabu.lst, a missing file leaves the loaded table as it was.
    EXPECT_EQ("AAPL", Rec(1).Name.Str());
}

TEST_F(MeigaraListFilesTest, TextFileListKeepsSeriesWithData) {
    Settings.TextDir = DirText() + "/text";
    // A series needs more than 50 bytes to be listed: 51 is the smallest size that passes, and
    // short.csv with 50 is dropped.
    Write("text/nikkei.csv", std::string(51, 'x'));
    Write("text/short.csv", std::string(50, 'x'));
    Write("text/alone.csv", std::string(80, 'x'));
    Write("text/dow.csv", std::string(80, 'x'));
    // Large enough to be listed, so if ../secret is left out, the path is the reason and not the
    // size.
    Write("secret.csv", std::string(80, 'x'));
    Write("TextFile.lst",
          "short,50 bytes only\r\n"
          "nikkei,日経平均\r\n"
          "../secret,outside the folder\r\n"
          ",no name\r\n"
          "missing,no file\r\n"
          "alone\r\n"
          "dow,NYダウ,extra\r\n");
    EXPECT_EQ(3, LoadTextFileList("TextFile"));
    EXPECT_EQ("nikkei", Rec(1).Name.Str());
    EXPECT_EQ("日経平均", Rec(1).FormalName.Str());
    EXPECT_EQ("alone", Rec(2).Name.Str());
    EXPECT_TRUE(Rec(2).FormalName.Empty());
    EXPECT_EQ("dow", Rec(3).Name.Str());
    EXPECT_EQ("NYダウ", Rec(3).FormalName.Str());
    EXPECT_TRUE(Rec(4).Name.Empty());

    std::string many;
    // The same name 130 times: repeats are not merged here, and the list stops at 120.
    for (int i = 0; i < 130; ++i) many += "dow,x\r\n";
    Write("Many.lst", many);
    EXPECT_EQ(120, LoadTextFileList("Many"));
}

TEST_F(MeigaraListFilesTest, LoadMeigaraListFollowsTheDataKind) {
    Write("Kabu.lst", kKabuLst);
    Write("USA.lst", "AAPL,Apple\r\nIBM,IBM\r\n");
    // The list files and the series share one folder here, which lets a.csv serve the list of kind
    // 7.
    Settings.TextDir = DirText();
    Write("a.csv", std::string(60, 'x'));
    Write("TextFile.lst", "a,A\r\n");

    Settings.DataKind = 0;
    EXPECT_EQ(2, LoadMeigaraList());
    EXPECT_EQ(2, MainState.UsaListCount);
    EXPECT_EQ(2, MeigaraCount);
    Settings.DataKind = 7;
    EXPECT_EQ(1, LoadMeigaraList());
    EXPECT_EQ(1, MainState.TextFileCount);
    EXPECT_EQ(1, MeigaraCount);
    for (uint8_t kind : {3, 4, 5}) {
        Settings.DataKind = kind;
        EXPECT_EQ(5, LoadMeigaraList());
        EXPECT_EQ(5, MeigaraCount);
    }
    Settings.DataKind = 6;
    Write("Shohin.lst", "1,金,1\r\n\r\n3,白金,1\r\n");
    // The empty second line counts as a slot, so two commodities give 3.
    EXPECT_EQ(3, LoadMeigaraList());
    // Kinds without a list return 0 and, as the last check shows, do so without a message.
    for (uint8_t kind : {1, 2, 8}) {
        Settings.DataKind = kind;
        EXPECT_EQ(0, LoadMeigaraList()) << int(kind);
    }
    EXPECT_TRUE(messages_.Texts().empty());
}

// The commodity list: line n is entry n, an empty or code-less line an empty slot; a
// written list reads back field for field, empty slots in place.
TEST_F(MeigaraListFilesTest, ShohinListReadsByLineAndWritesBackInPlace) {
    Settings.DataKind = 6;
    Write("Shohin.lst",
          "11,金,1\r\n"
          "\r\n"
          "x12,not a number,5\r\n"
          "12, 白金標準取引長い名前です ,0.5円刻み以上\r\n"
          "13\r\n");
    // The count is the number of the last line with a code, including the two empty slots before
    // it.
    EXPECT_EQ(5, LoadShohinList());
    EXPECT_EQ(5, MeigaraCount);
    EXPECT_EQ(11, +Rec(1).Code);
    EXPECT_EQ("金", Rec(1).Name.Str());
    EXPECT_EQ("1", Rec(1).Kizami.Str());
    EXPECT_EQ(0, +Rec(2).Code);
    EXPECT_EQ(0, +Rec(3).Code);
    EXPECT_TRUE(Rec(3).Name.Empty());
    EXPECT_EQ(12, +Rec(4).Code);
    // One blank and five full-width characters make 11 bytes; a sixth would end on byte 13. The
    // leading blank stays, unlike in the formal names of the USA list.
    EXPECT_EQ(" 白金標準取", Rec(4).Name.Str());  // cut to 12 bytes on a character boundary
    EXPECT_EQ("0.5円刻", Rec(4).Kizami.Str());
    EXPECT_EQ(13, +Rec(5).Code);
    EXPECT_TRUE(Rec(5).Name.Empty());
    EXPECT_TRUE(messages_.Texts().empty());

    SaveShohinList();
    // The line starting with x12 had no valid code, so it comes back as an empty line and its text
    // is gone. Entry 4 keeps its place because of it.
    EXPECT_EQ("11,金,1\r\n\r\n\r\n12, 白金標準取,0.5円刻\r\n13,,\r\n", Read("Shohin.lst"));
    EXPECT_EQ(5, LoadShohinList());
    EXPECT_EQ(" 白金標準取", Rec(4).Name.Str());
    EXPECT_EQ(0, +Rec(2).Code);

    // The second text has three lines but no code on any of them, which counts as zero entries,
    // the same as an empty file.
    for (const char* none : {"", "\r\n,金,1\r\nabc\r\n"}) {
        Write("Shohin.lst", none);
        EXPECT_EQ(0, LoadShohinList());
    }
    EXPECT_EQ((std::vector<std::string>(2, "SHOHIN.LSTの銘柄数はゼロです。")), messages_.Texts());
}
