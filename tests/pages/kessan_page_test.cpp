/*
 * Checks the results grids of the financial page: how company and side records become twelve
 * period rows, and how edited grids go back into the company file. The fixture prepares one
 * parent-only and one consolidated series, WriteAndOpen stores them as files, and ShowKessanPage
 * fills the global page state that the tests read. Sheets, prompts, period buttons and column
 * widths are checked on that state, red and green cells on the real widget, and the last test
 * repeats the reading on the sample folder.
 */
#include "pages/kessan_page.h"

#include "chart/page_handlers.h"
#include "data/kigyo_records.h"
#include "data/small_file_fixture.h"
#include "data/zaimu_fields.h"
#include "fixtures/sample_folder_test.h"
#include "pages/kessan_page_widget.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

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

// Builds one period with figures derived from two inputs: operating profit is a tenth of sales and
// net profit half of ordinary profit, both by integer division. Slot("1603", 500, 50, 5) thus
// gives 500, 50, 50 and 25, the figures expected in row 1 of the first grid.
TKessanSlot Slot(const char* period, int32_t uriage, int32_t keijo, double eps = 0, double haito = 0) {
    TKessanSlot s{};
    s.Kessanki = period;
    s.Uriage = uriage;
    s.Eigyo = uriage / 10;
    s.Keijo = keijo;
    s.Rieki = keijo / 2;
    s.Hitokabueki = eps;
    s.Haito = haito;
    return s;
}

// Issue 7203 at entry 1 with company record 1, its files in "gyoseki".
class KessanPageTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directory(Dir() / "gyoseki");
        Settings.GyosekiDir = DirText() + "/gyoseki";
        Settings.DataKind = 3;
        saved_ = {MainState.KigyoDataOpen, MainState.Kigyo2DataOpen, MainState.Kigyo3DataOpen, MainState.ZaimuDataOpen};
        MeigaraList->Rec[1].Code = 7203;
        MeigaraInfo->Rec[1].KigyoRecNo = 1;
        // Entry 2 gets a code but no KigyoRecNo, which makes it the issue without a company
        // record.
        MeigaraList->Rec[2].Code = 6758;
        MainState.MeigaraIndex = 1;
        KessanPageState = TKessanPageState{};
        // One test passes a command line word that changes which sheets are visible, so the
        // parameters are cleared here and in TearDown.
        SetCommandLineParams({});

        // The sixth period repeats the fifth on purpose: a further forecast that is not later than
        // the forecast has to be dropped.
        const char* recent[6] = {"2203", "2303", "2403", "2503", "2603", "2603"};
        for (int32_t k = 1; k <= 6; ++k) {
            kigyo_.Tandoku[k] = Slot(recent[k - 1], 1000 * k, 100 * k, 12.5 * k, 10);
            kigyo_.Renketu[k] = Slot(recent[k - 1], 2000 * k, 0, 0, 0);
            char older[8];
            // With k from 1 to 6 this gives "1603" to "2103", so the side records end one year
            // before the recent series starts at "2203".
            std::snprintf(older, sizeof older, "%02d03", 15 + k);
            parent_.Slots[k] = Slot(older, 500 * k, 50 * k, 5, 0);
            consolidated_.Slots[k] = Slot(older, 900 * k, 90 * k);
        }
        // The revision mark and the announcement date are set in the parent-only series alone; the
        // same row of the consolidated grid has to read as a plain forecast.
        kigyo_.Tandoku[5].Shusei = 1;
        kigyo_.Tandoku[5].HakkoDate = "250512";
        // These changes must follow the loop, which would otherwise overwrite them. Slots 1 to 6
        // appear in rows 7 to 12, so slot 2 is row 8 and slot 3 is row 9.
        kigyo_.Tandoku[2] = Slot("2303", 0, 0);  // a year without figures
        kigyo_.Tandoku[3].Rieki = -1234;
    }
    void TearDown() override {
        CloseKigyoFiles();
        CloseZaimuFile();
        MainState.KigyoDataOpen = saved_[0];
        MainState.Kigyo2DataOpen = saved_[1];
        MainState.Kigyo3DataOpen = saved_[2];
        MainState.ZaimuDataOpen = saved_[3];
        MainState.MeigaraIndex = 0;
        KessanPageState = TKessanPageState{};
        SetCommandLineParams({});
        SmallFileTest::TearDown();
    }
    template <typename T>
    static std::string Bytes(const T& rec) {
        // Copies the record's memory as it stands, which is the layout the files use; this needs
        // record types that can be copied byte by byte.
        return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    void WriteAndOpen(bool withZaimu = true) {
        Write("gyoseki/Kigyo.Dat", Bytes(kigyo_));
        Write("gyoseki/Kigyo2.Dat", Bytes(parent_));
        Write("gyoseki/Kigyo3.Dat", Bytes(consolidated_));
        Write("gyoseki/Zaimu.Dat", withZaimu ? Bytes(TZaimuRec{}) : std::string());
        bool kigyo2 = false, kigyo3 = false;
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
        MainState.ZaimuDataOpen = OpenZaimuFile();
        // The flags in MainState tell the page which files are open, so they are set from the
        // results of opening before any test shows the page.
        ASSERT_TRUE(MainState.KigyoDataOpen && MainState.ZaimuDataOpen);
    }
    // Reads the record from the file and not from the global buffer, so a check on it proves that
    // the data were written. It returns a value, which rules out ASSERT; a file that is too short
    // fails the check and yields a zeroed record.
    TKigyoRec StoredKigyo() {
        TKigyoRec rec{};
        const std::string bytes = Read("gyoseki/Kigyo.Dat");
        EXPECT_GE(bytes.size(), sizeof rec);
        if (bytes.size() >= sizeof rec) std::memcpy(&rec, bytes.data(), sizeof rec);
        return rec;
    }

    TKigyoRec kigyo_{};
    TKigyoSubRec parent_{};
    TKigyoSubRec consolidated_{};

private:
    std::array<bool, 4> saved_{};
};

