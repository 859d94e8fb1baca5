/*
 * Runs the earnings download against a local HTTP server and checks the record files it leaves on
 * disk. Helpers build profile, results and consensus pages; the fixture lists issues in the global
 * MeigaraList and MeigaraInfo, writes and opens the company and financial files, and routes the
 * pages. A test then sets the code fields in KabukaDataView, calls the button handler or the
 * background run, and reads the files back. Issues, open files and routes have to be in place
 * before that call, since the run takes its codes, record numbers and pages from them. Other tests
 * hand page text straight to the parsers.
 */
#include "download/kessan_data_run.h"

#include "data/kigyo_records.h"
#include "data/record_files.h"
#include "data/small_file_fixture.h"
#include "data/zaimu_fields.h"
#include "download/kabuka_data_state.h"
#include "download/kessan_fetch.h"
#include "download/kessan_pages.h"
#include "fixtures/local_http_server.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// Each value sits in the cell after its label. The two staff labels differ only inside their span,
// so a reader has to look past the tag to tell 1,234 from 5,678. Numbers carry commas and units
// that must go before conversion.
std::string ProfilePage(const std::string& name, const std::string& feature) {
    return "<html><head><title>" + name + "【1301】：会社概要</title></head><body><!---会社概要--><table>"
           "<tr><td bgcolor=\"#ddedff\">特色</td><td colspan=\"3\">" + feature + "</td></tr>"
           "<tr><td bgcolor=\"#ddedff\">業種分類</td><td><a href=\"/sector/0050.html\">水産・農林業</a></td></tr>"
           "<tr><td bgcolor=\"#ddedff\">市場名</td><td colspan=\"3\">東証プライム</td></tr>"
           "<tr><td bgcolor=\"#ddedff\">上場年月日</td><td colspan=\"3\">1949年5月16日</td></tr>"
           "<tr><td bgcolor=\"#ddedff\">単元株数</td><td colspan=\"3\">1,000株</td></tr>"
           "<tr><td bgcolor=\"#ddedff\" width=\"25%\" nowrap>従業員数<span class=\"yjS\">（単独）</span></td>"
           "<td width=\"25%\">1,234人</td>"
           "<td bgcolor=\"#ddedff\" width=\"25%\" nowrap>従業員数<span class=\"yjS\">（連結)</span></td>"
           "<td width=\"25%\">5,678人</td></tr>"
           "<tr><td bgcolor=\"#ddedff\">平均年齢</td><td>41歳</td>"
           "<td bgcolor=\"#ddedff\">平均年収</td><td>7,250千円</td></tr></table></body></html>";
}

// One label cell and three value cells, newest year first. The unit is glued to each number, as in
// "9,876百万円"; the period row passes an empty unit because its cells are already complete texts.
std::string ResultRow(const std::string& label, const std::string& unit, const char* a, const char* b, const char* c) {
    std::string row = "<tr><td bgcolor=\"#ebf4ff\">" + label + "</td>";
    for (const char* v : {a, b, c}) row += "<td align=\"right\">" + std::string(v) + unit + "</td>";
    return row + "</tr>";
}

// A results page: the period row and sales, profit and, for the parent page, dividends.
std::string ResultsPage(bool consolidated, bool withDividend = true) {
    // The heading is what tells the two kinds of page apart: ReadResultsPage refuses a page whose
    // heading does not match the kind asked for.
    std::string page = std::string("<html><body><h2>") + (consolidated ? "連結決算推移" : "単独決算推移") +
                       "</h2><table>" + ResultRow("決算期", "", "2024年3月期", "2023年3月期", "2022年3月期") +
                       ResultRow("売上高", "百万円", "9,876", "8,765", "-7,654.5") +
                       ResultRow("経常利益", "百万円", "1,100", "---", "900");
    if (withDividend) page += ResultRow("1株配当", "円", "30", "25", "20");
    return page + "</table></body></html>";
}

// The page builders give CP932 text, which the parsers take directly. A served page is UTF-8 with
// a byte order mark instead, so tests that go through the server also cover the conversion back.
std::string Utf8Page(const std::string& cp932) { return kBom + Cp932ToUtf8(cp932); }

