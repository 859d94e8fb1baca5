/*
 * Checks the watch lists, sector lookups and text-series captions against tables that each test
 * fills by hand. An issue is a slot number shared by MeigaraList and MeigaraInfo, and its watch
 * lists are bits of ChumokuFlags, list n being bit n-1. The first fixture works on the global
 * Settings and tables, so it sets them up before a test and puts them back afterwards. The second
 * fixture points QUELBA_HOME at a temporary folder and writes textfile.lst there for the caption
 * reader. Output strings start with marker text such as "old", which shows whether a call wrote to
 * them.
 */
#include "data/watch_lists.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/sector_names.h"
#include "data/text_file_captions.h"
#include "fixtures/scoped_env.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A master list of the stock kind with a few issues; Settings restored afterwards.
class WatchListTest : public ::testing::Test {
protected:
    // Settings is copied before the first change, otherwise TearDown would put the test's own
    // values back. SelectMeigara gets the nonzero value 6 so that a test can see ClearChumokuFlag
    // reset it to 0.
    void SetUp() override {
        saved_ = Settings;
        AllocateListBlocks();
        ClearMeigaraTables();
        Settings.DataKind = 3;
        Settings.ChumokuSelFlags = 0;
        Settings.SelectMeigara = 6;
        // With the ten names cleared, a list's caption falls back to its letter unless a test
        // gives it a name.
        for (int n = 1; n <= 10; ++n) Settings.ChumokuName[n].Clear();
    }
    void TearDown() override {
        ClearMeigaraTables();
        Settings = saved_;
    }

    // Fills one slot without touching ChumokuFlags or Haishi, so a test sets stale bits or the
    // delisted mark itself afterwards. The sijo value goes into the parallel MeigaraInfo table at
    // the same index.
    static void AddIssue(int index, int16_t code, int8_t sector = 0, int8_t sijo = 0) {
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].GyoshuCode = sector;
        MeigaraInfo->Rec[index].Sijo = sijo;
    }
    static uint16_t Flags(int index) { return MeigaraList->Rec[index].ChumokuFlags; }

    TSettingsRec saved_;
};

// The marker text tells a call that writes "[]" from one that leaves its output alone, which is
// what a delisted issue gets.
std::string Letters(int32_t index) {
    std::string text = "untouched";
    GetChumokuLetters(index, text);
    return text;
}

}  // namespace

// Lists 3 and 1 set bits 0x0004 and 0x0001, together 0x0005, whatever the order of the calls.
// Numbers outside 1 to 10 must be rejected before the shift: 16, for instance, would set bit 15.
TEST_F(WatchListTest, MembershipOfAUsableIssue) {
    AddIssue(5, 7203);
    EXPECT_EQ(0, GetChumokuNo(5));
    EXPECT_EQ("[]", Letters(5));

    SetChumokuFlag(5, 3);
    SetChumokuFlag(5, 1);
    for (int32_t list : {0, 11, -1, 16}) SetChumokuFlag(5, list);  // no such lists
    EXPECT_EQ(0x0005, Flags(5));
    for (int32_t list = -1; list <= 12; ++list) {
        SCOPED_TRACE(list);
        EXPECT_EQ(list == 1 || list == 3, IsChumokuMeigara(5, list));
    }
    // The number returned is that of the lowest list holding the issue. Once list 10 is added and
    // list 1 removed, the flags are 0x0204, so the answer moves from 1 to 3.
    EXPECT_EQ(1, GetChumokuNo(5));
    EXPECT_EQ("[A,C]", Letters(5));

    SetChumokuFlag(5, 10);
    ClearChumokuFlag(5, 1);
    EXPECT_EQ(3, GetChumokuNo(5));
    EXPECT_EQ("[C,J]", Letters(5));
}

TEST_F(WatchListTest, ClearingOneListOrAll) {
    AddIssue(1, 1301);
    for (int32_t list = 1; list <= 10; ++list) SetChumokuFlag(1, list);
    ClearChumokuFlag(1, 3);
    // All ten lists make 0x03FF; taking away list 3, bit 0x0004, leaves 0x03FB.
    EXPECT_EQ(0x03FB, Flags(1));
    EXPECT_EQ(0, Settings.SelectMeigara);

    // Set back to 6 because the clearing above made it 0; without that, the check that list 11
    // leaves it alone would prove nothing.
    Settings.SelectMeigara = 6;
    ClearChumokuFlag(1, 11);  // no such list: nothing changes
    EXPECT_EQ(0x03FB, Flags(1));
    EXPECT_EQ(6, Settings.SelectMeigara);

    // List 0 stands for all lists at once, while SetChumokuFlag treats 0 as no list.
    ClearChumokuFlag(1, 0);
    EXPECT_EQ(0, Flags(1));
    EXPECT_EQ(0, GetChumokuNo(1));
    EXPECT_EQ(0, Settings.SelectMeigara);
}

