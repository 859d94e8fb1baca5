/*
 * Checks the margin data files, in which a record holds up to 100 dated buy and sell balances of
 * one issue, oldest first. A new date gets its place in SinyoRec, and an entry it pushes out
 * passes to Sinyo1Rec and from there to Sinyo2Rec, as far as those files exist. The import tests
 * run this from input files of the different sources to the bytes on disk, including the record
 * numbers kept in MeigaraInfo and the undoing of a failed file. The last tests link issues to
 * records and build an older file from day files. Records and issues count from 1.
 */
#include "packs/sinyo_import.h"

#include "packs/sinyo_file_make.h"

#include "data/date_text.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "data/system_queries.h"
#include "fixtures/archive_fixture.h"
#include "fixtures/sinyo_fixture.h"
#include "packs/dpac_form_state.h"
#include "packs/sinyo_link.h"
#include "packs/sinyo_placement.h"
#include "platform/message_handler.h"
#include "data/small_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Entry = TSinyoFixtureEntry;

TSinyoRec MakeRec(int16_t code, const std::vector<Entry>& entries) { return MakeSinyoFixtureRec(code, entries); }

// The used entries as "date:buy:sell", the empty ones in between as "-"; trailing empty
// entries are left out.
std::vector<std::string> Shown(const TSinyoRec& rec) {
    // An empty entry in the middle stays visible as "-", which is how the tests see a place
    // cleared for a new date. The same at the end can't be seen, so those tests rely on the
    // returned entry number.
    std::vector<std::string> shown;
    for (const TSinyoEntry& e : rec.Entries)
        shown.push_back(e.Date.Empty() && e.KaiZan == 0 && e.UriZan == 0
                            ? "-"
                            : e.Date.Str() + ":" + std::to_string(e.KaiZan) + ":" + std::to_string(e.UriZan));
    while (!shown.empty() && shown.back() == "-") shown.pop_back();
    return shown;
}

// Week k after 4 January 2010, "yymmdd"; the buy balance of its entries is k.
std::string Week(int k) {
    // Stepping day by day leaves month and year ends to NextDateStr; Week(1) is "100111".
    std::string d = "100104";
    for (int i = 0; i < 7 * k; ++i) NextDateStr(d);
    return d;
}
// Because the buy balance equals the week number, a comparison also shows whether balances moved
// together with their dates.
std::vector<Entry> Weeks(std::vector<int> ks) {
    std::vector<Entry> e;
    for (int k : ks) e.push_back({Week(k), k, 0});
    return e;
}
// Both ends are included: Range(0, 99) and Range(2, 200, 2) each give exactly the 100 weeks of a
// full record.
std::vector<int> Range(int from, int to, int step = 1) {
    std::vector<int> r;
    for (int k = from; k <= to; k += step) r.push_back(k);
    return r;
}
// Expected text in the form Shown gives; a negative week stands for a cleared place.
std::vector<std::string> ShownWeeks(const std::vector<int>& ks) {
    std::vector<std::string> shown;
    for (int k : ks) shown.push_back(k < 0 ? "-" : Week(k) + ":" + std::to_string(k) + ":0");
    return shown;
}

