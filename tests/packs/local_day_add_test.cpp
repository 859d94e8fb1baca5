/*
 * Runs AddLocalDayFiles over a small pack and small day files, then judges each run by the bytes
 * it left on disk, the messages it raised and the shared ranking and index tables. SetUp points
 * the global settings and DpacFormState at three folders and lists four issues. A test then writes
 * the pack and the day files, calls Add, and reads the result back with DateOf, BarOf and
 * ErrLines. The pack and its input must be written before Add, and since the state is global,
 * TearDown resets what SetUp and the run changed.
 */
#include "packs/local_day_add.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/rankings.h"
#include "data/sihyo_table.h"
#include "data/small_file_fixture.h"
#include "data/text_lines.h"
#include "fixtures/archive_fixture.h"
#include "fixtures/pack_fixture.h"
#include "packs/dpac_form_state.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One decoded day record. The fields start at zero and DecodeDayRecord fills them through its
// output arguments.
struct TBar {
    float Open = 0, High = 0, Low = 0, Close = 0, Volume = 0;
};

// Holds the input folders, the issue list and the recorded messages shared by the tests below.
// Slots and list entries count from 1, as in the pack itself.
class LocalDayAddTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        Settings.TextDir = DirText() + "/text";
        Settings.KabukaSourceNo = 1;
        // The index table is a global that a source K run writes to, so it is zeroed here and
        // again in TearDown to keep one test's indexes out of the next.
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        DpacFormState = TDpacFormState{};
        DpacFormState.DpacInDir = DirText() + "/day";
        DpacFormState.DpacOutdir = DirText() + "/qpac";
        DpacFormState.DpacOutName = "Q01";
        DpacFormState.DpacErrDir = DirText() + "/QPACERR.LST";
        DpacNewIssueCount = 0;
        // The folders must exist before WritePack and WriteDay put their files there.
        std::filesystem::create_directories(Dir() / "day");
        std::filesystem::create_directories(Dir() / "text");
        std::filesystem::create_directories(Dir() / "qpac");
        // The first three entries stand in the same order as the blocks WritePack creates, so
        // issue 3 of the list is also block 3 for BarOf. Keep both orders equal when adding
        // issues.
        AddIssue(1, 7203, 0);
        AddIssue(2, 1010, 5);
        AddIssue(3, 9984, 0);
        AddIssue(4, 6758, 3);  // listed, but without a block in the pack
    }
    // The installer has to be removed here because FailedInstallKeepsTheDayBefore sets one that
    // refers to a local variable of its test body.
    void TearDown() override {
        DpacFormState = TDpacFormState{};
        SetPackInstaller(nullptr);
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        ClearDayRankings();
        SmallFileTest::TearDown();
    }
    // Raises MeigaraCount to the highest index used, so the order of the calls does not matter.
    static void AddIssue(int32_t i, int16_t code, int8_t sijo) {
        MeigaraList->Rec[i].Code = code;
        MeigaraInfo->Rec[i].Sijo = sijo;
        MeigaraCount = std::max(MeigaraCount, i);
    }
    // Blocks of 7203, 1010 and 9984; every stored day of 7203 closes at 1000.
    void WritePack(uint16_t numQ, const std::vector<TPackFixtureDate>& dates) {
        // numQ is the number of date slots and dates fills them from slot 1; with 5 slots and two
        // dates, slot 3 is the next free one. Only 7203 gets stored days, one for each date, which
        // gives the rankings a previous close to compare with.
        TPackFixture f;
        f.NumQ = numQ;
        f.Dates = dates;
        f.Issues = {{7203, 0, "", {}}, {1010, 5, "", {}}, {9984, 0, "", {}}};
        f.Issues[0].Days.assign(dates.size(), TPackFixtureDay{990, 1010, 980, 1000, 5000});
        // A failed ASSERT leaves only this helper, not the calling test, which would go on without
        // a usable pack.
        ASSERT_TRUE(WritePackFixture(Dir() / "qpac/Q01", f));
    }
    std::string Pack() const { return Read("qpac/Q01"); }
    void WriteDay(const std::string& name, const std::vector<std::string>& lines) {
        Write(std::filesystem::path("day") / name, JoinTextLines(lines));
    }
    // Runs the add of one day file; the failure flag.
    bool Add(char letter, const std::string& name, bool unpack = true) {
        // Sets the first file name only. A second name that a test put into DpacFname2 beforehand
        // stays in force and is processed in the same run.
        DpacFormState.DpacFname1 = name;
        bool failed = false;
        AddLocalDayFiles(letter, failed, unpack);
        return failed;
    }
    // The date of slot t as yyyy/m/d, "" for a free slot.
    std::string DateOf(int32_t t) const {
        const std::string pack = Pack();
        // The date table follows the six header bytes with three bytes a slot: year since 1970,
        // month, day. Slot 3 starts at byte 6 + 3 x 2 = 12, and 2024 is stored as 54. A zero year
        // byte marks a free slot.
        const auto* b = reinterpret_cast<const uint8_t*>(pack.data()) + 6 + 3 * (t - 1);
        if (b[0] == 0) return "";
        return std::to_string(1970 + b[0]) + "/" + std::to_string(b[1]) + "/" + std::to_string(b[2]);
    }
    // Takes the pack's own header to compute the record position, so it works for each numQ a test
    // chooses.
    TBar BarOf(int32_t issueSlot, int32_t t) const {
        const std::string pack = Pack();
        const auto* b = reinterpret_cast<const uint8_t*>(pack.data());
        // The three header words are stored low byte first and are put together by shifts, which
        // does not depend on the byte order or alignment of the machine.
        const TPackHeader h{static_cast<uint16_t>(b[0] | b[1] << 8),
                            static_cast<uint16_t>(b[2] | b[3] << 8),
                            static_cast<uint16_t>(b[4] | b[5] << 8)};
        // 14 is the length in bytes of one day record in this kind of pack.
        const TPackLayout layout(h, 14);
        TBar bar;
        DecodeDayRecord(false, b, pack.size(),
                        static_cast<int32_t>(layout.DayRecPos(issueSlot, t) + 1), bar.Open,
                        bar.High, bar.Low, bar.Close, bar.Volume, 3);
        return bar;
    }
    // Leaves out empty lines, so the expectations compare only the entries of the error list.
    std::vector<std::string> ErrLines() const {
        std::vector<std::string> lines;
        for (const std::string& l : SplitTextLines(Read("QPACERR.LST")))
            if (!l.empty()) lines.push_back(l);
        return lines;
    }
    // Accepts both line endings by cutting at the line feed and dropping a carriage return before
    // it. A last line without an ending is kept, and an ending at the very end of the text adds no
    // empty line.
    static std::vector<std::string> SplitTextLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    // Must be declared before the scoped handler, which holds its address. Members are destroyed
    // in reverse order, so the handler is released while the recorder still exists.
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped{&messages};
};

