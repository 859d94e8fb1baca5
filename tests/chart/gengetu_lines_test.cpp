#include "chart/gengetu_lines.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"

#include "chart_fixture.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

TEST(GengetuLines, ColoursAndMarksByContract) {
    const TColor savedBk = GetSettingColor(ciChartBk);
    SetSettingColor(ciChartBk, clWhite);
    EXPECT_EQ(GengetuColor(3), 0x00FFFF);
    EXPECT_EQ(GengetuColor(-1), 0x0000FF);
    EXPECT_EQ(GengetuColor(-2), 0x0000FF);
    EXPECT_EQ(GengetuColor(11), 0xFF00FF);
    EXPECT_EQ(GengetuColor(12), clBlack);
    EXPECT_EQ(GengetuColor(1), clBlack);
    SetSettingColor(ciChartBk, clBlack);
    EXPECT_EQ(GengetuColor(12), clWhite);  // still seen on a black chart
    EXPECT_EQ(GengetuColor(2), 0x008000);
    SetSettingColor(ciChartBk, savedBk);

    EXPECT_EQ(GengetuMark(1), "①");
    EXPECT_EQ(GengetuMark(12), "⑫");
    EXPECT_EQ(GengetuMark(0), "");
    EXPECT_EQ(GengetuMark(13), "");
}

namespace {

constexpr TColor Bk = 0xFFFFFF;
constexpr TColor Second = 0x008000;  // contract 2
constexpr TColor Third = 0x00FFFF;   // contract 3

// A commodity (code 12) of a lead series "0000" and contract months in a temporary
// commodity folder; the shown bars are the fixture's 500.
class GengetuDrawTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        Settings.ShohinDir = dir_.path().toStdString();
        Settings.DataKind = 6;
        Settings.AllGengetuFlag = true;
        Settings.AshiDot = 3;  // six dots with all contract months
        Settings.RangeStartDno = 1;
        SetSettingColor(ciChartBk, Bk);
        MainState.ChartRect = TRect{0, 0, 600, 500};
        PricePaneTop = 10;
        PricePaneBottom = 310;
        PricePaneHeight = 300;
        ScaleStepPixels = 300.0f / 7;
        VolumePaneTop = 350;
        VolumePaneBottom = 450;
        VolumePaneHeight = 100;
        MainState.ChartBox.Canvas().Brush = TBrush{Bk, bsSolid};
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
        Entry(1, "0000", 1, 40, 100);
        Entry(2, "2601", 1, 40, 150);
        Entry(3, "2602", 11, 40, 200);
        Entry(4, "2603", 21, 40, 250);
        MeigaraCount = 4;
        MainState.MeigaraIndex = 1;
        NowMeigaraNo = 1;
    }
    // Entry index of the commodity, its days first..last with a constant close.
    void Entry(int32_t index, const std::string& name, int first, int last, int close) {
        MeigaraList->Rec[index].Code = 12;
        MeigaraList->Rec[index].Name = name;
        std::string text = "F:DSHLEK\r\n";
        for (int d = first; d <= last; ++d) {
            char row[64];
            std::snprintf(row, sizeof row, "2601%02d,%d,%d,%d,%d,100\r\n", d % 28 + 1, close, close + 1,
                          close - 1, close);
            // Days past the 28th run on into February.
            if (d >= 28) std::snprintf(row, sizeof row, "2602%02d,%d,%d,%d,%d,100\r\n", d - 27, close, close + 1,
                                       close - 1, close);
            text += row;
        }
        QFile f(dir_.filePath(QString::fromStdString("012" + name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    static TColor Pixel(int x, int y) { return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)); }
    static int Count(TColor c, int x1 = 0, int x2 = 600) {
        int n = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = x1; x < x2; ++x) n += Pixel(x, y) == c;
        return n;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(GengetuDrawTest, ContractMonthsFollowTheLeadEntry) {
    const TGengetuEntries e = FindGengetuEntries(1);
    EXPECT_EQ(2, e.First);
    EXPECT_EQ(4, e.Last);
    // Without the "0000" lead the first named entry leads.
    MeigaraList->Rec[1].Name = "金";
    EXPECT_EQ(2, FindGengetuEntries(1).First);
    // Another commodity's entry ends the run; no contract month at all gives none.
    MeigaraList->Rec[4].Code = 13;
    EXPECT_EQ(3, FindGengetuEntries(1).Last);
    MeigaraList->Rec[2].Name = "金限";
    MeigaraList->Rec[3].Name = "銀";
    EXPECT_EQ(0, FindGengetuEntries(1).Count());
    EXPECT_EQ(0, FindGengetuEntries(0).Count());
    EXPECT_EQ(0, FindGengetuEntries(9000).Count());
}

TEST_F(GengetuDrawTest, EveryContractALineInItsColourAndTheShownBarsComeBack) {
    const TKabukaRec shown = KabukaData->Rec[250];
    DrawGengetuLines(&MainState.ChartBox.Canvas(), &MainState.YYMMDateBox.Canvas(), 1, 1);
    // The shown series is back; the next redraw reloads and fixes its range anew.
    EXPECT_EQ(500, KabukaCount);
    EXPECT_EQ(float{shown.Close}, float{KabukaData->Rec[250].Close});
    EXPECT_EQ(shown.Date.Str(), KabukaData->Rec[250].Date.Str());
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, Settings.RangeStartDno);
    // The scale is taken from the contracts' prices.
    EXPECT_EQ(149.0f, DataLow);
    EXPECT_EQ(251.0f, DataHigh);
    // The lead has 40 bars: contract 2 (30 bars) runs from the 11th candle to the 40th,
    // contract 3 (20 bars) from the 21st; each line ends at the right of the range.
    const int y2 = PriceToY(200), y3 = PriceToY(250);
    EXPECT_EQ(Bk, Pixel(64, y2));
    EXPECT_EQ(Second, Pixel(66, y2));
    EXPECT_EQ(Second, Pixel(238, y2));
    EXPECT_EQ(Bk, Pixel(125, y3 - 1));
    EXPECT_EQ(Third, Pixel(126, y3));
    EXPECT_EQ(Third, Pixel(238, y3));
    // The legend rows in the contract colours.
    EXPECT_EQ(Second, Pixel(20, PricePaneTop + 15 * 2 + 25));
    EXPECT_EQ(Third, Pixel(20, PricePaneTop + 15 * 3 + 25));
    // The labels at the right: a line from each last close to its mark, one gap apart.
    EXPECT_EQ(Bk, Pixel(242, y2));
    EXPECT_EQ(Second, Pixel(250, y2));
    int inked = 0;
    for (int y = y2 - 10; y < y2 + 10; ++y)
        for (int x = 261; x < 290; ++x) inked += Pixel(x, y) != Bk;
    EXPECT_GT(inked, 10);
}

TEST_F(GengetuDrawTest, ACommodityWithoutContractMonthsDrawsNoLines) {
    MeigaraList->Rec[2].Name = "金限";
    MeigaraList->Rec[3].Name = "銀";
    MeigaraList->Rec[4].Name = "銅";
    DrawGengetuLines(&MainState.ChartBox.Canvas(), &MainState.YYMMDateBox.Canvas(), 1, 1);
    EXPECT_EQ(0, Count(Second) + Count(Third));
    EXPECT_EQ(500, KabukaCount);
    // A shown range outside the bars does nothing at all.
    Settings.RangeStartDno = 0;
    MeigaraList->Rec[3].Name = "2602";
    DrawGengetuLines(&MainState.ChartBox.Canvas(), &MainState.YYMMDateBox.Canvas(), 1, 1);
    EXPECT_EQ(0, Count(Second));
}
