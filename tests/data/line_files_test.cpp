#include "data/line_files.h"

#include "data/data_paths.h"
#include "fixtures/file_size_limit.h"
#include "small_file_fixture.h"
#include "state/line_table.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class LineFilesTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        AllocateLineTable();
        std::memset(static_cast<void*>(LineTable), 0, sizeof *LineTable);
        MainState.ListsChanged = false;
        Settings.DataKind = 3;
        MeigaraList->Rec[1].Code = 6701;
    }
    void TearDown() override {
        std::memset(static_cast<void*>(LineTable), 0, sizeof *LineTable);
        MainState.ListsChanged = false;
        SmallFileTest::TearDown();
    }
    TLineRec& Add(int32_t kind, float price1) {
        TLineRec& r = LineTable->Lines[++LineTable->Count];
        r.Kind = kind;
        r.Price1 = price1;
        return r;
    }
};

TEST_F(LineFilesTest, FileNameFollowsTheDataKindAndRefusesUnsafeListNames) {
    MeigaraList->Rec[2].Code = 123;
    MeigaraList->Rec[3].Name = "TOPIX";
    MeigaraList->Rec[4].Name = "..\\..\\x";
    const std::string dir = DirText();
    struct Case {
        int kind;
        int n;
        std::string want;
    } cases[] = {{3, 1, JoinPath(dir, "6701.Lin")}, {5, 1, JoinPath(dir, "6701.Lin")},
                 {6, 2, JoinPath(dir, "S123.Lin")}, {7, 3, JoinPath(dir, "TOPIX.Lin")},
                 {0, 4, ""},
                 {3, 0, ""},                        {3, 8001, ""}};
    for (const Case& c : cases) {
        Settings.DataKind = static_cast<uint8_t>(c.kind);
        EXPECT_EQ(LineFileName(c.n), c.want) << c.kind << " " << c.n;
    }

    // A refused name loads nothing and a save neither writes nor deletes anything.
    Settings.DataKind = 0;
    Add(1, 500);
    EXPECT_FALSE(LoadLineFile(4));
    SaveLineFile(4);
    EXPECT_EQ(FileCount(), 0u);
    EXPECT_EQ(MeigaraList->Rec[4].HasLine, 0);
}

TEST_F(LineFilesTest, SaveAndLoadRoundTripTheFifteenFieldsWithTheirClamps) {
    TLineRec& a = Add(1, 1234.6f);
    a.StoredStyle = 3;
    a.Date1 = "240105";
    a.Date2 = "3";
    a.Price2 = 1500;
    a.AshiKind = 1;
    a.Text = "9-17-26";
    a.Shares = 1000;
    a.PriceScale = 0;  // field 10: below 2 reads as 1
    a.Color = 0xFF;
    a.Style = 7;       // field 12: outside 1..3 reads as 3
    a.Reserve = 5;
    a.Caption = "note";
    a.LineLength = 200;
    Add(0, 100);   // empty slot: not written
    Add(2, 0);     // no first price: not written
    Add(8, 100);   // unknown kind: not written
    Add(7, 300).AshiKind = 3;
    Add(6, 400).AshiKind = 9;  // no period letter: a space
    SaveLineFile(1);

    EXPECT_EQ(Read("6701.Lin"),
              "1,3,240105,3,1235,1500,W,9-17-26,1000,0,255,7,5,note,200\r\n"
              "7,0,,,300,0,Y,,0,0,0,0,0,,0\r\n"
              "6,0,,,400,0, ,,0,0,0,0,0,,0\r\n");
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 1);
    EXPECT_TRUE(MainState.ListsChanged);

    LineTable->Count = 9;
    LineTable->UndoCount = 4;
    ASSERT_TRUE(LoadLineFile(1));
    EXPECT_EQ(LineTable->Count, 3);
    EXPECT_EQ(LineTable->UndoCount, 0);
    const TLineRec& b = LineTable->Lines[1];
    EXPECT_EQ(b.Kind, 1);
    EXPECT_EQ(b.StoredStyle, 3);
    EXPECT_EQ(b.Date1, "240105");
    EXPECT_EQ(b.Date2, "3");
    EXPECT_EQ(b.Price1, 1235.0f);
    EXPECT_EQ(b.Price2, 1500.0f);
    EXPECT_EQ(b.AshiKind, 1);
    EXPECT_EQ(b.Text, "9-17-26");
    EXPECT_EQ(b.Shares, 1000);
    EXPECT_EQ(b.PriceScale, 1);
    EXPECT_EQ(b.Color, 255);
    EXPECT_EQ(b.Style, 3);
    EXPECT_EQ(b.Reserve, 5);
    EXPECT_EQ(b.Caption, "note");
    EXPECT_EQ(b.LineLength, 200);
    EXPECT_EQ(LineTable->Lines[2].Kind, 7);
    EXPECT_EQ(LineTable->Lines[2].AshiKind, 3);
    EXPECT_EQ(LineTable->Lines[3].AshiKind, static_cast<uint8_t>(' '));
    EXPECT_EQ(LineTable->Lines[4].Kind, 0);  // the rest is cleared
}