const std::vector<TPackFixtureDate> kTwoDays = {{2024, 5, 9}, {2024, 5, 10}};

// Source C: the archive is unpacked, checked and deleted; the repeated run reads the
// file the first run extracted; archives that do not hold their day file are refused.
TEST_F(LocalDayAddTest, SourceCArchives) {
    WritePack(5, kTwoDays);
    Write("day/20240513.ZIP",
          WrittenArchive({{"20240513.txt", "20240513,7203,t1,1000,1100,990,1050,50000\r\n"}},
                         false));
    // The name is given with a small-letter extension while the file on disk has capitals, so the
    // archive has to be found regardless of case.
    ASSERT_FALSE(Add('C', "20240513.zip")) << ::testing::PrintToString(messages.Texts());
    EXPECT_FALSE(Exists("day/20240513.ZIP"));
    EXPECT_TRUE(Exists("day/20240513.txt"));
    EXPECT_EQ(DateOf(3), "2024/5/13");
    EXPECT_EQ(BarOf(1, 3).Close, 1050);
    const std::string once = Pack();

    // The archive is gone by now, so unpacking is switched off and the text file is read. The date
    // already has slot 3 and is written over itself, which is why the pack must come out byte for
    // byte the same.
    ASSERT_FALSE(Add('C', "20240513.ZIP", false));
    EXPECT_EQ(Pack(), once);
    EXPECT_TRUE(messages.Texts().empty());

    // Another file than the name promises, a name leading outside, a damaged archive.
    const std::vector<std::string> bad = {
        WrittenArchive({{"20240514.txt.bak", "20240514,7203,t1,1,1,1,1,1\r\n"}}, false),
        WrittenArchive({{"../20240514.txt", "20240514,7203,t1,1,1,1,1,1\r\n"}}, false),
        std::string("PK\x03\x04 damaged", 12)};
    // Each archive is refused with the same message. The pack stays as it was and no text file is
    // left in the day folder.
    for (const std::string& archive : bad) {
        messages.Clear();
        Write("day/20240514.ZIP", archive);
        EXPECT_TRUE(Add('C', "20240514.ZIP"));
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"ファイル名に誤りがあります。(20240514.ZIP) ? "});
        EXPECT_EQ(Pack(), once);
        // The caption carries no date after a refused run. A successful one adds it in brackets,
        // as TwoFilesInOneRun shows.
        EXPECT_EQ(MainState.mnRankingCaption, "今日の株価ﾗﾝｷﾝｸﾞ");
        EXPECT_FALSE(Exists("day/20240514.txt"));
    }
}

