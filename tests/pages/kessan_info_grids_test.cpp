/*
 * Checks how one financial record and one company record turn into the texts, links and colours of
 * the information grids. A test sets up the record members first, calls WriteAndOpen to put them
 * into files and read them back into the shared buffers, then shows the page or calls a single
 * filler and reads the global grids. The mouse handler is tested against the cell texts the fill
 * left behind. Further tests work out the company sheet, count pixels in the real widget and run
 * the page on the sample folder.
 */
#include "pages/kessan_info_grids.h"

#include "chart/page_handlers.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "data/small_file_fixture.h"
#include "data/zaimu_fields.h"
#include "fixtures/sample_folder_test.h"
#include "download/zaimu_to_kigyo.h"
#include "pages/kessan_kigyo_sheet.h"
#include "pages/kessan_page.h"
#include "pages/kessan_page_widget.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "core/sjis_text.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Issue 1301 at entry 1 with record 1, the reference issue 6701 at entry 301; the files in
// "gyoseki", the link hosts in the settings file.
class KessanInfoGridsTest : public SmallFileTest {
protected:
    // The base SetUp has to come first, because Dir and Write are used right after it. Grids and
    // page state are replaced by fresh ones so that a cell can't pass on text left by an earlier
    // test.
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directory(Dir() / "gyoseki");
        Settings.GyosekiDir = DirText() + "/gyoseki";
        Settings.DataKind = 3;
        Settings.YahooSiteAds = "https://finance.example";
        // The board host ends in a slash and the other hosts do not. The expected board address
        // has a single slash before "bbs", so the slash from the settings must not be doubled.
        Write("Quelba.ini", "[data]\r\nmsnportalads=https://analysis.example\r\nbbssiteads=https://board.example/\r\n"
                            "websearchads=https://search.example\r\n");
        // The order of these four flags is the order in which TearDown puts them back by index;
        // change both together.
        saved_ = {MainState.KigyoDataOpen, MainState.Kigyo2DataOpen, MainState.Kigyo3DataOpen, MainState.ZaimuDataOpen};
        MeigaraList->Rec[1].Code = 1301;
        MeigaraList->Rec[1].FormalName = "見本水産";
        MeigaraList->Rec[1].GyoshuCode = 1;
        MeigaraInfo->Rec[1].KigyoRecNo = 1;
        MeigaraInfo->Rec[1].Sijo = 0;
        MeigaraList->Rec[301].Code = 6701;
        MainState.MeigaraIndex = 1;
        KessanPageState = TKessanPageState{};
        KessanInfoGrids = TKessanInfoGrids{};
        // ShowKessanPage reaches the information grids through these registered fillers. Tests
        // that call a Fill function directly do not depend on them.
        RegisterKessanInfoFillers();
        // Stands in for the browser: each address is recorded and reported as opened, so a click
        // test can check both the return value and the exact list of addresses.
        SetWebAddressOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The opener captures this fixture, so it has to be taken out before the fixture is
        // destroyed.
        SetWebAddressOpener(nullptr);
        SetKessanSubPageFillers({});
        CloseKigyoFiles();
        CloseZaimuFile();
        MainState.KigyoDataOpen = saved_[0];
        MainState.Kigyo2DataOpen = saved_[1];
        MainState.Kigyo3DataOpen = saved_[2];
        MainState.ZaimuDataOpen = saved_[3];
        MainState.MeigaraIndex = 0;
        // Both record buffers are globals that outlive the fixture. Zeroing them keeps this test's
        // company out of the next one.
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        std::memset(&ZaimuRec, 0, sizeof ZaimuRec);
        KessanPageState = TKessanPageState{};
        SmallFileTest::TearDown();
    }
    // Writes the members as raw record images, one per file, so each becomes record 1. Changes
    // made to kigyo_ or zaimu_ after this call no longer reach the files or the buffers. The
    // return type must stay void because the ASSERT macros return from the function without a
    // value.
    void WriteAndOpen() {
        Write("gyoseki/Kigyo.Dat", std::string(reinterpret_cast<const char*>(&kigyo_), sizeof kigyo_));
        const TKigyoSubRec sub{};
        Write("gyoseki/Kigyo2.Dat", std::string(reinterpret_cast<const char*>(&sub), sizeof sub));
        Write("gyoseki/Kigyo3.Dat", std::string(reinterpret_cast<const char*>(&sub), sizeof sub));
        Write("gyoseki/Zaimu.Dat", std::string(reinterpret_cast<const char*>(&zaimu_), sizeof zaimu_));
        // The return value of OpenKigyoFiles goes to the main company file's flag; the two side
        // files report through these references.
        bool kigyo2 = false, kigyo3 = false;
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
        MainState.ZaimuDataOpen = OpenZaimuFile();
        ASSERT_TRUE(MainState.KigyoDataOpen && MainState.ZaimuDataOpen);
        // The buffers as the page reads them before its fillers run.
        ASSERT_TRUE(ReadKigyoRecords(1, 1));
        ASSERT_TRUE(ReadZaimuData(1));
    }
    const TTextGrid& Kihon() const { return KessanInfoGrids.KihonJohoGrid; }

    // Zero-initialised, so a field that a test does not set is zero or empty, and its cell is
    // expected to be blank.
    TKigyoRec kigyo_{};
    TZaimuRec zaimu_{};
    std::vector<std::string> opened_;
    TRecordingMessageHandler messages_;
    TScopedMessageHandler messagesScope_{&messages_};

