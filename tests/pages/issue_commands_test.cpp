/*
 * These tests drive the menu and toolbar commands that act on the shown issue of the share list,
 * from marks, market and trading unit to search, web pages, rankings and tool windows. Each test
 * fills the global lists and settings, queues the answers to the boxes, calls the click handler
 * directly and then checks the globals, the recorded messages and any files written. Answers have
 * to be queued before the click, because the handler shows its boxes and uses the answers before
 * it returns. Web addresses and windows are recorded instead of opened.
 */
#include "pages/code_search_box.h"
#include "pages/comparison_issue_commands.h"
#include "pages/issue_attribute_commands.h"
#include "pages/issue_web_pages.h"
#include "pages/ranking_list_commands.h"

#include "chart/chart_fixture.h"
#include "data/kigyo_records.h"
#include "data/meigara_list_files.h"
#include "fixtures/scoped_env.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"
#include "state/overwrite_indexes.h"

#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes exactly as stored, so results can be compared by offset and length.
// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before the next line opens it. Earlier content is replaced.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// The share list in a temporary program folder; windows opened by class name are recorded.
class IssueCommandsTest : public ChartFixture {
protected:
    // Members are built in the order declared and destroyed in reverse. The folder must come
    // before Home, which reads its path, and Messages before the scope that takes its address.
    QTemporaryDir Dir;
    TScopedEnv Home{"QUELBA_HOME", Dir.path().toStdString()};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    std::vector<std::string> Opened;  // windows
    TScopedModalForms Forms{Recorder()};
    std::vector<std::string> Pages;