// The name and date rules of the letters, each in a fresh pack.
TEST_F(LocalDayAddTest, NamesAndDatesPerLetter) {
    // An empty Messages list means that the run must succeed; otherwise it holds the exact texts
    // in the order they appear.
    struct TCase {
        char Letter;
        const char* Name;
        const char* Line;
        std::vector<std::string> Messages;
        const char* Date;  // stored in slot 1; "" when nothing was stored
    };
    const std::string tooEarly = "このﾃﾞｰﾀは2004/10/04以降の日付から対応しています。\r\n日付=2004/9/30";
    // The pairs sit on both sides of a rule. For M, 2004/9/30 is refused and 2004/10/4 is the
    // first date taken; for J, five digits after the D are refused and six accepted. Names in the
    // messages appear in capitals even where the test passes small letters.
    const TCase cases[] = {
        {'K', "2012-10-01-all.csv", "7203-T,見本,東証1部,1000,1100,990,1050,100", {}, "2012/10/1"},
        {'K', "20121001.csv", "",
         {"日付指定形式は、ex.2012-10-01.csvです。", "ファイル名に誤りがあります。(20121001.CSV) ? "}, ""},
        {'M', "T040930.CSV", "", {tooEarly}, ""},
        {'M', "T041004.CSV", "20041004,7203,11,7203 見本,1000,1100,990,1050,100", {}, "2004/10/4"},
        {'J', "D06010.CSV", "", {"株価情報は、ex. D060106.lzh/D060106.csv形式しか追加出来ません。"}, ""},
        {'J', "D060106.CSV", "060106,7203,1,1000,1100,990,1050,100", {}, "2006/1/6"},
        {'C', "20240513.DAT", "", {"ファイル名に誤りがあります。(20240513.DAT) ? "}, ""},
        {'C', "20241313.TXT", "20241313,7203,t1,1,1,1,1,1", {"日付に誤りがあります。(20241313) ?"}, ""},
        {'U', "X240513A.TXT", "x", {"米国株の日足ファイルからの追加には対応していません。日付は書き込みません。\r\nX240513A.TXT"}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.Clear();
        // A new pack without dates for each case makes slot 1 the only place where an accepted day
        // can land.
        WritePack(3, {});
        // A K file begins with its header line.
        WriteDay(c.Name, c.Letter == 'K' ? std::vector<std::string>{"code,name,market", c.Line}
                                         : std::vector<std::string>{c.Line});
        const bool failed = Add(c.Letter, c.Name);
        EXPECT_EQ(failed, !c.Messages.empty());
        EXPECT_EQ(messages.Texts(), c.Messages);
        EXPECT_EQ(DateOf(1), c.Date);
        // Refused cases stored no day, so there is no bar to decode for them.
        if (*c.Date) {
            EXPECT_EQ(BarOf(1, 1).Close, 1050);
        }
    }
}

// Source K: the code, the index names and the exchange names of its lines.
TEST_F(LocalDayAddTest, SourceKLines) {
    WritePack(3, {});
    // Starts from a wrong market so that the check for 0 below proves the exchange name in the
    // line has replaced it.
    MeigaraInfo->Rec[1].Sijo = 6;
    WriteDay("2012-10-01.csv", {"コード,名称,市場,始値,高値,安値,終値,出来高",
                                "7203-T,見本自工,東証1部,1000,1100,990,1050,100",
                                "7203-X,見本自工,東証2部,1,1,1,1,1",
                                "0000-T,日経平均,指数,8000,8100,7900,8050,55",
                                "9984-T,架空投資,札証,500,510,490,505,10"});
    ASSERT_FALSE(Add('K', "2012-10-01.csv"));
    EXPECT_EQ(BarOf(1, 1).Close, 1050);
    EXPECT_EQ(MeigaraInfo->Rec[1].Sijo, 0);
    // The index line has code 0000 and is matched by its name to issue 1010, which is entry 2. Its
    // volume of 55 becomes 5.5 and is stored as 6.
    EXPECT_EQ(BarOf(2, 1).Close, 8050);
    EXPECT_EQ(BarOf(2, 1).Volume, 6);  // an index volume is divided by ten and rounded
    EXPECT_EQ(BarOf(3, 1).Close, 505);
    EXPECT_EQ(MeigaraInfo->Rec[3].Sijo, 11);
    EXPECT_EQ(SihyoTable[0].Date.Str(), "121001");
}

// Source C: one-price lines, the digit shift and the market letters.
TEST_F(LocalDayAddTest, SourceCPricesAndMarkets) {
    WritePack(5, kTwoDays);
    // A digit shift of -1 divides the prices by ten, so the line's close of 5120 is stored as 512.
    MeigaraInfo->Rec[1].KabukaKeta = -1;
    WriteDay("20240513.txt", {"20240513,7203,t1,5000,5500,4900,5120,300",
                              "20240513,9984,x,0,0,0,512,1000"});
    ASSERT_FALSE(Add('C', "20240513.TXT"));
    const TBar shifted = BarOf(1, 3);
    EXPECT_EQ(shifted.Open, 500);
    EXPECT_EQ(shifted.High, 550);
    EXPECT_EQ(shifted.Low, 490);
    EXPECT_EQ(shifted.Close, 512);
    // The line gives 0 for open, high and low; all three take the close of 512.
    const TBar closeOnly = BarOf(3, 3);
    EXPECT_EQ(closeOnly.Open, 512);
    EXPECT_EQ(closeOnly.High, 512);
    EXPECT_EQ(closeOnly.Low, 512);
    EXPECT_EQ(closeOnly.Close, 512);
    EXPECT_EQ(MeigaraInfo->Rec[3].Sijo, 4);  // letter x
    // 7203 fell from its stored close of 1000 on the day before.
    EXPECT_EQ(RankTables[RankAllDn][1].Code, 7203);
    EXPECT_EQ(RankTables[RankTosho1Dn][1].Code, 7203);
}

// The date slot of the day: an older date is refused and the file kept byte for byte, the
// newest date is written again, a newer one takes the next slot; a full pack asks first.
TEST_F(LocalDayAddTest, DateSlots) {
    // 2024/5/9 is missing between the two stored dates. It is older than the last date and has no
    // slot, so it can neither replace a day nor be appended.
    WritePack(3, {{2024, 5, 8}, {2024, 5, 10}});
    const std::string before = Pack();
    const std::string line = ",7203,t1,1000,1100,990,1060,100";
    WriteDay("20240509.txt", {"20240509" + line});
    EXPECT_TRUE(Add('C', "20240509.txt"));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"最終日付より古く、且つ該当日付ﾃﾞｰﾀがありません。\r\n日付=2024/5/9"});
    EXPECT_EQ(Pack(), before);

    WriteDay("20240510.txt", {"20240510" + line});
    ASSERT_FALSE(Add('C', "20240510.txt"));
    EXPECT_EQ(DateOf(2), "2024/5/10");
    // Writing the newest date again must not use up the third slot.
    EXPECT_EQ(DateOf(3), "");
    EXPECT_EQ(BarOf(1, 2).Close, 1060);

    WriteDay("20240513.txt", {"20240513" + line});
    ASSERT_FALSE(Add('C', "20240513.txt"));
    EXPECT_EQ(DateOf(3), "2024/5/13");

    // Every slot used: the question first; Cancel ends the run.
    const std::string full = Pack();
    WriteDay("20240514.txt", {"20240514" + line});
    messages.Clear();
    // The queued answer is given to the question about the full pack, and the run stops there with
    // that single message.
    messages.Answers = {TMsgAnswer::Cancel};
    EXPECT_TRUE(Add('C', "20240514.txt"));
    ASSERT_EQ(messages.Texts().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares just the
    // beginning of the text.
    EXPECT_EQ(messages.Texts()[0].rfind("ﾃﾞｰﾀ領域が一杯です。", 0), 0u);
    messages.Clear();
    // With no Cancel queued the run goes past the question, but 2024/5/14 still has no slot and
    // none is free, so it fails with a second message.
    EXPECT_TRUE(Add('C', "20240514.txt"));
    EXPECT_EQ(messages.Texts().back(), "該当日付ﾃﾞｰﾀ又は空きがありません。\r\n日付=2024/5/14");
    EXPECT_EQ(Pack(), full);
}

