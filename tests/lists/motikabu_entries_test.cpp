// The holdings of the shown issue: the grid filled from the line table, the row checks, the
// store beside the drawn lines, the take-over from "Hyoka.txt" and the menu item.
#include "data/line_files.h"
#include "data/price_model.h"
#include "lists/list_dialog_fixture.h"
#include "lists/motikabu_entries.h"
#include "lists/motikabu_form.h"
#include "state/line_table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The date checks run against the bars built here: twenty of them, from 240301 to 240329. Issue
// 7203 sits in slot 1, and the tests start with no stored line, so every line they find afterwards
// comes from their own calls.
class MotikabuTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        AllocatePriceBlocks();
        // KabukaData is dereferenced here, so the blocks must have been allocated first.
        ClearBlock(*KabukaData);
        // Bars on the weekdays of March 2024 but the 20th (a holiday).
        int32_t bar = 0;
        // Bars are numbered from 1, hence the increment before the index. March 2024 has 21
        // weekdays, and leaving out the 20th gives 20 bars.
        for (int day = 1; day <= 29; ++day) {
            // Sunday counts as 0 and Saturday as 6: day 1 gives 5, day 2 gives 6 and is skipped,
            // day 3 gives 0 and is skipped.
            const int weekday = (day + 4) % 7;  // 1 March 2024 was a Friday
            if (weekday == 0 || weekday == 6 || day == 20) continue;
            char date[8];
            std::snprintf(date, sizeof date, "2403%02d", day);
            KabukaData->Rec[++bar].Date = date;
        }
        KabukaCount = bar;
        AddIssue(1, 7203, "見本自工", "見本自動車工業");
        MainState.MeigaraIndex = 1;
        // Zeroing the block also sets Count to 0, so the first line added lands in slot 1.
        std::memset(static_cast<void*>(LineTable), 0, sizeof *LineTable);
        // The second decimal is there on purpose: the dialog shows this rate as "8.2".
        Settings.LossCutRate = 8.24f;
    }
    void TearDown() override {
        FreePriceBlocks();
        ListDialogTest::TearDown();
    }

    // Appends a drawn line of kind 1. Lines are numbered from 1, so Count is raised first and then
    // serves as the index of the new record.
    void AddTrendLine(const char* date1, float price) {
        TLineRec& r = LineTable->Lines[++LineTable->Count];
        r = TLineRec{};
        r.Kind = 1;
        r.Date1 = date1;
        r.Date2 = "240328";
        r.Price1 = price;
        r.Price2 = price + 10;
    }
    // Cells are addressed column first, then row. An omitted keta leaves that cell empty, which is
    // stored as a PriceScale of 0.
    static void SetRow(TTextGrid& grid, int32_t row, const char* date, const char* side, const char* price,
                       const char* shares, const char* keta = "") {
        grid.Cell(MotikabuDateCol, row) = date;
        grid.Cell(MotikabuSideCol, row) = side;
        grid.Cell(MotikabuPriceCol, row) = price;
        grid.Cell(MotikabuSharesCol, row) = shares;
        grid.Cell(MotikabuKetaCol, row) = keta;
    }
    static TTextGrid FilledGrid() {
        TTextGrid grid(MotikabuGridCols, MotikabuGridRows);
        FillMotikabuGrid(grid);
        return grid;
    }
};

