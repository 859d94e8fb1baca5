/*
 * Checks the conversion of price data to text files. RunKabukaExport goes from the options through
 * its refusals and questions to one file per issue, while AppendExportLine is called directly for
 * the form of a single line. ExportTextSeries is a separate route that writes the bars already
 * loaded in KabukaData. Questions and messages are answered and collected by the recorder, so the
 * tests also fix their wording and order. The number tests compare the exported digits with those
 * of the general formatting routines.
 */
#include "company/kabuka_text_export.h"

#include "core/number_format.h"
#include "data/price_model.h"
#include "price_tool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Options sets nothing but the output folder; the other options keep their defaults until a test
// changes them.
class KabukaExportTest : public PriceToolTest {
protected:
    TKabukaExportOptions Options() const {
        TKabukaExportOptions o;
        o.OutFolder = Out();
        return o;
    }
    TDataUtilRun run;
};

// Turns on most options at once. AddSijoCode makes the file name 06758, and MakeSubFolder puts it
// under 6000. Volumes are divided by 1000 and rounded, so 2345678 becomes 2346. The long form adds
// a 0 and the issue name to the line.
TEST_F(KabukaExportTest, OneIssueInTheLongFormWithExcelDatesThousandsAndSubFolder) {
    TKabukaExportOptions o = Options();
    o.ToTextMeigaraCode = "6758";
    o.Format = 1;
    o.doExcelDateFormat = true;
    o.DoDeki1000 = true;
    o.AddSijoCode = true;
    o.MakeSubFolder = true;
    // The answers are used up in the order of the questions, which is the order checked at the end
    // of the test.
    recorder.Answers = {TMsgAnswer::Ok, TMsgAnswer::Ok};  // create the folder, then convert
    ASSERT_TRUE(RunKabukaExport(o, run));
    EXPECT_EQ(FilesUnder(Program() / "Out"), std::vector<std::string>{"6000/06758.txt"});
    EXPECT_EQ(Read(Program() / "Out" / "6000" / "06758.txt"),
              "2001/12/28,675,695,665,685,1,0,ｿﾆｰ\r\n"
              "2002/01/04,680,700,670,690,2,0,ｿﾆｰ\r\n"
              "2024/05/10,12000,12150,11900,12100,2346,0,ｿﾆｰ\r\n");
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"指定のﾌｫﾙﾀﾞｰがありません。\r\n新規に作成しますか？",
                                                          "指定の銘柄をﾃｷｽﾄﾃﾞｰﾀに変換します。\r\nいいですか？"}));
    EXPECT_EQ(Settings.AshiKind, 0);
}

// Covers how the options combine. Year 50 is read as 2050 and 51 as 1951. Halves round up, 0.5 to
// 1 and 2.5 to 3. In thousands, 1499 gives 1 and 999999 gives 1000. When both date options are
// set, as in the last row, the slashed form wins over six digits.
TEST_F(KabukaExportTest, LineFormsOfDatesPricesAndVolumes) {
    struct Case {
        const char* Date;
        float Open;
        float Volume;
        bool Excel, Six, Deki1000;
        const char* Line;
    } cases[] = {
        {"500101", 123.4f, 1500, true, false, false, "2050/01/01,123,124,0,0,1500\r\n"},
        {"510101", 123.6f, 1500, false, false, false, "19510101,124,124,0,0,1500\r\n"},
        {"990504", 0.5f, 1499, false, true, true, "990504,1,124,0,0,1\r\n"},
        {"020101", 2.5f, 999999, true, true, true, "2002/01/01,3,124,0,0,1000\r\n"},
    };
    for (const Case& c : cases) {
        // Low and Close stay at zero, which accounts for the "0,0" in the expected lines.
        TKabukaRec bar{};
        bar.Date = c.Date;
        bar.Open = c.Open;
        bar.High = 123.6f;
        bar.Dekidaka = c.Volume;
        TKabukaExportOptions o;
        o.doExcelDateFormat = c.Excel;
        o.DoDate6keta = c.Six;
        o.DoDeki1000 = c.Deki1000;
        std::string line;
        AppendExportLine(line, bar, o, 0, "");
        EXPECT_EQ(line, c.Line) << c.Date;
    }
    // The quick whole-number text agrees with the general one, halves and wide values too.
    for (float v : {0.0f, 0.49999997f, 0.5f, 1.5f, 99.5f, 12345.5f, 999999.5f, 1e9f, 3e10f, -2.5f}) {
        TKabukaRec bar{};
        bar.Date = "240510";
        bar.Open = v;
        bar.Dekidaka = v;
        std::string line;
        AppendExportLine(line, bar, TKabukaExportOptions{}, 0, "");
        // The general routine pads the number to a width of 10, while an exported line has no
        // padding, so the leading blanks are cut before comparing.
        std::string price = FloatToFixedText(10, 0, v);
        price.erase(0, price.find_first_not_of(' '));
        EXPECT_EQ(line, "20240510," + price + ",0,0,0," + NumToText(v) + "\r\n") << v;
    }
}

