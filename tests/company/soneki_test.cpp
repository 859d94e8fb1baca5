/*
 * Checks the profit and loss table of commodity positions, from the value of a single cell up to
 * the window. Activation reads the heads and position rows of the commodity's ini section into
 * TSonekiCells, values each position at its month's last close and writes the sums into a result
 * row; OK writes the rows back. Cells are addressed by column, then row: column 0 holds the labels
 * and row 0 the contract months. The tests share global state (ShohinTable, Settings, MainState,
 * NowMeigaraNo), so the fixture sets it up anew for each of them.
 */
#include "company/soneki_form.h"
#include "company/soneki_table.h"

#include "company_fixture.h"
#include "controls/dialog_runner.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "state/main_window_services.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;

// Commodity 11 with its lead entry and the contract months 2405 (last close 3500), 2406
// (3450) and 2407 (3450) in a temporary commodity folder; unit 1000.
class SonekiTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        // The table is one global block, so the whole of it is copied here and put back in
        // TearDown. Zeroing it leaves commodity 11 as the only filled entry.
        savedShohin_ = *ShohinTable;
        std::memset(ShohinTable, 0, sizeof *ShohinTable);
        ShohinTable->Shohin[1].Code = "11";
        ShohinTable->Shohin[1].Unit = 1000;
        Settings.DataKind = 6;
        fs::create_directory(Dir() / "shohin");
        Settings.ShohinDir = PathText(Dir() / "shohin");
        // Entries 1 to 4 share code 11: the lead entry, then its months in order. Entry 5 starts
        // the next commodity and marks where the months of 11 have to end.
        SetIssue(1, 11, "金");
        SetIssue(2, 11, "2405");
        SetIssue(3, 11, "2406");
        SetIssue(4, 11, "2407");
        SetIssue(5, 12, "白金");
        // The file name contains the commodity code and the month: 0112405 is commodity 11, month
        // 2405.
        WriteMonth("0112405", 3500);
        WriteMonth("0112406", 3450);
        WriteMonth("0112407", 3450);
        MainState.MeigaraIndex = 1;
        NowMeigaraNo = 1;
        // Activation must set this and NowMeigaraNo to 0, so both start from other values to make
        // the change visible.
        Settings.RangeStartDno = 7;
    }
    void TearDown() override {
        *ShohinTable = savedShohin_;
        NowMeigaraNo = 0;
        CompanyTest::TearDown();
    }
    void WriteMonth(const char* file, int close) const {
        // Two days, of which only the later has the given close. The first closes at 3100, so a
        // price taken from the wrong day would show up in the sums.
        const std::string body = "F:DSHLECK\r\n240509,3000,3600,2900,3100,10,5\r\n240510,3100,3600,3000," +
                                 std::to_string(close) + ",10,5\r\n";
        ASSERT_TRUE(WriteFileAtomically(Dir() / "shohin" / file, body));
    }
    void WriteIni(const std::string& text) const { ASSERT_TRUE(WriteFileAtomically(Dir() / "soneki.ini", text)); }
    std::string Ini(const char* key) const {
        TIniFile ini(SonekiIniPath());
        // The default sets a key that is absent apart from one that is there but empty.
        return ini.ReadString("11", key, "<none>");
    }

private:
    TShohinTableBlock savedShohin_{};
};