// Issues at list entries 1.., one company and one financial record each (record n for the
// n-th issue given a record), and the portal on the local server.
class KessanDataTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        ASSERT_TRUE(server_.Valid());
        std::filesystem::create_directory(Dir() / "gyoseki");
        Settings.GyosekiDir = DirText() + "/gyoseki";
        Settings.DataKind = 3;
        // The portal address comes from Settings and the consensus address from the ini file. Both
        // must name the local server, whose port is asked for here at run time, or a test would
        // reach out to the network.
        Settings.YahooSiteAds = "http://127.0.0.1:" + std::to_string(server_.Port());
        Write("Quelba.ini", "[data]\r\nconsensussiteads=http://127.0.0.1:" + std::to_string(server_.Port()) + "\r\n");
        // WriteRecords overwrites these global flags, so their values are kept here and put back
        // in TearDown.
        saved_ = {MainState.KigyoDataOpen, MainState.Kigyo2DataOpen, MainState.Kigyo3DataOpen,
                  MainState.ZaimuDataOpen};
        savedIndex_ = MainState.MeigaraIndex;
        KabukaDataView = TKabukaDataView{};
    }
    void TearDown() override {
        // WriteRecords leaves the files open; they are closed before the flags that describe them
        // are restored.
        CloseKigyoFiles();
        CloseZaimuFile();
        MainState.KigyoDataOpen = saved_[0];
        MainState.Kigyo2DataOpen = saved_[1];
        MainState.Kigyo3DataOpen = saved_[2];
        MainState.ZaimuDataOpen = saved_[3];
        MainState.MeigaraIndex = savedIndex_;
        // Reads of the shown issue land in these two globals, so they are zeroed to keep one
        // test's record out of the next.
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        std::memset(&ZaimuRec, 0, sizeof ZaimuRec);
        KabukaDataView = TKabukaDataView{};
        SmallFileTest::TearDown();
    }

    // recNo 0: no company record.
    void AddIssue(int32_t index, int16_t code, int32_t recNo, int8_t sector = 1) {
        // The list entry and the record number are separate: entry 3 may have record 0, meaning
        // none, and be given a record during a run.
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].Name = "見本";
        MeigaraList->Rec[index].GyoshuCode = sector;
        MeigaraInfo->Rec[index].KigyoRecNo = recNo;
    }
    // Writes n records into each file (record k carries the code given for it) and opens them.
    void WriteRecords(const std::vector<int16_t>& codes, const TZaimuRec& zaimu = TZaimuRec{}) {
        // The files are plain arrays of fixed-size records, so the raw bytes are strung together
        // and record k starts at (k - 1) times the record size. Company records are zero except
        // for the code, and each financial record is a copy of the one passed in.
        std::string kigyo, sub, z;
        for (int16_t code : codes) {
            TKigyoRec k{};
            k.Code = code;
            kigyo.append(reinterpret_cast<const char*>(&k), sizeof k);
            const TKigyoSubRec s{};
            sub.append(reinterpret_cast<const char*>(&s), sizeof s);
            z.append(reinterpret_cast<const char*>(&zaimu), sizeof zaimu);
        }
        Write("gyoseki/Kigyo.Dat", kigyo);
        Write("gyoseki/Kigyo2.Dat", sub);
        Write("gyoseki/Kigyo3.Dat", sub);
        Write("gyoseki/Zaimu.Dat", z);
        bool kigyo2 = false, kigyo3 = false;
        // The return value covers the main company file, and the two arguments report the second
        // and third. The flags are set by hand because the download looks at them before it
        // starts.
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
        MainState.ZaimuDataOpen = OpenZaimuFile();
        ASSERT_TRUE(MainState.KigyoDataOpen && MainState.ZaimuDataOpen);
    }
    template <typename T>
    T Record(const char* file, int32_t n) {
        // Reads the bytes on disk and not the globals, so it shows what was really written. Record
        // numbers start at 1: record 3 needs a file of at least three records and is copied from
        // the end of the second. A shorter file fails the test and gives a zeroed record.
        T rec{};
        const std::string bytes = Read(std::filesystem::path("gyoseki") / file);
        if (bytes.size() >= sizeof rec * static_cast<size_t>(n))
            std::memcpy(&rec, bytes.data() + sizeof rec * (n - 1), sizeof rec);
        else
            ADD_FAILURE() << file << " has no record " << n;
        return rec;
    }
    // Three routes per issue: the profile, the parent company's results and the consolidated
    // results. A test that wants a page to be missing adds its own routes instead.
    void ServeIssue(int16_t code, const std::string& feature) {
        const std::string c = std::to_string(code);
        server_.Route("/fundamental/" + c, Utf8Page(ProfilePage("見本水産(株)", feature)));
        server_.Route("/independent/" + c, Utf8Page(ResultsPage(false)));
        server_.Route("/consolidate/" + c, Utf8Page(ResultsPage(true)));
    }
    std::vector<std::string> RequestedPaths() const {
        std::vector<std::string> paths;
        for (const auto& r : server_.Requests()) paths.push_back(r.front());
        return paths;
    }
    bool Requested(const std::string& part) const {
        // Matches part of a path, so "1305" finds a request for that code on whichever page, while
        // "/fundamental/1301" names one page.
        for (const std::string& p : RequestedPaths())
            if (p.find(part) != std::string::npos) return true;
        return false;
    }

    TLocalHttpServer server_{Dir() / "site"};
    TRecordingMessageHandler messages_;
    // Declared after messages_ because it holds a pointer to it; members are destroyed in reverse
    // order, so the handler outlives its registration.
    TScopedMessageHandler messagesScope_{&messages_};

