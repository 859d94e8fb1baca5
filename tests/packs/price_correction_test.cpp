/*
 * Checks the price correction form on the Q03 pack of a sample folder. A file and a code are
 * chosen, the issue's days are loaded into a grid, cells are edited or scaled, and the grid is
 * written back after a confirmation. Row 0 of the grid holds the headings, so row n is day n;
 * column 1 is the date, 2 to 5 are the prices and 6 is the volume. Writes are judged by reading
 * the file again or comparing its bytes, and refused writes must leave it unchanged.
 */
#include "packs/price_correction.h"

#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/pack_table.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/sample_folder_test.h"
#include "packs/dpac_form_actions.h"
#include "packs/dpac_form_state.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class PriceCorrection : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested for before the sample's data is used.
        if (HasFatalFailure()) return;
        Settings.ReadDataWithinChartFlag = false;
        MainState.DpacFormPage = 1;
        DpacFormState = TDpacFormState{};
        // Installed before the form is activated, so that messages shown during activation are
        // recorded too.
        handler_ = std::make_unique<TScopedMessageHandler>(&messages_);
        DpacFormActivate();
        // Taken after activation, as the values a write has to leave behind in the pack table;
        // ExpectPackRangeBack compares against them.
        savedPackNo_ = Settings.PackNo;
        savedName_ = PackTable->PackNames[savedPackNo_].Str();
        savedFiles_ = PackTable->FilesPerRange[savedPackNo_];
    }
    void TearDown() override {
        // The form goes first, while the handler can still take its messages, and the state is
        // reset once nothing uses it.
        DpacFormDestroy();
        handler_.reset();
        DpacFormState = TDpacFormState{};
        SampleFolderTest::TearDown();
    }
    fs::path Q03() const { return Program() / "QPAC" / "Q03"; }
    // A failed read gives no error here, so comparisons need a file that is known to exist.
    std::string Bytes(const fs::path& path) const {
        std::string s;
        ReadWholeFile(path, s);
        return s;
    }
    // The sample's Q03 in the grid with the issue of code.
    void Open(const std::string& code) {
        CorrectionFnameChange("q03", true);
        CorrectionCodeChange(code);
    }
    TCorrectionGrid& Grid() { return DpacFormState.DataGrid; }
    // LoadedDates has an unused place 0 that matches the heading row, so 501 elements mean 500
    // days.
    int32_t Bars() const { return static_cast<int32_t>(DpacFormState.DataGrid.LoadedDates.size()) - 1; }
    void ExpectPackRangeBack() {
        EXPECT_EQ(Settings.PackNo, savedPackNo_);
        EXPECT_EQ(PackTable->PackNames[savedPackNo_].Str(), savedName_);
        EXPECT_EQ(PackTable->FilesPerRange[savedPackNo_], savedFiles_);
    }
    // Bar `row` of the issue as a fresh load of Q03 gives it.
    struct TBar {
        float Open, High, Low, Close;
    };
    // Goes round the grid and loads the issue from disk, so the numbers are those really stored.
    // The load replaces the contents of KabukaData.
    TBar BarInFile(int32_t index, int32_t row) {
        bool ok = false;
        LoadKabukaData(0, PathText(Q03()), index, ok);
        const TKabukaRec& b = KabukaData->Rec[row];
        return {b.Open, b.High, b.Low, b.Close};
    }

    TRecordingMessageHandler messages_;
    std::unique_ptr<TScopedMessageHandler> handler_;
    int32_t savedPackNo_ = 0, savedFiles_ = 0;
    std::string savedName_;
};

TEST_F(PriceCorrection, ACodeWithAMarketDigitLoadsTheIssueAndAnUnknownCodeShowsTwentyEmptyRows) {
    // The leading 1 is the market and 9432 the code. The market ends up in NewSijoCode and in
    // front of the name.
    Open("19432");
    int32_t index = 0;
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == 9432) index = i;
    ASSERT_NE(index, 0);
    EXPECT_EQ(DpacFormState.IssueIndex, index);
    EXPECT_EQ(DpacFormState.DpacFname, "Q03");
    EXPECT_EQ(DpacFormState.NewSijoCode, "1");
    EXPECT_EQ(DpacFormState.MeigaraName, GetSijoShortName(1) + " " + MeigaraList->Rec[index].Name.Str());
    EXPECT_EQ(DpacFormState.Prompt, "ﾃﾞｰﾀ修正可...");
    EXPECT_EQ(Bars(), 500);
    EXPECT_EQ(Grid().Cell(0, 1), "日付");
    EXPECT_EQ(Grid().Cell(1, 0), "    1");
    EXPECT_EQ(Grid().Cell(1, 1).size(), 6u);
    EXPECT_EQ(Grid().Cell(501, 1), "");
    // The cursor goes to the empty row after the 500 days, not to the last day.
    EXPECT_EQ(Grid().CurrentRow, 501);

    CorrectionCodeChange("9999");
    EXPECT_EQ(DpacFormState.Prompt, "銘柄なし    ");
    // 21 rows are the heading and twenty numbered rows without dates, so nothing of the issue
    // shown before is left.
    EXPECT_EQ(Grid().RowCount(), 21);
    EXPECT_EQ(Grid().Cell(20, 0), "   20");
    EXPECT_EQ(Grid().Cell(20, 1), "");

    // A file name of the other kind stops at its message.
    messages_.Clear();
    CorrectionFnameChange("K03", true);
    ASSERT_FALSE(messages_.Texts().empty());
    EXPECT_EQ(messages_.Texts().back(), "QPACのデータファイルは、Q**です。");
}

