/*
 * Builds the popup menus of the lists from their sources and compares captions, counts and column
 * breaks. The names of the watch lists come from Settings, history and bookmarks from the main ini
 * file, the text lists from files in the program folder, and issue names and codes from the master
 * list in memory. Each test therefore prepares its source first, calls the builder, and then reads
 * the finished menu models from MainState. Several lists exist as two menus with the same
 * contents, which must stay equal.
 */
#include "lists/list_menu_builders.h"

#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_state_fixture.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ListMenuBuildersTest : public TListStateTest<RegistryFolderTest> {
protected:
    // The ten names are cleared so that the menus fall back to the letters Ａ to Ｊ; a test that
    // wants a name sets it afterwards.
    void SetUp() override {
        TListStateTest::SetUp();
        Settings.AshiDot = 6;
        for (int n = 1; n <= 10; ++n) Settings.ChumokuName[n].Clear();
    }
    // Returns the place counted from 1, so that 0 can mean that no item has this break. Item index
    // 19 is reported as 20.
    static int FirstBreak(const TMenuModel& menu, TMenuBreak kind) {
        for (int i = 0; i < menu.Count(); ++i)
            if (menu.Items[i].Break == kind) return i + 1;
        return 0;
    }

};

}  // namespace

TEST_F(ListMenuBuildersTest, ListPagePopupsNameTheLists) {
    Settings.ChumokuName[2] = "成長株";
    BuildListMenus();
    const std::vector<std::string> set = MainState.PopupMenuSetChumoku.Captions();
    // Ten watch lists, then the release of all of them, the web page and the background colour: 10
    // + 3 = 13. Name 2 appears at index 1, since names count from 1 and captions from 0.
    ASSERT_EQ(13u, set.size());
    EXPECT_EQ("注目銘柄のＡに設定", set[0]);
    EXPECT_EQ("     〃      成長株に設定", set[1]);
    EXPECT_EQ("     〃      Ｃに設定", set[2]);
    EXPECT_EQ("     〃      Ｊに設定", set[9]);
    EXPECT_EQ("注目銘柄の解除", set[10]);
    EXPECT_EQ("Yahoo Finaceへジャンプ", set[11]);
    EXPECT_EQ("リスト背景色の設定", set[12]);
    const std::vector<std::string> del = MainState.PopupMenuDelChumoku.Captions();
    // Ten lists and one item that releases them all.
    ASSERT_EQ(11u, del.size());
    EXPECT_EQ("     〃      成長株の解除", del[1]);
    EXPECT_EQ("     〃      の全解除", del[10]);
    // A second build does not add items.
    BuildListMenus();
    EXPECT_EQ(13, MainState.PopupMenuSetChumoku.Count());
    EXPECT_EQ(10, MainState.PopupMenuSijo.Count());
    EXPECT_EQ(41, MainState.PopupMenuGyoshu.Count());
    EXPECT_EQ(10, FirstBreak(MainState.PopupMenuGyoshu, TMenuBreak::BarColumn));
}

TEST_F(ListMenuBuildersTest, HistoryAndBookmarksComeFromTheSettingsFile) {
    {
        TIniFile ini(MainIniFileName());
        // Key 5 is empty and gets no item, so 40 keys give 39 items and each later key moves up by
        // one. Key 21 lands at index 19 and still carries the break, which shows that the break
        // follows the key and not the place in the menu.
        for (int i = 1; i <= 40; ++i)
            ini.WriteString("meigara_rireki", "rireki" + std::to_string(i),
                            i == 5 ? "" : "D/x" + std::to_string(i) + " [6Q1301]");
        // The blanks around the text are trimmed for the caption, and the empty book1 below is
        // left out. The digit in the section name picks the menu: book_mark2 fills index 2, while
        // index 1 stays empty.
        ini.WriteString("book_mark2", "book0", " D/ｿﾆｰ [6Q6758] ");
        ini.WriteString("book_mark2", "book1", "");
        ini.WriteString("book_mark2", "book2", "D/極洋 [6Q1301]");
    }
    BuildListMenus();
    for (const TMenuModel* menu : {&MainState.PopupMenuRireki, &MainState.pmRireki}) {
        ASSERT_EQ(39, menu->Count());
        EXPECT_EQ(20, FirstBreak(*menu, TMenuBreak::BarColumn));  // the item of key 21
        EXPECT_EQ("D/x21 [6Q1301]", menu->Items[19].Caption);
    }
    EXPECT_EQ((std::vector<std::string>{"D/ｿﾆｰ [6Q6758]", "D/極洋 [6Q1301]"}),
              MainState.PopupMenuBook[2].Captions());
    EXPECT_EQ(MainState.PopupMenuBook[2].Captions(), MainState.pmBookMark[2].Captions());
    EXPECT_TRUE(MainState.PopupMenuBook[1].Empty());
}

TEST_F(ListMenuBuildersTest, TextSeriesMenusCarryTheShownCode) {
    MeigaraList->Rec[1].Code = 7203;
    MainState.MeigaraIndex = 1;
    {
        // The block closes the stream, which makes sure the lines are on disk before the builder
        // reads them.
        std::ofstream out(Program() / "textfile.lst");
        for (int i = 1; i <= 20; ++i) out << "SER" << i << ",series " << i << "  \n";
        // A line of blanks makes no item, so the count stays at 20.
        out << "   \n";
    }
    BuildListMenus();
    for (const TMenuModel* menu : {&MainState.PopupMenuText, &MainState.pmTextFileList}) {
        ASSERT_EQ(20, menu->Count());
        // The caption takes the part before the comma and the code of the issue shown, here 7203
        // from index 1. The menus must be built again when another issue is to appear in them.
        EXPECT_EQ("D/SER1 [6T7203]", menu->Items[0].Caption);
        EXPECT_EQ(15, FirstBreak(*menu, TMenuBreak::BarColumn));
    }
    // Without the file the menus keep what they hold.
    std::filesystem::remove(Program() / "textfile.lst");
    BuildListMenus();
    EXPECT_EQ(20, MainState.PopupMenuText.Count());
}