    void SetUp() override {
        ChartFixture::SetUp();
        // Returning true reports the page as opened, so a handler takes its normal path while the
        // address only lands in Pages.
        SetWebAddressOpener([this](const std::string& url) {
            Pages.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The opener holds a pointer to this test object, so it is taken out before the object
        // goes away.
        SetWebAddressOpener({});
        ChartFixture::TearDown();
    }

    TModalFormTable Recorder() {
        TModalFormTable table;
        for (const char* name : {"TSearchForm", "TGyoshuForm", "TDpacFileForm", "TKigyoForm", "TDpacForm",
                                 "TKensaku2Form"}) {
            // Each recorder keeps its own copy of the name. The page number is read when the
            // window opens, not when the table is built, so a command must set its page before
            // opening the window.
            const std::string form = name;
            table[form] = [this, form] { Opened.push_back(form + " page " + PageOf(form)); };
        }
        return table;
    }
    // Windows without a page number of interest here are recorded with a dash, for example
    // "TSearchForm page -".
    static std::string PageOf(const std::string& form) {
        if (form == "TDpacFileForm") return std::to_string(MainState.DpacFilePage);
        if (form == "TKigyoForm") return std::to_string(MainState.KigyoFormPage);
        if (form == "TDpacForm") return std::to_string(MainState.DpacFormPage);
        return "-";
    }

    // Queues the text for an input box, with the cancel flag off. The buttons of message boxes are
    // answered from a separate queue, Messages.Answers, so a command that asks for both needs an
    // entry in each.
    void Answer(const char* text) { Messages.InputAnswers.push_back({text, false}); }
    // Counts message boxes only; input boxes are recorded apart, in Messages.Inputs.
    int Boxes() const { return static_cast<int>(Messages.Texts().size()); }

    // Issues code 1301.. in entries 1..n, market = the entry number.
    void Issues(std::initializer_list<int16_t> codes) {
        int32_t i = 0;
        for (int16_t code : codes) {
            // Entries are numbered from 1, so the counter moves before the first write and entry 0
            // is left alone. After the loop it equals the number of issues.
            ++i;
            MeigaraList->Rec[i].Code = code;
            MeigaraList->Rec[i].Name = "N" + std::to_string(code);
            MeigaraInfo->Rec[i].Sijo = static_cast<int8_t>(i % 10);
        }
        MeigaraCount = i;
    }
};

TEST_F(IssueCommandsTest, NineRemovesEveryDelistedIssueAndReadsTheSavedListBack) {
    Issues({1301, 1332, 1333, 1334, 1335, 1376, 1377});
    // Entries 3 to 5 are 1333, 1334 and 1335, so four of the seven issues should remain. Being
    // neighbours, they also test that a removal does not skip the entry that moves into the gap.
    for (int i : {3, 4, 5}) MeigaraList->Rec[i].Haishi = 1;
    // These values point into the old list. After the purge the index is 3, the value given to
    // QNoBefore, while the range start and NowMeigaraNo are back at 0.
    MainState.MeigaraIndex = 2;
    Settings.QNoBefore = 3;
    NowMeigaraNo = 2;
    Settings.RangeStartDno = 40;
    // The 9 picks the purge in the input box, and the Ok then confirms it in the message box.
    Answer("9");
    Messages.Answers.push_back(TMsgAnswer::Ok);
    mnJojohaishiShiteiClick();

    ASSERT_EQ(1u, Messages.Inputs.size());
    EXPECT_EQ("0", Messages.Inputs[0].Text);
    EXPECT_EQ("全上場廃止銘柄を銘柄リスト(KABU.LST)から削除します。\r\nいいですか？", Messages.Texts().at(0));
    // Read back from the saved file: the entries behind moved forward with their details.
    EXPECT_EQ(4, MeigaraCount);
    EXPECT_EQ(4, MainState.MeigaraLastIndex);
    const int16_t codes[] = {1301, 1332, 1376, 1377, 0};
    // The markets were 1 to 7 by entry, so 1, 2, 6, 7 show that the details travelled with their
    // codes. The closing 0 checks that the entry behind the last one is blank.
    const int8_t markets[] = {1, 2, 6, 7, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(codes[i], int16_t{MeigaraList->Rec[i + 1].Code}) << i;
        EXPECT_EQ(markets[i], MeigaraInfo->Rec[i + 1].Sijo) << i;
    }
    EXPECT_EQ(3, MainState.MeigaraIndex);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, Settings.RangeStartDno);

    // A cancelled purge changes nothing; 1 and 0 set and clear the shown issue's mark.
    MeigaraList->Rec[2].Haishi = 1;
    Answer("9");
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    mnJojohaishiShiteiClick();
    // Entry 2 carries the mark and would have been the one to go, so its code still being there
    // shows that the cancel was respected.
    EXPECT_EQ(1332, int16_t{MeigaraList->Rec[2].Code});
    MainState.MeigaraIndex = 1;
    Answer("1");
    mnJojohaishiShiteiClick();
    EXPECT_EQ(1, MeigaraList->Rec[1].Haishi);
    Answer("0");
    mnJojohaishiShiteiClick();
    EXPECT_EQ(0, MeigaraList->Rec[1].Haishi);
}

TEST_F(IssueCommandsTest, NikkeiAndMarginBoxesAskOnlyForAValueWithALabel) {
    Issues({1301});
    // No label belongs to 5, so the command ends after the input box with neither a question nor a
    // change.
    Answer("5");
    N2253001Click();
    EXPECT_EQ(0, Boxes());
    EXPECT_EQ(0, MeigaraInfo->Rec[1].NikkeiKind);

    Answer("3");
    Messages.Answers.push_back(TMsgAnswer::Ok);
    N2253001Click();
    EXPECT_EQ("日経225/300指定を\r\n225+300に変更します。いいですか？", Messages.Texts().at(0));
    EXPECT_EQ(3, MeigaraInfo->Rec[1].NikkeiKind);
    // The list is saved as part of the command. Both spellings are tried because file names can be
    // case-sensitive.
    EXPECT_TRUE(std::filesystem::exists(Dir.filePath(QStringLiteral("Kabu.lst")).toStdString()) ||
                std::filesystem::exists(Dir.filePath(QStringLiteral("kabu.lst")).toStdString()));

    // 2 has a label, so the question does appear, but Cancel leaves the kind at 0.
    Answer("2");
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    N2253002Click();
    EXPECT_EQ("信用・貸借を\r\n東証貸借に変更します。いいですか？", Messages.Texts().at(1));
    EXPECT_EQ(0, int16_t{MeigaraInfo->Rec[1].TaishakuKind});

    // Other data kinds are refused.
    Settings.DataKind = 6;
    N2253002Click();
    EXPECT_EQ("株データ専用です。", Messages.Texts().back());
    // The count is taken just before the click, so that beeps from the earlier steps do not
    // matter.
    const int beeps = Messages.BeepCount();
    mnChgTosho1Click("mnChgMathers");
    EXPECT_EQ(beeps + 1, Messages.BeepCount());
    EXPECT_EQ(1, MeigaraInfo->Rec[1].Sijo);
    // The same item works for data kind 5: the market goes from 1 to 4 and the lists are marked as
    // changed.
    Settings.DataKind = 5;
    mnChgTosho1Click("mnChgMathers");
    EXPECT_EQ(4, MeigaraInfo->Rec[1].Sijo);
    EXPECT_TRUE(MainState.ListsChanged);
}

TEST_F(IssueCommandsTest, TradingUnitTakesOneToThousandAndWritesTheCompanyRecordOnly) {
    Issues({1301});
    const std::filesystem::path gyoseki = std::filesystem::path(Dir.path().toStdString()) / "gyoseki";
    std::filesystem::create_directory(gyoseki);
    Settings.GyosekiDir = gyoseki.string();
    Settings.KigyoDataFlag = true;
    // One record of zero bytes, so the trading unit reads 0 until the command writes it. Both
    // files must exist before they are opened below.
    WriteAll(gyoseki / "Kigyo.Dat", std::string(sizeof(TKigyoRec), '\0'));
    WriteAll(gyoseki / "Zaimu.Dat", std::string(sizeof(TZaimuRec), 'z'));
    bool kigyo2 = false, kigyo3 = false;
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    MainState.ZaimuDataOpen = OpenZaimuFile();
    ASSERT_TRUE(MainState.KigyoDataOpen && MainState.ZaimuDataOpen);
    // Record numbers count from 1, so this ties the issue to the record at the very start of the
    // file.
    MeigaraInfo->Rec[1].KigyoRecNo = 1;
    std::memset(&ZaimuRec, 'X', sizeof ZaimuRec);  // another issue's financial data

    // Reads the unit from the disk rather than from the buffer, which would hide a missing write.
    // It is copied with memcpy because byte 37 of the record is not aligned for a 16-bit value.
    auto unitInFile = [&] {
        const std::string bytes = ReadAll(gyoseki / "Kigyo.Dat");
        int16_t unit = 0;
        std::memcpy(&unit, bytes.data() + 37, sizeof unit);
        return unit;
    };
    // A buffer that holds another issue's record is read afresh, never written over this one.
    MainState.mnDispKigyoGraph = true;
    // The buffer claims record 2 with a unit of 777, while the shown issue owns record 1. Neither
    // may leak into this issue's input box or file.
    KigyoIndex = 2;
    SetKigyoRecTradingUnit(KigyoRec, 777);
    // One value above the limit of 1,000, one just below the minimum of 1 and one negative; each
    // leaves the file as it was.
    for (const char* ignored : {"5000", "0", "-100"}) {
        Answer(ignored);
        N83Click();
        EXPECT_EQ(0, unitInFile()) << ignored;
    }
    // The box offers the 0 read from the file and not the 777 left in the buffer, so the record
    // was loaded before the question.
    EXPECT_EQ("0", Messages.Inputs.at(0).Text);
    EXPECT_EQ(1, KigyoIndex);
    Answer("100");
    N83Click();
    EXPECT_EQ(100, unitInFile());
    EXPECT_EQ(100, KigyoRecTradingUnit(KigyoRec));
    // The financial file keeps its original bytes although its buffer was filled with X, so only
    // the company record was written.
    EXPECT_EQ(std::string(sizeof(TZaimuRec), 'z'), ReadAll(gyoseki / "Zaimu.Dat"));
    // Four clicks but one redraw: the three ignored values do not touch the chart title.
    EXPECT_EQ(1, Services.Count("DrawChartTitle"));
    CloseKigyoFiles();
    CloseZaimuFile();

    // Without the company data the command only says so.
    MeigaraInfo->Rec[1].KigyoRecNo = 0;
    KigyoIndex = 0;
    MainState.mnDispKigyoGraph = false;
    N83Click();
    EXPECT_EQ("この処理の企業決算データの表示が必要です。", Messages.Texts().back());
}

TEST_F(IssueCommandsTest, CodeBoxJumpsOnFourDigitsAndEnterSearchesNames) {
    Issues({1301, 6758});
    MainState.MeigaraIndex = 1;
    Settings.RangeStartDno = 30;
    NowMeigaraNo = 1;
    Settings.SelectMeigara = 5;

    // Two digits are an unfinished code, so the box waits without a jump or a beep.
    sbSearchCodeChange("67");
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_EQ(0, Messages.BeepCount());

    // The fourth digit triggers the jump. The range start, NowMeigaraNo and the selected walk
    // belong to the issue left behind and are reset with it.
    sbSearchCodeChange("6758");
    EXPECT_EQ(2, MainState.MeigaraIndex);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, Settings.SelectMeigara);
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(0,2)"));

