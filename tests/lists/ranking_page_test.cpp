// The ranking page on the sample program folder: the fills of the rising and falling
// tables, the volume ranking and the advance/decline counts, the grid click, and the popup
// commands that save the shown ranking to a watch list, a text list or the clipboard.
#include "data/chumoku_members.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/rankings.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_state_fixture.h"
#include "lists/sample_list_fixture.h"
#include "lists/ranking_page.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each test starts with the sample lists loaded and the all-market ranking on show. Commands then
// act on the globals and on RankPageState, and the tests look at the grid cells, the recorded
// window calls, the messages and the clipboard texts.
class RankingPageTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        LoadSampleLists(Program());
        // A fatal failure inside a helper leaves just the helper, so the setup has to stop here
        // itself.
        if (HasFatalFailure()) return;
        // These letters are offered as the target list when a ranking is saved to a watch list.
        Settings.rankoutup = 'E';
        Settings.rankoutdn = 'F';
        RankPageState = TRankPageState();
        // Clipboard texts are collected in the fixture. The callback must be set after the page
        // state is reset, or the reset would drop it.
        RankPageState.SetClipboardText = [this](const std::string& text) { clipboard_.push_back(text); };
        RankOutDeki = 0;
        ShowRankingPage();
        // Showing the page may have recorded calls and messages; clearing them last lets the tests
        // count from zero.
        messages_.Clear();
        window_.Clear();
    }
    void TearDown() override {
        // The page state is global and its clipboard callback points to this fixture, so it has to
        // go before the fixture does.
        RankPageState = TRankPageState();
        ClearDayRankings();
        TListStateTest::TearDown();
    }

    // Entries are numbered from 1, so 0 means that the code is not in the list.
    static int32_t IndexOf(int32_t code) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            if (MeigaraList->Rec[i].Code == code) return i;
        return 0;
    }
    static std::string Cell(int32_t row, int32_t col) { return RankPageState.Cell(row, col); }
    static std::vector<std::string> Row(int32_t row, int32_t from, int32_t to) {
        std::vector<std::string> out;
        for (int32_t c = from; c <= to; ++c) out.push_back(Cell(row, c));
        return out;
    }
    // Gives the codes on a watch list as a set, so the order of the master list plays no part in
    // the comparisons.
    static std::set<int32_t> Members(int32_t list) {
        std::set<int32_t> codes;
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            if (IsChumokuMeigara(i, list)) codes.insert(MeigaraList->Rec[i].Code);
        return codes;
    }
    // Queues the answer to the next input box. The second value marks a cancel, which is false
    // here.
    void Answer(const std::string& text) { messages_.InputAnswers.push_back({text, false}); }
    // Opened in binary so that the "\r\n" line ends can be compared as written. A missing file
    // gives an empty text.
    static std::string FileText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void SetRecord(TRankTableNo table, int32_t row, int32_t code, int32_t sijo, float close, float change,
                          float rate, float volume) {
        RankTables[table][row] = TRankEntry{code, sijo, close, change, rate, volume};
    }
    // 東証1部: rows 1..4 on both sides; the rising record of row 4 is of market 6.
    static void FillTosho1Tables() {
        // The grid is filled from the tables by the button click at the end, so the records must
        // be in place before it. Row 3 of the falling side is left empty on purpose.
        ClearDayRankings();
        SetRecord(RankTosho1Up, 1, 9432, 0, 12345, 50, 4.2f, 123456);
        SetRecord(RankTosho1Up, 2, 9020, 0, 8300, 150, 1.8f, 5000);
        SetRecord(RankTosho1Up, 3, 9999, 0, 500, 10, 1.5f, 100);  // not in the list
        SetRecord(RankTosho1Up, 4, 1925, 6, 3600, 40, 1.1f, 900);
        SetRecord(RankTosho1Dn, 1, 9433, 0, 4499, -500, -10.0f, 7000);
        SetRecord(RankTosho1Dn, 2, 4063, 0, 4700, -60, -1.3f, 1500);
        SetRecord(RankTosho1Dn, 4, 8031, 0, 6000, -20, -0.3f, 40);
        RankButtonClick(kRankTosho1);
    }

    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scopedWindow_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
    std::vector<std::string> clipboard_;
};

