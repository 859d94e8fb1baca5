/*
 * Checks the buttons that turn web pages, a saved page and a workbook into the program's list
 * files and issue marks. The test server plays each site: a test registers pages or stores a file
 * under the site folder, points the settings at the server, clicks, and compares the written list
 * byte for byte. Many inputs carry stray commas, line breaks or rows that are no issue, because
 * the lists are comma-separated lines. Failure and cancel cases check that old lists and marks
 * survive, and the settings must be in place before the click that reads them.
 */
#include "download/maker_list_tools.h"

#include "data/kigyo_records.h"
#include "download/maker_tools_fixture.h"
#include "fixtures/xls_writer.h"
#include "platform/internet_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The heading that shows a page to be a real ETF table. A page without it ends the run, even if it
// is not empty.
constexpr char kEtfMarker[] =
    "<th width=\"9%\" nowrap>信託報酬等（税抜）<span class=\"yjXS\">※</span></th>";

// Builds one table row in the site's column order. The list file orders them differently: the unit
// moves ahead of the index and the name goes last. The fixed price, change and date cells are
// there to be skipped.
std::string EtfRow(const std::string& code, const std::string& market, const std::string& name,
                   const std::string& index, const std::string& unit, const std::string& company,
                   const std::string& fee) {
    return "<tr><td><a href=\"/q?s=" + code + "\"><strong>" + code + "</strong></a></td>"
           "<td nowrap class=\"center\">" + market + "</td><td class=\"left\"><strong class=\"yjMt\">" + name +
           "</strong></td><td class=\"left\">" + index + "</td><td nowrap>1,234</td><td nowrap><strong>+5</strong></td>"
           "<td nowrap>0.4%</td><td nowrap>2001/07/13</td><td nowrap>" + unit + "</td>"
           "<td nowrap class=\"left\">" + company + "</td><td nowrap class=\"left\">" + fee + "</td></tr>";
}

// Ends every line with CR LF, the last one too, since expected files are compared whole.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace

class MakerListToolsTest : public MakerToolsTest {};

TEST_F(MakerListToolsTest, EtfPagesBecomeTheListAndFieldsLoseTheirSeparators) {
    Settings.YahooSiteAds = Server().Url("");
    // Each row carries separators that would break the list: a comma in the name of 1305, a line
    // break in the market and a comma in the company of 1306. All must be gone from the result.
    Server().Route("/etf/list/?p=1",
                   Utf8Page("<table><tr>" + std::string(kEtfMarker) + "</tr>" +
                            EtfRow("1305", "東証", "ダイワ上場投信,トピックス", "TOPIX", "10", "大和", "0.08%") +
                            EtfRow("1306", "東証\r\n", "TOPIX連動型", "TOPIX", "10", "野村,AM", "0.06%") +
                            "</table>"));
    Server().Route("/etf/list/?p=2", "");
    // A valid page beyond the empty one; 1308 would turn up in the list if the run went on past
    // page 2.
    Server().Route("/etf/list/?p=3", Utf8Page(std::string(kEtfMarker) + EtfRow("1308", "東証", "x", "y", "1", "z", "0")));

    KabukaDataTools::ETFJohouCheckBtnClick();

    EXPECT_EQ(ReadFile("ETF.lst"), Lines({"Code,市場,取引単位,連動対象,運用会社,報酬,銘柄名",
                                      "1305,ETF,東証,10,TOPIX,大和,0.08%,ダイワ上場投信トピックス",
                                      "1306,ETF,東証,10,TOPIX,野村AM,0.06%,TOPIX連動型"}));
    EXPECT_EQ(Server().Requests().size(), 2u);  // the empty page 2 ended the run
    EXPECT_EQ(KabukaDataState.Prompt, "終り");
}