    // A complete code that is not in the list beeps and keeps the current issue.
    sbSearchCodeChange("9999");
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(2, MainState.MeigaraIndex);

    // Enter on digits opens no name search.
    sbSearchCodeKeyDown("67");
    EXPECT_TRUE(Opened.empty());
    MainState.SearchText = "old";
    // Blanks still open the search window, and the old text is replaced by an empty one rather
    // than kept.
    sbSearchCodeKeyDown("  ");
    EXPECT_EQ(std::vector<std::string>{"TSearchForm page -"}, Opened);
    EXPECT_EQ("", MainState.SearchText);
    // Outer blanks go first, then the text is put in capitals and cut to 20 characters. The cut
    // falls right after "OF ", which is why the result ends in a blank.
    sbSearchCodeKeyDown(" sony corporation of japan ");
    EXPECT_EQ("SONY CORPORATION OF ", MainState.SearchText);
    EXPECT_EQ(2, Services.Count("ClearSearchCode"));

    // The multi-issue display refuses the jump.
    MainState.sbWideDown = true;
    sbSearchCodeChange("1301");
    EXPECT_EQ(2, Messages.BeepCount());
    EXPECT_EQ(2, MainState.MeigaraIndex);
}

TEST_F(IssueCommandsTest, ComparisonCodeAndSpreadToggleKeepCaptionCheckAndFlag) {
    Issues({1301, 6758});
    auto caption = [] { return MainState.MenuItemStates.CaptionOf("mnCompMeigaraNo"); };
    Answer("6758");
    mnCompMeigaraNoClick();
    EXPECT_EQ("　〃　銘柄の指定(N6758)", caption());
    EXPECT_EQ(6758, Settings.CompMeigaraNo);
    EXPECT_TRUE(Settings.DispCompMeigaraChartFlag && MainState.mnDispCompMeigaraChart);

    // A code that is too short and one that is not in the list both mean no comparison issue, so
    // caption, code and both flags are cleared together.
    for (const char* answer : {"999", "4444"}) {
        Answer(answer);
        mnCompMeigaraNoClick();
        EXPECT_EQ("　〃　銘柄の指定(なし)", caption()) << answer;
        EXPECT_EQ(0, Settings.CompMeigaraNo) << answer;
        EXPECT_FALSE(Settings.DispCompMeigaraChartFlag || MainState.mnDispCompMeigaraChart) << answer;
    }

    mnDispCompMeigaraChartClick();
    EXPECT_EQ("比較する銘柄コードを先に指定してください。", Messages.Texts().back());
    EXPECT_EQ(1, Messages.BeepCount());

    // Switching the spread on takes the overlays off.
    Settings.CompMeigaraNo = 1301;
    MainState.mnOverwriteText1 = Settings.OverwriteText1Flag = true;
    MainState.mnNikkeiTDN = true;
    OverwriteIndex1 = 5;
    mnDispCompMeigaraChartClick();
    EXPECT_TRUE(Settings.DispCompMeigaraChartFlag && MainState.mnDispCompMeigaraChart);
    EXPECT_FALSE(MainState.mnOverwriteText1 || Settings.OverwriteText1Flag || MainState.mnNikkeiTDN);
    EXPECT_EQ(0, OverwriteIndex1);
    EXPECT_EQ("　〃　銘柄の指定(N1301)", caption());
}

