/*
 * Fills the data book page that is active and builds the company panel with its profile line.
 * DrawDataBook clears the boxes and picks the panel by trading mode and active page.
 * DrawKigyoInfoPanel loads the company record, shows the profile, then has KigyoInfoRows collect
 * numbered rows before the table draws them. The global KigyoRec is shared by these steps and
 * holds one company at a time, so it must be loaded for the issue before rows are built from it.
 */
#include "chart/data_book.h"

#include "chart/chart_colors.h"
#include "chart/chart_surfaces.h"
#include "chart/kaso_panel.h"
#include "chart/price_table.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/comment_panel.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/zaimu_fields.h"
#include "platform/faults.h"
#include "state/data_book_pages.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <exception>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t ciRise = 13;
constexpr uint8_t ciFall = 14;
constexpr uint8_t ciCommentLine = 12;
constexpr TColor ProfileBlue = 0xFF0000;
// DrawKigyoInfoPanel draws no table for an issue whose Sijo has this value.
constexpr int IndexMarket = 5;

TCommentRandom& CommentRandom() {
    static TCommentRandom random;
    return random;
}

// An installed function takes precedence. n must be at least 1, because the distribution needs 0
// <= n - 1. The engine is seeded once, at its first use.
int32_t DrawCommentIndex(int32_t n) {
    if (CommentRandom()) return CommentRandom()(n);
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int32_t>(0, n - 1)(engine);
}

bool IssueListed(int32_t issue) {
    return MeigaraList != nullptr && MeigaraInfo != nullptr && issue >= 1 && issue <= MaxMeigaraCount;
}

// The issue's company record in KigyoRec, read when another issue's is there.
bool CompanyRecordOf(int32_t issue) {
    // MeigaraInfo and the index are used unchecked here, so IssueListed has to pass first. No read
    // happens when KigyoIndex already names the issue.
    if (MeigaraInfo->Rec[issue].KigyoRecNo <= 0) return false;
    return KigyoIndex == issue || ReadKigyoData(issue, 0);
}

// Gives 0 when no bars are loaded or the count is out of range; PER and PBR then come out as 0.
float LastClose() {
    return KabukaData != nullptr && KabukaCount >= 1 && KabukaCount <= MaxBarCount ? KabukaData->Rec[KabukaCount].Close
                                                                                   : 0.0f;
}

std::string Fixed(int32_t width, int32_t decimals, double v) { return FloatToFixedText(width, decimals, v); }

void ShowProfile(const std::string& line, int32_t issue) {
    TMainState& m = MainState;
    if (m.mnComment) {
        ShowCommentPanelText(m.CommentPanel, ProfileBlue, GetSijoShortName(MeigaraInfo->Rec[issue].Sijo), line);
        return;
    }
    // The band is cleared on the chart, where the line goes, so it never runs over the title.
    TCanvas& chart = m.ChartBox.Canvas();
    // The font is set before TextHeight is asked, so the cleared band fits the size the line is
    // written in.
    chart.Font.Size = Settings.FontSize - 1;
    chart.Font.Style = Settings.FontStyle;
    chart.Font.Color = GetSettingColor(ciChartStr);
    chart.Brush.Color = GetSettingColor(ciChartBk);
    chart.Brush.Style = bsSolid;
    chart.FillRect(2, 2, m.ChartBox.Width() - 3, chart.TextHeight("従業員") + 4);
    chart.Brush.Style = bsClear;
    chart.TextOut((m.ChartBox.Width() - chart.TextWidth(line)) / 2, 5, line);
    chart.Brush.Style = bsSolid;
}

// The rows as they are collected: each row's number follows the one before it, an empty
// row only moves the number on.
struct TRowList {
    std::vector<TInfoRow> Rows;
    int32_t Next;
    void Add(TColor colour, const std::string& label, const std::string& value) {
        Rows.push_back(TInfoRow{Next++, label, value, colour});
    }
};