TEST_F(LineFilesTest, LoadSkipsBlankLinesCutsLongFieldsAndFillsMissingOnes) {
    Write("6701.Lin", "\r\n1,3,2401051,x,100\r\n\r\n   \r\n6,1,240201,240301,50.4,60,M,t,0,4,0,2,0,"
                      "caption of more than thirty bytes here,10\r\n");
    LineTable->Count = 0;
    ASSERT_TRUE(LoadLineFile(1));
    ASSERT_EQ(LineTable->Count, 2);
    const TLineRec& a = LineTable->Lines[1];
    EXPECT_EQ(a.Date1, "240105");
    EXPECT_EQ(a.Price1, 100.0f);
    EXPECT_EQ(a.Price2, 0.0f);
    EXPECT_EQ(a.AshiKind, static_cast<uint8_t>(' '));  // missing letter kept as its own code
    EXPECT_EQ(a.Style, 3);
    EXPECT_EQ(a.PriceScale, 1);
    const TLineRec& b = LineTable->Lines[2];
    EXPECT_EQ(b.Kind, 6);
    EXPECT_EQ(b.Price1, 50.0f);
    EXPECT_EQ(b.AshiKind, 2);
    EXPECT_EQ(b.PriceScale, 4);
    EXPECT_EQ(b.Style, 2);
    EXPECT_EQ(b.Caption, "caption of more than thirty by");
}

// Every field of the loaded records, one record a line.
std::string LoadedRecords() {
    std::string out;
    for (int i = 1; i <= LineTable->Count; ++i) {
        const TLineRec& r = LineTable->Lines[i];
        out += std::to_string(r.Kind) + "|" + std::to_string(r.StoredStyle) + "|" + r.Date1.Str() +
               "|" + r.Date2.Str() + "|" + std::to_string(r.Price1) + "|" + std::to_string(r.Price2) +
               "|" + std::to_string(r.AshiKind) + "|" + r.Text.Str() + "|" + std::to_string(r.Shares) +
               "|" + std::to_string(r.PriceScale) + "|" + std::to_string(r.Color) + "|" +
               std::to_string(r.Style) + "|" + std::to_string(r.Reserve) + "|" + r.Caption.Str() +
               "|" + std::to_string(r.LineLength) + "\n";
    }
    return out;
}

// Whatever the reader accepts, a save and a reload give back the records it read, however
// often that is repeated.
TEST_F(LineFilesTest, SavingWhatWasReadKeepsTheRecords) {
    std::vector<std::string> lines = {
        "1,0,240105,24061\x82\xa0,150,180,D,,0,1,255,3,0,,0",            // Date2 cut inside a character
        "1,0,240105,240110,150,180,D,ab\x82,0,1,255,3,0,cap,0",           // a lone lead byte before a comma
        "1,0,240105,240110,150,180,D,ab\x82 ,0,1,255,3,0,cap,0",          // a lead byte before a blank
        " 6 , 1 , 240105 , 240110 , 150 , 180 , W , t , 0 , 2 , 255 , 1 , 0 , cap , 5 ",
        "6,0,240105,240110,150,180,M,t,0,1,255,3,0,ABCDEFGHIJKLMNOPQRSTUVWXYZABC\x82\xa0,7",
        "1,0,240105,240110,150,180,Z,t,0,1,255,3,0,c,0",                  // an unknown period letter
        "1,0,240105,240110,150,180,\x82\xa0,t,0,1,255,3,0,c,0",          // a double-byte one
        "1,0,240105,240110,150,180,,t,0,1,255,3,0,c\x82",                 // a lone lead byte at the end
    };
    // Damaged lines of bytes that pair, trim and split in every way.
    const std::string alphabet[] = {",", " ", "\t", "\x82", "\xa0", "\x82\xa0", "5", "A", "W", "1"};
    std::mt19937 random(47);
    for (int n = 0; n < 300; ++n) {
        std::string line = std::to_string(1 + n % 7) + ",";
        const int length = 1 + static_cast<int>(random() % 60);
        for (int k = 0; k < length; ++k) line += alphabet[random() % std::size(alphabet)];
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        Write("6701.Lin", line + "\r\n");
        ASSERT_TRUE(LoadLineFile(1));
        const std::string first = LoadedRecords();
        for (int round = 1; round <= 3; ++round) {
            WriteLineFile(1);
            ASSERT_TRUE(LoadLineFile(1));
            ASSERT_EQ(LoadedRecords(), first) << "round " << round << " of: " << line;
        }
    }
}

TEST_F(LineFilesTest, EmptyTableDeletesTheFileWithoutTouchingHasLine) {
    Write("6701.Lin", "1,3,240105,,100\r\n");
    MeigaraList->Rec[1].HasLine = 1;
    SaveLineFile(1);
    EXPECT_FALSE(Exists("6701.Lin"));
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 1);
    EXPECT_FALSE(MainState.ListsChanged);
    // A missing file leaves the table as it was.
    Add(1, 10);
    EXPECT_FALSE(LoadLineFile(1));
    EXPECT_EQ(LineTable->Count, 1);
}