// K gains when the reference lies above the position's price and U when it lies below. The result
// is difference * unit * contracts: K3450*2 at 3500 with unit 1000 gives 50 * 1000 * 2 = 100000.
TEST_F(SonekiTest, PositionCellsGainByTheirSideAtTheReferencePrice) {
    struct Case {
        const char* Cell;
        float Reference;
        int32_t Unit;
        int32_t Profit;
    } const cases[] = {
        {"K3450*2", 3500, 1000, 100000},
        {"U3500*1", 3450, 1, 50},
        {" k3450*2 ", 3400, 1, -100},    // lower case and blanks; a loss
        {"u3500*3", 3600, 10, -3000},
        {"K3450.4*1", 3450, 1, 0},       // the difference is rounded to a whole number
        {"X3450*2", 3500, 1000, 0},      // neither bought nor sold
        {"K3450", 3500, 1000, 0},        // no contracts
        {"", 3500, 1000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SonekiCellProfit(c.Cell, c.Reference, c.Unit), c.Profit) << c.Cell;
    // 2999999 * 1000 * 100000 is far beyond 32 bits. The profit must raise EIntOverflow and not
    // wrap around to a plausible figure.
    EXPECT_THROW(SonekiCellProfit("K1*100000", 3000000, 1000), EIntOverflow);
}

TEST_F(SonekiTest, ActivationShowsEachMonthsSumInTheResultRowAndLetsTheChartReload) {
    WriteIni("[11]\r\ngengetu=2405, 2406,2407\r\n"
             "gyoku1=  1 ,K3450*2,U3500*1,K3450*1\r\n"
             "gyoku2=メモ,K3500*1\r\n");
    TSonekiCells cells;
    SonekiFormActivate(cells);
    EXPECT_EQ(cells.At(1, 0), "    2405");
    EXPECT_EQ(cells.At(2, 0), "2406");
    // Labels are trimmed and then set behind two blanks, so the blanks around the 1 in the ini
    // make no difference.
    EXPECT_EQ(cells.At(0, 1), "  1");
    EXPECT_EQ(cells.At(0, 2), "  メモ");
    // Rows 1 and 2 are filled and the sums stand in row 4: one row stays empty between the last
    // position row and the result row.
    EXPECT_EQ(cells.At(0, 4), SonekiResultLabel);
    EXPECT_EQ(cells.At(1, 4), "   100,000");  // (3500 - 3450) * 1000 * 2, plus 0 of row 2
    EXPECT_EQ(cells.At(2, 4), "    50,000");  // sold at 3500, closed at 3450
    EXPECT_EQ(cells.At(3, 4), "");            // a sum of 0 leaves the cell empty
    // Prices of three other entries were needed for the sums, but the selection still has to be
    // the entry the user chose.
    EXPECT_EQ(MainState.MeigaraIndex, 1);
    EXPECT_EQ(NowMeigaraNo, 0);
    EXPECT_EQ(Settings.RangeStartDno, 0);
}

TEST_F(SonekiTest, WithoutHeadsTheContractMonthsOfTheListBecomeTheHeads) {
    // The first month is left empty and the position belongs to the second, 2406: (3450 - 3400) *
    // 1000 = 50000. With one row filled, the sums stand in row 3.
    WriteIni("[11]\r\ngyoku1=1,,K3400*1\r\n");
    TSonekiCells cells;
    SonekiFormActivate(cells);
    EXPECT_EQ(cells.At(1, 0), "    2405");
    EXPECT_EQ(cells.At(2, 0), "    2406");
    EXPECT_EQ(cells.At(3, 0), "    2407");
    EXPECT_EQ(cells.At(4, 0), "");  // the next commodity's entries are not months of this one
    EXPECT_EQ(cells.At(2, 3), "    50,000");

    // An issue without contract months: nothing is computed.
    MainState.MeigaraIndex = 5;
    TSonekiCells none;
    SonekiFormActivate(none);
    EXPECT_EQ(none.At(1, 0), "");
    EXPECT_EQ(none.At(0, 3), "");
}

TEST_F(SonekiTest, OkSavesDigitLabelledRowsAndKeepsTheKeysOfOthers) {
    // The old keys show what saving touches: gengetu must be replaced, while gyoku2 and gyoku3
    // must survive because their rows are not fit to be saved.
    WriteIni("[11]\r\ngengetu=old\r\ngyoku2=2,K1*1\r\ngyoku3=3,K2*1\r\n");
    TSonekiCells cells;
    cells.Set(1, 0, "    2405");
    cells.Set(3, 0, "2407");
    cells.Set(0, 1, "  1");
    cells.Set(1, 1, "K3450*2");
    cells.Set(3, 1, "U3500*1");
    cells.Set(0, 2, "  メモ");       // no digit: not saved, the old key stays
    cells.Set(1, 2, "K3500*1");
    cells.Set(0, 3, "  3");          // no position: not saved either
    cells.Set(0, 5, " 5");           // below a row without a key, and in the twelfth month
    cells.Set(12, 5, "U100*1");
    // The result row's label has no digit, so the rule that skips notes also keeps the computed
    // sums out of the ini.
    cells.Set(0, 7, SonekiResultLabel);
    cells.Set(1, 7, "   100,000");
    ASSERT_TRUE(SonekiOkClick(cells));
    EXPECT_EQ(Ini("gengetu"), "2405,2407");  // trimmed on read, empty heads left out
    // An empty month keeps its comma, since a position's place in the list is its column. By the
    // same rule the twelfth month in gyoku5 comes after twelve commas.
    EXPECT_EQ(Ini("gyoku1"), "1,K3450*2,,U3500*1");
    EXPECT_EQ(Ini("gyoku2"), "2,K1*1");
    EXPECT_EQ(Ini("gyoku3"), "3,K2*1");
    EXPECT_EQ(Ini("gyoku5"), "5,,,,,,,,,,,,U100*1");
    EXPECT_EQ(Ini("gyoku7"), "<none>");

    // Read back: every saved row returns, the one in the twelfth month too.
    TSonekiCells back;
    TMemIniFile ini(SonekiIniPath());
    LoadSonekiCells(ini, "11", back);
    EXPECT_EQ(back.At(1, 0), "    2405");
    EXPECT_EQ(back.At(2, 0), "2407");
    EXPECT_EQ(back.At(3, 1), "U3500*1");
    // Typed as " 5", saved as "5" and shown with two blanks again.
    EXPECT_EQ(back.At(0, 5), "  5");
    EXPECT_EQ(back.At(12, 5), "U100*1");
}

TEST_F(SonekiTest, TheWindowShowsTheCellsAndItsOkWritesTheEdits) {
    WriteIni("[11]\r\ngengetu=2405\r\ngyoku1=1,K3450*2\r\n");
    RegisterSonekiForm(nullptr);
    std::string title;
    std::string result;
    const TScopedDialogRunners runners(
        [&](QDialog& dialog) {
            auto& form = static_cast<TSonekiForm&>(dialog);
            // The global pointer refers to the form while it is shown and has to be null again
            // once the modal call is over.
            EXPECT_EQ(SonekiForm, &form);
            title = FromQt(form.windowTitle());
            // QTableWidget takes the row first and the column second, the reverse of TSonekiCells.
            // This is row 3, column 1: the sum of month 2405.
            result = FromQt(form.SonekiGrid->item(3, 1)->text());
            // The table takes ownership of the items passed to setItem, so they are not deleted
            // here.
            form.SonekiGrid->setItem(2, 0, new QTableWidgetItem(QStringLiteral("2")));
            form.SonekiGrid->setItem(2, 1, new QTableWidgetItem(QStringLiteral("u3600*1")));
            form.show();
            QTest::mouseClick(form.OKBtn, Qt::LeftButton);
            return form.result();
        },
        nullptr);
    ASSERT_TRUE(ShowModalForm("TSonekiForm"));
    EXPECT_EQ(title, "損益");
    EXPECT_EQ(result, "   100,000");
    EXPECT_EQ(SonekiForm, nullptr);
    // The position is stored as typed; its lower-case letter is not changed on saving.
    EXPECT_EQ(Ini("gyoku2"), "2,u3600*1");
    EXPECT_EQ(Ini("gyoku1"), "1,K3450*2");
}

}  // namespace