private:
    std::array<bool, 4> saved_{};
};

TEST_F(KessanInfoGridsTest, BasicInformationListsProfileAndLinksAndOpensOnlyWebAddresses) {
    SetZaimuText(zaimu_, ZaimuField::Tokushoku, 120, "水産大手");
    SetZaimuText(zaimu_, ZaimuField::KigyoURL, 50, "https://www.example.com/");
    SetZaimuText(zaimu_, ZaimuField::ShijoName, 30, "東証プライム");
    SetZaimuInt32(zaimu_, ZaimuField::TaniKabusu, 100);
    SetZaimuInt32(zaimu_, ZaimuField::HeikinNenshu, 7250000);
    WriteAndOpen();
    ShowKessanPage();
    const TTextGrid& g = Kihon();
    // At takes the column first and the row second. Column 0 holds the label and column 1 the
    // value.
    EXPECT_EQ(" 特色", g.At(0, 1));
    EXPECT_EQ("水産大手", g.At(1, 1));
    EXPECT_EQ("https://finance.example/stocks/detail/?code=1301", g.At(1, 3));
    // "%3a" is the percent-encoded colon of "JP:1301".
    EXPECT_EQ("https://analysis.example/investor/research/wizards/srwtarget.asp?symbol=JP%3a1301", g.At(1, 4));
    EXPECT_EQ("https://board.example/bbs?action=q&board=1301", g.At(1, 5));
    // The formal name goes into the searches as its UTF-8 bytes, percent-encoded.
    EXPECT_EQ("https://search.example/search?hl=ja&rlz=&q=%E8%A6%8B%E6%9C%AC%E6%B0%B4%E7%94%A3"
              "&um=1&ie=UTF-8&sa=N&tab=nw",
              g.At(1, 7));
    EXPECT_EQ(" 東証プライム", g.At(1, 9));
    // Numbers are right-aligned to eleven characters: eight blanks before "100", two before
    // "7,250,000".
    EXPECT_EQ("        100", g.At(1, 11));
    EXPECT_EQ("  7,250,000", g.At(1, 15));
    EXPECT_EQ("", g.At(1, 12));  // no employees given
    EXPECT_EQ(18, g.Row);

    EXPECT_TRUE(KihonJohoGridMouseDown(1, 2));
    EXPECT_TRUE(KihonJohoGridMouseDown(1, 3));
    EXPECT_FALSE(KihonJohoGridMouseDown(1, 1));  // the feature text is no link
    EXPECT_FALSE(KihonJohoGridMouseDown(1, 12));  // an empty cell
    // Four clicks were made but two addresses are expected, in click order: the refused clicks
    // must not reach the opener at all.
    EXPECT_EQ((std::vector<std::string>{"https://www.example.com/", "https://finance.example/stocks/detail/?code=1301"}),
              opened_);

    // Row 2 comes from the downloaded record: anything but a web address opens nothing.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "/bin/sh", "http//x"}) {
        // The click acts on the text in the cell, so writing the cell is enough to try another
        // address. "http//x" lacks the colon, which shows that starting with "http" does not
        // suffice.
        KessanInfoGrids.KihonJohoGrid.Cell(1, 2) = address;
        EXPECT_FALSE(KihonJohoGridMouseDown(1, 2)) << address;
    }
    EXPECT_EQ(2u, opened_.size());
}