TEST_F(LineFilesTest, NothingIsWrittenInTheMultiIssueViewOrBeyondThreeHundredLines) {
    Add(1, 10);
    Settings.DispMode = 4;
    SaveLineFile(1);
    EXPECT_FALSE(Exists("6701.Lin"));
    Settings.DispMode = 8;
    LineTable->Count = 301;
    SaveLineFile(1);
    EXPECT_FALSE(Exists("6701.Lin"));
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 0);
}

// A file the loader refused must survive the save of the empty table that follows.
TEST_F(LineFilesTest, FileThatFailedToLoadIsNeverOverwrittenOrDeleted) {
    std::string big;
    for (int i = 0; i < 301; ++i) big += "1,3,240105,,100\r\n";
    Write("6701.Lin", big);
    Add(1, 10);
    EXPECT_FALSE(LoadLineFile(1));
    EXPECT_EQ(LineTable->Count, 0);
    SaveLineFile(1);
    Add(1, 20);
    SaveLineFile(1);
    EXPECT_EQ(Read("6701.Lin"), big);
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 0);

    // Once the file loads again, saves go through.
    Write("6701.Lin", "1,3,240105,,100\r\n");
    ASSERT_TRUE(LoadLineFile(1));
    LineTable->Lines[1].Price1 = 110;
    SaveLineFile(1);
    EXPECT_EQ(Read("6701.Lin").substr(0, 17), "1,3,240105,,110,0");
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 1);
}

TEST_F(LineFilesTest, FailedSaveLeavesHasLineAndTheListsAlone) {
    Write("blocker", "a file where the data folder should be");
    Settings.DataDir = PathText(Dir() / "blocker");
    Add(1, 10);
    SaveLineFile(1);
    EXPECT_EQ(Read("blocker"), "a file where the data folder should be");
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 0);
    EXPECT_FALSE(MainState.ListsChanged);
}

// A file from another install: blanks, an empty line, a fraction and clamped fields load
// and are written back in the program's own form.
TEST_F(LineFilesTest, WriteLineFileWritesWhatTheLoaderReadInTheProgramsForm) {
    Write("6701.Lin", "1,3,231110,231124,2500,2620,W,,0,-2,16711680,5,0,,0\r\n\r\n"
                      " 2 , 1 , 231201 , 9 , 2450.6 , 2450 , D , 5-13-21 , 0 , 10 , 255 , 2 , 0 ,  , 150\r\n");
    ASSERT_TRUE(LoadLineFile(1));
    ASSERT_EQ(LineTable->Count, 2);
    EXPECT_EQ(LineTable->Lines[1].PriceScale, 1);
    EXPECT_EQ(LineTable->Lines[1].Style, 3);
    EXPECT_EQ(LineTable->Lines[1].AshiKind, 1);
    EXPECT_EQ(LineTable->Lines[2].Price1, 2451.0f);
    EXPECT_EQ(LineTable->Lines[2].AshiKind, 0);
    WriteLineFile(1);
    EXPECT_EQ(Read("6701.Lin"), "1,3,231110,231124,2500,2620,W,,0,1,16711680,3,0,,0\r\n"
                                "2,1,231201,9,2451,2450,D,5-13-21,0,10,255,2,0,,150\r\n");
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 1);
}

TEST_F(LineFilesTest, WriteLineFileClosesGapsAndKeepsTheOldFileWhenTheWriteFails) {
    for (int kind : {1, 0, 1, 0, 6}) Add(kind, 100).Color = kind;
    LineTable->Lines[3].Color = 33;
    WriteLineFile(1);
    EXPECT_EQ(Read("6701.Lin"), "1,0,,,100,0,D,,0,0,1,0,0,,0\r\n"
                                "1,0,,,100,0,D,,0,0,33,0,0,,0\r\n"
                                "6,0,,,100,0,D,,0,0,6,0,0,,0\r\n");
    ASSERT_EQ(LineTable->Count, 3);
    EXPECT_EQ(LineTable->Lines[2].Color, 33);
    EXPECT_EQ(LineTable->Lines[3].Kind, 6);
    EXPECT_EQ(LineTable->Lines[4].Kind, 0);
    EXPECT_FALSE(MainState.ListsChanged);

    // A write that fails half-way (the disk full): the old file and HasLine stay.
    const std::string old = Read("6701.Lin");
    MeigaraList->Rec[1].HasLine = 0;
    Add(1, 200);
    {
        TFileSizeLimit limit(40);
        WriteLineFile(1);
    }
    EXPECT_EQ(Read("6701.Lin"), old);
    EXPECT_EQ(MeigaraList->Rec[1].HasLine, 0);
}

// List names that could lead outside the data folder write nothing, with either writer.
TEST_F(LineFilesTest, WriteLineFileRefusesUnsafeListNames) {
    Settings.DataKind = 7;
    for (const char* name : {"../x", "a/b", "a\\b", "c:x", "..", "a\x01"}) {
        MeigaraList->Rec[2].Name = name;
        Add(1, 100);
        WriteLineFile(2);
    }
    EXPECT_EQ(FileCount(), 0u);
    EXPECT_EQ(MeigaraList->Rec[2].HasLine, 0);
}

}  // namespace