TEST_F(WatchListTest, UnusableIssuesAreNeverInAListNorChanged) {
    AddIssue(2, 0);  // empty slot with stale bits
    // 0x0002 is the bit of list 2, so a membership test that looked at the flags alone would
    // answer true below.
    MeigaraList->Rec[2].ChumokuFlags = 0x0002;
    AddIssue(3, 8301);
    MeigaraList->Rec[3].ChumokuFlags = 0x0002;
    MeigaraList->Rec[3].Haishi = 1;
    for (int32_t index : {2, 3}) {
        SCOPED_TRACE(index);
        SetChumokuFlag(index, 1);
        ClearChumokuFlag(index, 0);
        EXPECT_EQ(0x0002, Flags(index));
        EXPECT_FALSE(IsChumokuMeigara(index, 2));
        EXPECT_EQ(0, GetChumokuNo(index));
    }
    EXPECT_EQ(6, Settings.SelectMeigara);
    EXPECT_EQ("[]", Letters(2));
    EXPECT_EQ("untouched", Letters(3));  // delisted

    // Slots run from 1 to 8000, so 8001 is the first one past the end, and 70000 does not even fit
    // in 16 bits.
    for (int32_t index : {0, -1, 8001, 70000}) {
        SCOPED_TRACE(index);
        SetChumokuFlag(index, 1);
        ClearChumokuFlag(index, 1);
        EXPECT_FALSE(IsChumokuMeigara(index, 1));
        EXPECT_EQ(0, GetChumokuNo(index));
        EXPECT_EQ("[]", Letters(index));
        EXPECT_FALSE(IsInChumokuSel(6, index));
    }
    // Record 0 exists in the table, so a missing lower bound would show up here as a set bit
    // rather than as a crash.
    EXPECT_EQ(0, Flags(0));
    // The last valid slot must still work, which catches an upper bound that is one too low.
    AddIssue(8000, 9999);
    SetChumokuFlag(8000, 10);
    EXPECT_EQ("[J]", Letters(8000));
}

TEST_F(WatchListTest, Captions) {
    Settings.ChumokuName[1] = "長期保有";
    Settings.ChumokuName[10] = "";
    struct Case {
        int32_t List;
        const char* Caption;
    };
    const Case cases[] = {
        {0, "全注目銘柄"}, {1, "注目銘柄(長期保有)"}, {2, "注目銘柄(B)"},
        {10, "注目銘柄(J)"}, {11, ""}, {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.List);
        std::string text = "old";
        GetChumokuCaption(c.List, text);
        EXPECT_EQ(c.Caption, text);
    }
}