TEST_F(KessanInfoGridsTest, FundsAndIndexesLeaveOutTheirRows) {
    // The trading unit is set on purpose: when row 11 comes out empty for the fund, that is due to
    // the kind of issue and not to a missing value.
    SetZaimuInt32(zaimu_, ZaimuField::TaniKabusu, 10);
    WriteAndOpen();
    MeigaraList->Rec[1].GyoshuCode = 38;  // an ETF
    FillKihonJohoGrid(1);
    for (int32_t row : {3, 4, 5, 11}) EXPECT_EQ("", Kihon().At(1, row)) << row;
    EXPECT_NE("", Kihon().At(1, 6));
    EXPECT_EQ(" 売買単位(株)", Kihon().At(0, 11));

    // The second fill runs over the grid of the first. Rows 5 and 11, blank for the fund, must get
    // text again, while rows 3 and 4 must stay blank.
    MeigaraList->Rec[1].GyoshuCode = 0;
    MeigaraList->Rec[1].Code = 1010;  // an index: the fixed board page
    FillKihonJohoGrid(1);
    EXPECT_EQ("", Kihon().At(1, 3));
    EXPECT_EQ("", Kihon().At(1, 4));
    EXPECT_EQ("https://board.example/bbs?action=topics&board=1998407&sid=1998407&type=r", Kihon().At(1, 5));
    EXPECT_EQ("         10", Kihon().At(1, 11));
}

TEST_F(KessanInfoGridsTest, FinancialGridsShowThreeYearsAndTheForecast) {
    SetZaimuPeriodLabel(zaimu_, 1, "2024/03");
    SetZaimuPeriodLabel(zaimu_, 3, "2023/03");
    // The five values are elements 1 to 5. The grid's three year columns take elements 1, 3 and 4,
    // so the 99 in element 2 must not turn up in column 2.
    SetZaimuItemValues(zaimu_, ZaimuItem::TandokuUriage, {1234.5, 99, 1000, 0, 5});
    SetZaimuElement(zaimu_, ZaimuItem::TandokuYosoUriage, 1, 1500);
    SetZaimuText(zaimu_, ZaimuField::TandokuYosoDate, 20, "2024年05月10日");
    SetZaimuItemValues(zaimu_, ZaimuItem::RenketuUriage, {-2000, 0, 0, 0, 0});
    WriteAndOpen();
    // Has to be set before the fill, which pads the figures to this width: "1,234.50" gets six
    // blanks to make 14 characters. A figure with a fraction shows two decimals, a whole one none.
    KessanPageState.ZaimuValueWidth = 14;
    FillZaimuTandokuGrid(1);
    const TTextGrid& g = KessanInfoGrids.ZaimuTandokuGrid;
    EXPECT_EQ(" 年度", g.At(0, 0));
    EXPECT_EQ("     2024/03", g.At(1, 0));
    EXPECT_EQ("    単独本決算", g.At(1, 1));
    EXPECT_EQ("単独本決算", ZaimuPeriodKind(ZaimuRec, 4));
    EXPECT_EQ(" 売 上 高（百万円）", g.At(0, 2));
    EXPECT_EQ("      1,234.50", g.At(1, 2));  // element 1
    EXPECT_EQ("         1,000", g.At(2, 2));  // element 3
    EXPECT_EQ("", g.At(3, 2));                // element 4 is 0
    EXPECT_EQ(" 業績予想", g.At(0, 21));
    // The forecast period is worked out, not stored by this test: one year after the latest
    // settled period, 2024/03.
    EXPECT_EQ("     2025/03", g.At(1, 21));
    EXPECT_EQ("         1,500", g.At(1, 22));
    EXPECT_EQ(" 発 表 日", g.At(0, 26));
    EXPECT_EQ("  2024年05月10日", g.At(1, 26));
    EXPECT_EQ(0xCCFFCC, KessanInfoCellBackground(TKessanInfoGrid::ZaimuTandoku, 21));

    // No consolidated forecast: the forecast row has no period and the rows are empty.
    FillZaimuRenketuGrid(1);
    const TTextGrid& r = KessanInfoGrids.ZaimuRenketuGrid;
    // The cell is 14 characters wide, so dropping the first three leaves eleven: five blanks and
    // "-2,000".
    EXPECT_EQ("     -2,000", r.At(1, 2).substr(3));
    EXPECT_EQ("", r.At(1, 21));
    EXPECT_EQ("", r.At(1, 22));
}

