#include "chart/risk_bands.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_units.h"

#include <cmath>
#include <set>

namespace {

constexpr uint8_t ciDeki = 15;
constexpr uint8_t ciRiskTanki = 47, ciRiskChuki = 48, ciRiskChoki = 49, ciRiskLine = 50;

class RiskBandsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        UseThreeHundredRowPanes();
        Settings.RangeStartDno = MainState.DispStartDno = 1;
        Settings.RangeEndDno = MainState.DispEndDno = 90;
        MainState.ChartBox.Canvas().Brush.Color = Bk;
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
        // Distinct colours, so that each band is told apart from the others.
        SetSettingColor(ciRiskChoki, 0x00A000);
        SetSettingColor(ciRiskChuki, 0xA00000);
        SetSettingColor(ciRiskTanki, 0x8000A0);
        SetSettingColor(ciRiskLine, 0x0000F0);
        SetSettingColor(ciDeki, 0x405060);
        A = std::make_unique<TSisuSeries>();
        B = std::make_unique<TSisuSeries>();
        C = std::make_unique<TSisuSeries>();
        A->Clear();
        B->Clear();
        C->Clear();
    }
    static TColor Pixel(int x, int y) { return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)); }
    // Rows of the chart in which colour c appears.
    static std::set<int> RowsOf(TColor c) {
        std::set<int> rows;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 600; ++x)
                if (Pixel(x, y) == c) {
                    rows.insert(y);
                    break;
                }
        return rows;
    }
    // Waving closes, so that every indicator of the bands moves.
    static void WavingBars(int32_t n) {
        LoadBars(n);
        SisuPeriodTable.IdoKind = 1;
        for (int32_t i = 1; i <= n; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            r.Close = static_cast<float>(200 + 40 * std::sin(i / 6.0));
            r.Open = r.Close - 2;
            r.High = r.Close + 5;
            r.Low = r.Close - 7;
        }
    }
    static constexpr TColor Bk = 0xE8E8E8;
    std::unique_ptr<TSisuSeries> A, B, C;
};

// Values past the first 50 bars of the calculation set the shift and the new zero; the
// earlier ones are shifted with them.
TEST_F(RiskBandsTest, NormalisingShiftsTheSeriesToStartAtZero) {
    (*A)[60] = 5;
    (*A)[61] = -3;
    (*A)[62] = 10;
    (*A)[20] = 40;  // before bar 1 + 50: shifted, not counted
    EXPECT_FLOAT_EQ(13.0f, NormaliseRiskSeries(*A, 1, 90, 1));
    EXPECT_FLOAT_EQ(8.0f, (*A)[60]);
    EXPECT_FLOAT_EQ(0.0f, (*A)[61]);
    EXPECT_FLOAT_EQ(13.0f, (*A)[62]);
    EXPECT_FLOAT_EQ(43.0f, (*A)[20]);
    EXPECT_FLOAT_EQ(0.0f, (*A)[63]);  // no value stays no value
}

TEST_F(RiskBandsTest, ValuesMapIntoTheirBand) {
    const TRiskBand band{350, 30, 13.0f};
    EXPECT_EQ(350, RiskToY(13.0f, band));
    EXPECT_EQ(380, RiskToY(0.0f, band));
    EXPECT_EQ(365, RiskToY(6.5f, band));
}

// Each point is joined to the one before and dropped to the band's foot; a point of value 0
// has no line of its own.
TEST_F(RiskBandsTest, RiskLineDropsEachPointToTheFoot) {
    const int32_t w = CandleDotWidth();
    (*A)[1] = 13;
    (*A)[2] = 6.5f;
    (*A)[3] = 13;
    (*A)[4] = 0;
    (*A)[5] = 13;
    DrawRiskLine(*A, 0x00A000, 5, 1, TRiskBand{350, 30, 13.0f}, MainState.ChartBox.Canvas());
    EXPECT_EQ(Bk, Pixel(w, 370));           // the first point: nothing before it
    EXPECT_EQ(0x00A000, Pixel(2 * w, 370));  // bar 2 drops to the foot
    EXPECT_EQ(0x00A000, Pixel(3 * w, 355));
    EXPECT_EQ(Bk, Pixel(4 * w, 370));        // bar 4: no value, no drop
    EXPECT_EQ(0x00A000, Pixel(5 * w, 370));
    EXPECT_EQ(Bk, Pixel(2 * w, 340));        // nothing above the band
}