TEST_F(MakerListToolsTest, AnEtfPageWithoutTheMarkerEndsTheRunAndKeepsWhatWasGathered) {
    Settings.YahooSiteAds = Server().Url("");
    Server().Route("/etf/list/?p=1", Utf8Page(std::string(kEtfMarker) + EtfRow("1305", "東証", "A", "B", "10", "C", "D")));
    // Unlike an empty answer, this page has content but no marker, as during site maintenance.
    // 1305 from page 1 is still saved and page 3 is never used.
    Server().Route("/etf/list/?p=2", Utf8Page("<html>メンテナンス中</html>"));
    Server().Route("/etf/list/?p=3", Utf8Page(std::string(kEtfMarker) + EtfRow("1306", "東証", "E", "F", "1", "G", "H")));
    KabukaDataTools::ETFJohouCheckBtnClick();
    EXPECT_EQ(ReadFile("ETF.lst"), Lines({"Code,市場,取引単位,連動対象,運用会社,報酬,銘柄名", "1305,ETF,東証,10,B,C,D,A"}));

    // A first page that fails keeps the old list whole.
    Server().Route("/etf/list/?p=1", Utf8Page("<html></html>"));
    // With nothing gathered from page 1 the list is not rewritten, so the result of the previous
    // click is still there.
    KabukaDataTools::ETFJohouCheckBtnClick();
    EXPECT_EQ(ReadFile("ETF.lst"), Lines({"Code,市場,取引単位,連動対象,運用会社,報酬,銘柄名", "1305,ETF,東証,10,B,C,D,A"}));

    // Cancel asks nothing of the site.
    const std::size_t requests = Server().Requests().size();
    // Queued in advance, because the handler asks its question during the click and takes the
    // answer from here.
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    KabukaDataTools::ETFJohouCheckBtnClick();
    EXPECT_EQ(Server().Requests().size(), requests);
}

TEST_F(MakerListToolsTest, NikkeiPagesGiveMembershipAndTheIssueMarks) {
    const std::string font = "<font size=\"+1\" color=\"#000000\">";
    // Sent in the literals' own encoding, while the 300 page below goes out as UTF-8, so both
    // decodings are exercised. The codes come with blanks around them and inside a bold tag, and
    // the total row has the same font tag but no code.
    Server().Route("/n225.html", "<html>日経平均 日経平均225採用銘柄一覧<table>"
                                 "<tr><td>" + font + " 6758 </font></td><td>x</td></tr>"
                                 "<tr><td>" + font + "<b>7203</font></td></tr>"
                                 "<tr><td>" + font + "合計</font></td></tr></table>");
    // The code cell and the one after it differ only in their width, 45 against 50, so the pair
    // brackets the code.
    const std::string cell = "<td class=\"hpb-cnt-tb-cell1\" height=\"40\" width=\"45\">";
    const std::string next = "</td><td class=\"hpb-cnt-tb-cell1\" height=\"40\" width=\"50\">";
    Server().Route("/n300.html", Utf8Page("日経300採用上場銘柄一覧<table><tr>" + cell + "6758" + next + "x</td></tr><tr>" +
                                          cell + "9432" + next + "y</td></tr></table>"));
    SetSite(kNikkei225PageKey, Server().Url("/n225.html"));
    SetSite(kNikkei300PageKey, Server().Url("/n300.html"));
    // Asks for the list file in addition to the marks in the issue records.
    KabukaDataView.SaveNikkei225List = true;

    KabukaDataTools::nikkei225meigaraClick();

    // The mark adds 1 for the 225 page and 2 for the 300 page: 6758 is on both and gets 3, 7203
    // gets 1 and 9432 gets 2. The lines come out in code order.
    EXPECT_EQ(ReadFile("日経225.lst"), Lines({"Code,225/300,銘柄名", "6758,3,", "7203,1,", "9432,2,"}));
    for (const auto& issue : Issues) {
        // The fixture starts 6758 at 1, 7203 at 2, 9432 at 3 and 9433 at 2, so each of these has
        // to change, and 9433, found on neither page, has to fall to 0.
        const int8_t expected = issue.Code == 6758 ? 3 : issue.Code == 7203 ? 1 : issue.Code == 9432 ? 2 : 0;
        EXPECT_EQ(MeigaraInfo->Rec[IndexOf(issue.Code)].NikkeiKind, expected) << issue.Code;
    }
    EXPECT_TRUE(FileThere("Kabu.lst"));
    EXPECT_EQ(KabukaDataState.Prompt, "日経225.lstのＤＬ終了。");
}