TEST_F(KessanInfoGridsTest, StatementsMarkTotalsAndNegativeFigures) {
    SetZaimuItemValues(zaimu_, ZaimuItem::TaishakuFirst, {-5, 0, 0, 0, 0});
    // The offset gives 2609 + 200 = 2809. The skipped number 2649 still counts as one of the five
    // steps of 40, although it gets no row in the grid.
    SetZaimuItemValues(zaimu_, 2609 + 40 * 5, {7, 0, 0, 0, 0});  // 流動資産合計 (2649 skipped)
    SetZaimuItemValues(zaimu_, ZaimuItem::CashZaimu, {-3, 0, 0, 0, 0});
    WriteAndOpen();
    FillTaishakuGrid(1);
    FillCashGrid(1);
    const TTextGrid& t = KessanInfoGrids.TaishakuGrid;
    EXPECT_EQ(" 流動資産合計", t.At(0, 6));
    EXPECT_NE(std::string::npos, t.At(1, 6).find('7'));
    EXPECT_EQ(" 優先株式合計", t.At(0, 37));
    // The arguments are column, then row, as with At. The -5 of the first item stands in row 2,
    // and the positive total in row 6 must not be marked.
    EXPECT_TRUE(KessanInfoCellIsNegative(TKessanInfoGrid::Taishaku, 1, 2));
    EXPECT_FALSE(KessanInfoCellIsNegative(TKessanInfoGrid::Taishaku, 1, 6));
    // The total row is green, while row 4 has the grey background.
    EXPECT_EQ(0xCCFFCC, KessanInfoCellBackground(TKessanInfoGrid::Taishaku, 6));
    EXPECT_EQ(0xEDEDED, KessanInfoCellBackground(TKessanInfoGrid::Taishaku, 4));
    EXPECT_TRUE(KessanInfoCellIsNegative(TKessanInfoGrid::Cash, 1, 5));
    EXPECT_EQ(0xEDEDED, KessanInfoCellBackground(TKessanInfoGrid::Cash, 5));
}