private:
    std::array<bool, 4> saved_{};
    int32_t savedIndex_ = 0;
};

TEST_F(KessanDataTest, TheThreeLocalPagesOfOneIssueFillItsFinancialRecord) {
    AddIssue(1, 1301, 1);
    AddIssue(301, 6701, 0);  // the reference issue the merge asks for
    TZaimuRec before{};
    // The page has full-year figures only, and its three columns go to elements 1, 3 and 4.
    // Element 2 holds the interim figure and must come through the merge as 555.
    SetZaimuElement(before, ZaimuItem::TandokuUriage, 2, 555);  // the interim element stays
    // Filled beforehand to make clearing visible: after the run, elements 1 to 4 of item 1055 are
    // 0 while element 5 still holds 9.
    SetZaimuItemValues(before, 1055, {9, 9, 9, 9, 9});
    SetZaimuItemValues(before, ZaimuItem::RenketuFukumiSoneki, {8, 8, 8, 8, 8});
    SetZaimuPeriodLabel(before, 2, "中間");
    WriteRecords({1301}, before);
    ServeIssue(1301, "水産大手、冷凍食品");
    KabukaDataView.TeiseiCode1 = "1301";
    KabukaDataView.TeiseiCode2 = "1301";

    DoKessanDataClick("DoKessanData");

    const TZaimuRec z = Record<TZaimuRec>("Zaimu.Dat", 1);
    EXPECT_EQ(1000, ZaimuInt32(z, 395));
    EXPECT_EQ(1234, ZaimuInt32(z, 399));
    EXPECT_EQ(5678, ZaimuInt32(z, 403));
    EXPECT_EQ(41, ZaimuInt32(z, 407));
    // The page gives thousands of yen and the record holds yen: 7,250 becomes 7250000.
    EXPECT_EQ(7250000, ZaimuInt32(z, 411));
    EXPECT_EQ("水産大手、冷凍食品", ZaimuTokushoku(z));
    EXPECT_EQ("水産・農林業", ZaimuGyoshuName(z));
    EXPECT_EQ("東証プライム", ZaimuShijoName(z));
    EXPECT_EQ("1949年5月16日", ZaimuJojoDate(z));
    // The array counts from 0 and the elements from 1, so sales[1] is the interim element 2.
    const TZaimuElements sales = ZaimuItemValues(z, 1015);
    EXPECT_EQ(9876.0, sales[0]);
    EXPECT_EQ(555.0, sales[1]);
    EXPECT_EQ(8765.0, sales[2]);
    EXPECT_EQ(-7654.5, sales[3]);
    EXPECT_EQ(0.0, ZaimuElement(z, ZaimuItem::TandokuKeijo, 3));  // "---" reads as 0
    EXPECT_EQ(9876.0, ZaimuElement(z, ZaimuItem::RenketuUriage, 1));
    // The four period labels lie eleven bytes apart from offset 40. The closing 期 of the page text
    // is dropped, and the interim label set to 中間 above ends up empty.
    EXPECT_EQ("2024年3月", ZaimuText(z, 40, 10));
    EXPECT_EQ("", ZaimuText(z, 51, 10));
    EXPECT_EQ("2023年3月", ZaimuText(z, 62, 10));
    EXPECT_EQ("2022年3月", ZaimuText(z, 73, 10));
    EXPECT_EQ("連結本決算", ZaimuPeriodKind(z, 1));
    EXPECT_EQ("連結中間決", ZaimuPeriodKind(z, 2));
    for (int32_t item : {1055, 1535, 1615, 1895, 1935, 455, 935, 1695, 1775})
        for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(0.0, ZaimuElement(z, item, e)) << item << " element " << e;
    EXPECT_EQ(9.0, ZaimuElement(z, 1055, 5));

    // The name goes into the list; one issue asks nothing and reports no completion.
    EXPECT_EQ("見本水産", MeigaraList->Rec[1].FormalName.Str());
    EXPECT_EQ("見本水産", MeigaraList->Rec[1].Name.Str());
    for (const std::string& text : messages_.Texts()) {
        EXPECT_EQ(std::string::npos, text.find("実行しますか")) << text;
        EXPECT_EQ(std::string::npos, text.find("更新しました")) << text;
    }
    EXPECT_EQ("終了。Error=0", KabukaDataState.Prompt);
}