TEST(PlaceSinyoEntryTest, OneCasePerSituation) {
    struct Case {
        const char* Situation;
        std::vector<int> Before;  // weeks of SinyoRec
        int Date;                 // week to place
        int32_t EntryNo;
        std::vector<int> After;  // weeks afterwards, -1 = a cleared place
        int PushedOut;           // week that went to Sinyo1Rec, -1 none
    };
    const std::vector<int> full = Range(0, 99);
    const std::vector<int> fullEven = Range(2, 200, 2);
    const std::vector<int> fullAfter = Range(1, 99);  // entry 100 cleared for the new date
    // Week 7 belongs between 6 and 8. The record is full, so week 2 leaves, 4 and 6 move down to
    // entries 1 and 2, entry 3 is cleared, and 8 onwards stays where it was.
    std::vector<int> betweenAfter = {4, 6, -1};
    for (int k = 8; k <= 200; k += 2) betweenAfter.push_back(k);
    // With room, later entries move up to open a place; in a full record, earlier ones move down
    // and the oldest leaves. An equal date gives the existing entry with its balances untouched. A
    // date before the oldest of a full record has no place: the result is 0 and nothing changes.
    const Case cases[] = {
        {"empty record", {}, 5, 1, {}, -1},
        {"later than entry 100 of a full record", full, 100, 100, fullAfter, 0},
        {"later than the last used entry with room", {0, 1, 2}, 5, 4, {0, 1, 2}, -1},
        {"equal", {0, 1, 2}, 1, 2, {0, 1, 2}, -1},
        {"earlier than entry 1 with room", {1, 2, 3}, 0, 1, {-1, 1, 2, 3}, -1},
        {"between two entries of a full record", fullEven, 7, 3, betweenAfter, 2},
        {"earlier than entry 1 of a full record", fullEven, 0, 0, fullEven, -1},
        {"between two entries with room", {0, 2, 4}, 3, 3, {0, 2, -1, 4}, -1},
    };
    const TSinyoChain chain{true, false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Situation);
        SinyoRec = MakeRec(7203, Weeks(c.Before));
        Sinyo1Rec = TSinyoRec{};
        EXPECT_EQ(PlaceSinyoEntry(Week(c.Date), chain), c.EntryNo);
        // The chosen place is also left in the record itself, so it must agree with the returned
        // number.
        EXPECT_EQ(SinyoRec.EntryNo, c.EntryNo);
        EXPECT_EQ(Shown(SinyoRec), ShownWeeks(c.After));
        // What leaves SinyoRec is newer than anything in the older record, so it arrives there as
        // entry 100.
        EXPECT_EQ(Sinyo1Rec.Entries[100].Date.Str(), c.PushedOut < 0 ? "" : Week(c.PushedOut));
    }
}

TEST(PlaceSinyoEntryTest, PushedOutEntriesPassDownTheChainOfTheFilesThatExist) {
    const TSinyoChain chains[] = {{false, false}, {true, false}, {true, true}};
    for (const TSinyoChain& chain : chains) {
        // Three full records that follow on without a gap: weeks 200 to 299, 100 to 199 and 0 to
        // 99. Week 300 forces one entry out of each file that takes part.
        SinyoRec = MakeRec(7203, Weeks(Range(200, 299)));
        Sinyo1Rec = MakeRec(7203, Weeks(Range(100, 199)));
        Sinyo2Rec = MakeRec(7203, Weeks(Range(0, 99)));
        EXPECT_EQ(PlaceSinyoEntry(Week(300), chain), 100);
        EXPECT_EQ(SinyoRec.Entries[1].Date.Str(), Week(201));
        // With Sinyo1 in the chain, week 200 arrives and week 100 leaves. Without it, week 200 is
        // dropped and this record keeps 199 as its newest.
        EXPECT_EQ(Sinyo1Rec.Entries[100].Date.Str(), chain.HasSinyo1 ? Week(200) : Week(199));
        EXPECT_EQ(Sinyo2Rec.Entries[100].Date.Str(), chain.HasSinyo2 ? Week(100) : Week(99));
        EXPECT_EQ(Sinyo2Rec.Entries[1].Date.Str(), chain.HasSinyo2 ? Week(1) : Week(0))
            << "the oldest entry of Sinyo2 leaves the chain";
    }
    // An empty oldest entry of Sinyo1Rec costs Sinyo2Rec nothing.
    SinyoRec = MakeRec(7203, Weeks(Range(200, 299)));
    // The oldest place here is empty, so taking in week 200 pushes out nothing and week 0 stays in
    // Sinyo2Rec.
    Sinyo1Rec = TSinyoRec{};
    Sinyo2Rec = MakeRec(7203, Weeks(Range(0, 99)));
    PlaceSinyoEntry(Week(300), {true, true});
    EXPECT_EQ(Sinyo1Rec.Entries[100].Date.Str(), Week(200));
    EXPECT_EQ(Shown(Sinyo2Rec), ShownWeeks(Range(0, 99)));
}

class SinyoImportTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directories(Dir() / "sinyo");
        std::filesystem::create_directories(Dir() / "in");
        Settings.DataKind = 3;
        Settings.SinyoDir = DirText() + "/sinyo";
        Settings.SinyoDataSourceNo = 1;
        DpacFormState = TDpacFormState{};
        DpacFormState.SinyoInDir = DirText() + "/in";
        // MainState is global, so the old flag is kept for TearDown before the tests set their
        // own.
        savedOpen_ = MainState.SinyoDataOpen;
        MainState.SinyoDataOpen = true;
        AllocatePriceBlocks();
        SetMessageHandler(&messages_);
    }
    void TearDown() override {
        // The handler is a member of this fixture, so its pointer must be gone before the object
        // is destroyed. The install hook is cleared here too, so a test that sets one doesn't
        // affect the next.
        SetMessageHandler(nullptr);
        SetSinyoInstallHook(nullptr);
        MainState.SinyoDataOpen = savedOpen_;
        DpacFormState = TDpacFormState{};
        SmallFileTest::TearDown();
    }
    // The count follows the highest number used, so issues have to be numbered from 1 without
    // gaps.
    void Issue(int i, int code, int recNo) {
        MeigaraList->Rec[i].Code = static_cast<int16_t>(code);
        MeigaraList->Rec[i].Name = "ISSUE" + std::to_string(i);
        MeigaraInfo->Rec[i].SinyoRecNo = recNo;
        MeigaraCount = std::max(MeigaraCount, i);
    }
    void WriteMarginFile(const std::string& name, const std::vector<TSinyoRec>& recs) {
        std::string bytes;
        for (const TSinyoRec& r : recs) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        Write("sinyo/" + name, bytes);
    }
    // Record n starts at (n - 1) * sizeof rec. A file too short for it gives a zeroed record,
    // which then fails the comparisons instead of reading past the end.
    TSinyoRec Rec(const std::string& name, int n) {
        const std::string bytes = Read("sinyo/" + name);
        TSinyoRec rec{};
        if (bytes.size() >= static_cast<std::size_t>(n) * sizeof rec)
            std::memcpy(&rec, bytes.data() + (n - 1) * sizeof rec, sizeof rec);
        return rec;
    }
    void Boxes(std::vector<std::string> names) {
        // Filling up to five clears the boxes a test doesn't name, so names from an earlier run
        // aren't imported again.
        names.resize(5);
        DpacFormState.SinyoFName1 = names[0];
        DpacFormState.SinyoFname2 = names[1];
        DpacFormState.SinyoFname3 = names[2];
        DpacFormState.SinyoFname4 = names[3];
        DpacFormState.SinyoFname5 = names[4];
    }
    uint8_t Import() {
        messages_.Clear();
        // Neither 0 nor 1, so a run that didn't set the flag would show up. The texts are cleared
        // as well, so they belong to this run alone.
        uint8_t failed = 7;
        ImportSinyoFiles(failed);
        return failed;
    }
    std::vector<std::string> Texts() const { return messages_.Texts(); }

    TRecordingMessageHandler messages_;

private:
    bool savedOpen_ = false;
};