// The company record as the merge from the financial record writes it: shares issued in
// thousands, so the market value comes out in hundred millions of yen.
TEST_F(KessanInfoGridsTest, TheCompanySheetWorksOutTheMarketValueFromTheMergedRecord) {
    SetZaimuPeriodLabel(zaimu_, 1, "2024年3月");
    SetZaimuElement(zaimu_, ZaimuItem::TandokuKabusu, 1, 150000);  // thousand shares
    SetZaimuElement(zaimu_, ZaimuItem::TandokuSihonkin, 1, 7500);
    kigyo_.KigyoDate = "250620";
    kigyo_.Tandoku[5].Kessanki = "2503";  // the forecast year: the merge refreshes in place
    // The text ends in a third part after the last comma, so the sheet's shortened feature differs
    // from the stored one and the two checks below can tell them apart.
    kigyo_.Tokushoku = "水産大手、冷凍、食品a";
    kigyo_.Shunyu = 7250;
    WriteAndOpen();
    std::string error;
    // The merge reports trouble through the text in error; an empty text means success. The record
    // is read again further down, before the sheet is filled from the buffer.
    CopyZaimuToKigyo(1, 1, error, false);
    ASSERT_EQ("", error);
    // The price blocks must exist before a bar is written. Bars count from 1, so with KabukaCount
    // at 2 the last close is the one in Rec[2], and that is the price the market value uses.
    AllocatePriceBlocks();
    KabukaCount = 2;
    KabukaData->Rec[2].Close = 2000;
    ASSERT_TRUE(ReadKigyoRecords(1, 1));
    EXPECT_EQ(150000, int32_t(KigyoRec.Kabu));

    FillKigyoDataSheet(1);
    // A reference to the global sheet, so the later checks see each new fill without fetching it
    // again.
    const TKigyoDataSheet& s = KigyoDataSheet;
    EXPECT_EQ("3,000", s[TKigyoBox::JikaSogaku]);  // 150,000 x 2,000 / 100,000
    EXPECT_EQ("   150,000", s[TKigyoBox::fmKabu]);
    EXPECT_EQ("     7,500", s[TKigyoBox::fmSihon]);
    EXPECT_EQ("  25/06/20", s[TKigyoBox::fmKigyoDate]);
    EXPECT_EQ("   7,250", s[TKigyoBox::fmShunyu]);
    EXPECT_EQ("水産大手、冷凍", s[TKigyoBox::fmTokushoku]);
    EXPECT_EQ("水産大手、冷凍、食品a", KigyoRec.Tokushoku.Str());  // the buffer keeps its text

    // A large value keeps all its digits.
    KigyoRec.Kabu = 16314987;
    KabukaData->Rec[2].Close = 3000;
    FillKigyoDataSheet(1);
    // 16,314,987 x 3,000 is 48,944,961,000, too large for 32 bits. Divided by 100,000 it gives
    // 489,449.61, and the fraction is cut off, not rounded up.
    EXPECT_EQ("489,449", s[TKigyoBox::JikaSogaku]);

    // No bars: no market value; an index issue: every box empty.
    KabukaCount = 0;
    FillKigyoDataSheet(1);
    EXPECT_EQ("", s[TKigyoBox::JikaSogaku]);
    MeigaraInfo->Rec[1].Sijo = 5;
    FillKigyoDataSheet(1);
    for (const std::string& text : s.Text) EXPECT_EQ("", text);
}