TEST_F(IssueCommandsTest, WebPagesTakeHostsFromSettingsAndEncodeTheName) {
    Issues({1301, 1010});
    // Home points the program at this folder, so these hosts are the ones read. One host ends in a
    // slash and the finance host below has none, yet both addresses come out with a single slash.
    WriteAll(Dir.filePath(QStringLiteral("Quelba.ini")).toStdString(),
             "[data]\r\nwebsearchads=https://search.example/\r\nbbssiteads=javascript:alert(1)\r\n"
             "intradaychartads=http://quick.example\r\n");
    Settings.YahooSiteAds = "https://finance.example";
    MeigaraList->Rec[1].FormalName = "日本";
    // The number at the end of the item name selects the page, and the mn and pm forms are both
    // accepted. The name is sent as UTF-8 bytes, so 日 becomes %E6%97%A5.
    mnUserInternet1Click("mnUserInternet4");
    // Letters are escaped as well, A becoming %41, and characters such as ? and # cannot end the
    // query early.
    MeigaraList->Rec[1].FormalName = "AB/?#";
    mnUserInternet1Click("pmUserInternet5");
    mnUserInternet1Click("mnUserInternet1");
    mnUserInternet1Click("mnUserInternet3");  // a host that is no web address opens nothing
    mnUserInternet1Click("mnUserInternet7");  // no host set
    mnNicchuAshiClick();                      // market 1: no page
    // Market 3 has an intraday page, and its code gets the suffix /JQ.
    MeigaraInfo->Rec[1].Sijo = 3;
    mnNicchuAshiClick();
    const std::vector<std::string> expected = {
        "https://search.example/search?hl=ja&rlz=&q=%E6%97%A5%E6%9C%AC&um=1&ie=UTF-8&tbo=u&tbs=nws:1&source=og&sa=N&tab=wn",
        "https://search.example/search?hl=ja&rlz=&q=%41%42%2F%3F%23&um=1&ie=UTF-8&sa=N&tab=nw",
        "https://finance.example/stocks/detail/?code=1301",
        "http://quick.example/qsearch.exe?F=quote/qdetail2&QCODE=1301/JQ",
    };
    EXPECT_EQ(expected, Pages);

    // The page list is emptied first, so that the refusals below can be seen to open nothing.
    Pages.clear();
    MainState.MeigaraIndex = 2;
    mnUserInternet1Click("mnUserInternet1");
    EXPECT_EQ("この銘柄には、Yahook企業情報がありません。", Messages.Texts().back());
    MeigaraList->Rec[1].GyoshuCode = 38;
    MainState.MeigaraIndex = 1;
    mnUserInternet1Click("mnUserInternet2");
    EXPECT_EQ("この銘柄には、MSN企業情報がありません。", Messages.Texts().back());
    EXPECT_TRUE(Pages.empty());
    Settings.DataKind = 6;
    mnUserInternet1Click("mnUserInternet1");
    EXPECT_EQ("株データ(QPAC)専用です。", Messages.Texts().back());
    EXPECT_TRUE(Pages.empty());
}