TEST_F(SinyoImportTest, DailyFilesKeepOldBalancesBeforeMay2005AndGiveNewIssuesARecord) {
    Issue(1, 7203, 1);
    Issue(2, 6758, 0);
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, {{"050506", 10, 20}, {"050512", 30, 40}})});
    // Holds an empty line and code 9999, which is in no issue; both are passed over without a
    // message. 6758 has no record yet and gets one.
    Write("in/S050512.DAT", "05/05/12\r\n7203,1000,2000\r\n\r\n9999,1,1\r\n6758,5,6\r\n");
    Write("in/S050513.DAT", "05/05/13\r\n7203,1100,2100\r\n7203,1,1\r\n");
    // Names are found regardless of case, and a ".txt" after ".DAT" is accepted.
    Boxes({"s050512.dat", "s050513.dat.txt"});
    EXPECT_EQ(Import(), 0);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Shown(Rec("Sinyo.Dat", 1)),
              (std::vector<std::string>{"050506:10:20", "050512:30:40", "050513:1100:2100"}))
        << "the date before 13 May 2005 keeps the entry's balances; a second line of a code is skipped";
    EXPECT_EQ(int32_t{MeigaraInfo->Rec[2].SinyoRecNo}, 2) << "records of Sinyo.Dat + 1";
    // The new record gets the date, but with balances 0:0 instead of the 5 and 6 in the file: for
    // a day before 13 May 2005 only the date is taken.
    EXPECT_EQ(Shown(Rec("Sinyo.Dat", 2)), (std::vector<std::string>{"050512:0:0"}));
    EXPECT_EQ(int{Rec("Sinyo.Dat", 2).Code}, 6758);
    const std::string bytes = Read("sinyo/Sinyo.Dat");
    EXPECT_EQ(bytes.substr(2, 4), std::string(4, '\0')) << "the work field stays off the disk";
    EXPECT_FALSE(Exists("sinyo/Sinyo.Tmp"));

    const std::string before = Read("sinyo/Sinyo.Dat");
    // The name says the 12th and the first line the 11th; the mismatch is refused before anything
    // is written.
    Write("in/S050512.DAT", "05/05/11\r\n7203,1000,2000\r\n");
    Boxes({"s050512.dat"});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ﾌｧｲﾙ名とﾃﾞｰﾀの日付が違います(S050512.DAT)"}));
    EXPECT_EQ(Read("sinyo/Sinyo.Dat"), before);
}

TEST_F(SinyoImportTest, TheHundredAndFirstDateMovesTheOldestDownTheChainOfFilesThatExist) {
    Issue(1, 7203, 1);
    // Each file holds 100 weeks and the next older one ends just before it, so one new date has to
    // move one entry across both borders.
    std::vector<int> newer = Range(900, 999);
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, Weeks(newer))});
    WriteMarginFile("Sinyo1.Dat", {MakeRec(7203, Weeks(Range(800, 899)))});
    WriteMarginFile("Sinyo2.Dat", {MakeRec(7203, Weeks(Range(700, 799)))});
    const std::string date = Week(1000);
    const std::string name = "S" + date + ".DAT";
    Write("in/" + name, date.substr(0, 2) + "/" + date.substr(2, 2) + "/" + date.substr(4, 2) + "\r\n7203,5,6\r\n");
    Boxes({name});
    EXPECT_EQ(Import(), 0);
    EXPECT_EQ(Rec("Sinyo.Dat", 1).Entries[1].Date.Str(), Week(901));
    EXPECT_EQ(Rec("Sinyo.Dat", 1).Entries[100].Date.Str(), date);
    EXPECT_EQ(Rec("Sinyo1.Dat", 1).Entries[1].Date.Str(), Week(801));
    EXPECT_EQ(Rec("Sinyo1.Dat", 1).Entries[100].Date.Str(), Week(900));
    EXPECT_EQ(Rec("Sinyo2.Dat", 1).Entries[1].Date.Str(), Week(701));
    EXPECT_EQ(Rec("Sinyo2.Dat", 1).Entries[100].Date.Str(), Week(800));

    // Without Sinyo1.dat at the start of the run the oldest entry is lost.
    std::filesystem::remove(Dir() / "sinyo/Sinyo1.Dat");
    std::filesystem::remove(Dir() / "sinyo/Sinyo2.Dat");
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, Weeks(newer))});
    // The same input box is used again. Week 900 now has nowhere to go, and the import must not
    // create Sinyo1.Dat for it.
    EXPECT_EQ(Import(), 0);
    EXPECT_EQ(Rec("Sinyo.Dat", 1).Entries[1].Date.Str(), Week(901));
    EXPECT_FALSE(Exists("sinyo/Sinyo1.Dat"));
}

