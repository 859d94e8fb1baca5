/*
 * Turns a list file, whose lines hold a date, the buy codes and the sell codes, into series slots,
 * table rows and a chart. ShowMinnaHikaku runs the whole path: it reads both sides, fills slot 1
 * with the Nikkei average, finds the point of the list's date and loads the wanted issues one
 * after another. Buys start at slot and row 2 and the sells follow them; mode 0 then folds a side
 * into one average, mode 2 moves the sells up. Slot 1 has to be filled first, because the rebasing
 * takes its value at the base point.
 */
#include "pages/sihyo_minna.h"

#include "chart/page_handlers.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/comp_series.h"
#include "data/date_text.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "data/text_series_loader.h"
#include "download/acquisition_sites.h"
#include "lists/recommended_list_fetch.h"
#include "pages/before_cmp_file.h"
#include "pages/issue_web_pages.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_compare.h"
#include "pages/sihyo_nikkei_row.h"
#include "pages/sihyo_page_state.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/sihyo_series.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr int32_t kMinnaView = 14;
constexpr int32_t kMaxListed = 10;
constexpr std::size_t kNameBytes = 20;
constexpr int32_t kMinGridRows = 10;

// The loads of the listed issues swap the shown issue in and out of KabukaData; whatever
// ends the view, the shown bar count comes back.
class TKabukaCountKeeper {
public:
    TKabukaCountKeeper() : saved_(KabukaCount) {}
    // Runs on early returns and after a caught exception too, because the keeper is created before
    // the try block of the view.
    ~TKabukaCountKeeper() { KabukaCount = saved_; }
    TKabukaCountKeeper(const TKabukaCountKeeper&) = delete;
    TKabukaCountKeeper& operator=(const TKabukaCountKeeper&) = delete;

private:
    int32_t saved_;
};

// One side of the list. Codes and Names are read from index 1 and run in parallel: Names[l]
// belongs to Codes[l], with an empty name for an unknown code.
struct TListSide {
    std::unique_ptr<TFieldTable> Codes = std::make_unique<TFieldTable>();
    std::unique_ptr<TFieldTable> Names = std::make_unique<TFieldTable>();
    int32_t Count = 0;

    // The first ten codes of text and their names; none when no code is a listed issue.
    // Returns the number of codes in the text.
    int32_t Read(const std::string& text) {
        // The return value and Count differ on purpose: twelve codes return 12 but set Count to
        // 10, and twelve unknown codes return 12 with Count 0. The caller can so tell a side
        // without codes from one without a listed issue.
        const int32_t codes = SplitFields(',', text, *Codes);
        Count = std::min(codes, kMaxListed);
        SplitFields(',', MinnaCodesToNames(text), *Names);
        bool known = false;
        for (int32_t l = 1; l <= Count && !known; ++l) known = !(*Names)[l].empty();
        if (!known) Count = 0;
        return codes;
    }
};

// The range check matters because callers use index as a subscript of the issue list; on false the
// index must not be used.
bool IssueOfCode(std::string_view code, int32_t& index) {
    index = 0;
    return MeigaraList != nullptr && MeigaraCodeToIndex(code, index) && index >= 1 && index <= MaxMeigaraCount;
}

std::string BareName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool FileExists(const std::string& path) {
    // The overload with an error code reports a failed lookup as false instead of throwing; a
    // folder of that name gives false as well.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(SysPath(path), ec);
}

void ClearSlots(int32_t from, int32_t to) {
    // The bounds are cut to the existing slots, and a range with from above to clears nothing,
    // which the mode 2 call relies on when there are no buys.
    for (int32_t s = std::max(from, 1); s <= std::min(to, SihyoSeriesSlots); ++s)
        for (TSihyoPoint& p : SihyoSeries[s]) p = TSihyoPoint{};
}