TEST_F(IssueCommandsTest, UsaQuotePageTakesTheTickerOrTheIndexSymbol) {
    Issues({1301});
    // Entry 1 is renamed before each request, so a single list entry serves all the cases.
    const auto address = [](uint8_t kind, const char* name) {
        MeigaraList->Rec[1].Name = name;
        return UsaQuoteAddress(kind, MeigaraList->Rec[1]);
    };
    // Asked before the settings file exists. The same call succeeds once the file is written, so
    // the empty answer is not remembered.
    EXPECT_EQ("", address(0, "AAPL"));  // no portal set
    WriteAll(Dir.filePath(QStringLiteral("Quelba.ini")).toStdString(),
             "[data]\r\nusquotesiteads=https://us.example/\r\n");
    struct Case {
        uint8_t Kind;
        const char* Name;
        const char* Address;
    };
    // Kind 0 uses the name as the ticker. Kind 7 turns a known index name into its symbol, with ^
    // escaped as %5E, and gives nothing for another name. Kind 3 has no page.
    const Case cases[] = {
        {0, "AAPL", "https://us.example/q?s=AAPL&d=c"},
        {0, "A&B#", "https://us.example/q?s=A%26B%23&d=c"},  // the list cannot add to the query
        {7, "ＮＹダウ", "https://us.example/q?s=%5EDJI&d=c"},
        {7, "NASDAQ", "https://us.example/q?s=%5EIXIC&d=c"},
        {7, "NIKKEI", ""},
        {3, "AAPL", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Address, address(c.Kind, c.Name)) << c.Name;

    Settings.DataKind = 0;
    MeigaraList->Rec[1].Name = "IBM";
    mnUSAnichuAshiClick();
    MeigaraList->Rec[1].Name = "";
    mnUSAnichuAshiClick();  // no name: nothing opens
    EXPECT_EQ(std::vector<std::string>{"https://us.example/q?s=IBM&d=c"}, Pages);
    Settings.DataKind = 3;
    mnUSAnichuAshiClick();
    // The whole message list is compared, which also shows that the blank name above was passed
    // over silently.
    EXPECT_EQ(std::vector<std::string>{"米国株(USA Yahoo)専用です。"}, Messages.Texts());
    EXPECT_EQ(1u, Pages.size());
}

TEST_F(IssueCommandsTest, RankingItemsJumpToTheirIssueAndSetTheWalk) {
    Issues({1301, 6758});
    MainState.MeigaraIndex = 1;
    // The code is read from the front of the caption. Of these only 1301 and 6758 are in the share
    // list, and positions count from 0, so 3 is the 6758 item.
    for (const char* caption : {"1301 a", "7203 b", "9984 c", "6758 ソニー +5%", "xx"})
        MainState.PopupMenuRankUp.Add(caption);
    RankingClick(true, 3);
    EXPECT_EQ(RankUpListKind, Settings.SelectMeigara);
    EXPECT_EQ(3, MainState.RankingPos);
    EXPECT_EQ(2, MainState.MeigaraIndex);

    // The walk position still moves to the clicked item, while the shown issue stays where it was.
    RankingClick(true, 4);  // the last item, with no known code
    EXPECT_EQ(4, MainState.RankingPos);
    EXPECT_EQ(2, MainState.MeigaraIndex);

    // An empty pop-up, or one blank item, ends the command.
    Settings.SelectMeigara = 0;
    RankingClick(false, 0);
    MainState.PopupMenuRankDn.Add("   ");
    RankingClick(false, 0);
    EXPECT_EQ(0, Settings.SelectMeigara);
    // The same item with a readable code now works, so it was the blank caption that stopped the
    // command.
    MainState.PopupMenuRankDn.Items[0].Caption = "1301 x";
    RankingClick(false, 0);
    EXPECT_EQ(RankDownListKind, Settings.SelectMeigara);
    EXPECT_EQ(1, MainState.MeigaraIndex);
}

TEST_F(IssueCommandsTest, ToolItemsOpenTheirWindowsOnTheirPages) {
    Issues({1301});
    mnMeigaraListToAllDataClick();
    N105Click();
    N101Click();
    mnMeigaraKensaku2Click();
    // Four commands give five entries, since one of them opens more than one window. The order of
    // opening is part of the check.
    const std::vector<std::string> expected = {"TKigyoForm page 3", "TDpacForm page 4", "TDpacFileForm page 4",
                                               "TGyoshuForm page -", "TKensaku2Form page -"};
    EXPECT_EQ(expected, Opened);
    mnEditTextListClick();
    EXPECT_EQ("Text*.lstの編集は、注目編集の画面で可能です。", Messages.Texts().back());

    // The record is emptied so that the refusal for another data kind can be seen to open no
    // window.
    Opened.clear();
    Settings.DataKind = 6;
    mnMeigaraKensaku2Click();
    EXPECT_EQ("株式(QPAC)専用です。", Messages.Texts().back());
    EXPECT_TRUE(Opened.empty());
}

TEST_F(IssueCommandsTest, UserConditionWalkLeavesTheMultiIssueDisplayForTheNormalChart) {
    Issues({1301, 6758});
    // Starts inside the multi-issue display, already painted and with painting held back. The
    // command has to change mode and pane and also release the hold, or the normal chart would
    // stay unpainted.
    Settings.DispMode = 4;
    Settings.SisuPaneMode = 0;
    MainState.PaintedDispMode = 4;
    MainState.SuppressPaint = 1;
    mnSelectUserClick();
    EXPECT_EQ(1, Services.Count("ShowChartControls"));
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_EQ(2, Settings.SisuPaneMode);
    EXPECT_EQ(UserJokenListKind, Settings.SelectMeigara);
    EXPECT_EQ(0, MainState.SuppressPaint);
}