// Lines without a block and new listings go to the error list; the run still succeeds.
TEST_F(LocalDayAddTest, IssuesThePackLacks) {
    WritePack(5, kTwoDays);
    WriteDay("20240513.txt", {"20240513,6758,q,1000,1100,990,1050,100"});
    ASSERT_FALSE(Add('C', "20240513.txt"));
    // The ten blanks are the name column, empty because AddIssue sets no name. Then come the
    // market number 3, the file name and the label of that market.
    EXPECT_EQ(ErrLines(), std::vector<std::string>{"6758" + std::string(10, ' ') +
                                                   "  3  20240513.TXT JAQ がありません。 "});
    EXPECT_EQ(DpacNewIssueCount, 1);
    EXPECT_EQ(DpacFormState.DpacPrompt1, "新規銘柄あり、再書込実行");

    // New listings of source M carry the line's name; a market above 9 has no label.
    WriteDay("T240514.CSV", {"20240514,4385,24,4385 新顔ｼｽﾃ開発株式会社,500,510,490,505,10",
                             "20240514,7203,11,7203 見本自工,1000,1100,990,1050,100"});
    ASSERT_FALSE(Add('M', "T240514.CSV"));
    // The name is cut to ten half-width columns without splitting a wide character: the part kept
    // takes nine, and the next character would need two. Only 4385 is listed and the count is 1
    // again, so each run starts its list and count afresh.
    EXPECT_EQ(ErrLines(), std::vector<std::string>{"4385新顔ｼｽﾃ開   10  T240514.CSV  がありません。 "});
    EXPECT_EQ(DpacNewIssueCount, 1);
}