// Ten comma fields: the code in field 2, the date in field 4, buy and sell in 9 and 10.
std::string VendorLine(const std::string& code, const std::string& date, int buy, int sell) {
    // The fields not read are fixed fillers, so only the four values passed in can affect an
    // import.
    return "1," + code + ",X," + date + ",5,6,7,8," + std::to_string(buy) + "," + std::to_string(sell) + "\r\n";
}

TEST_F(SinyoImportTest, VendorGroupsImportOneLineAndArchivesAreUnpacked) {
    Issue(1, 7203, 1);
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, {})});
    Settings.SinyoDataSourceNo = 3;
    // Several lines of one code form a group, and the one with the highest sell balance counts:
    // 2:200 here, and 1:200 in the next file although its second line has the higher buy balance.
    // In the third all sell balances are 0, and the first line is taken.
    const std::string first = VendorLine("7203", "20050512", 1, 100) + VendorLine("7203", "20050512", 2, 200);
    Write("in/z20050512.zip", WrittenArchive({{"Z20050512.TXT", first}}, false));
    Write("in/Z20050519.TXT", VendorLine("7203", "20050519", 1, 200) + VendorLine("7203", "20050519", 2, 100));
    Write("in/Z20050526.TXT", VendorLine("7203", "20050526", 1, 0) + VendorLine("7203", "20050526", 2, 0) +
                                  VendorLine("7203", "20050526", 3, 0));
    Boxes({"z20050512.zip", "z20050519.txt", "z20050526.txt"});
    EXPECT_EQ(Import(), 0);
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(Exists("in/z20050512.zip")) << "the archive is deleted once unpacked";
    EXPECT_EQ(Shown(Rec("Sinyo.Dat", 1)),
              (std::vector<std::string>{"050512:2:200", "050519:1:200", "050526:1:0"}));

    Settings.SinyoDataSourceNo = 3;
    // An S name is a daily file, which doesn't fit source 3, so the run is refused before the file
    // is looked for.
    Boxes({"s050512.dat"});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"信用データソースとファイル名が違います。"}));
}

TEST_F(SinyoImportTest, AVendorFileThatFailsLeavesTheMarginFilesAsTheFileBeforeLeftThem) {
    Issue(1, 7203, 1);
    Issue(2, 6758, 0);
    Issue(3, 9984, 0);
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, {})});
    WriteMarginFile("Sinyo1.Dat", {MakeRec(7203, {})});
    Settings.SinyoDataSourceNo = 3;
    // The first file is correct and gives 9984 a new record, the second in Sinyo.Dat; this must
    // survive the failure of the next file.
    Write("in/Z20050512.TXT", VendorLine("9984", "20050512", 7, 8));
    std::string sixLines = VendorLine("6758", "20050519", 1, 1);
    for (int k = 0; k < 6; ++k) sixLines += VendorLine("7203", "20050519", k, k);
    Write("in/Z20050519.TXT", sixLines);
    Boxes({"z20050512.txt", "z20050519.txt"});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"同じ銘柄コードの行が6行以上続いています。(Z20050519 7行目)"}));
    EXPECT_EQ(int32_t{MeigaraInfo->Rec[3].SinyoRecNo}, 2) << "the first file stays imported";
    EXPECT_EQ(int32_t{MeigaraInfo->Rec[2].SinyoRecNo}, 0) << "the failed file's new record is taken back";
    const std::string afterFirst = Read("sinyo/Sinyo.Dat");
    EXPECT_EQ(afterFirst.size(), 2 * sizeof(TSinyoRec));
    // A new record is added to Sinyo1.Dat as well, so one record number fits both files.
    EXPECT_EQ(Read("sinyo/Sinyo1.Dat").size(), 2 * sizeof(TSinyoRec));

    // A replace that fails at the end leaves the files byte for byte as they were.
    const std::string sinyo1 = Read("sinyo/Sinyo1.Dat");
    Write("in/Z20050519.TXT", VendorLine("6758", "20050519", 1, 1));
    Boxes({"z20050519.txt"});
    // Makes the step that replaces the margin files report failure. The input itself is correct,
    // so this tests the undoing alone: files, record number and temporary files.
    SetSinyoInstallHook([](const std::filesystem::path&) { return false; });
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。"}));
    EXPECT_EQ(Read("sinyo/Sinyo.Dat"), afterFirst);
    EXPECT_EQ(Read("sinyo/Sinyo1.Dat"), sinyo1);
    EXPECT_EQ(int32_t{MeigaraInfo->Rec[2].SinyoRecNo}, 0);
    EXPECT_FALSE(Exists("sinyo/Sinyo.Tmp"));
    EXPECT_FALSE(Exists("sinyo/Sinyo1.Tmp"));
}