// Collects a row's cells from left to right, so that a test can compare the whole row at once.
std::vector<std::string> Row(const TTextGrid& g, int32_t row) {
    std::vector<std::string> cells;
    for (int32_t col = 0; col < g.ColCount(); ++col) cells.push_back(g.At(col, row));
    return cells;
}

TEST_F(KessanPageTest, ResultsGridsReadAsTwelvePeriodsFromTheOldest) {
    WriteAndOpen();
    ShowKessanPage();
    const TTextGrid& g = KessanPageState.KessanGrid;
    EXPECT_EQ("決算期", g.At(0, 0));
    // Row 1 comes from slot 1 of the older record. The dividend of 0 shows as a dash, and the date
    // column stays empty.
    EXPECT_EQ((std::vector<std::string>{"  1603  ", "         500", "        50", "       50", "       25",
                                        "     5.0", "        -", " 確定", ""}),
              Row(g, 1));
    EXPECT_EQ((std::vector<std::string>{"  2203", "       1,000", "       100", "      100", "       50",
                                        "    12.5", "  10.0", " 確定", ""}),
              Row(g, 7));
    // A year with no sales, ordinary or net profit shows its period only.
    EXPECT_EQ((std::vector<std::string>{"  2303", "", "", "", "", "", "", "", ""}), Row(g, 8));
    // Column 4 is net profit, here the negative figure that the fixture puts into slot 3.
    EXPECT_EQ("   -1,234", g.At(4, 9));
    EXPECT_EQ(" 修正", g.At(7, 11));  // a revised forecast
    EXPECT_EQ("250512", g.At(8, 11));
    // The further forecast is not later than the forecast: row 12 stays empty, and the
    // buffer loses its period.
    EXPECT_EQ(std::vector<std::string>(9), Row(g, 12));
    // The fill changes the record buffer too, not just the grid, so the dropped period is gone for
    // whatever reads KigyoRec afterwards.
    EXPECT_TRUE(KigyoRec.Tandoku[6].Kessanki.Empty());

    // The consolidated grid marks every zero figure.
    const TTextGrid& r = KessanPageState.RenketuGrid;
    EXPECT_EQ(" 日付", r.At(8, 0));
    EXPECT_EQ((std::vector<std::string>{"  2203", "       2,000", "       200", "        -", "        -",
                                        "        -", "        -", " 確定", ""}),
              Row(r, 7));
    EXPECT_EQ(" 予想", r.At(7, 11));
}