// One measure of the results: its heading and how a period's value reads.
struct TMeasure {
    const char* Heading;
    double (*Value)(const TKessanSlot&);
    int32_t Decimals;
};
const TMeasure Measures[] = {
    {"   売    上", [](const TKessanSlot& s) { return static_cast<double>(s.Uriage); }, 0},
    {"   経常利益", [](const TKessanSlot& s) { return static_cast<double>(s.Keijo); }, 0},
    {"   ー 株 益", [](const TKessanSlot& s) { return s.Hitokabueki.Value(); }, 1},
};

// The three periods, the forecast and the revision of one measure; an unreadable period
// leaves its row empty so that the measures stay aligned.
void AddMeasure(TRowList& rows, const TMeasure& m, const TKessanSlots& block) {
    // Slots 2 to 4 hold the periods, 5 the forecast and 6 the revision. With all of them present a
    // measure takes six rows: the heading, three periods, the forecast and the revision.
    const TColor plain = GetSettingColor(ciChartDataStr);
    rows.Add(plain, m.Heading, std::string());
    for (int32_t k = 2; k <= 4; ++k) {
        const std::string_view period = block[k].Kessanki.View();
        if (period.size() != 4 || TextToInt(period) <= 0) {
            ++rows.Next;
            continue;
        }
        // Slot 2 is the first period shown and is not compared. Sales of 100 followed by 120 give
        // the rise colour; 0 followed by 120 does not, because CompareColor wants both values
        // nonzero.
        const TColor colour = k == 2 ? plain : CompareColor(m.Value(block[k - 1]), m.Value(block[k]));
        rows.Add(colour, std::string(period), Fixed(7, m.Decimals, m.Value(block[k])));
    }
    const TKessanSlot& forecast = block[5];
    // A missing forecast or revision uses up no row number, unlike an unreadable period above.
    if (!forecast.Kessanki.Empty())
        rows.Add(CompareColor(m.Value(block[4]), m.Value(forecast)), forecast.Kessanki.Str() + "予",
                 Fixed(7, m.Decimals, m.Value(forecast)));
    const TKessanSlot& revision = block[6];
    if (!revision.Kessanki.Empty() && m.Value(revision) != 0)
        rows.Add(CompareColor(m.Value(forecast), m.Value(revision)), revision.Kessanki.Str() + "修",
                 Fixed(7, m.Decimals, m.Value(revision)));
}

// The ratios of the last close and the results.
void AddRatios(TRowList& rows, const TKessanSlots& block) {
    const TColor plain = GetSettingColor(ciChartDataStr);
    const TKigyoRec& r = KigyoRec;
    const double close = LastClose();
    const TKessanSlot& last = block[4];
    const TKessanSlot& forecast = block[5];
    // The forecast is preferred and the last period stands in when it is 0. If both are 0 the PER
    // row is dropped, which also avoids a division by zero. A close of 1500 with earnings of 100
    // reads 15.0.
    const double eps = forecast.Hitokabueki.Value() != 0 ? forecast.Hitokabueki.Value() : last.Hitokabueki.Value();
    if (eps != 0) rows.Add(plain, "PER(予)", Fixed(6, 1, close / eps));
    // Same preference as for the earnings, but when both are 0 a row still appears, with another
    // label and the dividend of slot 3.
    const double dividend = forecast.Haito.Value() != 0 ? forecast.Haito.Value() : last.Haito.Value();
    if (dividend != 0)
        rows.Add(plain, "一配(予)", Fixed(5, 1, dividend) + "円");
    else
        rows.Add(plain, "一株配", Fixed(5, 1, block[3].Haito.Value()) + "円");
    if (r.KabunusiSihon != 0 && r.Kabu != 0 && r.Sisan != 0) {
        // Equity of 50000 and a Kabu of 20000 give 50000 / 20 = 2500 a share, so a close of 1500
        // reads 0.6.
        const double perShare = static_cast<double>(r.KabunusiSihon) / (static_cast<double>(r.Kabu) / 1000.0);
        rows.Add(plain, "PBR", Fixed(5, 1, close / perShare) + "倍");
    }
    if (r.KabunusiSihon != 0) {
        // Held as a double so that the division keeps its fraction: 2000 / 50000 * 100 reads 4.0.
        const double profit = forecast.Rieki != 0 ? forecast.Rieki : last.Rieki;
        rows.Add(plain, "ROE(予)", Fixed(5, 1, profit / r.KabunusiSihon * 100) + "%");
    }
}