TEST_F(KessanDataTest, MissingRowsAndPagesLeaveTheirFieldsAndCountAsErrors) {
    TZaimuRec z{};
    SetZaimuItemValues(z, ZaimuItem::TandokuHaito, {7, 7, 7, 7, 7});
    // The dividend row is absent here, so the sevens set above have to survive a read that
    // otherwise succeeds.
    EXPECT_TRUE(ReadResultsPage(ResultsPage(false, false), false, z));
    EXPECT_EQ(7.0, ZaimuElement(z, ZaimuItem::TandokuHaito, 1));
    EXPECT_FALSE(ReadResultsPage(ResultsPage(true), false, z));  // the other page's title
    EXPECT_FALSE(ReadProfileRows("<html>no profile</html>", z));

    AddIssue(1, 1301, 1);
    WriteRecords({1301});
    // Only the profile is routed. Both results pages are missing, yet the count ends at 1, and the
    // profile text is still written. Setting the start code alone is enough to run one issue.
    server_.Route("/fundamental/1301", Utf8Page(ProfilePage("見本水産(株)", "特色")));
    KabukaDataView.TeiseiCode1 = "1301";
    DoKessanDataClick("DoKessanData");
    EXPECT_EQ("終了。Error=1", KabukaDataState.Prompt);
    EXPECT_EQ("特色", ZaimuTokushoku(Record<TZaimuRec>("Zaimu.Dat", 1)));
}

TEST_F(KessanDataTest, ARecordThatCannotBeReadIsNotWrittenOver) {
    AddIssue(1, 1301, 1);
    TZaimuRec z{};
    SetZaimuText(z, ZaimuField::Tokushoku, 120, "元の特色");
    WriteRecords({1301}, z);
    ServeIssue(1301, "新しい特色");
    KabukaDataView.TeiseiCode1 = "1301";
    {
        // The fault lasts for this block only, so the checks after it read the file normally.
        TScopedRecordReadFault fault;
        DoKessanDataClick("DoKessanData");
    }
    EXPECT_EQ("元の特色", ZaimuTokushoku(Record<TZaimuRec>("Zaimu.Dat", 1)));
    // The issue is given up before its first page is fetched. Merging into a record that was never
    // read would replace the stored fields with blanks.
    EXPECT_FALSE(Requested("/fundamental/1301"));
    EXPECT_EQ("終了。Error=1", KabukaDataState.Prompt);
}

