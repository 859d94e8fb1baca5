#include "data/chart_globals.h"
#include "chart/date_axis.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/date_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr TColor Strip = 0x000000;
constexpr TColor DateText = 0x00FFFF;
constexpr TColor DateLine = 0x0000FF;

class DateAxisTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetSettingColor(0, Strip);
        SetSettingColor(36, DateText);
        SetSettingColor(37, DateLine);
        MainState.ChartRect = TRect{0, 0, 600, 460};
        MainState.SisuRect = TRect{0, 0, 600, 400};
        Settings.SisuPaneMode = 0;
        ClearStrip();
    }
    void ClearStrip() {
        TCanvas& c = MainState.YYMMDateBox.Canvas();
        c.Brush.Color = Strip;
        c.Brush.Style = bsSolid;
        c.FillRect(0, 0, 600, 20);
    }
    // Whether the strip holds text pixels in columns [x1, x2).
    bool InkIn(int32_t x1, int32_t x2) {
        const QImage& img = MainState.YYMMDateBox.Image();
        for (int x = std::max(0, x1); x < std::min(x2, img.width()); ++x)
            for (int y = 0; y < img.height(); ++y)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0) return true;
        return false;
    }
    // Whether anything but the strip's own colour is on the image.
    static bool HasInk(TBitmap& image) {
        const QImage& img = image.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0) return true;
        return false;
    }
    bool ColumnHas(TBitmap& image, int32_t x, TColor bgr) {
        const QImage& img = image.Image();
        const QRgb want = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        for (int y = 0; y < img.height(); ++y)
            if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
        return false;
    }
    void Axis(int32_t bar, int32_t x, int32_t w, int32_t& lastMonth, const std::string& date,
              int32_t& counter) {
        DrawDateAxis(1, bar, &MainState.ChartBox.Canvas(), &MainState.YYMMDateBox.Canvas(), x,
                     w, lastMonth, date, counter);
    }
};

TEST_F(DateAxisTest, MonthsLabelledByPeriodAndCandleWidth) {
    struct Case {
        uint8_t ashiKind;
        int32_t ashiDot, candlePx;
        const char* months;  // the labelled months as letters: a = 1 .. l = 12
    };
    const Case cases[] = {
        {0, 6, 6, "abcdefghijkl"}, {0, 1, 1, "abcdefghijkl"}, {0, -2, 1, "adgj"},
        {1, 2, 2, "cfil"},         {1, 4, 3, "bdfhjl"},       {1, 1, 1, "fl"},
        {1, 0, 0, "fl"},           {2, 6, 6, ""},             {3, 6, 6, ""},
    };
    for (const Case& c : cases) {
        Settings.AshiKind = c.ashiKind;
        Settings.AshiDot = c.ashiDot;
        std::string got;
        for (int32_t m = 1; m <= 12; ++m)
            if (IsAxisMonth(m, c.candlePx)) got += static_cast<char>('a' + m - 1);
        EXPECT_EQ(got, c.months) << "period " << int(c.ashiKind) << " width " << c.candlePx;
    }
}