TEST_F(SinyoImportTest, WeeklyTablesReadTheDateLineAndShiftPastATriangle) {
    Issue(1, 7203, 1);
    Issue(2, 6758, 2);
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, {}), MakeRec(6758, {})});
    Settings.SinyoDataSourceNo = 4;
    // The date stands in the second line and the codes carry a fifth digit, 72030 for 7203. The
    // sell balance is normally the sixth field; in the second row the separate ▲ pushes it to the
    // seventh, so 4000 must be read and not 10.
    Write("in/syumatsu0505130000.txt",
          "信用取引現在高\r\n2005/05/13申込み現在\r\n"
          "1 72030 A 1500 x 2500 7 8 9 10 11\r\n"
          "2 67580 B 3000 ▲ 10 4000 8 9 10 11 12\r\n");
    Write("in/syumatsu0505200000.txt", "信用取引現在高\r\n2005/05/20\r\n1 72030 A 1 x 2 7 8 9 10 11\r\n");
    Boxes({"syumatsu0505130000.txt"});
    EXPECT_EQ(Import(), 0);
    EXPECT_EQ(Shown(Rec("Sinyo.Dat", 1)), (std::vector<std::string>{"050513:1500:2500"}));
    EXPECT_EQ(Shown(Rec("Sinyo.Dat", 2)), (std::vector<std::string>{"050513:3000:4000"}));

    // In this file the date line ends right after the date, and the run refuses it with the date
    // message.
    Boxes({"syumatsu0505200000.txt"});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"信用残ファイルの日付に誤りがあります。(正しい日付 ex 2002/08/02)"}));

    // Without Sinyo.Dat nothing could be written: the run says so in place of succeeding.
    std::filesystem::remove(Dir() / "sinyo/Sinyo.Dat");
    Boxes({"syumatsu0505130000.txt"});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"SINYO.DATﾌｧｲﾙがありません。\r\n作成後実行して下さい。"}));
    EXPECT_FALSE(Exists("sinyo/Sinyo.Dat"));
}

TEST_F(SinyoImportTest, LinkGivesEachIssueTheFirstRecordOfItsCode) {
    Issue(1, 7203, 9);
    Issue(2, 9984, 9);
    Issue(3, 7203, 0);
    Issue(4, 6758, 0);
    // 7203 occurs as records 1 and 3. Issues 1 and 3 both get record 1, 6758 gets 2, and 9984
    // loses its old number 9 because no record has its code. That makes the 3 linked issues in the
    // message.
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, {}), MakeRec(6758, {}), MakeRec(7203, {})});
    MainState.SinyoLinkPending = true;
    Settings.DateOfSinyoFile = "";
    uint8_t done = 7;
    LinkSinyoFile(true, done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"銘柄ﾘｽﾄと信用ﾃﾞｰﾀをリンクしました。[計3銘柄]"}));
    const int32_t expected[] = {0, 1, 0, 1, 2};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(int32_t{MeigaraInfo->Rec[i].SinyoRecNo}, expected[i]) << i;
    EXPECT_EQ(int32_t{MeigaraInfo->Rec[1].TaishakuKind}, 1);
    EXPECT_EQ(Settings.DateOfSinyoFile.Str(), GetFileDateText(PathText(Dir() / "sinyo/Sinyo.Dat")));
    EXPECT_FALSE(MainState.SinyoLinkPending);
    EXPECT_TRUE(Exists("kabu.lst")) << "the linked list is saved";

    messages_.Clear();
    // The file is still on disk; the closed flag alone is enough to refuse the link and return 0.
    MainState.SinyoDataOpen = false;
    LinkSinyoFile(true, done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"SINYO.DATﾌｧｲﾙがありません。\r\n作成後実行して下さい。"}));
}

