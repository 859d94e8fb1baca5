/*
 * Checks how an issue's name and sector are read from a stock detail page and stored in its
 * record. ReadYahooIssueInfo is first tried on page texts built in CP932. FetchYahooIssueInfo is
 * then run against a local server, where it picks the record by MainState.MeigaraIndex, downloads
 * the page as UTF-8 and updates the global list. The result reports name and sector separately,
 * since a page can supply one without the other.
 */
#include "download/yahoo_issue_info.h"

#include "data/meigara_list.h"
#include "data/small_file_fixture.h"
#include "fixtures/local_http_server.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string Refresh = "<meta http-equiv=\"Refresh\" content=\"60\">";

// A detail page in CP932 with the refresh tag, the og:title and the sector link as given.
std::string Page(const std::string& title, const std::string& sector, bool refresh = true) {
    std::string page = "<html><head>" + (refresh ? Refresh : std::string()) +
                       "<meta property=\"og:title\" content=\"" + title + "：株価\">";
    // An empty sector leaves the whole link out, which is not the same as a link whose text
    // matches no sector.
    if (!sector.empty())
        page += "<dl><dt>業種</dt><dd><a href=\"/x\" data-ylk=\"slk:industry;pos:0\">" + sector + "</a></dd></dl>";
    return page + "</head></html>";
}

}  // namespace

class YahooIssueInfoTest : public SmallFileTest {
protected:
    TMeigaraRec Rec{};
    void SetUp() override {
        SmallFileTest::SetUp();
        // Starting values that differ from what the pages supply, so a field left alone can be
        // told from one that was written.
        Rec.Code = 6758;
        Rec.GyoshuCode = 3;
        Rec.Haishi = 1;
        Rec.FormalName = "旧名";
    }
};

TEST_F(YahooIssueInfoTest, NameLosesItsFirstCompanyMarkAndTheFirstSectorInTableOrderWins) {
    // Only the first company mark goes, so one of the two stays in the name; the bracketed code is
    // cut off as well. The sector text gives 15, the same number that 電気機器 gives in the fetch test
    // below.
    const TIssueInfoResult r = ReadYahooIssueInfo(Page("テスト工業(株)(株)【6758】", "電気・ガス"), Rec);
    EXPECT_TRUE(r.NameFound && r.SectorFound);
    EXPECT_EQ("テスト工業(株)", Rec.FormalName.Str());
    EXPECT_EQ(15, Rec.GyoshuCode);

    // A sector text matching no name keeps the sector; a page without the link keeps it too.
    Rec.GyoshuCode = 3;
    // SectorFound says that the link was there, not that its text was matched: it is true here
    // while the code stays 3.
    EXPECT_TRUE(ReadYahooIssueInfo(Page("(株)テスト【6758】", "宇宙"), Rec).SectorFound);
    EXPECT_EQ("テスト", Rec.FormalName.Str());
    EXPECT_EQ(3, Rec.GyoshuCode);
    const TIssueInfoResult noSector = ReadYahooIssueInfo(Page("別名【6758】", ""), Rec);
    EXPECT_TRUE(noSector.NameFound && !noSector.SectorFound);
    EXPECT_EQ("別名", Rec.FormalName.Str());
}

TEST_F(YahooIssueInfoTest, PagesWithoutTheRefreshTagOrTheCodeChangeNothing) {
    const struct {
        const char* What;
        std::string Page;
    } cases[] = {
        {"no refresh tag", Page("テスト工業(株)【6758】", "電気機器", false)},
        {"another code", Page("テスト工業(株)【7203】", "電気機器")},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so a change made by one could not hide in the next.
        TMeigaraRec rec = Rec;
        const TIssueInfoResult r = ReadYahooIssueInfo(c.Page, rec);
        EXPECT_FALSE(r.NameFound || r.SectorFound) << c.What;
        EXPECT_EQ("旧名", rec.FormalName.Str()) << c.What;
        EXPECT_EQ(3, rec.GyoshuCode) << c.What;
    }
}

TEST_F(YahooIssueInfoTest, FetchClearsTheDelistedMarkOnlyWhenTheSectorWasFound) {
    TLocalHttpServer server(Dir() / "site");
    ASSERT_TRUE(server.Valid());
    Settings.YahooSiteAds = "http://127.0.0.1:" + std::to_string(server.Port());
    std::vector<std::string> fetched;
    // The callback holds a reference to the local vector, so it must be removed before the test
    // returns.
    SetIssueEarningsFetch([&fetched](const std::string& code) { fetched.push_back(code); });
    MeigaraList->Rec[1] = Rec;
    MeigaraList->Rec[2] = Rec;
    MeigaraList->Rec[2].Code = 7203;
    // Page builds CP932 text, so it is converted and given a byte order mark to arrive as a UTF-8
    // page.
    server.Route("/stocks/detail/?code=6758",
                 "\xEF\xBB\xBF" + Cp932ToUtf8(Page("テスト工業(株)【6758】", "電気機器")));
    server.Route("/stocks/detail/?code=7203", "\xEF\xBB\xBF" + Cp932ToUtf8(Page("自動車(株)【7203】", "")));

    MainState.MeigaraIndex = 1;
    FetchYahooIssueInfo();
    EXPECT_EQ("テスト工業", MeigaraList->Rec[1].FormalName.Str());
    EXPECT_EQ(15, MeigaraList->Rec[1].GyoshuCode);
    // The sector was found, so the mark is cleared. The second issue gets its new name but keeps
    // Haishi at 1, because its page has no sector link.
    EXPECT_EQ(0, MeigaraList->Rec[1].Haishi);

    MainState.MeigaraIndex = 2;
    FetchYahooIssueInfo();
    EXPECT_EQ("自動車", MeigaraList->Rec[2].FormalName.Str());
    EXPECT_EQ(1, MeigaraList->Rec[2].Haishi);
    // The earnings fetch follows the same condition: it ran once, for the issue whose sector was
    // found.
    EXPECT_EQ(std::vector<std::string>{"6758"}, fetched);
    SetIssueEarningsFetch({});
}