TEST_F(KessanDataTest, RangesSkipFundsAndAskBeforeALongRun) {
    // 1301 a stock, 1305 an ETF (sector 38), 1306 a stock without a company record.
    AddIssue(1, 1301, 1);
    AddIssue(2, 1305, 2, 38);
    AddIssue(3, 1306, 0);
    WriteRecords({1301, 1305});
    for (int16_t code : {1301, 1305, 1306}) ServeIssue(code, "特色" + std::to_string(code));
    KabukaDataView.TeiseiCode1 = "1301";
    KabukaDataView.TeiseiCode2 = "1306";
    DoKessanDataClick("DoKessanData");
    EXPECT_TRUE(Requested("/fundamental/1301"));
    // Pages for 1305 are served like the others, so the absence of requests means the fund was
    // skipped and not that its pages were missing.
    EXPECT_FALSE(Requested("1305"));
    EXPECT_TRUE(Requested("/consolidate/1306"));
    // The issue without a record got the one after the last, with its code.
    EXPECT_EQ(3, int32_t(MeigaraInfo->Rec[3].KigyoRecNo));
    EXPECT_EQ(1306, int32_t(Record<TKigyoRec>("Kigyo.Dat", 3).Code));
    EXPECT_EQ("特色1306", ZaimuTokushoku(Record<TZaimuRec>("Zaimu.Dat", 3)));
    // Appending record 3 must leave the neighbouring record 2 as it was.
    EXPECT_EQ(1305, int32_t(Record<TKigyoRec>("Kigyo.Dat", 2).Code));
    ASSERT_FALSE(messages_.Texts().empty());
    EXPECT_EQ("決算、財務諸表ファイルﾙを更新しました。", messages_.Texts().back());

    // More than 1,000 stocks in the range: the question, and Cancel fetches nothing.
    for (int32_t i = 1; i <= 1001; ++i) AddIssue(i, static_cast<int16_t>(1300 + i), 0);
    // Earlier requests stay in the server's list, so the count is taken now and compared after the
    // cancelled run. Entries 1 to 1001 carry codes 1301 to 2301, one stock more than the thousand
    // that run without a question.
    const std::size_t requests = server_.Requests().size();
    messages_.Clear();
    messages_.Answers.push_back(TMsgAnswer::Cancel);
    KabukaDataView.TeiseiCode1 = "1301";
    KabukaDataView.TeiseiCode2 = "2301";
    DoKessanDataClick("DoKessanData");
    ASSERT_EQ(1u, messages_.Texts().size());
    EXPECT_NE(std::string::npos, messages_.Texts()[0].find("かなり時間が掛かります(1-2時間)。"));
    EXPECT_NE(std::string::npos, messages_.Texts()[0].find("1301から2301まで、Yahooから決算データを取得します。"));
    EXPECT_EQ(requests, server_.Requests().size());
}

TEST_F(KessanDataTest, CodeFieldsAreCheckedAndSetByTheButtons) {
    AddIssue(1, 1301, 1);
    WriteRecords({1301});
    // Empty fields, a start of 1200 when 1301 is the only listed issue, an end below the start,
    // and an end of five digits. Each pair must give exactly one message and no request.
    const struct {
        const char* Start;
        const char* End;
    } bad[] = {{"", ""}, {"1200", "1301"}, {"1301", "1300"}, {"4000", "10000"}};
    for (const auto& c : bad) {
        messages_.Clear();
        KabukaDataView.TeiseiCode1 = c.Start;
        KabukaDataView.TeiseiCode2 = c.End;
        DoKessanDataClick("DoKessanData");
        ASSERT_EQ(1u, messages_.Texts().size()) << c.Start << "-" << c.End;
        EXPECT_EQ("指定銘柄コードが不正です。", messages_.Texts()[0]);
    }
    EXPECT_TRUE(server_.Requests().empty());

    // The code fields still hold the last bad pair, yet only the file message appears: the check
    // for the open file comes before the check of the codes.
    MainState.ZaimuDataOpen = false;
    messages_.Clear();
    DoKessanDataClick("DoKessanData");
    EXPECT_EQ(std::vector<std::string>{"財務ファイルがありません。"}, messages_.Texts());

    // A missing company-data folder is reported once, before anything is fetched.
    MainState.ZaimuDataOpen = true;
    Settings.GyosekiDir = DirText() + "/missing";
    messages_.Clear();
    // Valid codes this time, so the missing folder is the one thing left that can stop the run.
    KabukaDataView.TeiseiCode1 = "1301";
    KabukaDataView.TeiseiCode2 = "1301";
    DoKessanDataClick("DoKessanData");
    EXPECT_EQ(std::vector<std::string>{"企業・財務データ・フォルダーが見つかりません。"}, messages_.Texts());
    EXPECT_TRUE(server_.Requests().empty());

    KabukaDataEarningsTab::SetCodeBtn2Click();
    EXPECT_EQ("4001", KabukaDataView.TeiseiCode1);
    EXPECT_EQ("7000", KabukaDataView.TeiseiCode2);
    // The button copies the code of the shown issue into both fields, so entry 1 replaces the
    // range 4001 to 7000 with 1301 alone.
    MainState.MeigaraIndex = 1;
    KabukaDataEarningsTab::Button2Click();
    EXPECT_EQ("1301", KabukaDataView.TeiseiCode1);
    EXPECT_EQ("1301", KabukaDataView.TeiseiCode2);
}

