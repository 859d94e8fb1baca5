/*
 * Types holdings and trades as text into the two grids of the global ToshiKanri, calls the page's
 * calculation, save, load and button functions without any window, and compares the cell texts
 * that result. Cells are addressed column first, then row, with data from row 1 on and the total
 * five rows below the last filled row. The expected values are display texts, so their padding and
 * thousands separators count. Closes come from the price files of the sample folder, and messages
 * go to a recording handler whose list the tests read back.
 */
#include "pages/toshi_kanri.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/text_lines.h"
#include "fixtures/sample_folder_test.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ToshiKanri is global and outlives a test, so SetUp prepares the grids after the base fixture is
// ready and TearDown puts a fresh state back before the base is torn down.
class ToshiKanriTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        InitToshiKanriGrids();
    }
    void TearDown() override {
        ToshiKanri = TToshiKanriState{};
        SampleFolderTest::TearDown();
    }
    // A holding typed into row r: code, kind, price, shares, close, shares now, costs,
    // digit correction.
    void Holding(int32_t r, const char* code, const char* kind, const char* price, const char* shares,
                 const char* close, const char* now = "", const char* costs = "", const char* correction = "") {
        // Columns 2 and 3 (name and date) are left alone. The parameters that default to empty are
        // still written, so calling this again for a row wipes its old shares now, costs and
        // correction.
        TKanriGrid& g = ToshiKanri.Hyoka;
        g.Cell(1, r) = code;
        g.Cell(4, r) = kind;
        g.Cell(5, r) = price;
        g.Cell(6, r) = shares;
        g.Cell(7, r) = close;
        g.Cell(8, r) = now;
        g.Cell(9, r) = costs;
        g.Cell(13, r) = correction;
    }
    // H reads the holdings and R the history. Both take the column first, while Rows is indexed by
    // row and then by column.
    std::string& H(int32_t col, int32_t row) { return ToshiKanri.Hyoka.Cell(col, row); }
    std::string& R(int32_t col, int32_t row) { return ToshiKanri.Rireki.Cell(col, row); }
    std::vector<std::string> Lines(const char* name) const {
        std::vector<std::string> lines;
        ReadTextLines((Program() / "Data" / name).string(), lines);
        return lines;
    }
    // The returned count serves as the index of the newest record, so the last close is
    // Rec[count]. The call loads into the global KabukaData and so replaces the prices that were
    // there. The close is rounded to a whole number because the cells compared with it show whole
    // prices.
    int32_t LastClose(int32_t code) {
        bool ok = false;
        const int32_t count = LoadKabukaData(1, "", FindMeigaraByCode(code), ok);
        EXPECT_GT(count, 0);
        return static_cast<int32_t>(std::nearbyint(KabukaData->Rec[count].Close));
    }

    // The scope holds a pointer to messages_, so messages_ must be declared first: members are
    // destroyed in reverse order, and the handler then outlives its registration.
    TRecordingMessageHandler messages_;
    TScopedMessageHandler messagesScope_{&messages_};
};