TEST_F(KessanPageTest, SheetsPromptsAndMissingRecords) {
    WriteAndOpen();
    ShowKessanPage();
    const TKessanPageState& p = KessanPageState;
    // One flag per sheet in tab order: sheets 0, 1, 2, 4 and 5 show for an ordinary start, the
    // others stay hidden.
    const std::array<bool, KessanSheetCount> ordinary = {true, true, true, false, true, true, false, false, false, false};
    EXPECT_EQ(ordinary, p.SheetVisible);
    EXPECT_EQ(0, p.ActiveSheet);
    EXPECT_FALSE(p.PeriodButtonsVisible);
    EXPECT_FALSE(p.WriteButtonVisible);
    EXPECT_EQ(clMaroon, p.Prompt1.Color);

    // With this word on the command line, every sheet and the period buttons appear.
    SetCommandLineParams({"qorvamp"});
    ShowKessanPage();
    EXPECT_TRUE(p.PeriodButtonsVisible);
    for (bool visible : p.SheetVisible) EXPECT_TRUE(visible);

    // No financial record: the red prompt, nothing filled.
    SetCommandLineParams({});
    // The file is closed before it is replaced by an empty one and opened again, so the page finds
    // no record for the issue.
    CloseZaimuFile();
    Write("gyoseki/Zaimu.Dat", "");
    MainState.ZaimuDataOpen = OpenZaimuFile();
    // Empties the rows below the header. If the page filled the grid despite the missing record,
    // row 7 would show the period 2203 again.
    KessanPageState.KessanGrid.ClearRows(1);
    ShowKessanPage();
    EXPECT_EQ("財務データがないか、更新されています(再ＤＬ必要)。", p.Prompt1.Text);
    EXPECT_EQ(clRed, p.Prompt1.Color);
    EXPECT_EQ(11, p.Prompt1.Size);
    EXPECT_EQ("", KessanPageState.KessanGrid.At(0, 7));

    // An issue without a company record: both prompts red, the grids kept.
    MainState.MeigaraIndex = 2;
    // The marker text and the button flag are values that a normal showing would replace, so
    // finding both unchanged shows that the page stopped before its fill.
    KessanPageState.KessanGrid.Cell(0, 7) = "kept";
    KessanPageState.WriteButtonVisible = true;
    ShowKessanPage();
    EXPECT_EQ(clRed, p.Prompt2.Color);
    EXPECT_EQ("kept", KessanPageState.KessanGrid.At(0, 7));
    EXPECT_TRUE(p.WriteButtonVisible);
}

TEST_F(KessanPageTest, WritingBackKeepsLargeFiguresExact) {
    // 30,123,457 is odd and above 2^24 (16,777,216), so a 32-bit float can't hold it and would
    // give 30,123,456. Slot 4 appears in row 10.
    kigyo_.Renketu[4] = Slot("2503", 30123457, 2987653, 301.25, 80);
    WriteAndOpen();
    ShowKessanPage();
    EXPECT_EQ("  30,123,457", KessanPageState.RenketuGrid.At(1, 10));
    // Edits the grid as a user would, with blanks and commas. Writing back has to read this as
    // 1234567 and put it into slot 1, which belongs to row 7.
    KessanPageState.KessanGrid.Cell(1, 7) = "  1,234,567";
    // Writes the figures back from the grids, not from the record, so a value keeps just the
    // precision its cell shows.
    kessanLabelClick();
    const TKigyoRec stored = StoredKigyo();
    EXPECT_EQ(30123457, int32_t(stored.Renketu[4].Uriage));
    EXPECT_EQ(2987653, int32_t(stored.Renketu[4].Keijo));
    EXPECT_NEAR(301.3, stored.Renketu[4].Hitokabueki.Value(), 1e-9);  // as shown, one decimal
    EXPECT_EQ(1234567, int32_t(stored.Tandoku[1].Uriage));
    EXPECT_EQ("2503", stored.Renketu[4].Kessanki.Str());
    EXPECT_EQ("250512", stored.Tandoku[5].HakkoDate.Str());
    // The fixture never sets the record's code, so 7203 can't come from the prepared record:
    // writing back fills it in from the issue.
    EXPECT_EQ(7203, int32_t(stored.Code));
}

TEST_F(KessanPageTest, PeriodButtonsActOnTheChosenRowOnly) {
    WriteAndOpen();
    ShowKessanPage();
    // A copy taken before the clicks, against which the later positions of the row are compared.
    const std::vector<std::string> row9 = Row(KessanPageState.KessanGrid, 9);
    InsertKessankiBtnClick();  // no row chosen
    EXPECT_EQ(row9, Row(KessanPageState.KessanGrid, 9));

    KessanPageState.KessanSelRow = 9;
    // The insert opens an empty row at 9 and moves the old row 9 down to 10.
    InsertKessankiBtnClick();
    EXPECT_EQ("", KessanPageState.KessanGrid.At(0, 9));
    EXPECT_EQ(row9[0], KessanPageState.KessanGrid.At(0, 10));
    EXPECT_EQ(" ----", KessanPageState.RenketuGrid.At(0, 3));
    // Deleting the same row undoes the insert: the old row 9 returns to its place, and the last
    // row ends up empty.
    DeleteKessankiBtnClick();
    EXPECT_EQ(row9[0], KessanPageState.KessanGrid.At(0, 9));
    EXPECT_EQ("", KessanPageState.KessanGrid.At(0, 12));
}