// The rebased closes of a filled slot, each point k.. on base; a point without a close
// takes the nearest earlier rebased close, else the first later one. False, slot as it
// was, when no usable base or fill exists.
bool RebaseSlot(TSihyoSeries& slot, int32_t k, int32_t n, float nikkeiBase) {
    float base = slot[k].Value;
    // An issue without a close at the base point takes its next later one as the base. With k = 2
    // and closes 0, 500, 0, 600 the base is 500; at a Nikkei base of 20000 the points become
    // 20000, 20000, 20000, 24000.
    for (int32_t j = k + 1; base == 0 && j <= n; ++j) base = slot[j].Value;
    if (base == 0) return false;
    const auto rebased = [&](int32_t j) { return slot[j].Value / base * nikkeiBase; };
    // Results go into a copy because the search for a neighbouring close must still see the
    // original zeros and closes, and because a false return must leave the slot unchanged.
    auto copy = std::make_unique<TSihyoSeries>(slot);
    for (int32_t j = 1; j <= n; ++j) {
        float v = rebased(j);
        if (v == 0) {
            int32_t from = 0;
            // Earlier points are searched first, from the nearest backwards; the forward search
            // below runs only if this one found nothing.
            for (int32_t p = j - 1; p >= 1 && from == 0; --p)
                if (slot[p].Value > 0) from = p;
            for (int32_t p = j + 1; p <= n && from == 0; ++p)
                if (slot[p].Value > 0) from = p;
            if (from == 0) return false;
            v = rebased(from);
        }
        (*copy)[j].Value = v;
    }
    slot = *copy;
    return true;
}

// The average of slots first..first+count-1 at each point (an empty point counts as 0);
// slots clearFrom..3 are emptied after it is taken, and slot `into` gets it, values only.
void AverageSlots(int32_t first, int32_t count, int32_t into, int32_t n, int32_t clearFrom) {
    // The sums are complete before any slot is cleared, since the target and the cleared slots can
    // be among the sources: three buys in slots 2 to 4 are averaged into slot 2. Index 0 stays
    // unused so that j matches the point number. count must be at least 1.
    std::vector<float> sums(static_cast<std::size_t>(n) + 1, 0.0f);
    for (int32_t s = first; s < first + count; ++s)
        for (int32_t j = 1; j <= n; ++j) sums[static_cast<std::size_t>(j)] += SihyoSeries[s][j].Value;
    ClearSlots(clearFrom, 3);
    for (int32_t j = 1; j <= n; ++j) SihyoSeries[into][j].Value = sums[static_cast<std::size_t>(j)] / count;
}

// Listed issue l into row `row` with the date and rebased value of point m.
void ShowIssueRow(int32_t l, int32_t row, const TListSide& side, int32_t k, float nikkeiBase, int32_t m) {
    // The load writes the last close as it was before rebasing into column 5; the lines below
    // replace it with the rebased value of point m, or clear it if that point is empty.
    LoadMinnaIssueSeries(l, row, *side.Codes, k, nikkeiBase, *side.Names);
    TSihyoGridModel& g = SihyoPageState.Grid;
    g.Cell(0, row) = std::string((*side.Names)[l]);
    const TSihyoPoint& last = SihyoSeries[row][m];
    if (last.Date.Empty() && last.Value == 0) {
        g.Cell(5, row).clear();
        return;
    }
    g.Cell(1, row) = DateToMonthDayText(last.Date.Str());
    g.Cell(5, row) = FloatToFixedText(5, 0, last.Value);
}

// The first point on or after the list's date; the last point when none is.
int32_t BasePoint(const std::string& listDate, int32_t n) {
    int32_t k = 1;
    for (; k < n; ++k) {
        // The series dates carry no century, so "20" is put in front before they are compared with
        // the list's date.
        const std::string date = "20" + SihyoSeries[1][k].Date.Str();
        if (date == listDate || CompareDateStr(date, listDate) == 1) break;
    }
    // The loop stops at n without testing it, so the result is a valid point from 1 to n even if
    // the whole period lies before the list's date.
    return k;
}