// A consensus page: headings 1..4 and the four rows with the cells of the four columns.
std::string ConsensusPage(const std::string (&headings)[4], const char* (&sales)[4]) {
    std::string page = "<div class=\"itme_title left str_s\">コンセンサス</div><table><tr><th class=\"none_left\"></th>";
    for (int k = 0; k < 4; ++k)
        page += std::string(k < 3 ? "<th class=\"th_stock_comp\">" : "<th class=\"none_right th_stock_comp\">") +
                headings[k] + "</th>";
    page += "</tr>";
    const char* labels[4] = {"売上高", "営業利益", "経常利益", "当期利益"};
    for (int r = 0; r < 4; ++r) {
        // Only the sales row uses the figures passed in. The others are built from the row number,
        // so every cell differs: ordinary profit, the third row, reads 300, 310, 320, 330, and a
        // wrong column shows at once.
        const std::string scale = std::to_string(r + 1);
        page += std::string("<tr><th class=\"none_left\">") + labels[r] + "</th>";
        const std::string v[4] = {r == 0 ? sales[0] : scale + "00", r == 0 ? sales[1] : scale + "10",
                                  r == 0 ? sales[2] : scale + "20", r == 0 ? sales[3] : scale + "30"};
        // The second cell adds a comparison after a line break and the last two wrap their number
        // in a span, so the reader meets three cell shapes in one row.
        page += "<td class=\"num\">" + v[0] + "</td><td class=\"num\">" + v[1] + "<br>(前期比)</td>";
        page += "<td><span class=\"str_b\">" + v[2] + "</span></td><td><span class=\"str_b\">" + v[3] + "</span></td></tr>";
    }
    return page + "</table>";
}

TKigyoRec RecordWithForecast() {
    TKigyoRec k{};
    // Slot 4 is the last closed year, slot 5 the forecast year with a date but no figures, and
    // slot 6 a year further on. The stale date and the later slot are there to be cleared by the
    // merge.
    k.Renketu[4].Kessanki = "2503";
    k.Renketu[4].Uriage = 9000;
    k.Renketu[5].Kessanki = "2603";
    k.Renketu[5].HakkoDate = "250512";
    k.Renketu[6].Kessanki = "2703";
    k.Renketu[6].Uriage = 9900;
    k.Renketu[6].HakkoDate = "250512";
    k.Tandoku[6].Kessanki = "2703";
    return k;
}