// Every price and volume goes through the quick whole-number text: over halves and their
// neighbours at every magnitude, the edges of the quick range and volumes in thousands it
// must give what the general routines give.
TEST_F(KabukaExportTest, TheQuickNumberTextAgreesWithTheGeneralOneOverEveryMagnitude) {
    // The fixed values sit at places where float changes its grain: 999999936 is the float next
    // below 1e9, and above 16777216 odd whole numbers no longer exist, so 16777217 is stored as
    // 16777216.
    std::vector<float> values = {0.0f, -0.0f, 1e-30f, 0.5f, 999999936.0f, 1e9f, 1.0000001e9f, 4294967296.0f,
                                 16777215.0f, 16777216.0f, 16777217.0f, -0.5f, -1.5f, -123.5f, 3.4e38f};
    for (float base = 1.0f; base < 2e9f; base *= 10.0f) {
        for (float k : {base - 1.0f, base, base + 1.0f, base * 5.0f, base * 9.9f}) {
            const float half = k + 0.5f;
            // The two nextafter values are the floats directly below and above the half, where the
            // rounding has to change over: just under 1.5 gives 1, and 1.5 itself gives 2. For
            // large k the half cannot be stored, and the sum is a whole number.
            values.insert(values.end(), {k, half, std::nextafter(half, 0.0f), std::nextafter(half, 4e9f),
                                         k + 0.25f, k + 0.75f, k + 0.1f});
        }
    }
    for (float v : values) {
        for (bool thousands : {false, true}) {
            TKabukaRec bar{};
            bar.Date = "240510";
            // With the four prices equal, one general text is enough to check all four columns.
            bar.Open = bar.High = bar.Low = bar.Close = v;
            bar.Dekidaka = v;
            TKabukaExportOptions o;
            o.DoDate6keta = true;
            o.DoDeki1000 = thousands;
            std::string line;
            AppendExportLine(line, bar, o, 0, "");
            std::string price = FloatToFixedText(10, 0, v);
            price.erase(0, price.find_first_not_of(' '));
            // Thousands apply to the volume alone; the prices are expected unscaled in both
            // passes.
            const std::string volume = NumToText(thousands ? v / 1000.0f : v);
            EXPECT_EQ(line, "240510," + price + "," + price + "," + price + "," + price + "," + volume + "\r\n")
                << v << (thousands ? " in thousands" : "");
        }
    }
}

// With the start date 020101, the bar of 28 December 2001 is left out and the two later ones go
// after the existing "old" line. Clearing the date rewrites the file from the first bar, so it
// begins with 011228.
TEST_F(KabukaExportTest, AStartDateAppendsTheLaterBarsAndWithoutOneTheFileIsReplaced) {
    fs::create_directories(Program() / "Out");
    const fs::path file = Program() / "Out" / "6758.txt";
    ASSERT_TRUE(WriteFileAtomically(file, "old\r\n"));
    TKabukaExportOptions o = Options();
    o.ToTextMeigaraCode = "6758";
    o.DoDate6keta = true;
    o.StartDate = "020101";
    ASSERT_TRUE(RunKabukaExport(o, run));
    EXPECT_EQ(Read(file), "old\r\n020104,680,700,670,690,2000\r\n240510,12000,12150,11900,12100,2345678\r\n");
    o.StartDate.clear();
    ASSERT_TRUE(RunKabukaExport(o, run));
    EXPECT_EQ(Read(file).substr(0, 7), "011228,");
}

// Each row must stop the run with exactly one message and without creating the folder. The last
// row gets past the checks and is ended by cancelling the question about the new folder.
TEST_F(KabukaExportTest, RefusalsBeforeTheRun) {
    struct Case {
        int DataKind;
        const char* StartDate;
        bool Folder;
        TMsgAnswer Answer;
        const char* Message;
    } cases[] = {
        {6, "", true, TMsgAnswer::Ok, "株式(QPAC)専用です。"},
        {3, "0201", true, TMsgAnswer::Ok, "開始の日付に誤りがあります(ex 990504)。"},
        {3, "", false, TMsgAnswer::Ok, "フォルダーの指定がありません。"},
        {3, "", true, TMsgAnswer::Cancel, "指定のﾌｫﾙﾀﾞｰがありません。\r\n新規に作成しますか？"},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        recorder.Answers = {c.Answer};
        Settings.DataKind = static_cast<uint8_t>(c.DataKind);
        TKabukaExportOptions o = Options();
        o.StartDate = c.StartDate;
        if (!c.Folder) o.OutFolder.clear();
        EXPECT_FALSE(RunKabukaExport(o, run)) << c.Message;
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{c.Message});
        EXPECT_FALSE(fs::exists(Program() / "Out")) << c.Message;
    }
}