TEST_F(ListMenuBuildersTest, UsListColumnsFollowItsLength) {
    // With 160 lines the first column holds 30 items, so the break falls on the 31st.
    for (int k = 0; k < 160; ++k) MainState.UsaList.Add("SYM" + std::to_string(k) + ",Name");
    BuildListMenus();
    EXPECT_EQ(160, MainState.PopupMenuUSA.Count());
    EXPECT_EQ(31, FirstBreak(MainState.PopupMenuUSA, TMenuBreak::BarColumn));  // line 30
    EXPECT_EQ("SYM0,Name", MainState.pmUSAList.Items[0].Caption);
}

TEST_F(ListMenuBuildersTest, TextListsSkipUnknownCodes) {
    MeigaraList->Rec[1].Code = 1301;
    MeigaraList->Rec[1].Name = "極洋";
    MeigaraList->Rec[2].Code = 7203;
    MeigaraList->Rec[2].Name = "ﾄﾖﾀ";
    {
        std::ofstream out(Program() / "t4.txt");
        // Captions are made from the master list: the line "7203" has no name, yet its item shows
        // one. 9999 is not in the master list and "ab" is no code, so four lines give two items.
        out << "1301,極洋\n9999,none\n7203\nab\n";
    }
    Settings.TextFileList4 = (Program() / "t4.txt").string();
    RebuildTextListMenus();
    EXPECT_EQ((std::vector<std::string>{"1301/東１/極洋", "7203/東１/ﾄﾖﾀ"}),
              MainState.TextListMenus[4].Captions());
    EXPECT_EQ(2, MainState.TextListCount[4]);
    // Only the fourth list was given a file here.
    EXPECT_EQ(0, MainState.TextListCount[1]);
}

TEST_F(ListMenuBuildersTest, WatchedSectorGroupsCountTheirMembers) {
    for (int i = 1; i <= 9; ++i) {
        MeigaraList->Rec[i].Code = static_cast<int16_t>(1000 + i);
        // Bit g - 1 of UserValue marks membership in group g. Issues 1 to 7 carry bit 4 and form
        // group 5; issues 8 and 9 carry bit 2 and form group 3.
        MeigaraList->Rec[i].UserValue = i <= 7 ? (1u << 4) : (1u << 2);
    }
    TIniFile(MainIniFileName()).WriteString("注目業種", "5", "自動車");
    UpdateChumokuGyoshuMenu();
    EXPECT_EQ(7, MainState.ChumokuGyoshuSel[5]);
    EXPECT_EQ(2, MainState.ChumokuGyoshuSel[3]);
    // The counts are indexed by the group number but the captions from 0, so group 5 has its
    // caption at index 4.
    EXPECT_EQ("自動車(7)", MainState.ChumokuGyoshuCaptions[4]);
    EXPECT_EQ("", MainState.ChumokuGyoshuCaptions[2]);  // members but no name
}

TEST_F(ListMenuBuildersTest, TextSeriesListReloadedUnlessItIsTheCurrentKind) {
    Settings.TextDir = (Program() / "text").string();
    std::filesystem::create_directories(Program() / "text");
    for (const char* series : {"nikkei", "dow"}) {
        std::ofstream out(Program() / "text" / (std::string(series) + ".csv"));
        out << std::string(80, 'x');
    }
    // The order matters: the first case loads the list that the check after the loop still expects
    // to find, and the last case removes the file.
    struct TCase {
        const char* Name;
        uint8_t Kind;
        bool File;
        int32_t Count;     // MeigaraCount and TextFileCount afterwards
        size_t Messages;
    } const cases[] = {
        {"stock kind", 3, true, 2, 0},
        {"text kind keeps its list", 7, true, 55, 0},
        {"missing file", 3, false, 0, 1},
    };
    for (const TCase& c : cases) {
        TRecordingMessageHandler messages;
        TScopedMessageHandler scope(&messages);
        if (c.File) {
            std::ofstream out(Program() / "TextFile.lst");
            out << "nikkei,日経平均\r\nmissing,no file\r\ndow,NYダウ\r\n";
        } else {
            std::filesystem::remove(Program() / "TextFile.lst");
        }
        Settings.DataKind = c.Kind;
        // 55 is planted before each round to tell the outcomes apart: 2 means the list was read,
        // 55 that it was left alone, 0 that the file was missing. Of the three lines in the file,
        // "missing" has no csv and is not counted.
        MeigaraCount = 55;
        MainState.TextFileCount = 55;
        ReloadTextSeriesList();
        EXPECT_EQ(c.Count, MeigaraCount) << c.Name;
        EXPECT_EQ(c.Count, MainState.TextFileCount) << c.Name;
        EXPECT_EQ(c.Messages, messages.Texts().size()) << c.Name;
    }
    // The series read (a missing file leaves the master list as it was).
    EXPECT_EQ("dow", MeigaraList->Rec[2].Name.Str());
}
