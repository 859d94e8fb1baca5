/*
 * Writes drawn objects into the line table and turns their anchors into pixels. Dates and whole
 * prices are the lasting position; the pixel points are derived from them again for the current
 * scale. Storing a record, whether built from single values or put back whole, ends in writing the
 * issue's line file, except for some kinds. Placing and snapping share the same bar lookup and
 * price-to-row mapping.
 */
#include "chart/line_store.h"

#include "chart/chart_geometry.h"
#include "chart/chart_globals.h"
#include "chart/chart_pixels.h"
#include "core/field_split.h"
#include "core/settings_record.h"
#include "core/sjis_text.h"
#include "data/chart_units.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/line_table.h"
#include "state/main_state.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

// Halves go to the even number: 100.5 gives 100, 101.5 gives 102. NaN and infinity become 0.
float WholePrice(float price) {
    const double r = std::nearbyint(static_cast<double>(price));
    return std::isfinite(r) ? static_cast<float>(r) : 0.0f;
}

// "9, 17,26" becomes "9-17-26"; a text of blanks becomes empty.
std::string DashedDays(const std::string& text) {
    if (TrimBlanks(text).empty()) return std::string();
    std::vector<std::string_view> fields;
    SplitFieldViews(',', text, fields);
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += '-';
        out += TrimBlanks(fields[i]);
    }
    return out;
}

// Rec is counted from 1. The 0 for an unknown issue is raised to 1 when a holding mark is drawn.
int32_t ShownPriceScale() {
    const int32_t n = MainState.MeigaraIndex;
    if (!MeigaraInfo || n < 1 || n > MaxMeigaraCount) return 0;
    return MeigaraInfo->Rec[n].KabukaKeta;
}

// Converting a double outside the int32 range is undefined in C++, so such values give 0, which
// drawing treats as not placed.
int32_t ToPixel(double v) {
    if (!std::isfinite(v) || v < INT_MIN || v > INT_MAX) return 0;
    return static_cast<int32_t>(std::nearbyint(v));
}

// Row of a whole price: the log scale's own mapping, else the linear pane of 7 steps.
int32_t PriceRow(float price) {
    // In the linear case seven steps fill the pane's height. With a height of 350, ScaleHigh 1000
    // and ScaleStep 100, a price of 900 gives 100 * 350 / 700 = 50. A zero step gives no finite
    // value and so row 0.
    if (PriceScaleIsLog()) return PriceToY(price);
    const double span = static_cast<double>(PricePaneBottom) - PricePaneTop;
    return ToPixel((static_cast<double>(ScaleHigh) - price) * span / (7.0 * ScaleStep));
}

}  // namespace

void AddLineRecord(int32_t kind, int32_t issueIndex, TPoint point1, TPoint point2,
                   const std::string& date1, const std::string& date2, float price1,
                   float price2, const std::string& text, int32_t color, int32_t storedStyle,
                   int32_t recordNo, int32_t lineLength) {
    try {
        if (!LineTable || LineTable->Count >= MaxLineCount) return;
        if (recordNo == 0) {
            recordNo = LineTable->Count + 1;
            if (recordNo < 1) return;
            LineTable->Count = recordNo;
            // Clears what an earlier record may have left in the slot, its identity included,
            // since the fields not set below would otherwise carry over.
            LineTable->Lines[recordNo] = TLineRec{};
        }
        if (recordNo < 1 || recordNo > MaxLineCount) return;
        TLineRec& r = LineTable->Lines[recordNo];
        r.Kind = kind;
        // Dates are cut to six characters; a shorter text is taken as it is.
        r.Date1 = std::string_view(date1).substr(0, 6);
        r.Date2 = std::string_view(date2).substr(0, 6);
        r.Price1 = WholePrice(price1);
        r.Price2 = WholePrice(price2);
        r.AshiKind = Settings.AshiKind;
        r.Point1 = {point1.X, point1.Y};
        r.Point2 = {point2.X, point2.Y};
        r.PriceScale = ShownPriceScale();
        r.Color = color;
        r.StoredStyle = storedStyle;
        r.LineLength = lineLength;
        r.Text = DashedDays(text);
        LineRecordId(r);
        if ((kind >= 1 && kind <= 5) || kind == 7) WriteLineFile(issueIndex);
    } catch (const std::exception&) {
    }
}

void RestoreLineRecord(int32_t issueIndex, const TLineRec& rec, int32_t recordNo) {
    try {
        if (!LineTable) return;
        if (recordNo == 0) {
            // Only appending needs a free place, so a record can still be replaced while the table
            // is full.
            if (LineTable->Count >= MaxLineCount) return;
            recordNo = ++LineTable->Count;
        }
        if (recordNo < 1 || recordNo > MaxLineCount) return;
        LineTable->Lines[recordNo] = rec;
        LineRecordId(LineTable->Lines[recordNo]);
        WriteLineFile(issueIndex);
    } catch (const std::exception&) {
    }
}

void SnapPointToBar(int32_t& x, int32_t& y) {
    const std::string date = XToDateText(x).substr(0, 10);
    const int64_t b = FindBarByDateText(date);
    // Computed in 64 bits so the product cannot overflow before the range test. Width 8, first
    // shown bar 101 and bar 110 give 8 * 10 = 80.
    const int64_t nx = static_cast<int64_t>(CandleDotWidth()) * (b - Settings.RangeStartDno + 1);
    x = nx < INT_MIN || nx > INT_MAX ? 0 : static_cast<int32_t>(nx);
    const float p = WholePrice(YToPrice(y));
    y = PriceRow(p);
}

void PlaceLine(int32_t lineNo, int32_t pitch, int32_t& span) {
    span = 0;
    if (!LineTable || lineNo < 1 || lineNo > MaxLineCount) return;
    TLineRec& r = LineTable->Lines[lineNo];
    const int64_t b1 = FindBarByDateText(r.Date1.View());
    const int64_t b2 = FindBarByDateText(r.Date2.View());
    // With just one date missing, that end counts as bar 0 and falls left of the first shown bar.
    if (b1 == 0 && b2 == 0) return;
    span = static_cast<int32_t>(std::llabs(b2 - b1));
    const double left = MainState.ChartRect.Left;
    const double start = Settings.RangeStartDno;
    // Pitch 8, start 101, bar 110 and a left edge of 5 give 10 * 8 + 5 = 85.
    r.Point1.X = ToPixel((b1 - start + 1) * pitch + left);
    r.Point2.X = ToPixel((b2 - start + 1) * pitch + left);
    r.Point1.Y = PriceRow(r.Price1);
    r.Point2.Y = PriceRow(r.Price2);
}