TEST_F(PriceCorrection, ScaleButtonsWorkOnWholeNumbersAndLeaveEmptyCells) {
    Open("9432");
    struct TCase {
        TCorrectionScale Scale;
        int32_t Col;
        const char* Before;
        const char* After;
    };
    // Prices are cut to whole numbers, 1005 / 10 giving 100 and 1299 / 100 giving 12, while the
    // volume in column 6 may get a decimal, 15 / 10 giving 1.5. Empty cells stay empty. In the
    // last case 30000000 * 100 is 3000000000, above the 32-bit limit of 2147483647, so the cell
    // keeps its old value.
    const TCase cases[] = {
        {TCorrectionScale::To1_10, 5, "1005", "100"},   {TCorrectionScale::To1_10, 5, "0", "0"},
        {TCorrectionScale::To1_10, 5, "", ""},          {TCorrectionScale::To1_100, 2, "1299", "12"},
        {TCorrectionScale::To10, 3, "120", "1200"},     {TCorrectionScale::To100, 4, "7", "700"},
        {TCorrectionScale::Deki1_10, 6, "15", "1.5"},   {TCorrectionScale::Deki10, 6, "0.4", "0.4"},
        {TCorrectionScale::Deki10, 6, "15", "150"},     {TCorrectionScale::To100, 5, "30000000", "30000000"},
    };
    for (const TCase& c : cases) {
        // Cleared for every case, so the message found after the loop can come only from the last
        // one.
        messages_.Clear();
        Grid().SetCell(3, c.Col, c.Before);
        ScaleCorrectionRows(c.Scale, 3, 3);
        EXPECT_EQ(Grid().Cell(3, c.Col), c.After) << c.Before;
    }
    EXPECT_EQ(messages_.Texts().back(), "株価変換でエラーがありました。") << "a result past 32 bits";

    // Rows from the top to the bottom of the selection.
    const std::string row5 = Grid().Cell(5, 5), row9 = Grid().Cell(9, 5);
    // Both ends of the range are included; rows 5 and 9 are the neighbours that must not change.
    ScaleCorrectionRows(TCorrectionScale::To10, 6, 8);
    EXPECT_EQ(Grid().Cell(5, 5), row5);
    EXPECT_EQ(Grid().Cell(9, 5), row9);
    EXPECT_FALSE(DpacFormState.GridSaved);

    // Another issue asks first; Cancel keeps the grid.
    const std::string kept = Grid().Cell(7, 5);
    messages_.Clear();
    // Scaling left the grid unsaved, which is what makes the code change ask. Cancel must return
    // false and keep the scaled cells.
    messages_.Answers.push_back(TMsgAnswer::Cancel);
    EXPECT_FALSE(CorrectionCodeChange("7203"));
    EXPECT_EQ(messages_.Texts().front(), "現在のﾃﾞｰﾀは保存されていません。\r\n新しいﾃﾞｰﾀを読み込んでもいいですか？");
    EXPECT_EQ(Grid().Cell(7, 5), kept);
}

