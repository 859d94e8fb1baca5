/*
 * Checks the company pages beside the chart: the profile line, the table rows, their drawing and
 * the random comment. Each test starts from a company record in the global KigyoRec and a
 * one-record results file that WriteZaimu builds in a temporary folder. KigyoProfileLine combines
 * the two, KigyoInfoRows turns a block of periods into numbered rows, and DrawKigyoInfoPanel
 * paints rows and profile on two images. The file must be written before OpenZaimuFile and closed
 * again in TearDown.
 */
#include "chart/data_book.h"

#include "chart/chart_colors.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/kigyo_records.h"
#include "state/data_book_pages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// TColor keeps blue in the high byte, so Rise is a red and Fall a blue. The three values differ so
// that a row's colour shows which rule chose it.
constexpr TColor Rise = 0x0000F0;
constexpr TColor Fall = 0xF00000;
constexpr TColor Plain = 0x00A000;

// The financial record of issue 1 in a temporary results folder and its company record
// in KigyoRec: three periods 2203..2403, a forecast 2503 and a revision.
class DataBookTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // Must be set before WriteZaimu and OpenZaimuFile run below, so that the record written is
        // the one opened.
        Settings.GyosekiDir = dir_.path().toStdString();
        SetSettingColor(13, Rise);
        SetSettingColor(14, Fall);
        SetSettingColor(ciChartDataStr, Plain);
        MeigaraInfo->Rec[1].KigyoRecNo = 1;
        MainState.KigyoDataOpen = true;
        MainState.sbDispData = true;
        MainState.mnDispKigyoData = true;
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        KigyoIndex = 1;
        KigyoRec.KigyoDate = "250620";
        KigyoRec.Sihon = 5000;
        KigyoRec.Kabu = 10000;
        KigyoRec.Sisan = 90000;
        KigyoRec.KabunusiSihon = 40000;
        KigyoRec.TorihikiTani = 100;
        const char* periods[] = {"2103", "2203", "2303", "2403", "2503", "2503"};
        const int32_t sales[] = {900, 1000, 1200, 1100, 1300, 1250};
        // Slots 1 to 6 take array entries 0 to 5. Slot 1 (2103) gets no row in the table; slots 5
        // and 6 share the period 2503 as forecast and revision. The other figures follow from
        // sales: 1300 gives Keijo 130, Rieki 65 and 13.0 per share, which the ratio checks use.
        for (int32_t k = 1; k <= 6; ++k) {
            TKessanSlot& t = KigyoRec.Tandoku[k];
            t.Kessanki = periods[k - 1];
            t.Uriage = sales[k - 1];
            t.Keijo = sales[k - 1] / 10;
            t.Rieki = sales[k - 1] / 20;
            t.Hitokabueki = sales[k - 1] / 100.0;
            t.Haito = 10.0;
        }
        WriteZaimu(0, 1234, 41, 5500000, "見本の特色");
        MainState.ZaimuDataOpen = OpenZaimuFile();
        ASSERT_TRUE(MainState.ZaimuDataOpen);
    }
    void TearDown() override {
        // Closed before the temporary folder is removed, which happens when the fixture object is
        // destroyed.
        CloseZaimuFile();
        MainState.ZaimuDataOpen = false;
        KigyoIndex = 0;
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        // The replacement may refer to a local variable of the test, so it must not outlive the
        // test body.
        SetCommentRandom(nullptr);
        ChartFixture::TearDown();
    }
    void WriteZaimu(int32_t employees, int32_t consolidated, int32_t age, int32_t salary, const std::string& text) {
        TZaimuRec z{};
        // The text is stored as a length byte followed by its bytes. It has to end before offset
        // 399, so at most 248 bytes fit; the numbers written next would overwrite the rest.
        z.Bytes[150] = static_cast<uint8_t>(text.size());
        std::memcpy(z.Bytes + 151, text.data(), text.size());
        // Copied bytewise because offsets such as 399 are not aligned for a 32-bit integer.
        for (const auto& [offset, v] : {std::pair{399, employees}, {403, consolidated}, {407, age}, {411, salary}})
            std::memcpy(z.Bytes + offset, &v, 4);
        QFile f(dir_.filePath(QStringLiteral("Zaimu.Dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(&z), sizeof z);
    }
    static std::vector<std::string> Labels(const std::vector<TInfoRow>& rows) {
        std::vector<std::string> out;
        for (const TInfoRow& r : rows) out.push_back(std::to_string(r.Row) + ":" + r.Label);
        return out;
    }
    // A period label comes back once per measure, so nth picks the measure: "2503予" with nth 3 is
    // row 24, earnings per share. The pointer leads into rows, which must stay alive while it is
    // used, and is null when there are fewer matches.
    static const TInfoRow* Find(const std::vector<TInfoRow>& rows, const std::string& label, int nth = 1) {
        for (const TInfoRow& r : rows)
            if (r.Label == label && --nth == 0) return &r;
        return nullptr;
    }
    // Pixels that are not white in rows y0..y1.
    static int Inked(TBitmap& b, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1 && y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) n += b.Canvas().Pixels(x, y) != clWhite;
        return n;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(DataBookTest, ProfileLineFromTheFinancialRecord) {
    // No employees of the parent alone: the consolidated count; salary in ten thousand yen.
    EXPECT_EQ("見本の特色  従業員(連)1234人 年齢41歳 年収550万円", KigyoProfileLine(1));
    // A text in KigyoRec takes the place of the one in the file.
    KigyoRec.Tokushoku = "会社の特色";
    // The file is rewritten without a new OpenZaimuFile call, and the next line must show the new
    // numbers. Age and salary of 0 leave out their parts.
    WriteZaimu(321, 1234, 0, 0, "見本の特色");
    EXPECT_EQ("会社の特色  従業員321人", KigyoProfileLine(1));
    // Without a financial record no line.
    MeigaraInfo->Rec[1].KigyoRecNo = 2;
    EXPECT_EQ("", KigyoProfileLine(1));
}

TEST_F(DataBookTest, TableRowsAlignedAcrossTheThreeMeasures) {
    // The close of the last loaded bar is the price behind PER and PBR.
    KabukaData->Rec[KabukaCount].Close = 2000;
    // Slot 3 would fill rows 10, 16 and 22. They are left out and later rows keep their numbers,
    // so a period stays at the same place in the three measures.
    KigyoRec.Tandoku[3].Kessanki = "230";  // three characters: an empty row
    const std::vector<TInfoRow> rows = KigyoInfoRows(KigyoRec.Tandoku, 1);
    const std::vector<std::string> expected = {
        "1:記載日", "2:資本金", "3:発行株", "4:総資産", "5:株主資", "6:一株資", "7:取引単",
        "8:   売    上", "9:2203", "11:2403", "12:2503予", "13:2503修",
        "14:   経常利益", "15:2203", "17:2403", "18:2503予", "19:2503修",
        "20:   ー 株 益", "21:2203", "23:2403", "24:2503予", "25:2503修",
        "26:PER(予)", "27:一配(予)", "28:PBR", "29:ROE(予)"};
    EXPECT_EQ(expected, Labels(rows));
    // Rises and falls against the row above; the first period in the plain colour.
    EXPECT_EQ(Plain, Find(rows, "2203")->Colour);
    EXPECT_EQ(Rise, Find(rows, "2503予")->Colour);  // 1300 after 1100
    EXPECT_EQ(Fall, Find(rows, "2503修")->Colour);  // 1250 after 1300
    EXPECT_EQ("   13.0", Find(rows, "2503予", 3)->Value);  // earnings per share, one decimal
    // PER 2000 / 13; PBR 2000 / (40000 / 10); ROE 65 / 40000 x 100.
    EXPECT_EQ( " 153.8", Find(rows, "PER(予)")->Value);
    // Book value per share is 40000 / 10 = 4000, so 2000 / 4000 = 0.5.
    EXPECT_EQ("  0.5倍", Find(rows, "PBR")->Value);
    // 65 / 40000 * 100 = 0.1625, rounded to 0.2. The 65 comes from the forecast slot.
    EXPECT_EQ("  0.2%", Find(rows, "ROE(予)")->Value);
    EXPECT_EQ(" 10.0円", Find(rows, "一配(予)")->Value);
    // Without the company display only the figures and the ratios.
    MainState.mnDispKigyoData = false;
    // The second argument is the row to start at. Seven figures and four ratios remain, and the
    // period rows go together with their headings.
    EXPECT_EQ(11u, KigyoInfoRows(KigyoRec.Tandoku, 9).size());
    EXPECT_EQ(9, KigyoInfoRows(KigyoRec.Tandoku, 9).front().Row);
}

TEST_F(DataBookTest, PanelOnThePageAndTheProfileOnTheChartIndicesWithoutTable) {
    MainState.DataBox2.SetSize(200, 500);
    MainState.DataAreaRect = TRect{0, 0, 200, 500};
    TBitmap& box = MainState.DataBox2;
    // The background must equal the white that Inked ignores, or the painted background would
    // count as text.
    SetSettingColor(ciChartBk, clWhite);
    for (TBitmap* b : {&box, &MainState.ChartBox}) {
        b->Canvas().Brush = TBrush{clWhite, bsSolid};
        b->Canvas().FillRect(0, 0, b->Width(), b->Height());
    }
    DrawKigyoInfoPanel(&box.Canvas(), KigyoRec.Tandoku, 1, 1);
    // Rows of text down the page, and the profile in the band at the top of the chart.
    const int rowHeight = box.Canvas().TextHeight("ABC") + 4;
    EXPECT_GT(Inked(box, rowHeight, rowHeight * 2), 20);          // 記載日
    EXPECT_GT(Inked(box, rowHeight * 28, rowHeight * 29), 20);    // PBR
    EXPECT_EQ(0, Inked(box, rowHeight * 30, 499));
    EXPECT_GT(Inked(MainState.ChartBox, 0, 25), 100);
    EXPECT_EQ(0, Inked(MainState.ChartBox, 30, 499));

    MeigaraInfo->Rec[1].Sijo = 5;  // an index: no table
    box.Canvas().Brush = TBrush{clWhite, bsSolid};
    box.Canvas().FillRect(0, 0, 200, 500);
    DrawKigyoInfoPanel(&box.Canvas(), KigyoRec.Tandoku, 1, 1);
    EXPECT_EQ(0, Inked(box, 0, 499));
}

TEST_F(DataBookTest, ARandomCommentLineGoesToTheCommentPanel) {
    MainState.CommentOn = true;
    Settings.KakugenFlag = true;
    for (const char* line : {"一の格言", "二の格言", "三の格言"}) MainState.CommentList.Add(line);
    int32_t asked = 0;
    // Returns a fixed 1 and notes the limit it was asked for: three lines give 3 - 1 = 2. Index 1
    // counts from 0 and selects the second line.
    SetCommentRandom([&](int32_t n) {
        asked = n;
        return 1;
    });
    DrawDataBook(nullptr, 1);
    EXPECT_EQ(2, asked);  // drawn below count - 1
    EXPECT_EQ(1, MainState.CommentNo);
    EXPECT_NE(std::string::npos, MainState.CommentPanel.Text.find("二の格言"));
    // Virtual trading hides the company pages and shows no comment.
    MainState.mnKasoTrade = true;
    // Emptied so that the check below would notice a comment set by the second call.
    MainState.CommentPanel.Text.clear();
    DrawDataBook(nullptr, 1);
    EXPECT_FALSE(DataBookPages.CompanyPagesShown);
    EXPECT_EQ("", MainState.CommentPanel.Text);
}