// The text lists the chosen letters in list order: bits 0x0001, 0x0002 and 0x0200 are lists 1, 2
// and 10, hence "A,B,J". All ten bits give the caption for all lists instead, and bits above
// 0x03FF are masked off first, so 0xFFFF reads the same as 0x03FF.
TEST_F(WatchListTest, SelectedListsText) {
    struct Case {
        uint16_t Sel;
        const char* Text;
    };
    const Case cases[] = {
        {0x0000, ""}, {0x0001 | 0x0002 | 0x0200, "A,B,J"}, {0x0010, "E"},
        {0x03FF, "全注目銘柄"}, {0xFFFF, "全注目銘柄"}, {0xFC00, ""}, {0x01FF, "A,B,C,D,E,F,G,H,I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sel);
        Settings.ChumokuSelFlags = c.Sel;
        std::string text = "old";
        GetChumokuSelText(text);
        EXPECT_EQ(c.Text, text);
    }
}

// The first argument is the download source: 5 accepts an issue without looking at its lists, 6
// needs a list in common with ChumokuSelFlags, and 7 and 0 accept none. Lists 2 and 4 give issue 7
// the flags 0x000A, which meet the selection 0x0008 but not 0x0001.
TEST_F(WatchListTest, IssueInTheSelectedLists) {
    AddIssue(7, 6758);
    SetChumokuFlag(7, 2);
    SetChumokuFlag(7, 4);
    AddIssue(8, 6501);  // in no list
    Settings.ChumokuSelFlags = 0x0008;
    EXPECT_TRUE(IsInChumokuSel(6, 7));
    EXPECT_FALSE(IsInChumokuSel(6, 8));
    EXPECT_TRUE(IsInChumokuSel(5, 8));
    EXPECT_TRUE(IsInChumokuSel(5, 0));
    EXPECT_FALSE(IsInChumokuSel(7, 7));
    EXPECT_FALSE(IsInChumokuSel(0, 7));
    Settings.ChumokuSelFlags = 0x0001;
    EXPECT_FALSE(IsInChumokuSel(6, 7));
    // Bits above list J are no list.
    MeigaraList->Rec[8].ChumokuFlags = 0x0400;
    // 0x0400 and 0xFC00 share a bit, so a plain AND without the 0x03FF mask would wrongly find a
    // match.
    Settings.ChumokuSelFlags = 0xFC00;
    EXPECT_FALSE(IsInChumokuSel(6, 8));
}

TEST_F(WatchListTest, SectorNames) {
    EXPECT_EQ("全業種", GyoshuNames[0].View());
    EXPECT_EQ("水産", GyoshuNames[1].View());
    EXPECT_EQ("鉄道バス", GyoshuNames[28].View());
    EXPECT_EQ("サービス", GyoshuNames[36].View());
    EXPECT_EQ("REIT", GyoshuNames[37].View());
    EXPECT_EQ("ETN", GyoshuNames[41].View());

    AddIssue(1, 1332, 1);
    AddIssue(2, 1001, 15, 5);  // an index keeps no sector
    AddIssue(3, 2000, 41);
    // 41 is the last sector with a name, so 42 is the first value out of range, and -3 covers the
    // negative side of the signed byte.
    AddIssue(4, 3000, 42);
    AddIssue(5, 4000, -3);
    AddIssue(6, 5000, 0);
    struct Case {
        int32_t Index;
        const char* Name;
    };
    const Case cases[] = {
        {1, "水産"}, {2, ""}, {3, "ETN"}, {4, ""}, {5, ""}, {6, ""}, {0, ""}, {8001, ""}, {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        std::string name = "old";
        GetGyoshuName(c.Index, name);
        EXPECT_EQ(c.Name, name);
    }
}

// The lookup goes by issue code, not by slot. It answers 0 for an index, for a sector outside the
// table and for a code that is not listed.
TEST_F(WatchListTest, SectorOfACode) {
    AddIssue(1, 1332, 1);
    AddIssue(2, 1001, 15, 5);
    AddIssue(3, 2000, 41);
    AddIssue(4, 3000, 42);
    AddIssue(5, 4000, -3);
    struct Case {
        int32_t Code;
        int32_t Sector;
    };
    const Case cases[] = {
        {1332, 1}, {1001, 0}, {2000, 41}, {3000, 0}, {4000, 0}, {0, 0}, {7777, 0}, {-5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(c.Sector, GetGyoshuCode(c.Code));
    }
}

namespace {

// A fresh program folder for the text-series list.
class TextFileCaptionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }
    void WriteList(const std::string& contents) {
        // Binary mode keeps the "\r\n" line ends exactly as the test gives them on every platform.
        std::ofstream out((home_.path() + QStringLiteral("/textfile.lst")).toStdString(),
                          std::ios::binary);
        out << contents;
    }

    // The folder must be declared before programFolder_, whose initializer reads its path; members
    // are built in the order of declaration.
    QTemporaryDir home_;
    TScopedEnv programFolder_{"QUELBA_HOME", home_.path().toStdString()};
};

}  // namespace

TEST_F(TextFileCaptionTest, NamesAndShortCaptionsOfChosenLines) {
    WriteList("日経平均株価,日経平均\r\n東証小型,小型株指数\r\nCME先物,CME\r\n"
              "NYダウ工業,NYダウ\r\n日経ドル,x\r\nWTI原油\r\nAB,短い\r\n");
    TTextFileNames names, captions;
    for (int i = 1; i <= 5; ++i) names[i] = captions[i] = "old";
    // 99 and 0 lie outside the file; the sixth number is never read.
    EXPECT_TRUE(GetTextFileCaptions("3, 1,99,0,4,2", names, captions));
    const char* expectedNames[] = {"CME先物", "日経平均株価", "", "", "NYダウ工業"};
    const char* expectedCaptions[] = {"CME", "日経平均", "", "", "NYダウ"};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expectedNames[i - 1], names[i]);
        EXPECT_EQ(expectedCaptions[i - 1], captions[i]);
    }

    // For these four lines the caption is not the text after the comma: "小型株指数" becomes "小型", "x"
    // becomes "日ド", the line without a comma gives "WTI", and "AB" stays as it is.
    EXPECT_TRUE(GetTextFileCaptions("2,5,6,7", names, captions));
    EXPECT_EQ("小型", captions[1]);
    EXPECT_EQ("日ド", captions[2]);
    EXPECT_EQ("WTI", captions[3]);
    EXPECT_EQ("AB", captions[4]);
    EXPECT_EQ("", names[5]);
}

// A list file that does not exist is no failure: the call returns true and still overwrites all
// five pairs, so nothing from an earlier call remains.
TEST_F(TextFileCaptionTest, MissingListGivesEmptyPairs) {
    TTextFileNames names, captions;
    names[1] = captions[5] = "old";
    EXPECT_TRUE(GetTextFileCaptions("1,2", names, captions));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ("", names[i]);
        EXPECT_EQ("", captions[i]);
    }
}