TEST_F(MakerListToolsTest, ReitFileKeepsOnlyRowsOfReitIssues) {
    // Mirrors a row of the saved page. The thousands separator and the percent sign are to be
    // dropped: 512,000 becomes 512000 and 3.52% becomes 3.52.
    auto row = [](const char* code, const char* address, const char* name) {
        return std::string("<tr><td align=\"center\">") + code + "</td><td><a href=\"" + address + "\">" + name +
               "</a></td><td style=\"font-weight:bold\" align=\"right\">512,000</td>"
               "<td style=\"font-weight:bold\" align=\"right\">3.52%</td><td align=\"center\">6月</td>"
               "<td>オフィス</td></tr>";
    };
    // 8951 and 8952 have sector 37 in the issue list; 7203 has sector 5 and is left out although
    // its row is well formed. The address of 8951 holds a comma and a line break, which must
    // vanish to leave 8951x.
    WriteFile("J-REIT.htm", "<link src=\"./J-REIT一覧 - JAPAN-REIT_files/a.css\"><table><tr>"
                        "<th class=\"header\">運用資産<br>(種類)</th></tr>" +
                            row("8951", "http://reit.example/8951,\r\nx", "見本ビル") + row("7203", "http://a/", "見本自工") +
                            row("8952", "http://reit.example/8952", "見本リート") + "</table>");
    KabukaDataView.ReitMeigaraFile = PathText(Dir() / "J-REIT.htm");

    KabukaDataTools::Button4Click();

    EXPECT_EQ(ReadFile("REIT.lst"), Lines({"Code,REIT,Adrs,銘柄名,株価,予想利回,決算期,運用資産",
                                       "8951,REIT,http://reit.example/8951x,見本ビル,512000,3.52,6月,オフィス",
                                       "8952,REIT,http://reit.example/8952,見本リート,512000,3.52,6月,オフィス"}));
    ASSERT_FALSE(Messages.Texts().empty());
    // Only the first message is compared; later ones may follow it.
    EXPECT_EQ(Messages.Texts().front(), "指定のファイルから、REIT.lstを更新します。\r\nいいですか？");

    Messages.Clear();
    // The file is looked for before the question, so a missing one gives a single message.
    KabukaDataView.ReitMeigaraFile = PathText(Dir() / "none.htm");
    KabukaDataTools::Button4Click();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"指定のファイルがありません。"});
}

TEST_F(MakerListToolsTest, TheReitPageOpensOnlyAsAWebAddress) {
    std::vector<std::string> opened;
    // Takes the place of the system's browser, so the test opens nothing and can see each address
    // handed over.
    SetWebAddressOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // A script address, a local file and an empty setting must not reach the opener; of the four,
    // the http address alone does.
    for (const char* setting : {"javascript:alert(1)", "file:///etc/passwd", "", "http://reit.example/list"}) {
        SetSite(kReitListPageKey, setting);
        KabukaDataTools::ReitURLClick();
    }
    // The opener holds a reference to the local vector, so it has to be removed before the test
    // returns.
    SetWebAddressOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"http://reit.example/list"});
}