void DrawCompanyTable(TCanvas& c, const TKessanSlots& block, int32_t firstRow) {
    const TMainState& m = MainState;
    c.Font.Size = Settings.FontSize;
    c.Brush.Style = bsClear;
    TInfoRowGeometry g;
    // Measured after the font size is set, since the row height follows from it.
    g.RowHeight = c.TextHeight("ABC") + 4;
    g.LabelX = m.DataAreaRect.Left + SafeRound(5 * m.ScaleX);
    g.ValueX = m.DataAreaRect.Left + SafeRound((Settings.DispMode == 3 ? 48 : 60) * m.ScaleX);
    g.Top = m.DataAreaRect.Top;
    for (const TInfoRow& r : KigyoInfoRows(block, firstRow)) {
        // DrawInfoRow raises the row it is given, so it gets a copy. The stored numbers already
        // contain the gaps AddMeasure left.
        int32_t row = r.Row;
        DrawInfoRow(c, g, r.Colour, row, r.Label, r.Value);
    }
    c.Brush.Style = bsSolid;
}

}  // namespace

TColor CompareColor(double previous, double current) {
    // Equal values, a fall and a zero on either side share the second colour.
    return GetSettingColor(previous != 0 && current != 0 && previous < current ? ciRise : ciFall);
}

void DrawInfoRow(TCanvas& canvas, const TInfoRowGeometry& g, TColor colour, int32_t& row, const std::string& label,
                 const std::string& value) {
    // Row 3 with a row height of 20 and a top of 10 lies at y = 70. Row 0 would sit at the top
    // itself.
    const int32_t y = row * g.RowHeight + g.Top;
    canvas.Font.Color = colour;
    canvas.TextOut(g.LabelX, y, label);
    canvas.TextOut(g.ValueX, y, value);
    ++row;
}

std::vector<TInfoRow> KigyoInfoRows(const TKessanSlots& block, int32_t firstRow) {
    const TKigyoRec& r = KigyoRec;
    // Besides block this reads the global KigyoRec, so the issue's record must be loaded first.
    // From firstRow 1 the fixed figures fill rows 1 to 7 and the next part starts at row 8.
    TRowList rows{{}, firstRow};
    const TColor plain = GetSettingColor(ciChartDataStr);
    rows.Add(plain, "記載日", " " + r.KigyoDate.Str());
    rows.Add(plain, "資本金", Fixed(7, 0, r.Sihon));
    rows.Add(plain, "発行株", Fixed(7, 0, r.Kabu));
    rows.Add(plain, "総資産", Fixed(7, 0, r.Sisan));
    rows.Add(plain, "株主資", Fixed(7, 0, r.KabunusiSihon));
    rows.Add(plain, "一株資", Fixed(7, 0, r.Hitokabusisan.Value()));
    rows.Add(plain, "取引単", Fixed(7, 0, r.TorihikiTani));
    if (MainState.mnDispKigyoGraph || MainState.mnDispKigyoData)
        for (const TMeasure& measure : Measures) AddMeasure(rows, measure, block);
    AddRatios(rows, block);
    // A member of a local object is not moved implicitly on return, so without std::move the rows
    // would be copied.
    return std::move(rows.Rows);
}

void SetCommentRandom(TCommentRandom random) { CommentRandom() = std::move(random); }

std::string KigyoProfileLine(int32_t issue) {
    if (!IssueListed(issue) || !ReadZaimuData(issue)) return std::string();
    // KigyoRec may hold another company, so its text counts only when the index matches. Otherwise
    // the text comes from the financial record just read, cut at 50 on a character boundary.
    std::string line = KigyoIndex == issue ? KigyoRec.Tokushoku.Str() : std::string();
    if (line.empty()) line = std::string(CutAtCharBoundary(ZaimuTokushoku(ZaimuRec), 50));
    // The parent-only head count is preferred; the consolidated one replaces it when it is 0 and
    // is written even if it is 0 too.
    const int32_t employees = ZaimuJugyoinTandoku(ZaimuRec);
    if (employees != 0)
        line += "  従業員" + std::to_string(employees) + "人";
    else
        line += "  従業員(連)" + std::to_string(ZaimuJugyoinRenketu(ZaimuRec)) + "人";
    const int32_t age = ZaimuHeikinNenrei(ZaimuRec);
    if (age >= 1) line += " 年齢" + std::to_string(age) + "歳";
    const int32_t salary = ZaimuHeikinNenshu(ZaimuRec);
    // Integer division drops the remainder: 6,789,000 reads 678.
    if (salary >= 1) line += " 年収" + std::to_string(salary / 10000) + "万円";
    return line;
}