TEST_F(KessanDataTest, TheConsensusColumnOfTheForecastYearFillsSlotFive) {
    // A 32-bit float holds only multiples of four at this size, so a detour through one would give
    // 45095324.
    const char* sales[4] = {"9,000", "9,500", "45,095,325", "10,400"};  // exact past single precision
    const struct {
        const char* What;
        std::string Headings[4];
        int32_t Sales, Ordinary;
    } cases[] = {
        {"company forecast", {"202403", "202503", "202603(会社予想)", "202603(コンセンサス)"}, 45095325, 320},
        {"heading 3 is --", {"202403", "202503", "--", "202603(コンセンサス)"}, 10400, 330},
    };
    // The third column is taken when it has a period, giving 45095325 and 320. When its heading is
    // "--", the fourth column is used instead, giving 10400 and 330.
    for (const auto& c : cases) {
        TKigyoRec k = RecordWithForecast();
        ASSERT_TRUE(ReadConsensusPage(ConsensusPage(c.Headings, sales), k)) << c.What;
        EXPECT_EQ("2603", k.Renketu[5].Kessanki.Str()) << c.What;
        EXPECT_EQ(c.Sales, int32_t(k.Renketu[5].Uriage)) << c.What;
        EXPECT_EQ(c.Ordinary, int32_t(k.Renketu[5].Keijo)) << c.What;
        // The old date belonged to the replaced forecast, so it is emptied, and slot 6 loses its
        // period, figures and date.
        EXPECT_EQ("", k.Renketu[5].HakkoDate.Str()) << c.What;
        EXPECT_EQ("", k.Renketu[6].Kessanki.Str()) << c.What;
        EXPECT_EQ("", k.Tandoku[6].Kessanki.Str()) << c.What;
        EXPECT_EQ(0, int32_t(k.Renketu[6].Uriage)) << c.What;
        EXPECT_EQ("", k.Renketu[6].HakkoDate.Str()) << c.What;
    }
    // A company without consolidated periods takes the three columns into slots 3 to 5.
    TKigyoRec fresh{};
    // Here the first three columns land in slots 3, 4 and 5, and each heading is shortened to year
    // and month: 202403 becomes 2403.
    ASSERT_TRUE(ReadConsensusPage(ConsensusPage(cases[0].Headings, sales), fresh));
    EXPECT_EQ("2403", fresh.Renketu[3].Kessanki.Str());
    EXPECT_EQ(9000, int32_t(fresh.Renketu[3].Uriage));
    EXPECT_EQ("2503", fresh.Renketu[4].Kessanki.Str());
    EXPECT_EQ(9500, int32_t(fresh.Renketu[4].Uriage));
    EXPECT_EQ("2603", fresh.Renketu[5].Kessanki.Str());
    EXPECT_EQ(320, int32_t(fresh.Renketu[5].Keijo));

    // Not a consensus page: nothing changes.
    TKigyoRec k = RecordWithForecast();
    EXPECT_FALSE(ReadConsensusPage("<html></html>", k));
    EXPECT_EQ(0, int32_t(k.Renketu[5].Uriage));

    // The forecast button fetches the page of the code and writes the company record.
    AddIssue(1, 1301, 1);
    WriteRecords({1301});
    TKigyoRec stored = RecordWithForecast();
    stored.Code = 1301;
    // WriteRecords stored a record with nothing but the code, so the forecast slots are written
    // over it before the button is pressed.
    ASSERT_TRUE(WriteIssueRecordsAt(1, 1301, &stored, nullptr));
    server_.Route("/index.php?id=100&action=tp1&sa=report&bcode=1301", Utf8Page(ConsensusPage(cases[0].Headings, sales)));
    KabukaDataView.TeiseiCode1 = "1301";
    DoKessanDataClick("DoGetYoso");
    EXPECT_EQ(45095325, int32_t(Record<TKigyoRec>("Kigyo.Dat", 1).Renketu[5].Uriage));
}

TEST(KessanTextTest, CellsAndLabelsAreCleanedAndConverted) {
    // The comma, tab, line break and span tags go, and the number and its bracketed change join
    // up.
    EXPECT_EQ("1234(+5.0%)", CleanConsensusCell("1,234\t<br>\n<span class=\"str_blue\">(+5.0%)</span>"));
    // Only one closing tag is removed, so the second of the pair stays.
    EXPECT_EQ("a</span>", CleanConsensusCell("a</span></span>"));
    const struct {
        // The result is the last two digits of the year and a two-digit month, so 3月 is padded to
        // 03 and 09月 is not padded again. A label with no date in it gives an empty string.
        const char* Label;
        const char* Yymm;
    } labels[] = {{"2024年3月", "2403"}, {"2023年12月", "2312"}, {"1999年09月", "9909"}, {"不明", ""}};
    for (const auto& c : labels) EXPECT_EQ(c.Yymm, KessanLabelToYYMM(c.Label)) << c.Label;
}