TEST(KessanLayout, ColumnsFollowThePageWidth) {
    // The nine column widths add up to 739, the third argument, so the columns fill that width
    // exactly. The height is 500 less 62.
    const TKessanLayout l = KessanScrollBoxResize(700, 500, 739);
    EXPECT_EQ(755, l.PageControlWidth);  // never narrower
    EXPECT_EQ(438, l.PageControlHeight);
    EXPECT_EQ((std::array<int32_t, 9>{61, 115, 101, 85, 86, 74, 74, 66, 77}), l.KessanCols);
    EXPECT_EQ(499, l.KihonCol1);
    EXPECT_EQ(99, l.InfoCols);
    // The resize also stores the figure width in the page state, where the fill of the financial
    // grids reads it. The columns are 99 wide, which falls in the lowest step and gives 11
    // characters.
    EXPECT_EQ(11, KessanPageState.ZaimuValueWidth);
    const struct {
        int32_t Col, Width;
    } widths[] = {{151, 18}, {150, 16}, {131, 16}, {130, 14}, {111, 14}, {110, 11}};
    // The pairs stand on both sides of each step: above 150 gives 18, 131 to 150 gives 16, 111 to
    // 130 gives 14, and 110 or less gives 11.
    for (const auto& w : widths) EXPECT_EQ(w.Width, ZaimuValueWidthFor(w.Col)) << w.Col;
}

TEST_F(KessanPageTest, TheWidgetDrawsNegativeFiguresRedAndTheForecastRowGreen) {
    WriteAndOpen();
    QWidget sheet;
    sheet.resize(900, 600);
    TKessanPageWidget* page = InstallKessanPage(&sheet);
    ASSERT_NE(nullptr, page);
    sheet.show();
    page->ShowKessanPage();
    QApplication::processEvents();

    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    ASSERT_NE(nullptr, tabs);
    std::vector<std::string> visible;
    // Hidden tabs still count and keep their index, so each has to be asked for its visibility.
    // This is also why the enumeration value below works as an index.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) visible.push_back(FromQt(tabs->tabText(i)));
    EXPECT_EQ((std::vector<std::string>{"基本情報", "財務情報(単独)", "財務情報(連結)", "決算(単独)", "決算(連結)"}), visible);
    EXPECT_EQ(0, tabs->currentIndex());

    tabs->setCurrentIndex(static_cast<int>(TKessanSheet::Kessan));
    QTableWidget* grid = page->Grid("KessanGrid");
    ASSERT_NE(nullptr, grid);
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const auto count = [&image](QRect rect, auto test) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (test(QColor(image.pixel(x, y)))) ++n;
        return n;
    };
    const auto red = [](QColor c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; };
    // item takes row, then column. This is the -1,234 in row 9; the sales figure in the same row
    // serves as the positive counterpart.
    const QRect negative = grid->visualItemRect(grid->item(9, 4));
    const QRect positive = grid->visualItemRect(grid->item(9, 1));
    EXPECT_GT(count(negative, red), 5);
    // No red pixel may appear, so colouring the whole row for one negative figure would fail here.
    EXPECT_EQ(0, count(positive, red));
    const QRect forecast = grid->visualItemRect(grid->item(11, 0));
    EXPECT_GT(count(forecast, [](QColor c) { return c == QColor(0xCC, 0xFF, 0xCC); }), forecast.width() * 3);
    // Clears the hooks while the locally created page still exists.
    ClearPageHooks();
}

// The financial page on the sample folder: 6758's twelve periods of both bases.
class KessanPageSampleTest : public SampleFolderTest {
protected:
    void TearDown() override {
        CloseKigyoFiles();
        CloseZaimuFile();
        KessanPageState = TKessanPageState{};
        SampleFolderTest::TearDown();
    }
};

TEST_F(KessanPageSampleTest, TheSampleShowsTwelvePeriodsWithForecasts) {
    bool kigyo2 = false, kigyo3 = false;
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    MainState.Kigyo2DataOpen = kigyo2;
    MainState.Kigyo3DataOpen = kigyo3;
    MainState.ZaimuDataOpen = OpenZaimuFile();
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == 6758) MainState.MeigaraIndex = i;
    ShowKessanPage();
    EXPECT_EQ(clMaroon, KessanPageState.Prompt1.Color);
    EXPECT_EQ("2025年03月", ZaimuPeriodLabel(ZaimuRec, 1));
    // Both grids must agree on the frame: 1603 in the first row, 2503 as the last settled year in
    // row 10, and a forecast with a sales figure in row 11.
    for (const TTextGrid* g : {&KessanPageState.KessanGrid, &KessanPageState.RenketuGrid}) {
        EXPECT_EQ("  1603  ", g->At(0, 1));
        EXPECT_EQ("  2503", g->At(0, 10));
        EXPECT_EQ(" 確定", g->At(7, 10));
        EXPECT_EQ(" 予想", g->At(7, 11));
        EXPECT_NE("", g->At(1, 11));
    }
}

}  // namespace