TEST_F(PriceCorrection, TheWriteReachesTheFileAndAGapInTheDatesIsRefused) {
    Open("9432");
    const int32_t index = DpacFormState.IssueIndex;
    // Open, high, low and close for columns 2 to 5. Prices are rounded to the nearest whole number
    // on writing, so 1234.6 is stored as 1235 and 1236.4 as 1236.
    const char* prices[] = {"1234.6", "1240", "1230", "1236.4"};
    for (int32_t c = 0; c < 4; ++c) Grid().SetCell(10, 2 + c, prices[c]);
    messages_.Answers.push_back(TMsgAnswer::Ok);
    EXPECT_TRUE(WriteCorrectionGrid());
    EXPECT_TRUE(DpacFormState.GridSaved);
    ExpectPackRangeBack();
    EXPECT_EQ(NowMeigaraNo, 0);
    const TBar bar = BarInFile(index, 10);
    EXPECT_EQ(bar.Open, 1235.0f);
    EXPECT_EQ(bar.Close, 1236.0f);
    EXPECT_EQ(bar.Low, 1230.0f);

    // A blanked date in the middle would free that day slot of every issue.
    Open("9432");
    // Taken after the successful write above, so both refused writes can be compared with the same
    // bytes.
    const std::string before = Bytes(Q03());
    Grid().SetCell(200, 1, "");
    messages_.Clear();
    messages_.Answers.push_back(TMsgAnswer::Ok);
    EXPECT_FALSE(WriteCorrectionGrid());
    EXPECT_EQ(messages_.Texts().back(), "200行目の日付が正しくありません。\r\n書き込みは中止しました。");
    EXPECT_EQ(Bytes(Q03()), before);
    ExpectPackRangeBack();

    // A close above the day's high would empty the day.
    Open("9432");
    Grid().SetCell(10, 5, "99999");
    messages_.Answers.push_back(TMsgAnswer::Ok);
    EXPECT_FALSE(WriteCorrectionGrid());
    EXPECT_EQ(messages_.Texts().back(), "10行目の株価が高値と安値の間にありません。\r\n書き込みは中止しました。");
    EXPECT_EQ(Bytes(Q03()), before);

    // A trailing empty date row is the end of the series.
    Open("9432");
    // Accepted, unlike the blank in row 200, because no dated row follows it. It comes last in the
    // test since it shortens the file to 499 days.
    Grid().SetCell(Bars(), 1, "");
    messages_.Answers.push_back(TMsgAnswer::Ok);
    EXPECT_TRUE(WriteCorrectionGrid());
    Open("9432");
    EXPECT_EQ(Bars(), 499);
}

TEST_F(PriceCorrection, DeleteInsertAndReDateWorkOnTheGridsRows) {
    Open("9432");
    // Kept from the untouched grid, because the rows are renumbered by the deletion and insertion
    // below.
    const std::string d3 = Grid().Cell(3, 1), d4 = Grid().Cell(4, 1), last = Grid().Cell(500, 1);
    const std::string close4 = Grid().Cell(4, 5);

    // Selects row 3; the deletion acts on the selected row and names its date in the question.
    CorrectionGridPress(3, 1);
    messages_.Answers.push_back(TMsgAnswer::Ok);
    DeleteCorrectionDay();
    EXPECT_EQ(messages_.Texts().back(), d3 + "の株価ﾃﾞｰﾀを削除します。\r\n日付ﾃﾞｰﾀはこのﾌｧｲﾙの全銘柄で共通です。\r\n削除しますか？");
    EXPECT_EQ(Bars(), 499);
    EXPECT_EQ(Grid().Cell(3, 1), d4);
    EXPECT_EQ(Grid().Cell(3, 5), close4);
    // Rows below the deleted day move up by one, so the last date goes from row 500 to 499.
    EXPECT_EQ(Grid().Cell(499, 1), last);

    // Inserted back before the row that now holds the fourth day: an empty day.
    messages_.InputAnswers.push_back({d3});
    InsertCorrectionDay();
    EXPECT_EQ(messages_.Inputs.back().Title, "挿入する日付の入力");
    EXPECT_EQ(Bars(), 500);
    EXPECT_EQ(Grid().Cell(3, 1), d3);
    EXPECT_EQ(Grid().Cell(3, 5), "0");
    EXPECT_EQ(Grid().Cell(4, 5), close4);

    // An answer that is no date changes nothing.
    const std::string before = Bytes(Q03());
    messages_.Clear();
    // Month 13 makes this six-digit answer an invalid date.
    messages_.InputAnswers.push_back({"241301"});
    InsertCorrectionDay();
    EXPECT_EQ(messages_.Texts().back(), "入力ﾃﾞｰﾀに不正な値があります。");
    EXPECT_EQ(Bytes(Q03()), before);

    // The last day re-dated: only its date entry changes.
    const std::string later = "491231";
    // The cell is set before the call, as an edit in the grid would leave it.
    Grid().SetCell(500, 1, later);
    messages_.Answers.push_back(TMsgAnswer::Ok);
    CorrectionDateEdited(500, later);
    EXPECT_EQ(Grid().Cell(500, 1), later);
    const std::string after = Bytes(Q03());
    ASSERT_EQ(after.size(), before.size());
    // Dates are three bytes each after the first 6 bytes of the file, so day 500 starts at 6 + 3 *
    // 499 = 1503. Only bytes 1503 to 1505 may differ.
    const std::size_t entry = 6 + 3 * 499;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            EXPECT_TRUE(i >= entry && i < entry + 3) << i;
        }
    }
}

}  // namespace
