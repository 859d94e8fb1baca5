#include "pages/sihyo_usa.h"

#include "chart/page_handlers.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_compare.h"
#include "pages/sihyo_nikkei_row.h"
#include "pages/sihyo_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sihyo_series.h"

#include <memory>
#include <vector>

namespace {

constexpr int32_t kUsaView = 13;

struct TUsSeries {
    const char* File;
    const char* ChartName;
    const char* RowLabel;
    int32_t Slot;  // also its table row
};
constexpr TUsSeries kUsSeries[] = {
    {"msft.csv", "マイクロソフト", "MSFT", 2},
    {"^DJI.csv", "ＮＹダウ", "ＮＹダウ", 3},
};

bool IsDataLine(const std::string& line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

// A US series file into its slot, aligned to the right end of the period: with fewer lines
// than n points the file's lines after the first end on point n - 1. Rebased so that its
// first point is slot 1's first value; name is cleared when that point is 0 (not drawn,
// its row kept).
void LoadUsSeries(const TUsSeries& us, int32_t n, std::string& name) {
    std::vector<std::string> lines;
    if (!ReadTextLines(JoinPath(Settings.UsaDir.View(), us.File), lines) || lines.empty()) return;
    TSihyoGridModel& g = SihyoPageState.Grid;
    name = us.ChartName;
    g.Cell(0, us.Slot) = us.RowLabel;
    const int32_t total = static_cast<int32_t>(lines.size());
    int32_t first = 1;
    int32_t p = n - total;
    if (total >= n) {
        first = total - n;
        p = 0;
    }
    TSihyoSeries& slot = SihyoSeries[us.Slot];
    auto fields = std::make_unique<TFieldTable>();
    int32_t firstPoint = 0;
    for (int32_t i = first; i < total; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (!IsDataLine(line)) continue;
        SplitFields(',', line, *fields);
        ++p;
        if (firstPoint == 0) firstPoint = p;
        slot[p].Date = std::string((*fields)[1].substr(0, 10));
        slot[p].Value = TextToFloat((*fields)[5]);
    }
    // A file without a data line in the period has no last point to show.
    if (firstPoint == 0) {
        name.clear();
        return;
    }
    // A file shorter than the period starts later; it starts at the Nikkei average's level
    // all the same.
    RebaseOnNikkei(us.Slot, name, firstPoint);
    g.Cell(1, us.Slot) = DateToMonthDayText(slot[p].Date.Str());
    g.Cell(5, us.Slot) = FloatToFixedText(5, 0, slot[p].Value);
}

}  // namespace

void ShowSihyoUsa(int32_t view) {
    try {
        BeginSihyoView(view, "kabukaSisuBtn");
        const int32_t n = SihyoPeriod();
        ShapeNikkeiGrid(4, 110, "  種別");
        TSihyoNames names;
        names[1] = "日経平均";
        if (KabukaCount == 0) return;
        const int32_t points = FillNikkeiRow(n);
        for (const TUsSeries& us : kUsSeries) LoadUsSeries(us, n, names[static_cast<std::size_t>(us.Slot)]);
        TBitmap& image = MainState.OtherDataImage;
        DrawSihyoChart(view, image.Canvas(), points, image.Width(), image.Height(), 1, 0,
                       "日経平均基準(期間" + NumToText(static_cast<float>(n)) + "日)", names);
    } catch (const std::exception&) {
    }
}

void RegisterSihyoUsaView() { RegisterSihyoView(kUsaView, [] { ShowSihyoUsa(kUsaView); }); }