TEST_F(RiskBandsTest, ThreeBandsEachInItsThirdWithSeparators) {
    WavingBars(400);
    Settings.RangeStartDno = MainState.DispStartDno = 300;
    Settings.RangeEndDno = MainState.DispEndDno = 400;
    DrawRiskSisu(300, 400, KabukaData, &MainState.ChartBox.Canvas(), false, 1, *A, *B, *C);
    // h = 100 div 3 = 33: bands 350..383, 383..416, 416..449.
    EXPECT_EQ(0x0000F0, Pixel(2, 383));
    EXPECT_EQ(0x0000F0, Pixel(598, 416));
    const struct {
        TColor Colour;
        int Top;
    } bands[] = {{0x00A000, 350}, {0xA00000, 383}, {0x8000A0, 416}};
    for (const auto& band : bands) {
        const std::set<int> rows = RowsOf(band.Colour);
        ASSERT_FALSE(rows.empty()) << band.Top;
        EXPECT_GE(*rows.begin(), band.Top) << band.Top;
        EXPECT_LE(*rows.rbegin(), band.Top + 33) << band.Top;
    }
    // The series are left normalised: from 0 up, the lowest counted value at 0.
    for (TSisuSeries* s : {A.get(), B.get(), C.get()}) {
        float lo = 1e9f;
        for (int i = 300; i <= 400; ++i) {
            EXPECT_GE((*s)[i], 0.0f) << i;
            if ((*s)[i] != 0.0f) lo = std::min(lo, (*s)[i]);
        }
        EXPECT_GT(lo, 0.0f);
    }
}

TEST_F(RiskBandsTest, ComputeOnlyDrawsOnlyTheSeparatorsAndNegativeWidthNothing) {
    WavingBars(400);
    DrawRiskSisu(300, 400, KabukaData, &MainState.ChartBox.Canvas(), true, 1, *A, *B, *C);
    EXPECT_TRUE(RowsOf(0x00A000).empty());
    EXPECT_EQ(0x0000F0, Pixel(2, 383));
    bool any = false;
    for (int i = 300; i <= 400; ++i) any = any || (*C)[i] != 0.0f;
    EXPECT_TRUE(any);

    Reset();
    WavingBars(400);
    Settings.AshiDot = -2;
    DrawRiskSisu(300, 400, KabukaData, &MainState.ChartBox.Canvas(), false, 1, *A, *B, *C);
    EXPECT_TRUE(RowsOf(0x0000F0).empty());
    EXPECT_EQ(0.0f, (*A)[350]);
}

TEST_F(RiskBandsTest, VolumeStripDrawsVolumesOnlyWhileTheVolumeDisplayIsOn) {
    MainState.mnDispDekidaka = true;
    MainState.MacroRunState.DispDekidaka = true;
    MainState.MacroRunState.OrgAllChart = true;
    VolumeScaleMax = 2;
    VolumeDigits = 3;
    const int32_t w = CandleDotWidth();
    const int32_t top = DekidakaToY(1000.0f);
    ASSERT_LT(top, 440);
    DrawVolumeAndDates(1, 90, KabukaData, &MainState.ChartBox.Canvas(), true, 1,
                       &MainState.YYMMDateBox.Canvas());
    EXPECT_EQ(0x405060, Pixel(w, (450 + top) / 2));
    EXPECT_EQ(0x405060, Pixel(10 * w, (450 + top) / 2));
    EXPECT_EQ(Bk, Pixel(w + 2, (450 + top) / 2));

    Reset();
    MainState.mnDispDekidaka = false;
    VolumeScaleMax = 2;
    DrawVolumeAndDates(1, 90, KabukaData, &MainState.ChartBox.Canvas(), true, 1,
                       &MainState.YYMMDateBox.Canvas());
    EXPECT_TRUE(RowsOf(0x405060).empty());
}

}  // namespace