// Names are indexed by slot: 1 is the Nikkei average and listed issue l belongs to slot l + 1,
// which is why mode 2 needs the sells moved up to slot 2. The chart list holds plain pointers to
// the code tables, so buy and sell must outlive the drawing call.
void DrawMinnaChart(int32_t view, int32_t mode, int32_t m, const TListSide& buy, const TListSide& sell,
                    const std::string& fileName, const std::string& baseDate) {
    TSihyoNames names;
    names[1] = "日経平均";
    std::string title;
    const auto issueNames = [&](const TListSide& side) {
        for (int32_t l = 1; l <= kMaxListed; ++l) names[static_cast<std::size_t>(l + 1)] = std::string((*side.Names)[l]);
    };
    switch (mode) {
    case 0:
        title = "  買い銘柄、売り銘柄のまとめ比較";
        names[2] = "買い平均";
        names[3] = "売り平均";
        break;
    case 1:
        title = "  個別株買い銘柄の内訳";
        issueNames(buy);
        break;
    case 2:
        title = "  個別株式売り銘柄の内訳";
        issueNames(sell);
        break;
    default: return;
    }
    TSihyoChartList list;
    list.Show = true;
    list.BuyCodes = buy.Codes.get();
    list.SellCodes = sell.Codes.get();
    list.FileName = fileName;
    list.Date = baseDate;
    list.Side = mode;
    TBitmap& image = MainState.OtherDataImage;
    DrawSihyoChart(view, image.Canvas(), m, image.Width(), image.Height(), 1, 0, title, names, list);
}

}  // namespace

std::string MinnaCodesToNames(const std::string& codes) {
    std::vector<std::string_view> fields;
    SplitFieldViews(',', codes, fields);
    std::string out;
    for (std::string_view code : fields) {
        int32_t index = 0;
        // A comma goes in front of each name and the first one is cut off at the end. For three
        // codes with the middle one unknown this gives ",A,,B" and then "A,,B", so the positions
        // still match the codes.
        out += ',';
        if (IssueOfCode(code, index)) out += CutAtCharBoundary(MeigaraList->Rec[index].FormalName.View(), kNameBytes);
    }
    return out.empty() ? out : out.substr(1);
}

void LoadMinnaIssueSeries(int32_t l, int32_t row, const TFieldTable& codes, int32_t k, float nikkeiBase,
                          const TFieldTable& names) {
    int32_t index = 0;
    if (!IssueOfCode(codes[l], index)) return;
    // FillCompSlot looks for the last non-zero bar, so values left by the previously loaded issue
    // must be gone before this one is read.
    std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    LoadCompMeigaraClose(index);
    std::string name(names[l]);
    float last = 0;
    const int32_t n = SihyoPeriod();
    // Rebasing is switched off here because FillCompSlot would rebase on the first point of the
    // slot; RebaseSlot below does it on point k.
    if (!FillCompSlot(row, n, false, name, last)) return;
    TSihyoGridModel& g = SihyoPageState.Grid;
    g.Cell(0, row) = name;
    g.Cell(5, row) = FloatToFixedText(5, 0, last);
    RebaseSlot(SihyoSeries[row], std::clamp(k, 1, n), n, nikkeiBase);
}