// Inputs that are missing or damaged end the run with a message and change nothing.
TEST_F(LocalDayAddTest, MissingAndDamagedInputs) {
    WritePack(5, kTwoDays);
    const std::string pack = Pack();
    const std::string path = DirText() + "/qpac/Q02";
    struct TCase {
        const char* What;
        std::function<void()> Set;
        std::vector<std::string> Messages;
    };
    // Each Set spoils one input after the loop has restored good values, so each message belongs
    // to one cause. The shortened pack must stay last, because the size check after the loop looks
    // at the file it leaves behind.
    const TCase cases[] = {
        {"no pack name", [] { DpacFormState.DpacOutName = ""; },
         {"QPACファイル名がありません。(ex Q37)"}},
        {"no day file name", [] { DpacFormState.DpacFname1 = ""; },
         {"テキストファイル名がありません。"}},
        {"no pack file", [] { DpacFormState.DpacOutName = "Q02"; },
         {"ｵｰﾌﾟﾝ出来ません。!! \r\n" + path + "ﾌｧｲﾙ ? ", "QPACファイルが不正です。"}},
        {"no day file", [] { DpacFormState.DpacFname1 = "20240515.TXT"; },
         {"指定のﾌｧｲﾙがｵｰﾌﾟﾝ出来ません。\r\n20240515.TXT"}},
        {"a pack shorter than its blocks",
         [this, pack] { Write("qpac/Q01", pack.substr(0, pack.size() - 20)); },
         {"QPACファイルがオープン出来ません。"}},
    };
    WriteDay("20240513.txt", {"20240513,7203,t1,1000,1100,990,1050,100"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Write("qpac/Q01", pack);
        messages.Clear();
        DpacFormState.DpacOutName = "Q01";
        DpacFormState.DpacFname1 = "20240513.txt";
        c.Set();
        bool failed = false;
        // Called directly because Add would set DpacFname1 again and undo the cases that change
        // it.
        AddLocalDayFiles('C', failed, true);
        EXPECT_TRUE(failed);
        EXPECT_EQ(messages.Texts(), c.Messages);
        // In the shortened case the test itself changed the file, so it cannot equal the original;
        // its size is checked below instead.
        if (std::string(c.What) != "a pack shorter than its blocks") {
            EXPECT_EQ(Pack(), pack);
        }
    }
    EXPECT_EQ(Pack().size(), pack.size() - 20);
}

// Two day files in one run: both stored, the rankings of the second kept.
TEST_F(LocalDayAddTest, TwoFilesInOneRun) {
    WritePack(5, kTwoDays);
    WriteDay("20240513.txt", {"20240513,7203,t1,1000,1100,990,1050,100"});
    WriteDay("20240514.txt", {"20240514,7203,t1,1000,1100,990,1020,100"});
    // Add leaves this name alone, so both days are processed by one call.
    DpacFormState.DpacFname2 = "20240514.txt";
    ASSERT_FALSE(Add('C', "20240513.txt"));
    EXPECT_EQ(DateOf(3), "2024/5/13");
    EXPECT_EQ(DateOf(4), "2024/5/14");
    EXPECT_EQ(MainState.mnRankingCaption, "今日の株価ﾗﾝｷﾝｸﾞ(240514)");
    EXPECT_EQ(Settings.RankingDate.Str(), "240514");
    EXPECT_NE(Read("Rank.ini").find("20240514"), std::string::npos);
    // The second day is compared with the close stored by the first day of the same run. Against
    // the 1000 of 2024/5/10 the price of 1020 would be a rise and would not appear here.
    EXPECT_EQ(RankTables[RankAllDn][1].Code, 7203);  // 1050 to 1020
}

// A failed install ends the run: the day before it stays, the failed day leaves nothing.
TEST_F(LocalDayAddTest, FailedInstallKeepsTheDayBefore) {
    WritePack(5, kTwoDays);
    WriteDay("20240513.txt", {"20240513,7203,t1,1000,1100,990,1050,100"});
    // The 6758 line has no block in the pack and would normally reach the error list. As its day
    // is never installed, neither the list nor the count may show it.
    WriteDay("20240514.txt", {"20240514,7203,t1,1000,1100,990,1020,100",
                              "20240514,6758,q,1000,1100,990,1050,100"});
    DpacFormState.DpacFname2 = "20240514.txt";
    int installs = 0;
    // Lets the first install really write the pack and refuses the second without touching the
    // file.
    SetPackInstaller([&installs](const std::string& path, std::string_view contents) {
        return ++installs == 1 && WriteFileAtomically(SysPath(path), contents);
    });
    EXPECT_TRUE(Add('C', "20240513.txt"));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                    "ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。"});
    EXPECT_EQ(DateOf(3), "2024/5/13");
    EXPECT_EQ(DateOf(4), "");
    EXPECT_EQ(DpacNewIssueCount, 0);
    EXPECT_TRUE(ErrLines().empty());
}

}  // namespace