// Profit is (close - price) * shares, times the digit correction if one is given, with the sign
// turned for kind 2, less costs. First case: (1190 - 1250) * 300 = -18,000, less 500 gives
// -18,500, and the rate is -60 / 1250 = -4.8%. As kind 2 the same prices give 18,000 - 500 =
// 17,500. The correction of 10 turns 20 * 1000 into 200,000. An empty kind counts like kind 1, and
// the difference column keeps its sign for both kinds.
TEST_F(ToshiKanriTest, HoldingsAreValuedAtTheirCloses) {
    struct TCase {
        const char* kind;
        const char* price;
        const char* shares;
        const char* close;
        const char* costs;
        const char* correction;
        const char* difference;
        const char* rate;
        const char* profit;
    } const cases[] = {
        {"1", "1,250", "300", "1190", "500", "", "     -60", " -4.8%  ", "   -18,500"},
        {"2", "1,250", "300", "1190", "500", "", "     -60", "  4.8%  ", "    17,500"},
        {"1", "500", "1000", "520", "", "", "      20", "  4.0%  ", "    20,000"},
        {"", "500", "1000", "520", "", "10", "      20", "  4.0%  ", "   200,000"},
        {"2", "500", "1000", "520", "0", "", "      20", " -4.0%  ", "   -20,000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.profit);
        // Each case starts from newly prepared grids, so a total left in row 6 by the case before
        // cannot satisfy the checks.
        InitToshiKanriGrids();
        Holding(1, "7203", c.kind, c.price, c.shares, c.close, "", c.costs, c.correction);
        CalcHyokaGrid(0, false);
        EXPECT_EQ(H(5, 1), FormatCommaNumber(9, TextToInt(c.price)));
        EXPECT_EQ(H(8, 1), H(6, 1));  // shares now: the shares traded
        EXPECT_EQ(H(10, 1), c.difference);
        EXPECT_EQ(H(11, 1), c.rate);
        EXPECT_EQ(H(12, 1), c.profit);
        // The only row is row 1: the total is in row 6.
        EXPECT_EQ(H(2, 6), "評価額");
        EXPECT_EQ(H(12, 6), c.profit);
    }
}

TEST_F(ToshiKanriTest, TotalRowSumsListedIssuesAndRefreshTakesTheLatestClose) {
    Holding(1, "7203", "1", "1,250", "300", "1190", "", "500");
    Holding(2, "6758", "1", "10000", "100", "");  // no close yet: the price file gives it
    Holding(3, "1111", "1", "100", "100", "90");  // not in the list: left as typed
    // With the last holding in row 3 the total goes to row 8, so row 9 lies just behind it and
    // shows whether old text there is removed.
    H(5, 9) = "leftover";
    CalcHyokaGrid(0, false);

    const int32_t close = LastClose(6758);
    EXPECT_EQ(H(7, 2), FormatCommaNumber(9, close));
    // 6758 was typed with price 10000, 100 shares and no costs, so its profit depends only on the
    // close in the price file.
    const int32_t profit2 = (close - 10000) * 100;
    EXPECT_EQ(H(12, 2), FormatCommaNumber(10, profit2));
    EXPECT_EQ(H(5, 3), "100");
    EXPECT_TRUE(H(12, 3).empty());
    EXPECT_TRUE(H(5, 9).empty());  // rows after the last holding are cleared
    EXPECT_EQ(H(2, 8), "評価額");
    // Row 1 adds -18,500 and row 2 its own profit. The unlisted 1111 would have added (90 - 100) *
    // 100 = -1,000 but is left out of the sum.
    EXPECT_EQ(H(12, 8), FormatCommaNumber(10, profit2 - 18500));
    EXPECT_EQ(H(5, 8), " (" + std::string(TrimBlanks(FormatCommaNumber(10, profit2 - 18500))) + ")");

    // "再計算" reloads every close, also one that was typed.
    H(7, 1) = "1";
    ReCalcHyokaBtnClick();
    EXPECT_EQ(H(7, 1), FormatCommaNumber(9, LastClose(7203)));
}

// Row 2 needs 2,000,000,000 * 2 = 4,000,000,000, which is beyond the 32-bit limit of
// 2,147,483,647. The calculation stops there: row 1 keeps its finished result, while row 2 gets no
// profit and no total is written.
TEST_F(ToshiKanriTest, OverflowEndsTheValuationWithoutATotal) {
    Holding(1, "7203", "1", "1000", "100", "1100");
    Holding(2, "6758", "1", "2000000000", "2", "1");
    Holding(3, "1301", "1", "100", "100", "120");
    CalcHyokaGrid(0, false);
    EXPECT_EQ(H(12, 1), FormatCommaNumber(10, 10000));
    EXPECT_TRUE(H(12, 2).empty());
    EXPECT_EQ(H(5, 3), "100");  // later rows keep their old texts
    EXPECT_TRUE(H(2, 8).empty());
}

TEST_F(ToshiKanriTest, SavedSheetsReadBackAsTheyWereShown) {
    Holding(1, "7203", "1", "1,250", "300", "1,190", "", "     500");
    H(2, 1) = "見本,自工\r\n";  // typed separators would shift every later field
    H(3, 1) = "24/01/05";
    R(1, 1) = "1301";
    R(2, 1) = "見本水産";
    R(3, 1) = "23/10/02";
    R(4, 1) = "1";
    R(5, 1) = "2,750";
    R(6, 1) = "300";
    R(7, 1) = "23/11/20";
    R(8, 1) = "2,900";
    R(9, 1) = "300";
    R(10, 1) = "1,200";
    CalcHyokaGrid(0, false);
    CalcRirekiGrid(0);
    ASSERT_TRUE(SaveToshiKanri());
    EXPECT_EQ(NowMeigaraNo, 0);

    const std::vector<std::string> hyoka = Lines("Hyoka.Txt");
    ASSERT_EQ(hyoka.size(), 1u);  // the total row has no code
    // The comma, the carriage return and the line feed in the name each became one blank. The date
    // lost its slashes and the numbers their thousands separators, but the padding stays, so 1,190
    // is stored as 1190 with its leading blanks.
    EXPECT_EQ(hyoka[0], "7203,見本 自工  ,240105,1,    1250,     300,    1190,     300,     500,     -60, -4.8%  ,"
                        "   -18500,");
    const std::vector<std::string> rireki = Lines("Rireki.Txt");
    ASSERT_EQ(rireki.size(), 1u);
    // The traded difference is 2,900 - 2,750 = 150, so the profit is 150 * 300 - 1,200 = 43,800
    // and the rate 150 / 2,750 = 5.5%.
    EXPECT_EQ(rireki[0], "1301,見本水産,231002,1,    2750,     300,231120,    2900,     300,   1200,    43800,"
                         "  5.5%  ,");

    // These must be copies, because the grids are prepared anew and loaded before the comparison;
    // references would compare the loaded rows with themselves.
    const auto shownHyoka = ToshiKanri.Hyoka.Rows[1];
    const auto shownRireki = ToshiKanri.Rireki.Rows[1];
    InitToshiKanriGrids();
    ASSERT_TRUE(LoadToshiKanri(false));
    // Starts at column 3 because the name in column 2 was changed by saving and cannot match what
    // was typed. Equality in the other columns means that loading puts the slashes and separators
    // back.
    for (int32_t col = 3; col <= 13; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(H(col, 1), shownHyoka[static_cast<std::size_t>(col)]);
        EXPECT_EQ(R(col, 1), shownRireki[static_cast<std::size_t>(col)]);
    }
    EXPECT_EQ(H(0, 1), "  1");
}

TEST_F(ToshiKanriTest, SampleFolderShowsItsHoldingsAndHistory) {
    ASSERT_TRUE(LoadToshiKanri(false));
    EXPECT_EQ(H(1, 3), "9984");
    EXPECT_EQ(H(4, 3), "2");
    const int32_t close = LastClose(9984);
    // 200 shares at 7,800 of kind 2: a rise in the close is a loss, and the costs of 1,000 are
    // taken off after the sign is turned.
    EXPECT_EQ(H(12, 3), FormatCommaNumber(10, (200 * close - 200 * 7800) * -1 - 1000));
    EXPECT_EQ(H(2, 8), "評価額");
    EXPECT_EQ(R(11, 1), "    43,800");
    EXPECT_EQ(R(11, 2), "    68,000");  // a short sale that fell
    EXPECT_EQ(R(2, 7), "評価額");
    // 43,800 + 68,000 from the two history rows.
    EXPECT_EQ(R(11, 7), "   111,800");
}

TEST_F(ToshiKanriTest, RowCommandsNeedASelectedRow) {
    ASSERT_TRUE(LoadToshiKanri(false));
    // A copy of all rows, to show that the refused commands changed no cell.
    const auto before = ToshiKanri.Hyoka.Rows;
    HyokaDelBtnClick();
    HyokaInsBtnClick();
    RirekiDelBtnClick();
    EXPECT_EQ(messages_.Texts(), (std::vector<std::string>{"先に削除する行を選んでください。",
                                                           "先に挿入する行を選んでください。",
                                                           "先に削除する行を選んでください。"}));
    EXPECT_EQ(ToshiKanri.Hyoka.Rows, before);

    // A press on an empty cell selects nothing; on a filled one its row.
    KanriGridMouseDown(true, 3, 20);
    EXPECT_EQ(ToshiKanri.HyokaSelRow, 0);
    KanriGridMouseDown(true, 1, 1);
    HyokaDelBtnClick();
    // Deleting row 1 moves 6758 up from row 2 and numbers the rows again. The row count stays the
    // same, whereas the insertion below makes the grid one row longer.
    EXPECT_EQ(H(1, 1), "6758");
    EXPECT_EQ(H(0, 1), "  1");
    EXPECT_EQ(ToshiKanri.Hyoka.RowCount(), HyokaGridRows);

    HyokaGridSelectCell(2);
    HyokaInsBtnClick();
    EXPECT_EQ(ToshiKanri.Hyoka.RowCount(), HyokaGridRows + 1);
    EXPECT_TRUE(H(1, 2).empty());
    // 9984 had moved up to row 2 with the deletion; the blank row inserted there pushes it back to
    // row 3.
    EXPECT_EQ(H(1, 3), "9984");
}

TEST_F(ToshiKanriTest, AddingAHoldingToTheHistoryTakesItsClose) {
    ASSERT_TRUE(LoadToshiKanri(false));
    KanriGridMouseDown(true, 1, 1);
    AddToRirekiBtnClick();
    // The history already holds two rows, so the holding lands in row 3 and the total moves from
    // row 7 to row 8.
    EXPECT_EQ(R(1, 3), "7203");
    EXPECT_EQ(R(8, 3), H(7, 1));  // the close is the exit price
    EXPECT_EQ(R(9, 3), H(8, 1));
    EXPECT_TRUE(R(7, 3).empty());
    const int32_t close = LastClose(7203);
    EXPECT_EQ(R(11, 3), FormatCommaNumber(10, (500 * close - 500 * 2400) - 1500));
    EXPECT_EQ(R(2, 8), "評価額");
    EXPECT_EQ(H(1, 1), "7203");  // the holding stays
}

TEST_F(ToshiKanriTest, EditedCodesBringTheirNames) {
    HyokaGridSetEditText(1, 4, "7203");
    EXPECT_EQ(H(2, 4), "見本自工");
    RirekiGridSetEditText(1, 4, "6758");
    EXPECT_EQ(R(2, 4), "架空電子");
    // A code of five digits is refused: the cell is emptied and a single beep is given.
    RirekiGridSetEditText(1, 5, "67580");
    EXPECT_TRUE(R(1, 5).empty());
    EXPECT_EQ(messages_.BeepCount(), 1);
}

TEST_F(ToshiKanriTest, ClipboardTextHoldsTheNamedRowsAndTheTotal) {
    ASSERT_TRUE(LoadToshiKanri(false));
    const std::string text = KanriClipboardText(ToshiKanri.Rireki);
    const std::vector<std::string> lines = SplitTextLines(text);
    ASSERT_EQ(lines.size(), 3u);
    // Cells are trimmed but keep their thousands separators, so 2,750 spans two comma-separated
    // fields.
    EXPECT_EQ(lines[0], "1301,見本水産,23/10/02,1,2,750,300,23/11/20,2,900,300,1,200,43,800,5.5%,");
    EXPECT_EQ(lines[2].rfind(",評価額,,,(111,800),", 0), 0u) << lines[2];
    EXPECT_NE(text.substr(text.size() - 2), "\r\n");
}

TEST_F(ToshiKanriTest, FilesThatCannotBeMadeStopTheLoad) {
    // The parent folder is missing too, so a file cannot simply be created at this path.
    Settings.DataDir = (Root() / "missing" / "folder").string();
    EXPECT_FALSE(LoadToshiKanri(false));
    ASSERT_EQ(messages_.Events.size(), 2u);  // the beep, then the box
    EXPECT_EQ(messages_.Events[1].Request.Text, "持株評価ﾌｧｲﾙが作成出来ません。");
    EXPECT_EQ(messages_.Events[1].Request.Caption, "ﾊﾟﾗﾒｰﾀｰのﾄﾞﾗｲﾌﾞ名を確認して下さい。");
    messages_.Clear();
    EXPECT_FALSE(SaveToshiKanri());
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"投資管理ﾌｧｲﾙへ書き込み出来ませんでした。"});
}

TEST_F(ToshiKanriTest, PricesAreRefreshedOncePerWeekday) {
    Settings.ToshiKanriDate = "";
    {
        // The inner block ends the Saturday override before the Friday one is set.
        TScopedToday saturday(2024, 5, 11);
        EXPECT_FALSE(TakeToshiKanriRefresh());
    }
    TScopedToday friday(2024, 5, 10);
    EXPECT_TRUE(TakeToshiKanriRefresh());
    EXPECT_EQ(Settings.ToshiKanriDate.Str(), "24/05/10");
    EXPECT_FALSE(TakeToshiKanriRefresh());
}

// At most three slashes and five commas are removed: the fourth slash of a/b/c/d/e and the sixth
// comma of 1,2,3,4,5,6,7 stay. Leading blanks are kept.
TEST(ToshiKanriText, StripNumberTextDropsTheFirstSeparatorsOnly) {
    EXPECT_EQ(StripNumberText("24/01/05"), "240105");
    EXPECT_EQ(StripNumberText("  1,234,567"), "  1234567");
    EXPECT_EQ(StripNumberText("a/b/c/d/e"), "abcd/e");
    EXPECT_EQ(StripNumberText("1,2,3,4,5,6,7"), "123456,7");
}

}  // namespace