TEST_F(RankingPageTest, ShowingThePageReadsRankIniAndFillsTheAllMarketRanking) {
    EXPECT_EQ(kRankAll, MainState.RankingKind);
    EXPECT_EQ(kRankAll, RankPageState.RedKind);
    EXPECT_TRUE(RankPageState.SideCaptionsVisible);
    EXPECT_FALSE(MainState.NowDateCaption.empty());
    // One number column, then five columns for the rising side and five for the falling side; the
    // falling name is therefore in column 6.
    EXPECT_EQ(11, RankPageState.ColCount);
    EXPECT_EQ(Row(0, 0, 5), (std::vector<std::string>{" No ", "     銘柄名", "   終   値", "  前日比", "  ％", "  出来高"}));
    // 9432 rose 50 from 120: the limit of its band, so the change carries "S".
    EXPECT_EQ(Row(1, 0, 3), (std::vector<std::string>{"  1", " 9432 見本通信", "        170", "      50S"}));
    EXPECT_EQ(" 6501 見本電機", Cell(1, 6));
    // The sample has five rising issues, so row 5 is the last one numbered.
    EXPECT_EQ("  5", Cell(5, 0));
    EXPECT_EQ("", Cell(6, 1));

    // 全市場 rebuilds the list tree in a developer run only.
    RankButtonClick(kRankAll);
    EXPECT_EQ(0, window_.Count("ShowListTree"));
    SetCommandLineParams({"qorvamp"});
    RankButtonClick(kRankAll);
    // The parameters are global, so they are taken back at once and do not reach later tests.
    SetCommandLineParams({});
    EXPECT_EQ(1, window_.Count("ShowListTree"));
    EXPECT_EQ(" 9432 見本通信", Cell(1, 1));
}

TEST_F(RankingPageTest, MarketRankingLeavesARisingRecordOfAnotherMarketOut) {
    FillTosho1Tables();
    EXPECT_EQ(kRankTosho1, MainState.RankingKind);
    EXPECT_EQ(kRankTosho1, RankPageState.RedKind);
    // The falling close of 4499 after a change of -500 means a previous close of 4999, where 500
    // is the limit, hence the "S". The rising 50 on 12295 is no limit move and has none.
    EXPECT_EQ(Row(1, 0, 10), (std::vector<std::string>{"  1", " 9432 見本通信", "     12,345", "      50",
                                                        "  4.2", "   123456", " 9433 架空通信", "      4,499",
                                                        "    -500S", "-10.0", "     7000"}));
    // Row 3: the rising code is unknown and the falling slot empty.
    EXPECT_EQ(Row(3, 0, 10), std::vector<std::string>(11));
    // Row 4: 1925 is of 東証2部, so only the falling half shows.
    EXPECT_EQ(Row(4, 0, 5), std::vector<std::string>(6));
    // The falling half stays in its own row although the rising half is blank. The row number
    // belongs to the rising half and is blank with it.
    EXPECT_EQ(" 8031 架空物産", Cell(4, 6));
    EXPECT_EQ(" -0.3", Cell(4, 9));
}