TEST_F(DateAxisTest, YearLabelPlacement) {
    MainState.ChartRect.Bottom = 300;  // y = 300 + 12 - 2 = 310
    struct Case {
        uint8_t ashiKind, dispMode, paneMode;
        int32_t ashiDot, candlePx, month;
        const char* yy;
        bool show;
        int32_t x, y;
        const char* text;
    };
    const Case cases[] = {
        // Daily, widths 3 to 6: months 1 and 7, 8 x AshiDot to the right.
        {0, 8, 0, 6, 6, 1, "05", true, 148, 315, "05"},
        {0, 8, 0, 6, 6, 7, "05", true, 148, 315, "05"},
        {0, 8, 0, 6, 6, 6, "05", false, 148, 315, "05"},
        {0, 8, 1, 6, 6, 7, "05", true, 148, 310, "05 "},
        {0, 6, 0, 6, 6, 7, "05", true, 148, 18, "05"},
        {0, 8, 0, 2, 2, 6, "05", true, 116, 315, "05"},
        {0, 8, 0, 8, 8, 9, "05", true, 164, 315, "05"},
        // Weekly: month 6 at x with one-pixel candles, month 7 further right otherwise.
        {1, 8, 0, 1, 1, 6, "05", true, 100, 315, "05"},
        {1, 8, 0, 4, 4, 7, "05", true, 102, 315, "05"},
        // Monthly: April with wider candles, June of even years with one-pixel candles.
        {2, 8, 0, 3, 3, 4, "05", true, 103, 310, "05"},
        {2, 4, 0, 3, 3, 4, "05", true, 103, 302, "05"},
        {2, 8, 0, 1, 1, 6, "05", false, 105, 310, "05"},
        {2, 8, 0, 1, 1, 6, "06", true, 105, 310, "06"},
        {2, 8, 0, -2, 1, 6, "10", true, 105, 310, "10"},
        // Yearly: even years, left of the bar.
        {3, 8, 0, 6, 6, 1, "08", true, 95, 310, "08"},
        {3, 6, 0, 6, 6, 1, "07", false, 95, 3, "07"},
    };
    for (const Case& c : cases) {
        Settings.AshiKind = c.ashiKind;
        Settings.DispMode = c.dispMode;
        Settings.SisuPaneMode = c.paneMode;
        Settings.AshiDot = c.ashiDot;
        const TYearLabel r = PlaceYearLabel(100, c.candlePx, c.yy, c.month, true);
        SCOPED_TRACE(testing::Message() << "period " << int(c.ashiKind) << " month " << c.month);
        EXPECT_EQ(r.Show, c.show);
        if (!c.show) continue;
        EXPECT_EQ(r.X, c.x);
        EXPECT_EQ(r.Y, c.y);
        EXPECT_EQ(r.Text, c.text);
    }
    // Near the left edge, past the right limit, the month unchanged or the pane mode 3:
    // no year.
    Settings.AshiKind = 0;
    Settings.DispMode = 8;
    Settings.SisuPaneMode = 0;
    Settings.AshiDot = 6;
    EXPECT_FALSE(PlaceYearLabel(12, 6, "05", 1, true).Show);
    EXPECT_TRUE(PlaceYearLabel(13, 6, "05", 1, true).Show);
    EXPECT_FALSE(PlaceYearLabel(540, 6, "05", 1, true).Show);  // 588 is past 600 - 20
    EXPECT_FALSE(PlaceYearLabel(100, 6, "05", 1, false).Show);
    Settings.SisuPaneMode = 3;
    EXPECT_FALSE(PlaceYearLabel(100, 6, "05", 1, true).Show);
    // A virtual trade without its data: no years but on yearly bars, even ones at x.
    Settings.SisuPaneMode = 0;
    MainState.mnKasoTrade = true;
    EXPECT_FALSE(PlaceYearLabel(100, 6, "05", 1, true).Show);
    Settings.AshiKind = 3;
    const TYearLabel kaso = PlaceYearLabel(100, 6, "06", 1, true);
    EXPECT_TRUE(kaso.Show);
    EXPECT_EQ(kaso.X, 100);
    EXPECT_EQ(kaso.Y, 310);
    EXPECT_FALSE(PlaceYearLabel(100, 6, "07", 1, true).Show);
}

TEST_F(DateAxisTest, MonthLabelAtEachMonthsFirstBarAndNotAtTheLeftEdge) {
    Settings.AshiKind = 0;
    Settings.AshiDot = 6;
    int32_t lastMonth = 0, counter = 99;
    // Bar at x 10 starts month 1 but lies within two candle widths of the edge.
    Axis(1, 10, 6, lastMonth, "050101", counter);
    EXPECT_EQ(lastMonth, 1);
    EXPECT_FALSE(InkIn(0, 40));
    // Same month again: nothing, whatever the gap.
    Axis(2, 100, 6, lastMonth, "050128", counter);
    EXPECT_FALSE(InkIn(40, 140));
    // Month 2 at x 200: its number ends at x.
    Axis(3, 200, 6, lastMonth, "050201", counter);
    EXPECT_EQ(lastMonth, 2);
    EXPECT_TRUE(InkIn(190, 200));
    EXPECT_FALSE(InkIn(200, 230));
}