TEST_F(MotikabuTest, OkPutsTheRowsBehindTheDrawnLinesOnceAndTheGridShowsThemAgain) {
    AddTrendLine("240304", 2500);
    AddTrendLine("240305", 2510);
    AddTrendLine("240306", 2520);
    TTextGrid grid = FilledGrid();
    EXPECT_EQ(grid.At(0, 1), "　　１");
    EXPECT_EQ(grid.At(0, 20), "　２０");
    EXPECT_EQ(grid.At(MotikabuDateCol, 1), "");
    // The surrounding blanks and the thousands separators are deliberate: the store must read them
    // as 240304, 2450 and 1000.
    SetRow(grid, 1, " 240304 ", "買い", "2,450", "1,000", "10");
    SetRow(grid, 2, "240311", "売り", "2600", "500");
    // Storing twice shows that the holdings are replaced, not appended: three drawn lines and two
    // rows make 5 lines after either pass, where appending would give 7.
    for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(StoreMotikabuGrid(grid, "8.2"));

    ASSERT_EQ(LineTable->Count, 5);
    for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(LineTable->Lines[n].Kind, 1);
    // A bought holding is a line of kind 4 and a sold one of kind 5. Both dates are the same day,
    // and the share count is kept twice, as a float in Price2 and as an integer in Shares.
    const TLineRec& buy = LineTable->Lines[4];
    EXPECT_EQ(buy.Kind, 4);
    EXPECT_EQ(buy.Date1.Str(), "240304");
    EXPECT_EQ(buy.Date2.Str(), "240304");
    EXPECT_EQ(buy.Price1, 2450.0f);
    EXPECT_EQ(buy.Price2, 1000.0f);
    EXPECT_EQ(buy.Shares, 1000);
    EXPECT_EQ(buy.PriceScale, 10);
    const TLineRec& sell = LineTable->Lines[5];
    EXPECT_EQ(sell.Kind, 5);
    EXPECT_EQ(sell.Price1, 2600.0f);
    EXPECT_EQ(sell.Shares, 500);
    EXPECT_EQ(sell.PriceScale, 0);
    EXPECT_FLOAT_EQ(Settings.LossCutRate, 8.2f);

    // The line file holds them: read back, the grid shows the same two rows.
    ASSERT_TRUE(LoadLineFile(1));
    EXPECT_EQ(LineTable->Count, 5);
    const TTextGrid shown = FilledGrid();
    // The grid is filled with padded text: the price to 11 characters, the shares to 8 and the
    // keta to 3. The typed "2,450" therefore comes back with six leading blanks.
    EXPECT_EQ(shown.At(MotikabuDateCol, 1), "240304");
    EXPECT_EQ(shown.At(MotikabuSideCol, 1), "買い");
    EXPECT_EQ(shown.At(MotikabuPriceCol, 1), "      2,450");
    EXPECT_EQ(shown.At(MotikabuSharesCol, 1), "   1,000");
    EXPECT_EQ(shown.At(MotikabuKetaCol, 1), " 10");
    EXPECT_EQ(shown.At(MotikabuSideCol, 2), "売り");
    EXPECT_EQ(shown.At(MotikabuKetaCol, 2), "");
    EXPECT_EQ(shown.At(MotikabuDateCol, 3), "");
}

// Row 1 is valid in each case and row 2 carries the fault. A line count of 0 afterwards proves
// that the rows are checked before the first one is stored.
TEST_F(MotikabuTest, AFaultyRowKeepsTheDialogOpenWithItsMessageAndChangesNothing) {
    struct TCase {
        const char* Date;
        const char* Side;
        const char* Price;
        const char* Shares;
        const char* Keta;
        const char* Message;
        bool Beep;
    };
    // 240229 and 240401 lie just outside the bars, while 240320 lies between them but has no bar,
    // which gives a different message. The malformed date, the empty price and the unknown side
    // also beep; the other refusals do not. For the keta, 6, -5 and 50 are refused, while -4 and 5
    // pass below.
    const TCase cases[] = {
        {"240229", "買い", "100", "10", "", "日付がデータの範囲外です。(240229)", false},
        {"240401", "買い", "100", "10", "", "日付がデータの範囲外です。(240401)", false},
        {"24031", "買い", "100", "10", "", "日付入力に不正があります。(24031)", true},
        {"240320", "買い", "100", "10", "", "指定の日付は、データ内にありません。(240320)", false},
        {"240318", "買い", "", "10", "", "株価入力に不正があります。()", true},
        {"240318", "買", "100", "10", "", "買い・売り指定が不正です。(買)", true},
        {"240318", "売り", "100", "0", "", "株数が不正です。(0)", false},
        {"240318", "売り", "100", "10", "6", "桁入力に不正があります。(-5から5の間)", false},
        {"240318", "売り", "100", "10", "-5", "桁入力に不正があります。(-5から5の間)", false},
        {"240318", "売り", "100", "10", "50", "桁入力に不正があります。(-5から5の間)", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        Messages.Clear();
        TTextGrid grid = FilledGrid();
        SetRow(grid, 1, "240318", "買い", "100", "10", "100");
        SetRow(grid, 2, c.Date, c.Side, c.Price, c.Shares, c.Keta);
        EXPECT_FALSE(StoreMotikabuGrid(grid, "3"));
        // Comparing the whole list shows that one fault gives exactly one message.
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{c.Message});
        EXPECT_EQ(Messages.BeepCount(), c.Beep ? 1 : 0);
        EXPECT_EQ(LineTable->Count, 0);
    }
    // The corrections the chart multiplies by pass.
    for (const char* keta : {"-4", "5", "10", "100", "1000"}) {
        TTextGrid grid = FilledGrid();
        SetRow(grid, 1, "240318", "買い", "100", "10", keta);
        EXPECT_TRUE(StoreMotikabuGrid(grid, "3")) << keta;
    }
}