// In Shift_JIS "、" is the bytes 81 41 and "＝" is 81 81. "x＝A" is therefore 78 81 81 41, where a
// plain byte search would find 81 41 across two characters. A text without a comma comes back
// whole, and a lone comma leaves nothing before it.
TEST(KessanFeatureText, TheCutScansWholeCharactersFromTheStart) {
    const struct {
        const char* Text;
        const char* Cut;
    } cases[] = {
        {"a、b、c", "a、b"},
        {"x＝A", "x＝A"},  // "＝" ends in the lead byte of "、": no comma there
        {"abc", "abc"},
        {"、", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Cut, TokushokuBeforeLastComma(c.Text)) << c.Text;
}

TEST_F(KessanInfoGridsTest, TheWidgetShowsLinksInBlueAndTheForecastRowGreen) {
    SetZaimuText(zaimu_, ZaimuField::KigyoURL, 50, "https://www.example.com/");
    SetZaimuElement(zaimu_, ZaimuItem::TandokuYosoUriage, 1, 1500);
    SetZaimuPeriodLabel(zaimu_, 1, "2024/03");
    WriteAndOpen();
    QWidget sheet;
    sheet.resize(900, 700);
    TKessanPageWidget* page = InstallKessanPage(&sheet);
    ASSERT_NE(nullptr, page);
    sheet.show();
    page->ShowKessanPage();
    // Lets Qt handle the pending layout and paint events, so that the item rectangles and the
    // grabbed image belong to the filled page.
    QApplication::processEvents();

    // Counts the pixels of a rectangle that pass a test. The bounds are inclusive because QRect's
    // bottom and right name the last row and column inside it. visualItemRect gives viewport
    // coordinates, which is why the viewport is grabbed and not the whole table.
    const auto count = [](const QImage& image, QRect rect, auto test) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (test(QColor(image.pixel(x, y)))) ++n;
        return n;
    };
    QTableWidget* kihon = page->Grid("KihonJohoGrid");
    ASSERT_NE(nullptr, kihon);
    const QImage image = kihon->viewport()->grab().toImage();
    // A range instead of one exact colour, since smoothed glyph edges blend the blue with the
    // background.
    const auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; };
    // QTableWidget::item takes the row first, the reverse of At: this is column 1 of row 2, the
    // company's address.
    EXPECT_GT(count(image, kihon->visualItemRect(kihon->item(2, 1)), blue), 5);
    EXPECT_EQ(0, count(image, kihon->visualItemRect(kihon->item(8, 1)), blue));

    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    ASSERT_NE(nullptr, tabs);
    // The enumeration value serves as the tab index, so the order of the tabs must follow
    // TKessanSheet.
    tabs->setCurrentIndex(static_cast<int>(TKessanSheet::ZaimuTandoku));
    QApplication::processEvents();
    QTableWidget* grid = page->Grid("ZaimuTandokuGrid");
    ASSERT_NE(nullptr, grid);
    // Row 21 may lie below the visible part. Without scrolling, its rectangle could fall outside
    // the grabbed image.
    grid->scrollToItem(grid->item(21, 0));
    QApplication::processEvents();
    const QImage info = grid->viewport()->grab().toImage();
    const QRect forecast = grid->visualItemRect(grid->item(21, 0));
    // The background is a flat colour, so it is compared exactly. Three full pixel rows' worth is
    // required, which a few stray pixels can't reach.
    EXPECT_GT(count(info, forecast, [](QColor c) { return c == QColor(0xCC, 0xFF, 0xCC); }), forecast.width() * 3);
    // The page was installed on a local widget that is destroyed on return, so the hooks are
    // cleared while it still exists.
    ClearPageHooks();
}

// The sample folder as a new user sees the page: 7203's profile and three settled years.
class KessanInfoSampleTest : public SampleFolderTest {
protected:
    // Removes the fillers registered by the test and closes the record files before the base class
    // ends the sample folder.
    void TearDown() override {
        SetKessanSubPageFillers({});
        CloseKigyoFiles();
        CloseZaimuFile();
        KessanPageState = TKessanPageState{};
        SampleFolderTest::TearDown();
    }
};

TEST_F(KessanInfoSampleTest, TheSampleShowsProfileAndFiguresOverThreeYears) {
    bool kigyo2 = false, kigyo3 = false;
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    MainState.Kigyo2DataOpen = kigyo2;
    MainState.Kigyo3DataOpen = kigyo3;
    MainState.ZaimuDataOpen = OpenZaimuFile();
    // The entry number is looked up by code, so the test does not depend on where the issue stands
    // in the sample's list.
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == 7203) MainState.MeigaraIndex = i;
    RegisterKessanInfoFillers();
    ShowKessanPage();
    const TTextGrid& k = KessanInfoGrids.KihonJohoGrid;
    EXPECT_EQ("見本の自動車メーカー、架空の会社", k.At(1, 1));
    EXPECT_EQ(" 東証プライム", k.At(1, 9));
    EXPECT_EQ(" 輸送用機器", k.At(1, 10));
    EXPECT_NE("", TrimBlanks(k.At(1, 13)));
    const TTextGrid& t = KessanInfoGrids.ZaimuTandokuGrid;
    // Cells are padded, so one holding nothing but blanks would still differ from "". Trimming
    // first makes the check demand a real figure.
    for (int32_t col = 1; col <= 3; ++col) EXPECT_NE("", TrimBlanks(t.At(col, 2))) << col;
    EXPECT_NE("", TrimBlanks(t.At(1, 21)));  // the forecast year
    EXPECT_NE("", TrimBlanks(t.At(1, 22)));
    EXPECT_NE("", TrimBlanks(KessanInfoGrids.ZaimuRenketuGrid.At(1, 2)));
}

}  // namespace