// The date strip of a run of bars against the same strip drawn the way the axis was once
// drawn, measuring each label at its bar: month numbers ending at the bar, year labels
// where PlaceYearLabel puts them. Daily, weekly and monthly bars at several candle widths,
// the labels turning bold half way and the bars alternating between two strips.
TEST_F(DateAxisTest, LabelsMatchLabelsMeasuredAtEachBar) {
    struct Case {
        uint8_t ashiKind;
        int32_t ashiDot, candlePx;
        int32_t daysPerBar;  // 1 daily, 7 weekly, 0 one bar a month
    };
    const Case cases[] = {
        {0, 1, 1, 1}, {0, -2, 1, 1}, {0, 3, 3, 1}, {0, 6, 6, 1}, {0, 9, 9, 1},
        {1, 1, 1, 7}, {1, 2, 2, 7},  {1, 4, 4, 7}, {2, 2, 2, 0}, {2, 1, 1, 0},
    };
    Settings.SisuPaneMode = 2;
    MainState.ChartRect.Bottom = 0;  // months at y 2, years at y 10 to 15
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << int(c.ashiKind) << " width " << c.candlePx);
        Settings.AshiKind = c.ashiKind;
        Settings.AshiDot = c.ashiDot;
        TBitmap strips[2] = {TBitmap(600, 30), TBitmap(500, 30)};
        TBitmap references[2] = {TBitmap(600, 30), TBitmap(500, 30)};
        for (TBitmap* b : {&strips[0], &strips[1], &references[0], &references[1]}) {
            b->Canvas().Brush.Color = Strip;
            b->Canvas().FillRect(0, 0, 600, 30);
        }
        int32_t lastMonth[2] = {0, 0}, referenceMonth[2] = {0, 0}, counter = 99;
        std::string date = "190101";
        for (int32_t bar = 1, x = 4; x < 600; ++bar, x += c.candlePx) {
            const int k = bar % 2;
            if (x >= strips[k].Width()) continue;
            if (x == 300)
                for (TBitmap* b : {&strips[k], &references[k]}) b->Canvas().Font.Style = fsBold;
            DrawDateAxis(1, bar, nullptr, &strips[k].Canvas(), x, c.candlePx, lastMonth[k], date,
                         counter);
            TCanvas& t = references[k].Canvas();
            t.Font.Name = "ＭＳ ゴシック";
            t.Font.Size = 9;
            t.Brush.Color = Strip;
            const int32_t month = std::stoi(date.substr(2, 2));
            const bool changed = month != referenceMonth[k];
            if (changed && IsAxisMonth(month, c.candlePx) && 2 * c.candlePx < x) {
                const std::string text = std::to_string(month);
                t.Font.Color = DateText;
                t.TextOut(x - t.TextWidth(text), 2, text);
            }
            const TYearLabel year = PlaceYearLabel(x, c.candlePx, date.substr(0, 2), month, changed);
            if (year.Show) {
                t.Font.Size = 8;
                t.Font.Color = DateText;
                t.Brush.Style = bsClear;
                t.TextOut(year.X, year.Y, year.Text);
                t.Brush.Style = bsSolid;
                t.Font.Size = 9;
            }
            referenceMonth[k] = month;
            if (c.daysPerBar == 0) {
                for (int d = 0; d < 31 && std::stoi(date.substr(2, 2)) == month; ++d) NextDateStr(date);
            } else {
                for (int d = 0; d < c.daysPerBar; ++d) NextDateStr(date);
            }
        }
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE(strips[k].Image() == references[k].Image()) << "strip " << k;
        EXPECT_TRUE(HasInk(strips[0])) << "no labels drawn";
    }
}

TEST_F(DateAxisTest, KagiChartLabelsAfterElevenBarsAndRestartsItsCounter) {
    Settings.ChartKind = 8;
    Settings.SisuPaneMode = 2;
    MainState.ChartRect.Bottom = 2;  // labels at y 4 in the strip
    int32_t lastMonth = 1, counter = 10;
    Axis(5, 200, 6, lastMonth, "050201", counter);
    EXPECT_EQ(counter, 10);
    EXPECT_FALSE(InkIn(180, 210));
    lastMonth = 1;
    counter = 11;
    Axis(5, 200, 6, lastMonth, "050201", counter);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(InkIn(180, 200));
}

