#include "lists/gyoshu_rate_rank.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/sector_names.h"
#include "data/text_lines.h"

#include <cstring>
#include <string_view>
#include <vector>

TRangeArray<TGyoshuRate, 1, RankedGyoshuCount> GyoshuRateRank{};

namespace {

constexpr int32_t kTopCount = 6;

// The close of a series line: its fifth comma field through TextToFloat; 0 without one.
float CloseOfLine(std::string_view line, std::vector<std::string_view>& fields) {
    SplitFieldViews(',', line, fields);
    return fields.size() >= 5 ? TextToFloat(fields[4]) : 0.0f;
}

// The ratio of sector s over n days; false when the sector cannot be ranked.
bool SectorRate(int32_t s, int32_t n, float& rate) {
    std::vector<std::string> lines;
    const std::string path = JoinPath(Settings.TextDir.View(), GyoshuNames[s].Str() + ".csv");
    if (!ReadTextLines(path, lines)) return false;
    const int64_t count = static_cast<int64_t>(lines.size());
    if (n < 0 || count <= n) return false;
    std::vector<std::string_view> fields;
    const float earlier = CloseOfLine(lines[static_cast<std::size_t>(count - n - 1)], fields);
    if (fields.empty()) return false;
    const float last = CloseOfLine(lines.back(), fields);
    if (fields.empty() || earlier == 0.0f) return false;
    rate = last / earlier;
    return true;
}

// Shifts places p..35 one down (the 36th drops out) and puts (s, x) at p.
void PutAt(int32_t p, int32_t s, float x) {
    for (int32_t q = RankedGyoshuCount; q > p; --q) GyoshuRateRank[q] = GyoshuRateRank[q - 1];
    GyoshuRateRank[p] = TGyoshuRate{s, x};
}

// The insertion walk of both orders: `before(x, r)` tells that x may stand before ratio r,
// `after(x, r)` that x belongs after ratio r.
template <class Before, class After>
void InsertRank(int32_t s, float x, Before before, After after) {
    for (int32_t p = 1; p <= RankedGyoshuCount; ++p) {
        const TGyoshuRate& here = GyoshuRateRank[p];
        if (here.Gyoshu == 0) {
            GyoshuRateRank[p] = TGyoshuRate{s, x};
            return;
        }
        const bool fits = before(x, here.Rate) && (p == 1 || after(x, GyoshuRateRank[p - 1].Rate));
        if (fits) {
            PutAt(p, s, x);
            return;
        }
    }
}

}  // namespace

void InsertRankDesc(int32_t s, float x) {
    InsertRank(s, x, [](float v, float r) { return v >= r; }, [](float v, float r) { return r > v; });
}

void InsertRankAsc(int32_t s, float x) {
    InsertRank(s, x, [](float v, float r) { return v <= r; }, [](float v, float r) { return r < v; });
}

void RankGyoshuByRate(int32_t mode) {
    std::memset(static_cast<void*>(&GyoshuRateRank), 0, sizeof GyoshuRateRank);
    const int32_t n = Settings.MaxOtherDataNum;
    for (int32_t s = 1; s <= RankedGyoshuCount; ++s) {
        float rate = 0.0f;
        // A sector that cannot be ranked is passed over; the later ones still count.
        if (!SectorRate(s, n, rate)) continue;
        if (mode == 1)
            InsertRankDesc(s, rate);
        else if (mode == 2)
            InsertRankAsc(s, rate);
    }
}

void CheckTopSixGyoshu() {
    for (int32_t s = 1; s <= RankedGyoshuCount; ++s) Settings.SelectGyoshuFlags[s] = false;
    for (int32_t p = 1; p <= kTopCount; ++p) {
        const int32_t s = GyoshuRateRank[p].Gyoshu;
        if (s >= 1 && s <= RankedGyoshuCount) Settings.SelectGyoshuFlags[s] = true;
    }
}

void SelectUpRateGyoshu() {
    RankGyoshuByRate(1);
    CheckTopSixGyoshu();
}

void SelectDownRateGyoshu() {
    RankGyoshuByRate(2);
    CheckTopSixGyoshu();
}

void FillGyoshuSortGrid(TTextGrid& grid) {
    if (grid.RowCount() < GyoshuSortGridRows) grid.SetRowCount(GyoshuSortGridRows);
    grid.ClearRows(0);
    grid.Cell(0, 0) = "No.";
    grid.Cell(1, 0) = "業種名";
    grid.Cell(2, 0) = "騰落率";
    int32_t row = 0;
    for (int32_t p = 1; p <= RankedGyoshuCount; ++p) {
        const TGyoshuRate& r = GyoshuRateRank[p];
        if (r.Gyoshu < 1 || r.Gyoshu > RankedGyoshuCount) continue;
        if (++row >= grid.RowCount()) break;
        grid.Cell(0, row) = FloatToFixedText(2, 0, p);
        grid.Cell(1, row) = GyoshuNames[r.Gyoshu].Str();
        grid.Cell(2, row) = FloatToFixedText(3, 2, r.Rate);
    }
    grid.Row = row;
}

std::string GyoshuSortLabelText() {
    return "ランキング(日数=" + NumToText(static_cast<float>(Settings.MaxOtherDataNum)) + ")";
}