// The previous close selects the band, and the cases sit at the edges: 30 is a limit move on 99
// but not on 100. The sign of the change does not matter, as -500 on 4999 shows.
TEST_F(RankingPageTest, PriceLimitBands) {
    struct TCase {
        double Change, Previous;
        bool Limit;
    } cases[] = {{-500, 4999, true}, {999, 5000, false}, {3000, 49999, true}, {4999, 50000, false},
                 {30, 99, true},     {30, 100, false},   {10000, 100000, true}, {-9999, 250000, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(c.Limit, IsPriceLimitMove(c.Change, c.Previous)) << c.Change << " on " << c.Previous;
}

TEST_F(RankingPageTest, VolumeRankingShowsMarketsAndHidesTheSideCaptions) {
    RankButtonClick(kRankDekidaka);
    EXPECT_EQ(kRankDekidaka, MainState.RankingKind);
    EXPECT_EQ(kRankDekidaka, RankPageState.RedKind);
    EXPECT_FALSE(RankPageState.SideCaptionsVisible);
    // The columns are number, market, name, close, change and volume, so the name is in column 2
    // here. The change of 9432 carries no "S" in this table.
    EXPECT_EQ(6, RankPageState.ColCount);
    EXPECT_EQ(Row(1, 0, 5), (std::vector<std::string>{"  1", " 東証1部", " 9432 見本通信", "       170",
                                                       "      50", "    52,000"}));
    EXPECT_EQ(" 8306 見本銀行", Cell(2, 2));
    EXPECT_EQ(" 6758 架空電子", Cell(3, 2));
    EXPECT_EQ("", Cell(4, 2));
    // Back to a price ranking: the side captions come back.
    RankButtonClick(kRankTosho1);
    EXPECT_TRUE(RankPageState.SideCaptionsVisible);
}

TEST_F(RankingPageTest, AdvanceDeclineTableSkipsMarket4AndStopsAtAMarketWithNoRisers) {
    RankButtonClick(kRankToraku);
    EXPECT_EQ(kRankToraku, MainState.RankingKind);
    // Market m is in row m + 2: market 0 in row 2, market 6 in row 8 and market 9 in row 11. Row
    // 13 holds the totals. A count of 0 is shown as blank, as in the last column of row 2.
    EXPECT_EQ(5, RankPageState.ColCount);
    // The sample's counts: up 40 - 3m, down 25 + m, same 5 + m % 3, no trade m % 4.
    EXPECT_EQ(Row(2, 0, 4), (std::vector<std::string>{"東証1部", "    40", "    25", "     5", ""}));
    EXPECT_EQ(Row(6, 0, 4), std::vector<std::string>(5));  // market 4
    EXPECT_EQ("東証2部", Cell(8, 0));
    EXPECT_EQ("外国   ", Cell(11, 0));
    // The totals are worked out from the sample's formulas, without market 4: 237 up, 266 down, 53
    // the same and 13 without a trade.
    int up = 0, down = 0, same = 0, none = 0;
    for (int m = 0; m < 10; ++m)
        if (m != 4) {
            up += 40 - 3 * m;
            down += 25 + m;
            same += 5 + m % 3;
            none += m % 4;
        }
    // Right-aligns a number in six characters. It must not have more than six digits, because the
    // unsigned subtraction would wrap around.
    auto six = [](int n) { return std::string(6 - std::to_string(n).size(), ' ') + std::to_string(n); };
    EXPECT_EQ(Row(13, 0, 4), (std::vector<std::string>{"  合    計", six(up), six(down), six(same), six(none)}));

    // With no risers in market 3 the table ends before it: rows 2 to 4 are filled, the later ones
    // stay blank, and the total covers just the first three markets, 40 + 37 + 34 = 111.
    RankSum.Up[3] = 0;
    TorakuRankClick();
    EXPECT_EQ("名証1部", Cell(4, 0));
    EXPECT_EQ("", Cell(5, 0));
    EXPECT_EQ("", Cell(7, 0));
    EXPECT_EQ(six(40 + 37 + 34), Cell(13, 1));
}

TEST_F(RankingPageTest, LeftClickShowsTheIssueAndRefusalsBeep) {
    // The arguments are button, row and column. A click on a name shows that issue's chart;
    // clearing NowMeigaraNo forgets the loaded issue.
    RankGridMouseDown(kRankLeftButton, 1, 1);
    EXPECT_EQ(IndexOf(9432), MainState.MeigaraIndex);
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(1, window_.Count("ShowMeigaraChart"));
    RankGridMouseDown(kRankLeftButton, 1, 6);
    EXPECT_EQ(IndexOf(6501), MainState.MeigaraIndex);
    EXPECT_EQ(0, messages_.BeepCount());

    // A price cell or an empty row beeps; the right button is left to the popup.
    RankGridMouseDown(kRankLeftButton, 1, 3);
    // Row 30 lies below the filled rows, so its name cell holds no issue.
    RankGridMouseDown(kRankLeftButton, 30, 1);
    EXPECT_EQ(2, messages_.BeepCount());
    RankGridMouseDown(kRankRightButton, 1, 1);
    EXPECT_EQ(2, messages_.BeepCount());

    // The volume ranking takes its name column only, silently otherwise.
    RankButtonClick(kRankDekidaka);
    RankGridMouseDown(kRankLeftButton, 2, 2);
    EXPECT_EQ(IndexOf(8306), MainState.MeigaraIndex);
    // The close column is refused without a beep, so the issue shown before stays and the count
    // remains 2.
    RankGridMouseDown(kRankLeftButton, 1, 3);
    EXPECT_EQ(IndexOf(8306), MainState.MeigaraIndex);
    EXPECT_EQ(2, messages_.BeepCount());

    RankButtonClick(kRankToraku);
    // The advance and decline table lists markets, not issues, so this click is refused with a
    // beep.
    RankGridMouseDown(kRankLeftButton, 2, 0);
    EXPECT_EQ(3, messages_.BeepCount());
    EXPECT_EQ(IndexOf(8306), MainState.MeigaraIndex);
}

// Row 0 is even too, but as the heading it gets no band, and neither does the number column.
TEST_F(RankingPageTest, EvenRowsFromRowTwoAreBandedApartFromColumnZero) {
    EXPECT_EQ(kRankBandColor, RankGridDrawCell(2, 1));
    EXPECT_EQ(kRankBandColor, RankGridDrawCell(50, 10));
    EXPECT_EQ(clNone, RankGridDrawCell(2, 0));
    EXPECT_EQ(clNone, RankGridDrawCell(3, 1));
    EXPECT_EQ(clNone, RankGridDrawCell(0, 1));
}

TEST_F(RankingPageTest, RisingIssuesReplaceAWatchList) {
    // The old members are checked first because they make the replacement visible: 6501 is a
    // falling issue and must be gone afterwards, while 1301 and 7203 rise and stay.
    ASSERT_EQ((std::set<int32_t>{1301, 6501, 7203}), Members(3));
    // A small letter is accepted and stored as a capital. The letter gives the list number, with A
    // as 1, so "c" is list 3.
    Answer("c");
    NeagariClick();
    ASSERT_EQ(1u, messages_.Inputs.size());
    EXPECT_EQ("値上りランキング銘柄を保存", messages_.Inputs[0].Title);
    EXPECT_EQ("保存する注目種別(A-J)を１文字で入力。", messages_.Inputs[0].Prompt);
    EXPECT_EQ("E", messages_.Inputs[0].Text);
    EXPECT_EQ((std::set<int32_t>{9432, 6758, 9984, 7203, 1301}), Members(3));
    EXPECT_EQ(5, MainState.ChumokuCount[3]);
    EXPECT_EQ((std::vector<std::string>{"値上り銘柄を注目銘柄Cへ登録しました。"}), messages_.Texts());
    EXPECT_EQ(1, window_.Count("RebuildChumokuMenus"));
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_EQ('C', Settings.rankoutup);

    // Next time "C" is offered; a cancel or an answer that is no letter A..J changes nothing.
    MainState.ListsChanged = false;
    // The three clicks below use up these answers in order. The cancel is silent and the two bad
    // letters beep, which makes two beeps.
    messages_.InputAnswers.push_back({"", true});
    Answer("1");
    Answer("K");
    for (int i = 0; i < 3; ++i) NeagariClick();
    EXPECT_EQ("C", messages_.Inputs[1].Text);
    EXPECT_EQ(2, messages_.BeepCount());
    EXPECT_EQ((std::set<int32_t>{9432, 6758, 9984, 7203, 1301}), Members(3));
    EXPECT_FALSE(MainState.ListsChanged);
    EXPECT_EQ('C', Settings.rankoutup);

    // The falling side and the volume ranking into their own lists; a letter not read from
    // the second settings file yet is offered as that file's default.
    Settings.rankoutdn = 0;
    Answer("b");
    NesagariClick();
    EXPECT_EQ("F", messages_.Inputs.back().Text);
    EXPECT_EQ((std::set<int32_t>{6501, 8306, 4502}), Members(2));
    RankButtonClick(kRankDekidaka);
    Answer("j");
    DekidakaClick();
    // The letter for the volume ranking was set to 0 in the setup, so nothing is offered until one
    // has been chosen.
    EXPECT_EQ("", messages_.Inputs.back().Text);
    EXPECT_EQ("出来高ランキング銘柄を保存", messages_.Inputs.back().Title);
    EXPECT_EQ((std::set<int32_t>{9432, 8306, 6758}), Members(10));
    EXPECT_EQ("出来高のランキング銘柄を注目銘柄Jへ登録しました。", messages_.Texts().back());
    // The accepted "j" is list 10 and is kept as a capital for the next time.
    EXPECT_EQ('J', RankOutDeki);
}

// The kind of ranking is checked before anything else: the wrong kind gives one message, with no
// input box, no clipboard text and no change to the watch list.
TEST_F(RankingPageTest, CommandsNeedTheirKindOfRanking) {
    RankButtonClick(kRankDekidaka);
    NeagariClick();
    NesagariToClipBoardClick();
    puNeagariToTextFileClick();
    RankButtonClick(kRankAll);
    DekidakaClick();
    puDekidakaToTextfileClick();
    const std::string price = "株価のランキングを表示後実行してください。";
    const std::string volume = "出来高のランキングを表示後実行してください。";
    EXPECT_EQ((std::vector<std::string>{price, price, price, volume, volume}), messages_.Texts());
    EXPECT_TRUE(messages_.Inputs.empty());
    EXPECT_TRUE(clipboard_.empty());
    EXPECT_EQ((std::set<int32_t>{1301, 6501, 7203}), Members(3));
}

TEST_F(RankingPageTest, FallingSideToTheClipboard) {
    FillTosho1Tables();
    NesagariToClipBoardClick();
    ASSERT_EQ(1u, clipboard_.size());
    // The lines hold plain figures, without the separators or the "S" of the grid. The empty row 3
    // is left out, and there is no line end after the last line.
    EXPECT_EQ("9433,架空通信,4499,-500,-10.0,7000\r\n"
              "4063,試作化学,4700,-60,-1.3,1500\r\n"
              "8031,架空物産,6000,-20,-0.3,40",
              clipboard_[0]);
    NeagariToClipBoardClick();
    // The unknown 9999 and the issue of the other market are missing here just as they are in the
    // grid.
    EXPECT_EQ("9432,見本通信,12345,50,4.2,123456\r\n9020,見本鉄道,8300,150,1.8,5000", clipboard_[1]);
}

TEST_F(RankingPageTest, VolumeRankingToANumberedTextList) {
    RankButtonClick(kRankDekidaka);
    // 11 is just above the permitted range. It is refused without a message and no file is
    // written.
    Answer("11");
    puDekidakaToTextfileClick();
    EXPECT_EQ("出来高ランキング銘柄をText?.lstファイルへ保存", messages_.Inputs[0].Title);
    EXPECT_EQ("ファイルを半角数字(1-10)で入力。", messages_.Inputs[0].Prompt);
    EXPECT_EQ("1", messages_.Inputs[0].Text);
    EXPECT_FALSE(fs::exists(Program() / "Text11.lst"));
    EXPECT_TRUE(messages_.Texts().empty());

    Answer("3");
    puDekidakaToTextfileClick();
    // A numbered list is written in ranking order with the long name after a comma, and its last
    // line has a line end too.
    EXPECT_EQ("9432,見本電信電話株式会社\r\n8306,見本フィナンシャルＧ\r\n6758,架空電子グループ株式会社\r\n",
              FileText(Program() / "Text3.lst"));
    EXPECT_EQ((std::vector<std::string>{"出来高のランキング銘柄を(Text3.lst)ファイルへ保存しました。"}),
              messages_.Texts());
    EXPECT_TRUE(MainState.ListsChanged);
}

TEST_F(RankingPageTest, RisingSideToTextListOneAsksForASafeName) {
    // With no file set for text list 1 the command has to ask for a name.
    Settings.TextFileList1 = "";
    Answer("../x.lst");
    puNeagariToTextFileClick();
    ASSERT_EQ(1u, messages_.Inputs.size());
    EXPECT_EQ("値上りランキング銘柄をテキスト銘柄リストへ保存", messages_.Inputs[0].Title);
    EXPECT_EQ("保存するファイル名を入力。", messages_.Inputs[0].Prompt);
    EXPECT_EQ("Text1.lst", messages_.Inputs[0].Text);
    // Both spellings are checked because an accepted name is stored in capitals, as RANK.LST below
    // shows.
    EXPECT_FALSE(fs::exists(Program().parent_path() / "x.lst"));
    EXPECT_FALSE(fs::exists(Program().parent_path() / "X.LST"));
    // The refused name is not kept, so the next command asks again.
    EXPECT_TRUE(Settings.TextFileList1.Empty());
    EXPECT_EQ(0, window_.Count("RebuildTextListMenus"));

    Answer("rank.lst");
    puNesagariToTextFileClick();
    EXPECT_EQ("値下りランキング銘柄をテキスト銘柄リストへ保存", messages_.Inputs[1].Title);
    const fs::path file = Program() / "RANK.LST";
    EXPECT_EQ(file, SysPath(Settings.TextFileList1.Str()));
    // This list separates code and short name with a colon, unlike the numbered lists.
    EXPECT_EQ("6501:見本電機\r\n8306:見本銀行\r\n4502:見本薬品\r\n", FileText(file));
    EXPECT_EQ(1, window_.Count("RebuildTextListMenus"));

    // Once set, the file is taken without asking.
    puNeagariToTextFileClick();
    EXPECT_EQ(2u, messages_.Inputs.size());
    // The rising side has replaced the falling codes in the file; nothing was appended.
    EXPECT_EQ("9432:見本通信\r\n6758:架空電子\r\n7203:見本自工\r\n9984:架空投資\r\n1301:見本水産\r\n", FileText(file));
}

TEST_F(RankingPageTest, TextListOneCreatesItsFolderAndKeepsTheOldFileOnAFailedWrite) {
    const fs::path folder = Program() / "lists" / "rank";
    // The folders do not exist yet and have to be created by the save. As the file is already set,
    // no name is asked for.
    Settings.TextFileList1 = (folder / "up.lst").string();
    puNeagariToTextFileClick();
    EXPECT_TRUE(messages_.Inputs.empty());
    // A position of 0 means that the file begins with the first rising issue.
    EXPECT_EQ(0u, FileText(folder / "up.lst").find("9432:見本通信\r\n"));

    // The target is a folder: the write fails, the folder stays whole, the menus stay.
    window_.Clear();
    fs::create_directories(folder / "busy.lst");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command runs. It shows afterwards that the folder was not replaced.
    std::ofstream(folder / "busy.lst" / "keep.txt") << "keep";
    Settings.TextFileList1 = (folder / "busy.lst").string();
    puNeagariToTextFileClick();
    EXPECT_EQ((std::vector<std::string>{"[" + (folder / "busy.lst").string() + "]ファイルを作成できません。"}),
              messages_.Texts());
    EXPECT_EQ("keep", FileText(folder / "busy.lst" / "keep.txt"));
    // The menus are rebuilt after a successful save, not after a failed one.
    EXPECT_EQ(0, window_.Count("RebuildTextListMenus"));
}

}  // namespace