TEST_F(MakerListToolsTest, MarginWorkbookAndExchangePagesBecomeTheMarginList) {
    // The server serves files from the site folder, so the path below it is exactly the path of
    // the address the tool asks for.
    const std::string book = PathText(Dir() / "site/rules/shinyo/meigara/b7gje60000006019-att/b7gje60000006031.xls");
    std::filesystem::create_directories(std::filesystem::path(book).parent_path());
    std::string why;
    // Column 1 holds the code, 2 the name, 4 the trading unit and 5 the kind, with issues from row
    // 2. 1234 is not in the issue list but still belongs in the margin list; 9432 has a kind that
    // is not recognised and is left out.
    ASSERT_TRUE(WriteTestXls(book,
                             {{u8"一覧",
                               {XlsText(1, 1, u8"コード"), XlsNumber(2, 1, 6758), XlsText(2, 2, u8"架空電子,株"),
                                XlsNumber(2, 4, 100), XlsText(2, 5, u8"貸借銘柄"), XlsNumber(3, 1, 7203),
                                XlsText(3, 2, u8"見本自工"), XlsNumber(3, 4, 100), XlsText(3, 5, u8"制度信用銘柄"),
                                XlsNumber(4, 1, 1234), XlsText(4, 2, u8"未上場"), XlsNumber(4, 4, 1000),
                                XlsText(4, 5, u8"非制度信用銘柄"), XlsNumber(5, 1, 9432), XlsText(5, 2, u8"見本通信"),
                                XlsNumber(5, 4, 100), XlsText(5, 5, u8"その他")}}},
                             &why))
        << why;
    // Both exchanges point at the one server; their paths differ, so the workbook and the page do
    // not collide.
    SetSite("exchangeads", Server().Url(""));
    SetSite(kOsakaExchangeKey, Server().Url(""));
    // Adds 9433, whose name loses its company suffix. The second row has text where the code
    // should be and is to be skipped.
    Server().Route("/market/trading_data/margin_trading_margin_stocks",
                   Utf8Page("「制度信用銘柄及び貸借銘柄の選定に関する規則」に基づき選定された制度信用銘柄の選定履歴です。"
                            "<tr><td>2024/01/05</td><td>9433</td><td class=\"td_brand\">"
                            "<a href=\"/listed_company_info/description/company_outline?security_code=9433\">架空通信（株）</a>"
                            "</td><td class=\"last\">-</td></tr><tr><td>x</td><td>合計</td><td class=\"td_brand\">y</td></tr>"));
    KabukaDataView.SaveSinyoList = true;
    // Company records of 6758 (record 1) and 7203 (record 2) with an older trading unit.
    std::filesystem::create_directory(Dir() / "gyoseki");
    Settings.GyosekiDir = DirText() + "/gyoseki";
    // Two zeroed records back to back: record number n + 1 starts at byte n times the record size.
    std::string records(2 * sizeof(TKigyoRec), '\0');
    for (int n = 0; n < 2; ++n) {
        TKigyoRec rec{};
        rec.Code = n == 0 ? 6758 : 7203;
        rec.TorihikiTani = 1000;
        std::memcpy(records.data() + n * sizeof rec, &rec, sizeof rec);
        // Links the issue to its company record. Record numbers count from 1, while the loop
        // counts from 0.
        MeigaraInfo->Rec[IndexOf(rec.Code)].KigyoRecNo = n + 1;
    }
    WriteFile("gyoseki/Kigyo.Dat", records);
    bool kigyo2 = false, kigyo3 = false;
    // The open flag is shared program state; it is kept here and put back after the click.
    const bool wasOpen = MainState.KigyoDataOpen;
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    ASSERT_TRUE(MainState.KigyoDataOpen);

    KabukaDataTools::SinyoTaishakuClick();

    // Closed before Kigyo.Dat is read back, so the comparison sees what was really written.
    CloseKigyoFiles();
    MainState.KigyoDataOpen = wasOpen;
    // The global record buffer may still hold a record of this test, so it is cleared for the
    // tests that follow.
    std::memset(&KigyoRec, 0, sizeof KigyoRec);
    const std::string written = ReadFile("gyoseki/Kigyo.Dat");
    // Records are changed in place; a different size would mean one had been appended or lost.
    ASSERT_EQ(written.size(), records.size());
    for (int n = 0; n < 2; ++n) {
        TKigyoRec rec{};
        std::memcpy(&rec, written.data() + n * sizeof rec, sizeof rec);
        // Both units go from 1000 to the 100 in the workbook.
        EXPECT_EQ(int{rec.TorihikiTani}, 100) << n;
    }
    EXPECT_TRUE(Messages.Texts().empty());
    // The workbook's issues come first in sheet order, then the one from the page. That page gives
    // no trading unit, so 9433 is listed with 0.
    EXPECT_EQ(ReadFile("信用銘柄.lst"), Lines({"6758,東証,100,貸借,架空電子株", "7203,東証,100,制度信用,見本自工",
                                           "1234,東証,1000,非制度信用,未上場", "9433,大証,0,制度信用,架空通信"}));
    // Kind 3 stands for 貸借 and 1 for 制度信用. 9432, dropped from the list, stays at 0.
    EXPECT_EQ(int{MeigaraInfo->Rec[IndexOf(6758)].TaishakuKind}, 3);
    EXPECT_EQ(int{MeigaraInfo->Rec[IndexOf(7203)].TaishakuKind}, 1);
    EXPECT_EQ(int{MeigaraInfo->Rec[IndexOf(9433)].TaishakuKind}, 1);
    EXPECT_EQ(int{MeigaraInfo->Rec[IndexOf(9432)].TaishakuKind}, 0);
    EXPECT_FALSE(FileThere("信用貸借.xls"));
}

