#include "pages/sihyo_toraku.h"

#include "chart/page_handlers.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_compare.h"
#include "pages/sihyo_minna.h"
#include "pages/sihyo_usa.h"
#include "pages/sihyo_page_state.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int32_t kTorakuView = 6;
constexpr int32_t kMinPeriod = 40;
constexpr int32_t kRatioDays = 25;
constexpr const char* kMarketFiles[3] = {"騰落ﾚｼｵ.csv", "騰落店頭.csv", "騰落ﾍﾗ.csv"};
constexpr const char* kRowLabels[3] = {"東証1部", "JASDAQ", "ﾍﾗｸﾚｽ"};
constexpr const char* kColumnHeads[5] = {" 上場数", " 値上り", " 値下り", " 新高値", " 新安値"};

void ClearSlot(TSihyoSeries& slot) {
    for (TSihyoPoint& p : slot) p = TSihyoPoint{};
}

bool StartsWithDigit(const std::string& line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

void ShortPeriodNote(TCanvas& c, int32_t width, int32_t height) {
    const std::string note = "このデータは、表示期間日数が最低４０日必要です。\r\n\r\n長い表示期間を選択してください。";
    c.Font.Color = clRed;
    c.Font.Size = 12;
    c.TextOut(width / 2 - c.TextWidth(note) / 2, height / 2, note);
    c.Font.Color = clBlack;
}

void PrepareGrid() {
    TSihyoGridModel& g = SihyoPageState.Grid;
    g.Reset(7, 4);
    g.ColWidths[0] = 90;
    g.ColWidths[1] = 80;
    for (int32_t col = 2; col <= 6; ++col) g.ColWidths[static_cast<std::size_t>(col)] = (SihyoPageState.GridClientWidth - 170) / 4;
    for (int32_t r = 1; r <= 3; ++r) g.Cell(0, r) = kRowLabels[r - 1];
    for (int32_t col = 1; col <= 5; ++col) g.Cell(col, 0) = kColumnHeads[col - 1];
}

std::string CountText(const TFieldTable& f, int32_t field) {
    return "  " + FloatToFixedText(4, 0, TextToInt(f[field]));
}

// The last line of a file into its row. The first section's file holds date, rising and
// falling only, so its row fills the rising and falling columns and leaves the others empty.
void FillGridRow(int32_t row, const std::string& lastLine) {
    TSihyoGridModel& g = SihyoPageState.Grid;
    TFieldTable f;
    SplitFields(',', lastLine, f);
    if (row == 1) {
        g.Cell(0, 0) = " " + DateToMonthDayText(std::string(f[1]));
        g.Cell(2, row) = CountText(f, 2);
        g.Cell(3, row) = CountText(f, 3);
        return;
    }
    for (int32_t col = 1; col <= 5; ++col) g.Cell(col, row) = CountText(f, col + 1);
}

// Slots 1 and 2 from the last N lines; the point count.
int32_t LoadCounts(const std::vector<std::string>& lines, int32_t n) {
    const int32_t total = static_cast<int32_t>(lines.size());
    const int32_t start = total >= n ? total - n : 1;
    int32_t count = 0;
    TFieldTable f;
    for (int32_t i = std::max(start, 0); i < total && count < SihyoSeriesPoints; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (!StartsWithDigit(line)) continue;
        SplitFields(',', line, f);
        ++count;
        SihyoSeries[1][count].Date = f[1].substr(0, 10);
        SihyoSeries[1][count].Value = static_cast<float>(TextToInt(f[2]));
        SihyoSeries[2][count].Date = f[1].substr(0, 10);
        SihyoSeries[2][count].Value = static_cast<float>(TextToInt(f[3]));
    }
    return count;
}

}  // namespace

bool TorakuRatioAt(const TSihyoSeries& rising, const TSihyoSeries& falling, int32_t p, float& ratio) {
    double up = 0;
    double down = 0;
    int32_t used = 0;
    for (int32_t i = p; i >= 1 && used < kRatioDays; --i) {
        if (rising[i].Value == 0 || falling[i].Value == 0) continue;
        ++used;
        up += std::nearbyint(rising[i].Value);
        down += std::nearbyint(falling[i].Value);
    }
    if (used < kRatioDays || down <= 0) return false;
    ratio = static_cast<float>(up / down * 100);
    return true;
}

void ShowSihyoToraku(int32_t view) {
    TBitmap& image = MainState.OtherDataImage;
    TCanvas& c = image.Canvas();
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    try {
        ClearSihyoImage(c, width, height);
        const int32_t n = Settings.MaxOtherDataNum;
        if (n < kMinPeriod) {
            ShortPeriodNote(c, width, height);
            return;
        }
        Settings.OtherDataPageNo = view;
        SihyoPageState.RedViewButton = "TorakuRatioBtn";
        ++SihyoPageState.ViewRuns;
        PrepareGrid();
        TSihyoSeries ratio{};
        bool ratioBuilt = false;
        for (int32_t r = 1; r <= 3; ++r) {
            const std::string path = JoinPath(Settings.TextDir.View(), kMarketFiles[r - 1]);
            std::error_code ec;
            if (!std::filesystem::exists(SysPath(path), ec)) break;
            std::vector<std::string> lines;
            ReadTextLines(path, lines);
            if (lines.empty()) continue;
            FillGridRow(r, lines.back());
            for (int32_t s = 1; s <= 3; ++s) ClearSlot(SihyoSeries[s]);
            if (r != 1) continue;
            const int32_t count = LoadCounts(lines, n);
            for (int32_t p = kRatioDays + 1; p <= count; ++p) {
                float value = 0;
                if (!TorakuRatioAt(SihyoSeries[1], SihyoSeries[2], p, value)) continue;
                SihyoSeries[3][p].Date = SihyoSeries[1][p].Date;
                SihyoSeries[3][p].Value = value;
            }
            SihyoSeries[1] = SihyoSeries[3];
            ratio = SihyoSeries[3];
            ratioBuilt = true;
            if (count <= kRatioDays) continue;
            TSihyoNames names;
            names[1] = "騰落ﾚｼｵ";
            DrawSihyoChart(kTorakuView, c, count, width, height, 10, 0, "東証１部騰落ﾚｼｵ(25日平滑)", names);
        }
        // The other rows emptied the work slots; the cursor reads the ratio in slot 1, also
        // when a later file is missing.
        if (ratioBuilt) SihyoSeries[1] = ratio;
    } catch (const std::exception&) {
    }
}

void RegisterSihyoPageViews() {
    RegisterSihyoView(kTorakuView, [] { ShowSihyoToraku(kTorakuView); });
    RegisterSihyoCompareViews();
    RegisterSihyoUsaView();
    RegisterSihyoMinnaView();
}
