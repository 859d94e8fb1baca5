/*
 * Moves typed forecast days between a text grid, the loaded bar array and a small file. Forecast
 * bars sit directly behind the real ones and are counted in KabukaCount, with MainState.YosoDays
 * telling how many of them there are. The last real bar is derived from these two, so they have to
 * change together. Opening fills the grid from the bars and then from the file, the buttons edit
 * its text alone, and OK or Cancel adjusts the bar count.
 */
#include "chart/forecast_bars.h"

#include "chart/date_services.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/price_model.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

// Has to agree with the "50" written into UpDnPrice, or the first press would move prices by
// another step than the one displayed.
constexpr float DefaultStep = 50.0f;

int32_t LastRealBar() {
    // With 305 bars counted and 5 of them forecast, the last real bar is 300.
    const int32_t last = KabukaCount - MainState.YosoDays;
    return last < 0 ? 0 : last;
}

// "  +  1日" .. "  +  9日", "  + 10日" .. "  + 16日".
std::string DayLabel(int32_t day) { return std::string(day < 10 ? "  +  " : "  + ") + std::to_string(day) + "日"; }

int32_t CellValue(const TYosoGrid& grid, int32_t row, int32_t col) { return TextToInt(grid.Cells[row][col]); }

void ClearPrices(TYosoGrid& grid, int32_t row) {
    for (int32_t col = YosoFirstPriceCol; col <= YosoVolumeCol; ++col) grid.Cells[row][col].clear();
}

void CopyPrices(TYosoGrid& grid, int32_t from, int32_t to) {
    // Columns 0 and 1 are left out, so day labels and weekdays stay with their rows.
    for (int32_t col = YosoFirstPriceCol; col <= YosoVolumeCol; ++col) grid.Cells[to][col] = grid.Cells[from][col];
}

bool IsForecastRow(int32_t row) { return row >= YosoFirstRow && row <= YosoLastRow; }

// The weekday of a bar of the shown series, whichever composite chart the mouse was last on.
std::string ShownBarWeekday(int32_t bar) {
    const int32_t kept = MainState.ThreeChartMouseNo;
    MainState.ThreeChartMouseNo = 0;
    std::string text;
    BarWeekdayText(bar, text);
    MainState.ThreeChartMouseNo = kept;
    return text;
}

}  // namespace

void SetYosoHeaders(TYosoGrid& grid) {
    static const char* const headers[YosoGridColCount] = {"日付", "曜日", "始値", "高値", "安値", "終値", "出来高"};
    for (int32_t col = 0; col < YosoGridColCount; ++col) grid.Cells[0][col] = headers[col];
}

void FillYosoGrid(TYosoGrid& grid) {
    if (!(KabukaCount > 20 && KabukaCount + 15 <= MaxBarCount)) return;
    grid.SelectedCol = 0;
    int32_t row = 1;
    // With 300 real bars and 5 forecast ones, bars 297 to 300 fill rows 1 to 4 and bars 301 to 305
    // fill rows 5 to 9.
    for (int32_t bar = std::max(LastRealBar() - 3, 1); bar <= KabukaCount && row <= YosoLastRow; ++bar, ++row) {
        const TKabukaRec& rec = KabukaData->Rec[bar];
        auto& cells = grid.Cells[row];
        if (!rec.Date.View().empty()) cells[0] = " " + rec.Date.Str();
        cells[1] = "  " + ShownBarWeekday(bar);
        const float values[5] = {rec.Open, rec.High, rec.Low, rec.Close, rec.Dekidaka};
        for (int32_t k = 0; k < 5; ++k) cells[YosoFirstPriceCol + k] = NumToText(values[k]);
    }
    // Runs after the loop because it replaces the dates written there for bars already appended.
    for (int32_t r = YosoFirstRow; r <= YosoLastRow; ++r) grid.Cells[r][0] = DayLabel(r - YosoFirstRow + 1);
    grid.UpDnPrice = "50";
    ReadYosoFile(grid, YosoFilePath());
}