TEST_F(MakerListToolsTest, AUnitTooLargeForTheCompanyRecordChangesAndSavesNothing) {
    const std::string book = PathText(Dir() / "site/rules/shinyo/meigara/b7gje60000006019-att/b7gje60000006031.xls");
    std::filesystem::create_directories(std::filesystem::path(book).parent_path());
    std::string why;
    // Row 2 is valid and comes first; only the unit of 100000 in row 3 is too large. This shows
    // whether rows are applied before all of them have been checked.
    ASSERT_TRUE(WriteTestXls(book,
                             {{u8"一覧",
                               {XlsNumber(2, 1, 6758), XlsText(2, 2, u8"架空電子"), XlsNumber(2, 4, 100),
                                XlsText(2, 5, u8"貸借銘柄"), XlsNumber(3, 1, 7203), XlsText(3, 2, u8"見本自工"),
                                XlsNumber(3, 4, 100000), XlsText(3, 5, u8"貸借銘柄")}}},
                             &why))
        << why;
    SetSite("exchangeads", Server().Url(""));
    // Known contents that must survive, as the refused workbook may not replace the list.
    WriteFile("信用銘柄.lst", "old\r\n");
    KabukaDataView.SaveSinyoList = true;

    KabukaDataTools::SinyoTaishakuClick();

    EXPECT_EQ(ReadFile("信用銘柄.lst"), "old\r\n");
    // The good row is discarded together with the bad one.
    EXPECT_EQ(int{MeigaraInfo->Rec[IndexOf(6758)].TaishakuKind}, 0);
    ASSERT_EQ(Messages.Texts().size(), 1u);
    // The message names the code of the offending row.
    EXPECT_NE(Messages.Texts()[0].find("7203"), std::string::npos);
}

TEST_F(MakerListToolsTest, FindListCodeMatchesTheWholeFirstField) {
    // 67580 stands ahead of 6758 to catch a prefix match. The last entry has no comma and would
    // match as well, so index 2 also shows that the first match wins.
    const std::vector<std::string> lines{"Code,225/300,銘柄名", "67580,1,", "6758,1,", "6758"};
    int32_t line = -1;
    EXPECT_TRUE(FindListCode("6758", line, lines));
    EXPECT_EQ(line, 2);
    // 675 is only the beginning of a code and must not be found.
    EXPECT_FALSE(FindListCode("675", line, lines));
    // Commas, line breaks and outer blanks are removed, and the pieces are joined without a gap.
    EXPECT_EQ(ListFieldText(" a,b\r\nc "), "abc");
}

TEST_F(MakerListToolsTest, CheckButtonsAskByTheirDateAndCloseTheWindow) {
    // Date points at the view field that the handler reads, so one loop can serve buttons with
    // different date fields.
    struct TCase {
        void (*Click)();
        std::string* Date;
        const char* Value;
        std::vector<std::string> Texts;
    };
    // An empty date means all pages, anything else a single day. The wrong dates have 7 digits, 6
    // digits and a letter; each is refused only after the question has been accepted, hence two
    // messages.
    const TCase cases[] = {
        {KabukaDataTools::CheckKabusikiBunkatuClick, &KabukaDataView.bunkatuYYMMDD, "",
         {"株式分割全ページ銘柄をチェックします。\r\nいいですか？"}},
        {KabukaDataTools::CheckKabusikiBunkatuClick, &KabukaDataView.bunkatuYYMMDD, "2012925",
         {"指定日の株式分割銘柄をチェックします。\r\nいいですか？", "株式分割の年月日指定が不正です(ex. 20120925)。"}},
        {KabukaDataTools::CheckKabusikiHeigoClick, &KabukaDataView.HeigoYYMMDD, "201209",
         {"指定日の株式併合銘柄をチェックします。\r\nいいですか？", "株式併合の年月日指定が不正です(ex. 20120925)。"}},
        {KabukaDataTools::Button6Click, &KabukaDataView.IPOYYMMDD, "x",
         {"指定日のIPO銘柄をチェックします。\r\nいいですか？", "IPOの年月日指定が不正です(ex. 20120925)。"}},
    };
    for (const TCase& c : cases) {
        Messages.Clear();
        Window.Closes = 0;
        *c.Date = c.Value;
        // Cancel the all-pages question so that no site is asked.
        if (std::string(c.Value).empty()) Messages.Answers.push_back(TMsgAnswer::Cancel);
        c.Click();
        EXPECT_EQ(Messages.Texts(), c.Texts) << c.Value;
        // The window closes exactly once, after a cancel as well as after a refused date.
        EXPECT_EQ(Window.Closes, 1) << c.Value;
    }
    Messages.Clear();
    Window.Closes = 0;
    // The last case of the table left "x" in this field.
    KabukaDataView.IPOYYMMDD.clear();
    // Cancels at the question, so this button contacts no site either.
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    KabukaDataTools::Button7Click();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"ETF_IPOの全銘柄をチェックします。\r\nいいですか？"});
    EXPECT_EQ(Window.Closes, 1);
}