TEST_F(SinyoImportTest, TheDeveloperToolBuildsAnOlderFileFromTheDayFilesBeforeTheNewerFile) {
    Issue(1, 7203, 1);
    Issue(2, 6758, 2);
    // 050520 is the oldest date of 7203 in the newer file, so the older file may take only days
    // before it. 6758 has no date to start from, which leaves its record empty although two day
    // files list it.
    WriteMarginFile("Sinyo.Dat", {MakeRec(7203, {{"050520", 1, 1}}), MakeRec(6758, {})});
    Write("in/S050519.DAT", "05/05/19\r\n6758,1,1\r\n7203,10,20\r\n");
    Write("in/S050518.DAT", "05/05/18\r\n6758,1,1\r\n");
    Write("in/S050513.DAT", "05/05/13\r\n7203,30,40\r\n");
    TDpacFormState& form = DpacFormState;
    form.InFolder = DirText() + "/in";

    // Number 0 stands for Sinyo.Dat itself, which the tool refuses without asking and leaves as it
    // is.
    form.SinyoFileNo = 0;
    form.NewSinyoFile = NewSinyoFilePath(0);
    const std::string newest = Read("sinyo/Sinyo.Dat");
    MakeSinyoBtnClick();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Sinyo.datは作成出来ません。\r\nSinyo1.datかSinyo2.datを選んで下さい。"}));
    EXPECT_EQ(Read("sinyo/Sinyo.Dat"), newest);

    messages_.Clear();
    form.SinyoFileNo = 1;
    form.NewSinyoFile = NewSinyoFilePath(1);
    messages_.Answers = {TMsgAnswer::Ok};
    MakeSinyoBtnClick();
    EXPECT_EQ(Texts(), (std::vector<std::string>{form.NewSinyoFile + "ファイルを新規に作成します。\r\nいいですか？",
                                                 "日付データを作成しました。"}));
    const TSinyoRec rec = Rec("Sinyo1.Dat", 1);
    EXPECT_EQ(int{rec.Code}, 7203);
    // The older file is filled from entry 100 downwards, newest day first. 7203 is missing from
    // the file of the 18th, which leaves no gap: the 13th follows directly in entry 99.
    EXPECT_EQ(rec.Entries[100].Date.Str() + ":" + std::to_string(rec.Entries[100].KaiZan), "050519:10");
    EXPECT_EQ(rec.Entries[99].Date.Str() + ":" + std::to_string(rec.Entries[99].UriZan), "050513:40");
    EXPECT_TRUE(rec.Entries[98].Date.Empty());
    EXPECT_EQ(int{Rec("Sinyo1.Dat", 2).Code}, 6758) << "an issue with no dated entry keeps an empty record";
    EXPECT_TRUE(Rec("Sinyo1.Dat", 2).Entries[100].Date.Empty());

    // A day file whose first line names another day ends that issue, which stays empty.
    messages_.Clear();
    Write("in/S050517.DAT", "05/05/16\r\n7203,1,1\r\n");
    messages_.Answers = {TMsgAnswer::Ok};
    MakeSinyoBtnClick();
    EXPECT_EQ(Texts()[1], "Date=050517  fdate=050516");
    // The entry for 050519 is gone too, although its day file was fine: a wrong date drops all the
    // entries of the issue, not just that day.
    EXPECT_TRUE(Rec("Sinyo1.Dat", 1).Entries[100].Date.Empty());
    EXPECT_EQ(int{Rec("Sinyo1.Dat", 1).Code}, 7203);
}

}  // namespace