// No single code is given, so SelSijo decides which issues are written. Selection 3 matches none
// of them and still counts as a successful run.
TEST_F(KabukaExportTest, TheSelectionPicksMarketsAndWatchListsWithoutAQuestion) {
    struct Case {
        int32_t SelSijo;
        std::vector<std::string> Files;
    } cases[] = {
        {0, {"1301.txt", "6758.txt", "7203.txt", "9984.txt"}},
        {2, {"6758.txt", "7203.txt"}},
        {4, {"1301.txt"}},
        {5, {"9984.txt"}},
        {9, {"7203.txt"}},   // 注目C
        {17, {"7203.txt", "9984.txt"}},
        {3, {}},
    };
    for (const Case& c : cases) {
        // Starts with an empty folder, so files of the previous case are not counted; creating it
        // beforehand also avoids the question about a missing folder.
        fs::remove_all(Program() / "Out");
        fs::create_directories(Program() / "Out");
        recorder.Clear();
        TKabukaExportOptions o = Options();
        o.SelSijo = c.SelSijo;
        ASSERT_TRUE(RunKabukaExport(o, run));
        EXPECT_EQ(FilesUnder(Program() / "Out"), c.Files) << SelSijoItems[c.SelSijo];
        EXPECT_TRUE(recorder.Texts().empty());
    }
}

// The three days fall in December 2001, January 2002 and May 2024, so monthly bars give three
// lines. Stop is set from the prompt of the first issue, whose file is still completed; no second
// file follows.
TEST_F(KabukaExportTest, MonthlyBarsAndTheStopFlag) {
    fs::create_directories(Program() / "Out");
    TKabukaExportOptions o = Options();
    o.DataShubetu = 2;  // monthly: one bar per month of the three days
    o.DoDate6keta = true;
    int prompts = 0;
    // If the run kept this old value, it would end before writing anything.
    run.Stop = true;  // cleared at the start
    run.Prompt = [&](const std::string& text) {
        if (++prompts == 1) EXPECT_NE(text.find("6758 ｿﾆｰ    "), std::string::npos) << text;
        run.Stop = true;  // "中止" while the first issue is written
    };
    ASSERT_TRUE(RunKabukaExport(o, run));
    EXPECT_EQ(FilesUnder(Program() / "Out"), std::vector<std::string>{"6758.txt"});
    const std::string text = Read(Program() / "Out" / "6758.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(Settings.AshiKind, 0);
}

// The named file has to exist, but the exported lines come from KabukaData and not from its
// content. The result goes next to it with the extension tmp.
TEST_F(KabukaExportTest, TheTextSeriesExportWritesTheLoadedBarsInEitherLayout) {
    const fs::path series = Program() / "TextData" / "NYDOW.csv";
    fs::create_directories(series.parent_path());
    ASSERT_TRUE(WriteFileAtomically(series, "anything\r\n"));
    ClearBlock(*KabukaData);
    KabukaData->Rec[1].Date = "991230";
    KabukaData->Rec[1].Open = 990;
    KabukaData->Rec[1].Close = 995.5f;
    KabukaData->Rec[1].Dekidaka = 7;
    KabukaData->Rec[2].Date = "000103";
    KabukaData->Rec[2].Close = 1000;
    KabukaCount = 3;  // bar 3 has no date

    TTextSeriesExportOptions o;
    o.TextMeigaraName = Text(series);
    std::vector<std::string> prompts;
    auto prompt = [&](const std::string& t) { prompts.push_back(t); };
    // Data kind 7 is not set yet, so this call ends in the message about the wrong kind.
    ExportTextSeries(o, prompt);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"このUtilはﾃｷｽﾄﾃﾞｰﾀﾌｧｲﾙ(ex 債券先物、NYﾀﾞｳ)のﾌｧｲﾙが対象です。"});

    Settings.DataKind = 7;
    const fs::path out = Program() / "TextData" / "NYDOW.tmp";
    // Formats "1" and "9" write date, four prices and volume, and "2" the date, three blanks,
    // close and volume. Date4 gives a four-digit year, with slashes in format "2" but not in "9".
    // The close of 995.5 is rounded to 996.
    struct Case {
        const char* Format;
        bool Date4;
        const char* Text;
    } cases[] = {
        {"1", false, "991230,990,0,0,996,7\r\n000103,0,0,0,1000,0\r\n"},
        {"9", true, "19991230,990,0,0,996,7\r\n20000103,0,0,0,1000,0\r\n"},
        {"2", true, "1999/12/30   996,7\r\n2000/01/03   1000,0\r\n"},
        {"2", false, "991230   996,7\r\n000103   1000,0\r\n"},
    };
    for (const Case& c : cases) {
        o.OutFormat = c.Format;
        o.Date4Keta = c.Date4;
        ExportTextSeries(o, prompt);
        EXPECT_EQ(Read(out), c.Text) << c.Format;
    }
    EXPECT_EQ(prompts.back(), "変換終了 !");
    // Only the last extension is replaced, in upper or lower case; an inner ".CSV" is part of the
    // name.
    EXPECT_EQ(TextSeriesOutputPath("a/B.CSV.csv"), "a/B.CSV.tmp");
    EXPECT_EQ(TextSeriesOutputPath("a/B.CSV"), "a/B.tmp");

    recorder.Clear();
    o.TextMeigaraName = Text(Program() / "TextData" / "NONE.csv");
    ExportTextSeries(o, prompt);
    o.TextMeigaraName.clear();
    ExportTextSeries(o, prompt);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"指定の銘柄が見つかりません。", "銘柄名は省略出来ません。"}));
}

}  // namespace