// The background run writes every issue while the window thread keeps reading the shown
// issue's records: every read gives that issue's records, whole.
TEST_F(KessanDataTest, TheBackgroundRunRacesNoReaderOfTheShownIssue) {
    constexpr int32_t kIssues = 12;
    std::vector<int16_t> codes;
    for (int32_t i = 1; i <= kIssues; ++i) {
        const int16_t code = static_cast<int16_t>(1300 + i);
        // The last issue has no record yet; one ETN (sector 41) is fetched, one REIT is not.
        AddIssue(i, code, i < kIssues ? i : 0, i == 5 ? 41 : i == 6 ? 37 : 1);
        // Eleven records go to disk for twelve issues. Pages are routed for all twelve, so a
        // missing request for 1306 means that the run left it out.
        if (i < kIssues) codes.push_back(code);
        ServeIssue(code, "特色" + std::to_string(code));
    }
    TZaimuRec old{};
    // The old text in every record lets the reading loop tell a record not yet updated from an
    // updated one.
    SetZaimuText(old, ZaimuField::Tokushoku, 120, "旧");
    WriteRecords(codes, old);
    MainState.MeigaraIndex = 1;

    std::atomic<bool> done{false};
    TAllKessanResult result;
    std::thread worker([&] {
        // The result is stored before done is set, and the window side reads it only after join,
        // so the two threads never touch it at once.
        result = UpdateAllKessanData();
        done = true;
    });
    int32_t reads = 0, mixed = 0;
    while (!done) {
        ASSERT_TRUE(ReadKigyoRecords(1, 1));
        ASSERT_TRUE(ReadZaimuData(1));
        const std::string feature = ZaimuTokushoku(ZaimuRec);
        // Either text is fine, since the read may fall before or after the write. Another code or
        // another issue's text would mean that the worker's data had got into the shown issue's
        // globals.
        if (KigyoRec.Code != 1301 || (feature != "旧" && feature != "特色1301")) ++mixed;
        ++reads;
    }
    worker.join();
    EXPECT_EQ(0, mixed) << reads << " reads";
    EXPECT_EQ(1, result.First);
    EXPECT_EQ(kIssues, result.Last);
    // Twelve issues less the REIT makes eleven written, although First and Last span all of them.
    EXPECT_EQ(kIssues - 1, result.Written);
    // Called after join, on the thread that owns the shown issue, because it loads that issue's
    // records into the globals again.
    FinishAllKessanData(result);

    for (int32_t i = 1; i <= kIssues; ++i) {
        const int32_t recNo = MeigaraInfo->Rec[i].KigyoRecNo;
        const std::string expected = i == 6 ? "旧" : "特色" + std::to_string(1300 + i);
        ASSERT_GT(recNo, 0) << i;
        EXPECT_EQ(expected, ZaimuTokushoku(Record<TZaimuRec>("Zaimu.Dat", recNo))) << i;
        EXPECT_EQ(1300 + i, int32_t(Record<TKigyoRec>("Kigyo.Dat", recNo).Code)) << i;
    }
    // The file held eleven records, so the issue without one receives number 12.
    EXPECT_EQ(kIssues, int32_t(MeigaraInfo->Rec[kIssues].KigyoRecNo));
    EXPECT_FALSE(Requested("1306"));
    EXPECT_EQ("特色1301", ZaimuTokushoku(ZaimuRec));  // the shown issue read again
}

TEST_F(KessanDataTest, TheBackgroundRunNeedsTheFirstStock) {
    // With 1332 as the only listed issue and no 1301, the run returns the list error before
    // sending a request.
    AddIssue(1, 1332, 1);
    WriteRecords({1332});
    const TAllKessanResult result = UpdateAllKessanData();
    EXPECT_EQ("銘柄リスト・エラー", result.Result);
    EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