void ShowMinnaHikaku(int32_t view, int32_t mode) {
    const TKabukaCountKeeper keepShownCount;
    try {
        // Set ahead of the early returns, so it also holds when no list can be shown.
        SihyoPageState.DataControlsHidden = true;
        BeginSihyoView(view, "");
        std::string path;
        LoadBeforeCmpName(path);
        if (!FileExists(path)) {
            ShowMessage("表示するファイルがありません。");
            return;
        }
        std::vector<std::string> lines;
        if (!ReadTextLines(path, lines) || lines.size() < 2) {
            ShowMessage(BareName(path) + "に表示する銘柄リストがありません。");
            return;
        }
        const std::string listDate(TrimBlanks(lines[0]));
        const std::string sellText = lines.size() >= 3 ? lines[2] : std::string();
        TListSide buy;
        TListSide sell;
        // The name is stored only once the file has proved readable with at least a date and a buy
        // line.
        SaveBeforeCmpName(path);
        if (buy.Read(lines[1]) == 0) return;
        sell.Read(sellText);
        const int32_t b = buy.Count;
        const int32_t s = sell.Count;
        MinnaBuyCount = b;
        MinnaSellCount = s;
        if (b == 0 && s == 0) return;
        // One row for the heads, one for the Nikkei average and one per issue: 3 buys and 2 sells
        // need 7 rows and get the minimum of 10, 10 and 10 need 22.
        ShapeNikkeiGrid(std::max(kMinGridRows, b + s + 2), 130, " 銘柄名");
        if (KabukaCount == 0) return;
        const int32_t n = SihyoPeriod();
        const int32_t m = FillNikkeiRow(n);
        // Without the Nikkei average there is nothing to set the issues against.
        if (m == 0) return;
        const int32_t k = BasePoint(listDate, n);
        const float nikkeiBase = SihyoSeries[1][k].Value;
        const std::string baseDate = SihyoSeries[1][k].Date.Str();

        if (b == 0) {
            ClearSlots(2, 10);
        } else if (mode == 0 || mode == 1) {
            // Buy l goes to slot and row l + 1, after the Nikkei average. In mode 0 the average
            // then replaces the first buy in slot 2, while the table rows keep the single issues.
            for (int32_t l = 1; l <= b; ++l) ShowIssueRow(l, l + 1, buy, k, nikkeiBase, m);
            if (mode == 0) AverageSlots(2, b, 2, n, 2);
        }
        if (s == 0) {
            ClearSlots(b + 2, 11);
        } else if (mode == 0 || mode == 2) {
            for (int32_t l = 1; l <= s; ++l) ShowIssueRow(l, b + l + 1, sell, k, nikkeiBase, m);
            if (mode == 0) {
                // Without buys the first sell sits in slot 2; it leaves only after the
                // average is taken.
                AverageSlots(b + 2, s, 3, n, b == 0 ? 2 : 3);
            } else {
                // The sell issues move up to slots 2.. (their table rows stay).
                for (int32_t l = 1; l <= s && b > 0; ++l) SihyoSeries[l + 1] = SihyoSeries[b + l + 1];
                ClearSlots(s + 2, b + s + 1);
            }
        }
        std::string fileName = BareName(path);
        if (fileName.find("before") != std::string::npos) {
            std::string named;
            LoadBeforeCmpName(named);
            fileName = BareName(named);
        }
        DrawMinnaChart(view, mode, m, buy, sell, fileName, baseDate);
    } catch (const std::exception&) {
    }
}

void ShowSihyoMinna(int32_t view) { ShowMinnaHikaku(view, 0); }

void MeigaraHikakuBtnClick() { ShowMinnaHikaku(kMinnaView, 0); }
void MinnaBuyBtnClick() { ShowMinnaHikaku(kMinnaView, 1); }
void MinnaSellBtnClick() { ShowMinnaHikaku(kMinnaView, 2); }

void MinnaURLBtnClick(const std::string& button) {
    try {
        const std::string home = WebHost(SiteSetting(button == "KabuTechURLBtn" ? KabuTechSiteKey : MinnaSiteKey));
        OpenIssuePage(home.empty() ? home : home + "/");
    } catch (const std::exception&) {
    }
    // Placed after the try block so that the window repaints even when opening the page failed.
    MainState.SuppressPaint = 0;
    MainWindowServices().FormPaint();
}

void RegisterSihyoMinnaView() { RegisterSihyoView(kMinnaView, [] { ShowSihyoMinna(kMinnaView); }); }