TEST_F(DateAxisTest, DottedDateLinesOnChartAndPanes) {
    Settings.ChartTateLineFlag = true;
    MainState.MacroRunState.OrgAllChart = true;
    Settings.SisuPaneMode = 2;
    TCanvas& chart = MainState.ChartBox.Canvas();
    chart.Brush.Color = clWhite;
    chart.FillRect(0, 0, 600, 500);
    int32_t lastMonth = 1, counter = 99;
    Axis(5, 200, 6, lastMonth, "050201", counter);
    EXPECT_TRUE(ColumnHas(MainState.ChartBox, 198, DateLine));
    EXPECT_TRUE(ColumnHas(MainState.SisuBox, 198, DateLine));
    EXPECT_FALSE(ColumnHas(MainState.ChartBox, 200, DateLine));
    // Monthly bars: no month labels, but the December year line at x itself.
    Settings.AshiKind = 2;
    lastMonth = 11;
    Axis(6, 300, 6, lastMonth, "051201", counter);
    EXPECT_TRUE(ColumnHas(MainState.ChartBox, 300, DateLine));
}

// Intraday bars: dates in the first six characters, the time behind them.
void SetIntradayBar(int32_t i, const char* date, const char* time) {
    TKabukaRec& r = KabukaData->Rec[i];
    r.Date = date;
    const std::size_t n = std::strlen(time);
    r.Date.Chars[6] = static_cast<char>(n);
    std::memcpy(r.Date.Chars + 7, time, n);
    r.Open = r.High = r.Low = r.Close = 100;
}

TEST_F(DateAxisTest, IntradayTicks) {
    struct Case {
        const char* name;
        const char* prevDate;
        const char* date;
        const char* time;
        int32_t candlePx;
        bool tick;
    };
    const Case cases[] = {
        {"NKS1M", "050301", "050301", "10:30", 6, true},
        {"NKS1M", "050301", "050301", "10:00", 6, true},
        {"NKS1M", "050301", "050301", "10:15", 6, false},
        {"NKS1M", "050301", "050302", "09:00", 6, false},  // no day rule for its name
        {"NKS3M", "050301", "050301", "11:00", 6, true},
        {"NKS5M", "050301", "050301", "11:00", 6, false},
        {"NKS5M", "050301", "050301", "12:00", 6, true},
        {"NKS20", "050301", "050301", "18:00", 8, true},
        {"NKS20", "050301", "050301", "18:00", 7, false},
        {"NKS20", "050301", "050301", "12:00", 8, false},
        {"NKS10", "050301", "050301", "04:00", 4, true},
        {"NKS10", "050301", "050301", "04:00", 3, false},
        {"NKS15", "050301", "050301", "12:00", 4, true},
        {"NKS15", "050301", "050301", "08:00", 4, false},
        {"NKS10", "050301", "050303", "09:00", 1, false},  // odd day, narrow candles
        {"NKS10", "050301", "050304", "09:00", 1, true},
        {"NKS10", "050301", "050303", "09:00", 2, true},
        {"NKS60", "050301", "050303", "09:00", 2, false},
        {"NKS60", "050301", "050303", "09:00", 3, true},
        {"NKSXX", "050301", "050302", "09:00", 9, false},
    };
    for (const Case& c : cases) {
        SetIntradayBar(4, c.prevDate, "09:00");
        SetIntradayBar(5, c.date, c.time);
        EXPECT_EQ(IsIntradayTick(c.name, 5, c.candlePx), c.tick)
            << c.name << " " << c.date << " " << c.time << " width " << c.candlePx;
    }
    EXPECT_FALSE(IsIntradayTick("NKS1M", 1, 6));
}

TEST_F(DateAxisTest, IntradaySeriesLabelTheirDayChanges) {
    Settings.DataKind = 7;
    MeigaraList->Rec[1].Name = "NKS60";
    SetIntradayBar(4, "050301", "15:00");
    SetIntradayBar(5, "050302", "09:00");
    int32_t lastMonth = 0, counter = 99;
    Axis(5, 300, 6, lastMonth, "050302", counter);
    EXPECT_TRUE(InkIn(260, 300));   // "3月2日" centred on x
    EXPECT_TRUE(InkIn(300, 340));
    EXPECT_TRUE(ColumnHas(MainState.ChartBox, 298, DateLine));
    EXPECT_EQ(BarTimeText(KabukaData->Rec[5]), "09:00");
}

}  // namespace