// The calls in DrawDataBook pass a block inside KigyoRec before the record is loaded. It has to
// stay a reference, so that the table shows the figures CompanyRecordOf reads in during this call.
void DrawKigyoInfoPanel(TCanvas* canvas, const TKessanSlots& block, int32_t firstRow, int32_t issue) {
    try {
        const TMainState& m = MainState;
        const TSettingsRec& s = Settings;
        if (canvas == nullptr || !IssueListed(issue)) return;
        if (s.DataKind == 3 && !m.mnKasoTrade && !m.MacroRunState.UseUserCanvas) {
            // Called for its loading effect: the profile prefers the text in KigyoRec. The result
            // is ignored because the line can also be built without a company record.
            CompanyRecordOf(issue);
            const std::string line = KigyoProfileLine(issue);
            if (!line.empty()) ShowProfile(line, issue);
        }
        // The table has its own conditions, apart from those of the profile line. CompanyRecordOf
        // comes last in the chain, so the record is not read when a cheaper test already rules the
        // table out.
        if (!m.KigyoDataOpen || s.DataKind < 3 || s.DataKind > 5 || !m.sbDispData ||
            MeigaraInfo->Rec[issue].Sijo == IndexMarket || !CompanyRecordOf(issue))
            return;
        DrawCompanyTable(*canvas, block, firstRow);
    } catch (const std::exception&) {
    }
}

void DrawDataBook(TCanvas* /*canvas*/, int32_t issue) {
    Guarded([issue] {
        TMainState& m = MainState;
        // Returning before ClearDataBoxes leaves the present contents of the pages alone.
        if (Settings.DispMode == 4 || m.MacroRunState.UseUserCanvas) return;
        ClearDataBoxes();
        DataBookPages.CompanyPagesShown = !m.mnKasoTrade;
        if (m.CommentOn && Settings.KakugenFlag && !m.mnKasoTrade && !m.CommentList.Empty()) {
            const int32_t n = m.CommentList.Count();
            // A single comment needs no draw, and DrawCommentIndex(0) would have an empty range.
            m.CommentNo = n == 1 ? 0 : DrawCommentIndex(n - 1);
            ShowCommentPanelText(m.CommentPanel, GetSettingColor(ciCommentLine), std::string(),
                                 m.CommentList.Get(m.CommentNo));
        }
        if (m.mnKasoTrade) {
            DrawKasoTradePanel(&m.DataBox1.Canvas());
        } else {
            switch (m.DataBookActivePage) {
            case 0: {
                int32_t row = 0;
                DrawDataInfoPanel(&m.DataBox1.Canvas(), row);
                // row is handed on from the head to the table so that both share one row count.
                // The limit keeps the bar number within the price array.
                if (KabukaCount >= 1) DrawPriceTable(&m.DataBox1.Canvas(), row, issue, std::min(KabukaCount, MaxBarCount));
                break;
            }
            case 1: DrawKigyoInfoPanel(&m.DataBox2.Canvas(), KigyoRec.Tandoku, 1, issue); break;
            case 2: DrawKigyoInfoPanel(&m.DataBox3.Canvas(), KigyoRec.Renketu, 1, issue); break;
            default: break;
            }
        }
        // Added to whatever the active page drew: in this mode the parent-only results also go on
        // DataBox1, from row 9.
        if (Settings.DispMode == 3) DrawKigyoInfoPanel(&m.DataBox1.Canvas(), KigyoRec.Tandoku, 9, issue);
    });
}
