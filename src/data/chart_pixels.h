#pragma once
// Conversions between the chart image's pixels and the (date text, price) pairs that drawn
// objects are anchored to. Date texts are a bar's "YYMMDD", "YY/MM/DD", or a short number
// that counts bars past the newest bar.
#include <cstdint>
#include <string>
#include <string_view>

// Date text of the bar under chart x: the bar's date, the count past the newest bar ("3"),
// or the empty text left of the first bar.
std::string XToDateText(int32_t x);

// Price at row y of the price pane; 0 when the scale gives none.
float YToPrice(int32_t y);

// Bar (1-based) of a date text; a short number counts past the newest bar. On weekly and
// monthly bars a daily date finds the bar of its period. 0 when nothing matches.
int32_t FindBarByDateText(std::string_view text);

// Chart x of a bar given by its date text, one candle pitch left of BarToChartX of that
// bar; graph set = on the graph area: from the chart's left edge, less SisuBoxShiftX x
// ScaleX (rounded), the shift of the indicator pane image.
int32_t DateToChartX(std::string_view text, bool graph);
int32_t BarToChartX(int32_t bar, bool graph);

// Candle pitches from the chart image's left edge to x, rounded, at least 0.
int32_t XToBarOffset(int32_t x);

// True when prices map to rows logarithmically.
bool PriceScaleIsLog();

// While one lives, FindBarByDateText answers daily dates from an index of the loaded bars
// built once, instead of scanning the bars for every text (drawing many objects). The
// bars must not change meanwhile.
class TScopedBarDateIndex {
public:
    TScopedBarDateIndex();
    ~TScopedBarDateIndex();
    TScopedBarDateIndex(const TScopedBarDateIndex&) = delete;
    TScopedBarDateIndex& operator=(const TScopedBarDateIndex&) = delete;

private:
    bool owner_ = false;
};