void ApplyYosoGrid(const TYosoGrid& grid) {
    // Taken before KabukaCount and YosoDays change, so pressing OK again overwrites the earlier
    // forecast bars instead of adding to them.
    const int32_t last = LastRealBar();
    int32_t n = 0;
    for (int32_t r = YosoFirstRow; r <= YosoLastRow; ++r) {
        const int32_t day = r - YosoFirstRow + 1;
        // The bar array ends at MaxBarCount: later rows have no bar to go to.
        if (last > MaxBarCount - day) break;
        TKabukaRec& bar = KabukaData->Rec[last + day];
        const int32_t close = CellValue(grid, r, 5);
        const auto priceOrClose = [&](int32_t col) {
            const int32_t v = CellValue(grid, r, col);
            // A close of 500 typed alone gives a bar with 500 in all four prices.
            return v == 0 && close != 0 ? close : v;
        };
        bar.Open = static_cast<float>(priceOrClose(2));
        bar.High = static_cast<float>(priceOrClose(3));
        bar.Low = static_cast<float>(priceOrClose(4));
        bar.Close = static_cast<float>(close);
        bar.Dekidaka = static_cast<float>(CellValue(grid, r, 6));
        // Four 32-bit values can exceed 32 bits, hence the wider sum. Volume is not in it, so a
        // row with volume alone does not extend the forecast.
        int64_t sum = 0;
        for (int32_t col = 2; col <= 5; ++col) sum += CellValue(grid, r, col);
        // Keeps the last priced day, not a count: prices in rows 5 and 8 alone give 4, and the
        // blank days between them become bars too.
        if (sum != 0) n = day;
    }
    KabukaCount = last + n;
    MainState.YosoDays = n;
}

void CancelYosoBars() {
    // Must come before YosoDays is cleared, since LastRealBar subtracts it; the other way round
    // the forecast bars would stay counted.
    KabukaCount = LastRealBar();
    MainState.YosoDays = 0;
}

void SelectYosoColumn(TYosoGrid& grid, int32_t col) {
    grid.SelectedCol = col >= YosoFirstPriceCol && col <= YosoVolumeCol ? col : 0;
}

void SpinYosoRow(TYosoGrid& grid, int32_t row, bool up) {
    if (!IsForecastRow(row)) return;
    float step = TextToFloat(grid.UpDnPrice);
    if (step == 0) {
        grid.UpDnPrice = "50";
        step = DefaultStep;
    }
    // Volume lies outside the loop, so with the volume column selected nothing moves.
    for (int32_t col = YosoFirstPriceCol; col < YosoVolumeCol; ++col) {
        if (grid.SelectedCol != 0 && grid.SelectedCol != col) continue;
        const float value = static_cast<float>(CellValue(grid, row, col));
        grid.Cells[row][col] = NumToText(up ? value + step : value - step);
    }
}

void DeleteYosoRow(TYosoGrid& grid, int32_t row) {
    if (!IsForecastRow(row)) return;
    // Runs downward so that each row is read before it is overwritten; upward, the last row would
    // spread over all the others.
    for (int32_t r = row; r < YosoLastRow; ++r) CopyPrices(grid, r + 1, r);
    ClearPrices(grid, YosoLastRow);
}

void CopyYosoRow(TYosoGrid& grid, int32_t row) {
    // For the first forecast row the source is row 4, the last reference bar, which gives a
    // starting point for typing.
    if (IsForecastRow(row)) CopyPrices(grid, row - 1, row);
}

void ClearYosoRows(TYosoGrid& grid) {
    for (int32_t r = YosoFirstRow; r <= YosoLastRow; ++r) ClearPrices(grid, r);
}

std::string YosoFilePath() { return ProgramFolder() + "yoso.tmp"; }

bool ReadYosoFile(TYosoGrid& grid, const std::string& path) {
    try {
        std::ifstream in(SysPath(path), std::ios::binary);
        if (!in) return false;
        const auto table = std::make_unique<TFieldTable>();
        std::string line;
        // Lines belong to rows by position, so a line that is too short still uses up its row.
        for (int32_t r = YosoFirstRow; r <= YosoLastRow && std::getline(in, line); ++r) {
            // The stream is binary, so the "\r" of each line end is still there and would stick to
            // the last field.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (SplitFields(',', line, *table) < 4) continue;
            for (int32_t k = 1; k <= 5; ++k) grid.Cells[r][YosoFirstPriceCol + k - 1] = (*table)[k];
        }
        // Running out of lines is no failure: a shorter file leaves the remaining rows as they
        // were.
        return !in.bad();
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteYosoFile(const TYosoGrid& grid, const std::string& path) {
    // The whole text is built before the file is touched. A cell "1,250" is saved as "1250".
    std::string text;
    for (int32_t r = YosoFirstRow; r <= YosoLastRow; ++r) {
        for (int32_t col = YosoFirstPriceCol; col <= YosoVolumeCol; ++col) {
            if (col > YosoFirstPriceCol) text += ',';
            // A typed thousands comma or line break would split the row; the value reads
            // the same without them.
            for (const char ch : grid.Cells[r][col])
                if (ch != ',' && ch != '\r' && ch != '\n') text += ch;
        }
        text += "\r\n";
    }
    try {
        return WriteFileAtomically(SysPath(path), text);
    } catch (const std::exception&) {
        return false;
    }
}