// Of the seven lines three are added. The second repeats the first, the fifth is dated before the
// first bar, the sixth belongs to another issue and the last has no price. Of those four, the date
// outside the bars is the one that gets a message.
TEST_F(MotikabuTest, TheTakeOverAddsEachOpenPositionOfTheIssueOnce) {
    WriteFile("HYOKA.TXT",
              "7203,見本自工,240304,1,     2400,     500,,,,,,,\r\n"
              "7203,見本自工,240304,1,     2400,     500,,,,,,,\r\n"
              "7203,見本自工,240311,2,     2600,     100,,,,,,,100\r\n"
              "7203,見本自工,240312,1,     2500,     100,,,,,,,10\r\n"
              "7203,見本自工,240105,1,     2300,     100,,,,,,,\r\n"
              "6758,架空電子,240305,1,    11800,     100,,,,,,,\r\n"
              "7203,見本自工,240306,1,         ,     100,,,,,,,\r\n");
    TTextGrid grid = FilledGrid();
    ImportHyokaHoldings(grid);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"データ範囲外の日付があります。(240105)", "3銘柄を追加しました。"}));
    EXPECT_EQ(grid.At(MotikabuDateCol, 1), "240304");
    EXPECT_EQ(grid.At(MotikabuSideCol, 1), "買い");
    EXPECT_EQ(grid.At(MotikabuPriceCol, 1), "      2,400");
    EXPECT_EQ(grid.At(MotikabuSharesCol, 1), "     500");
    EXPECT_EQ(grid.At(MotikabuSideCol, 2), "売り");
    // The last field of the file becomes the keta, here 100.
    EXPECT_EQ(grid.At(MotikabuKetaCol, 2), "100");
    EXPECT_EQ(grid.At(MotikabuKetaCol, 3), "");  // 10 is not taken over
    EXPECT_EQ(grid.At(MotikabuDateCol, 4), "");

    // Again: every position is there already; the one outside the data is told again.
    Messages.Clear();
    ImportHyokaHoldings(grid);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"データ範囲外の日付があります。(240105)", "追加銘柄はありません。"}));
}

// The 21 positions differ in price, from 1001 to 1021, so none is dropped as a duplicate and the
// last one fails for lack of room.
TEST_F(MotikabuTest, TwentyRowsAtMostAndAMissingFileIsTold) {
    TTextGrid grid = FilledGrid();
    ImportHyokaHoldings(grid);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"投資管理ファイル(Hyoka.txt)がありません。"});

    std::string hyoka;
    for (int i = 1; i <= 21; ++i) hyoka += "7203,見本自工,240304,1," + std::to_string(1000 + i) + ",100,,,,,,,\r\n";
    WriteFile("Hyoka.txt", hyoka);
    Messages.Clear();
    ImportHyokaHoldings(grid);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"20銘柄を追加しました。"});
    // The position asked for is not in the grid and no row is free, so the result is 0. After the
    // deletion below, the same question gives the freed row 20.
    EXPECT_EQ(FindHoldingsRow(grid, "240305", 1, 1, '1'), 0);
    EXPECT_EQ(grid.At(MotikabuPriceCol, 20), "      1,020");

    // Deleting row 1 moves the others up and frees the last row.
    EXPECT_FALSE(DeleteMotikabuRow(grid, 0));
    EXPECT_TRUE(DeleteMotikabuRow(grid, 1));
    EXPECT_EQ(grid.At(MotikabuPriceCol, 1), "      1,002");
    EXPECT_EQ(grid.At(MotikabuDateCol, 20), "");
    // The row number in column 0 is a label and does not move up with the holdings.
    EXPECT_EQ(grid.At(0, 20), "　２０");
    EXPECT_EQ(FindHoldingsRow(grid, "240305", 1, 1, '1'), 20);
}

TEST_F(MotikabuTest, TheDialogEditsTheSideThroughAChoiceAndStoresOnOk) {
    AddTrendLine("240304", 2500);
    bool accepted = false;
    Open<TMotikabuForm>("TMotikabuForm", [&](TMotikabuForm& form) {
        EXPECT_EQ(form.LossCutEdit->text(), QStringLiteral("8.2"));
        EXPECT_FALSE(form.LossCutEdit->isVisible());
        QTableView* view = form.MotikabuGrid;
        // The view's model leaves out the heading row, so model row 0 is grid row 1, while the
        // column numbers are the same.
        view->setCurrentIndex(view->model()->index(0, MotikabuSideCol));
        view->edit(view->currentIndex());
        // The choice box is looked up after edit() because it is the cell's editor. Its entry 1 is
        // the selling side, as the stored kind 5 confirms below.
        auto* combo = view->findChild<QComboBox*>(QStringLiteral("SideCombo"));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(1);
        view->model()->setData(view->model()->index(0, MotikabuDateCol), QStringLiteral("240305"));
        view->model()->setData(view->model()->index(0, MotikabuPriceCol), QStringLiteral("2,500"));
        view->model()->setData(view->model()->index(0, MotikabuSharesCol), QStringLiteral("300"));
        form.OKBtnClick();
        accepted = form.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(accepted);
    // The drawn line keeps slot 1 and the new holding goes behind it.
    ASSERT_EQ(LineTable->Count, 2);
    EXPECT_EQ(LineTable->Lines[2].Kind, 5);
    EXPECT_EQ(LineTable->Lines[2].Shares, 300);
}

}  // namespace
