/*
 * Composes the chart's heading and puts it where the display mode needs it. DrawChartTitle sends
 * mode 3 to the printer's canvas, mode 4 to a caption inside the chart's cell, and modes 5 to 8 to
 * the chart image or the comment panel. The heading has two parts: ChartIssueText names the issue,
 * and ChartListText names the list being walked and the position in it. Building the list text is
 * not free of side effects, since it may correct the selection in Settings and the positions in
 * MainState.
 */
#include "chart/chart_title.h"

#include "chart/chart_messages.h"
#include "chart/ritc_cfg.h"
#include "chart/date_services.h"
#include "core/color_table.h"
#include "data/comment_panel.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/state_queries.h"
#include "core/text_shape.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/rankings.h"
#include "data/sector_names.h"
#include "data/shohin_table.h"
#include "data/watch_lists.h"
#include "data/chumoku_members.h"
#include "platform/faults.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

#include <algorithm>

namespace {

constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciKasoTitle = 10;
constexpr uint8_t ciNoList = 12;

// Goes through float, which holds whole numbers exactly up to 16,777,216; larger ones may be shown
// rounded.
std::string Num(int64_t v) { return NumToText(static_cast<float>(v)); }

// Checks the index but not the table, so the issue list must be loaded before a heading is built.
// The same goes for Info.
const TMeigaraRec& Issue(int32_t index) {
    return MeigaraList->Rec[CheckedIndex(index, 1, MaxMeigaraCount)];
}
const TMeigaraInfoRec& Info(int32_t index) {
    return MeigaraInfo->Rec[CheckedIndex(index, 1, MaxMeigaraCount)];
}

// Compares bytes directly, because std::isdigit is undefined for the negative char values that
// double-byte text can contain.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The last virtual trade in use; null when the table is empty.
const TKasoTradeRec* LastKasoTrade() {
    // Searches from the end, since a code of 0 marks an entry that is not in use. The pointer
    // leads into the global table, so it must not be kept across changes to the trades.
    for (int32_t k = KasoTradeRecordCount; k >= 1; --k)
        if (KasoTradeState.Trades[k].Code != 0) return &KasoTradeState.Trades[k];
    return nullptr;
}

// Makes sure that a trade exists, which KasoText relies on when it reads the last trade without a
// test.
bool KasoTitleShown() { return MainState.mnKasoTrade && LastKasoTrade() != nullptr; }

std::string KasoText(int32_t index) {
    std::string text;
    if (MainState.mnKasoDispData) {
        const TMeigaraRec& r = Issue(index);
        text = Num(r.Code) + " " + r.Name.Str() + " EndD=" + Num(LastKasoTrade()->EndDno) +
               " MaxD=" + Num(KabukaCount) + " ";
    }
    static const char* const periods[] = {"＜日足＞　仮想トレード(→を押して下さい)",
                                          "＜週足＞　仮想トレード(→を押して下さい)",
                                          "＜月足＞　仮想トレード(→を押して下さい)"};
    // Yearly bars, kind 3, have no entry and add nothing.
    if (Settings.AshiKind <= 2) text += periods[Settings.AshiKind];
    return text;
}

std::string ShohinName(int32_t code) {
    std::string name;
    GetShohinName(code, name);
    return name;
}

std::string CommodityText(const TMeigaraRec& r) {
    const std::string name = r.Name.Str();
    const int32_t code = r.Code;
    // A name that begins with a digit is a contract month, and this is tested before the code
    // ranges. Code 101 with the name 0612 gives the commodity's name, the code 101 and the month
    // 0612.
    if (!name.empty() && IsDigit(name[0]))
        return ShohinName(code) + "  ｺｰﾄﾞ=" + Num(code) + "  限月=" + name;
    // Codes from 961 are the overseas ones and 1 to 960 the domestic ones; 0 and below give an
    // empty text.
    if (code >= 961) return "[商品　海外銘柄]   " + name + "　つなぎ足";
    if (code >= 1) return ShohinName(code) + "  ｺｰﾄﾞ=" + Num(code) + "  先限つなぎ足";
    return std::string();
}

// Every "[]" that an empty market or watch-list text left, twice at most.
void DropEmptyBrackets(std::string& text) {
    for (int k = 0; k < 2; ++k) {
        // Each pass searches from the start again, because the erase has moved the rest of the
        // text.
        const std::size_t at = text.find("[]");
        if (at == std::string::npos) return;
        text.erase(at, 2);
    }
}

// Puts the heading of a share together from left to right: delisting mark, sector, name, code,
// watch-list letters, market value, market, index membership and unit. Parts without data are left
// out or end as empty brackets, which are removed near the end.
std::string ShareText(int32_t index, const TCompanyFigures& figures) {
    const TMeigaraRec& r = Issue(index);
    const TMeigaraInfoRec& info = Info(index);
    const std::string prefix = r.Haishi != 0 ? "[上場廃止]  " : " ";
    std::string sector = "  ";
    if (r.GyoshuCode >= 1 && r.GyoshuCode <= 44) {
        std::string name;
        GetGyoshuName(index, name);
        // A valid sector code without a name drops even the blanks, while a code outside 1 to 44
        // keeps two.
        sector = name.empty() ? std::string() : " [" + name + "]  ";
    }
    std::string name;
    if (r.FormalName.Empty()) {
        name = r.Name.Str();
    } else if (MainState.ClientWidth < 931 || MainState.SlideShowOn) {
        // In a narrow window or a slide show the name is cut and the sector dropped to save room.
        // The cut falls on a character boundary, so a double-byte character is not halved.
        name = std::string(CutAtCharBoundary(r.FormalName.View(), 20));
        sector.clear();
    } else {
        name = r.FormalName.Str();
    }
    std::string letters;
    GetChumokuLetters(index, letters);
    std::string text = prefix + sector + std::string(TrimBlanks(name)) + "  " + Num(r.Code) +
                       "  " + letters;
    const bool company = MainState.mnDispKigyoGraph || MainState.mnDispKigyoData;
    if (company && figures.ShareCount > 0 && KabukaData != nullptr &&
        KabukaCount >= 1 && KabukaCount <= MaxBarCount) {
        // Yields units of 100 million yen when ShareCount is in millions: 250 at a close of 1200
        // gives 250 * 1200 / 100 = 3000. The product is formed in double and narrowed to float
        // just for the text.
        const double value =
            static_cast<double>(figures.ShareCount) * KabukaData->Rec[KabukaCount].Close / 100.0;
        text += "  時価総額=" + NumToText(static_cast<float>(value)) + "億円";
    }
    text += "  [" + GetSijoShortName(info.Sijo) + "]";
    static const char* const nikkei[] = {"", "[225]", "[300]", "[225/300]"};
    if (info.NikkeiKind >= 1 && info.NikkeiKind <= 3) text += nikkei[info.NikkeiKind];
    // Must follow the market and the letters, which can leave empty brackets behind.
    DropEmptyBrackets(text);
    // The financial record's unit goes first; the company record's unit stands in when that is
    // below 1.
    const int32_t unit = figures.ZaimuUnit >= 1 ? figures.ZaimuUnit : figures.KigyoUnit;
    if (MainState.KigyoDataOpen && company && unit > 0) text += "[単" + Num(unit) + "]";
    return text;
}

// " (pos + 1 / count)".
std::string Position(int32_t pos, int32_t count) {
    // Positions count from 0 and are shown from 1: position 0 of 25 reads (1/25). The sum is
    // formed in 64 bits, so the largest position cannot overflow.
    return "(" + Num(static_cast<int64_t>(pos) + 1) + "/" + Num(count) + ")";
}

// Lists 1 to 5 are kinds 1 to 5 and lists 6 to 10 are kinds 106 to 110. Kind 6 means all lists
// together and gives 0 here, as does any other kind.
int32_t WatchListOfKind(int32_t kind) {
    if (kind >= 1 && kind <= 5) return kind;
    if (kind >= 106 && kind <= 110) return kind - 100;
    return 0;
}

std::string WatchListText(int32_t index, int32_t kind) {
    TMainState& m = MainState;
    const int32_t list = WatchListOfKind(kind);
    // A position below 1 counts as unknown and is looked up again, and the counts are renewed with
    // it before they are read below.
    if (m.ChumokuPos < 1) {
        int32_t listKind = kind;
        LocateMeigaraInChumoku(index, list, listKind, m.ChumokuPos);
        CountChumokuMembers();
    }
    const int32_t count = m.ChumokuCount[list];
    // The outer max comes last, so an empty list, where count - 1 is -1, still ends at position 0.
    m.ChumokuPos = std::max(0, std::min(m.ChumokuPos, count - 1));
    const std::string name = Settings.ChumokuName[list].Str();
    const std::string head = name.empty() ? std::string(" 注目銘柄") + ChumokuLetters[list]
                                          : " " + name;
    return head + Position(m.ChumokuPos, count);
}

std::string TextListText(int32_t kind) {
    // Kinds 12 to 16 are files 1 to 5, and kinds 40 to 44 are files 6 to 10.
    const int32_t n = kind <= 16 ? kind - 11 : kind - 34;
    return " ﾃｷｽﾄ銘柄ﾌｧｲﾙ" + Num(n) + " " +
           Position(MainState.TextListPos, MainState.TextListCount[n]);
}

std::string SectorText() {
    // A reference into Settings: a sector number out of range is corrected to 1 there as well, not
    // just for this text.
    int32_t& g = Settings.ListGyoshuNo;
    if (g < 1 || g > MaxGyoshuCode) g = 1;
    return " " + GyoshuNames[g].Str() + Position(MainState.GyoshuPos, MainState.ListWork[g]);
}

// The second "/"-separated field of a caption; empty when it has fewer than two.
std::string SecondField(const std::string& caption) {
    // "a/b/c" and "a/b" both give "b", and "a" gives an empty text.
    const std::size_t a = caption.find('/');
    if (a == std::string::npos) return std::string();
    const std::size_t b = caption.find('/', a + 1);
    return caption.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

std::string SearchRankingText(int32_t kind) {
    const TMainState& m = MainState;
    const auto& items = (kind == 28 ? m.PopupMenuRankUp : m.PopupMenuRankDn).Items;
    std::string text = (kind == 28 ? " 検索ﾗﾝｷﾝｸﾞUp" : " 検索ﾗﾝｷﾝｸﾞDn") +
                        Position(m.RankingPos, static_cast<int32_t>(items.size()));
    // The position may lie outside the menu, for instance when it is empty, so it is tested before
    // an item is read.
    if (m.RankingPos >= 0 && m.RankingPos < static_cast<int32_t>(items.size())) {
        const std::string& caption = items[static_cast<std::size_t>(m.RankingPos)].Caption;
        if (caption.find('/') != std::string::npos) text += "[" + SecondField(caption) + "]";
    }
    return text;
}

// Today's rankings: the caption of the kind's table when the day's import filled it, then
// the position in the walked list.
struct TTodayRankingRow {
    int32_t Kind;
    TRankTableNo Table;
    const char* Caption;
};
// Kind is the value of Settings.SelectMeigara. ChartListText lets just these values through to
// TodayRankingText, so a new row needs its kind added to the condition there too.
const TTodayRankingRow TodayRankingRows[] = {
    {18, RankTosho1Up, " 今日のﾗﾝｷﾝｸﾞ(東証1Up)"},
    {19, RankTosho2Up, " 今日のﾗﾝｷﾝｸﾞ(東証2Up)"},
    {20, RankJasdaqUp, " 今日のﾗﾝｸｷﾞﾝｸﾞ(JAQUp)"},
    {21, RankTosho1Dn, " 今日のﾗﾝｸｷﾝｸﾞ(東証1Dn)"},
    {22, RankTosho2Dn, " 今日のﾗﾝｸｷﾝｸﾞ(東証2Dn)"},
    {23, RankJasdaqDn, " 今日のﾗﾝｸｷﾝｸﾞ(JAQDn)"},
    {31, RankAllUp, " 今日のﾗﾝｸｷﾝｸﾞ(全市場Up)"},
    {32, RankAllDn, " 今日のﾗﾝｸｷﾝｸﾞ(全市場Dn)"},
    {33, RankSinkoUp, " 今日のﾗﾝｸｷﾝｸﾞ(新興市場Up)"},
    {34, RankSinkoDn, " 今日のﾗﾝｸｷﾝｸﾞ(新興市場Dn)"},
};

std::string TodayRankingText(int32_t kind) {
    const TMainState& m = MainState;
    std::string text;
    // Entry 1 is the first of a ranking table, and a code of 0 there means that the table is
    // empty; the caption is then left out.
    for (const TTodayRankingRow& row : TodayRankingRows)
        if (row.Kind == kind && RankTables[row.Table][1].Code != 0) text = row.Caption;
    if (!m.ListWorkList.Empty())
        text += "(" + Num(m.RankingPos) + "/" + Num(m.ListWorkList.Count()) + ")";
    return text;
}

// Adds up the counts of the lists, so an issue that is in two lists counts twice.
int32_t ChumokuSum() {
    int32_t sum = 0;
    for (int32_t list = 1; list <= ChumokuListCount; ++list) sum += MainState.ChumokuCount[list];
    return sum;
}

// Takes the first four characters, so 061231 becomes 0612; a shorter or empty date is returned
// whole.
std::string YearMonth(std::string_view date) { return std::string(date.substr(0, 4)); }

const TKabukaRec* BarOf(int32_t i) {
    // Nothing loaded and an index outside the table both give null, which callers must test for.
    if (KabukaData == nullptr || i < 0 || i > MaxBarCount) return nullptr;
    return &KabukaData->Rec[i];
}

void PrintTitle(TCanvas& c, const std::string& issueText) {
    const TMainState& m = MainState;
    // The size is set first because the height and width of the text are measured with it below.
    c.Font.Size = 10;
    c.Font.Color = clBlack;
    c.Brush.Color = clWhite;
    // Places the text above the chart frame, with a gap of 5 scaled by ScaleTitle. PrintChartPage
    // sets both the frame and the scale before the redraw.
    const int32_t y =
        m.ChartRect.Top - c.TextHeight(issueText) - SafeRound(5.0f * m.ScaleTitle);
    c.TextOut((c.Width() - c.TextWidth(issueText)) / 2, y, issueText);
    static const char* const periods[] = {"［日足］", "［週足］", "［月足］", "［年足］"};
    if (Settings.AshiKind <= 3) c.TextOut(m.ChartRect.Left + 100, y, periods[Settings.AshiKind]);
}

void WideCaption(int32_t issueIndex) {
    TCanvas& c = MainState.MainFormImage.Canvas();
    const int32_t x = Settings.WideMeigaraX;
    // The text shrinks as WideMeigaraX grows: size 9 up to 3, size 8 for 4 and 5, size 6 for 6,
    // and size 4 for anything else.
    c.Font.Size = x >= 1 && x <= 3 ? 9 : x <= 5 && x >= 4 ? 8 : x == 6 ? 6 : 4;
    c.Font.Color = ChumokuTitleColor(issueIndex);
    // With a clear brush the chart stays visible behind the caption; the solid brush is put back
    // afterwards.
    c.Brush.Style = bsClear;
    const std::string text = WideCellCaption(issueIndex);
    const TRect& r = MainState.ChartRect;
    // Centred between the cell's edges: 100 and 500 with a text 80 wide give 260.
    c.TextOut((r.Left + r.Right - c.TextWidth(text)) / 2, r.Top + 5, text);
    c.Brush.Style = bsSolid;
}

void ScreenTitle(int32_t issueIndex, const std::string& issueText, std::string listText) {
    TMainState& m = MainState;
    const TColor colour = ChumokuTitleColor(issueIndex);
    const std::string extra = ChartExtraText();
    if (m.SlideShowOn) listText = " ﾀｲﾏｰ(" + Num(Settings.TimerInterval) + "秒).." + listText;
    TCanvas& c = m.ChartBox.Canvas();
    // The heading goes onto the chart when the comment panel is off or when comments are running
    // in it; otherwise the panel takes it.
    const bool onChart = !m.mnComment || m.MacroRunState.UseUserCanvas ||
                         (m.CommentOn && Settings.KakugenFlag && !m.CommentList.Empty());
    if (onChart) {
        c.Font.Size = Settings.FontSize - 1;
        c.Font.Style = Settings.FontStyle;
        c.Brush.Color = GetSettingColor(ciBkChart);
        c.Brush.Style = bsSolid;
        // Wipes the strip at the top first, so a shorter heading leaves no rest of the longer one
        // before it. The sample text gives the height of a line in the current font.
        c.FillRect(2, 2, m.ChartBox.Width() - 3, c.TextHeight("従業員") + 4);
        if (m.mnComment) listText += "/" + extra;
        ShowChartMessage(0, false, colour, listText);
        const std::string text = " " + issueText;
        // ShowChartMessage comes in between, so the colour is set again for the issue's text.
        c.Font.Color = colour;
        c.Brush.Style = bsClear;
        c.TextOut((m.ChartBox.Width() - c.TextWidth(text)) / 2, 5, text);
        c.Brush.Style = bsSolid;
    } else {
        std::string message = issueText + " ";
        if (m.SlideShowOn && m.ClientWidth > 899) message += "   ｸﾘｯｸで停止";
        ShowCommentPanelText(m.CommentPanel, colour, listText, message);
    }
    // Both branches end here, so the drawing that follows finds the ordinary font size and style
    // again.
    c.Font.Size = Settings.FontSize;
    c.Font.Style = Settings.FontStyle;
    c.Font.Color = GetSettingColor(ciKasoTitle);
}

void DrawChartTitleSteps(TCanvas* canvas, int32_t issueIndex) {
    const uint8_t mode = Settings.DispMode;
    if (MainState.MacroRunState.UseUserCanvas || mode < 3 || mode > 8) return;
    // Called for its check alone: a bad index stops the heading before anything is drawn.
    CheckedIndex(issueIndex, 1, MaxMeigaraCount);
    if (mode == 4) {
        WideCaption(issueIndex);
        return;
    }
    const std::string issueText = ChartIssueText(issueIndex, ReadCompanyFigures());
    // A virtual trade or an intraday chart is not part of a list walk, so the list text stays
    // empty and its corrections to the positions are not made.
    const bool special = KasoTitleShown() || MainState.mnNikkeiJikanChart;
    const std::string listText = special ? std::string() : ChartListText(issueIndex);
    if (mode == 3) {
        // Printing shows the issue alone, without the list, and a missing canvas draws nothing.
        if (canvas != nullptr) PrintTitle(*canvas, issueText);
        return;
    }
    ScreenTitle(issueIndex, issueText, listText);
}

}  // namespace

TCompanyFigures ReadCompanyFigures() {
    TCompanyFigures f;
    // The share count and the financial record's unit are read by the company panels,
    // which own those fields; the header shows them once they are mapped there.
    f.KigyoUnit = KigyoRecTradingUnit(KigyoRec);
    return f;
}

std::string ChartIssueText(int32_t issueIndex, const TCompanyFigures& figures) {
    // The virtual trade and the intraday chart come before the kind of data, because their
    // headings replace the ordinary one whatever the issue is.
    if (KasoTitleShown()) return KasoText(issueIndex);
    if (MainState.mnNikkeiJikanChart)
        return "日経平均 日中足チャート(" + Num(Settings.JikanChartTimer) + "分足)";
    const TMeigaraRec& r = Issue(issueIndex);
    switch (Settings.DataKind) {
    case 0:
        return "[米国株]      " + UpperShortStr(r.Name.View()) + "  " + r.FormalName.Str();
    case 2:
        return UpperShortStr(r.Name.View());
    case 3: case 4: case 5:
        return ShareText(issueIndex, figures);
    case 6:
        return CommodityText(r);
    case 7:
        return "[テキスト]   " + (r.FormalName.Empty() ? r.Name.Str() : r.FormalName.Str());
    default:
        return std::string();
    }
}

std::string ChartListText(int32_t issueIndex) {
    // A reference into Settings: if a watch list is selected but the issue is in none, the
    // selection becomes 0 for good and the text names the full list.
    int32_t& kind = Settings.SelectMeigara;
    if (((kind >= 1 && kind <= 6) || (kind >= 106 && kind <= 110)) &&
        GetChumokuNo(issueIndex) == 0)
        kind = 0;
    TMainState& m = MainState;
    if (WatchListOfKind(kind) != 0) return WatchListText(issueIndex, kind);
    if ((kind >= 12 && kind <= 16) || (kind >= 40 && kind <= 44)) return TextListText(kind);
    if ((kind >= 18 && kind <= 23) || (kind >= 31 && kind <= 34)) return TodayRankingText(kind);
    switch (kind) {
    case 0: return " ﾘｽﾄ順全銘柄";
    case 6: {
        const int32_t sum = ChumokuSum();
        // The position can be left over from a longer list; one beyond the sum starts again at 0.
        if (m.ChumokuPos > sum) m.ChumokuPos = 0;
        return " 注目銘柄全" + Position(m.ChumokuPos, sum);
    }
    case 7: return " ﾌﾞｯｸﾏｰｸ１";
    case 8: return " ﾌﾞｯｸﾏｰｸ２";
    case 9: return " ﾌﾞｯｸﾏｰｸ３";
    case 10: return " 商品先限つなぎ足" + Position(m.SakigiriPos, m.SakigiriCount);
    case 11: return " 商品銘柄別 ";
    case 17: return SectorText();
    case 26: return " 注目業種";
    case 27: return " ﾕｰｻﾞｰ設定";
    case 28: case 29: return SearchRankingText(kind);
    default: return std::string();
    }
}

std::string ChartExtraText() {
    const uint8_t kind = Settings.ChartKind;
    bool userChart = false;
    for (int i = 1; i <= 5; ++i) userChart = userChart || MainState.mnUserChart[i];
    if (!(kind == 0 || kind == 3 || kind == 4 || kind == 5) || userChart) return std::string();
    // A running timer comes before the sign and simulation texts, and its text depends on whether
    // the market is open.
    if (MainState.mnJikanChartTimer)
        return IsMarketTime()
                   ? " 日中足タイマー起動中(" + Num(Settings.JikanChartTimer) + "分)..."
                   : std::string(" 日中足タイマー起動中(市場終了)...");
    const bool anyOwnSign = Settings.SignFlags[0] || Settings.SignFlags[1] ||
                            Settings.SignFlags[2] || Settings.SignFlags[3];
    if (IsSimulationOn() && anyOwnSign && !MainState.mnLineEdit) return std::string();
    // Asks for weekly bars, SignFlags[0] and no line editing. With a simulation on the line above
    // has already returned, so the period appears only without one.
    if (!(Settings.SignFlags[0] && !MainState.mnLineEdit && Settings.AshiKind == 1))
        return std::string();
    const TKabukaRec* first = BarOf(Settings.RangeStartDno);
    const TKabukaRec* last = BarOf(Settings.RangeEndDno);
    if (first == nullptr || last == nullptr) return std::string();
    return " 計算期間 :" + YearMonth(first->Date.View()) + "-" + YearMonth(last->Date.View());
}

// The short form for a cell of the multi-issue display: it leaves out the sector, the market value
// and the list letters.
std::string WideCellCaption(int32_t issueIndex) {
    const TMeigaraRec& r = Issue(issueIndex);
    const std::string name(TrimBlanks(r.Name.View()));
    switch (Settings.DataKind) {
    case 0: case 2: case 7:
        return name;
    case 3: case 4: case 5:
        return GetSijoShortName(Info(issueIndex).Sijo) + " " + name + "  " + Num(r.Code);
    case 6:
        // A contract month: the commodity's name from RITC.CFG before it.
        if (!r.Name.Empty() && IsDigit(r.Name.View()[0]))
            return RitcCodeToName(r.Code) + "  " + name + "  " + Num(r.Code);
        // Without a contract month the issue is a continuous series, so the commodity's own name
        // is shown instead of the record's.
        return ShohinName(r.Code) + " つなぎ " + Num(r.Code);
    default:
        return std::string();
    }
}

TColor ChumokuTitleColor(int32_t issueIndex) {
    if (MainState.mnKasoTrade) return GetSettingColor(ciKasoTitle);
    const int32_t list = GetChumokuNo(issueIndex);
    // Lists 1 to 5 use colour indexes 28 to 32 and lists 6 to 10 use 51 to 55; an issue in no list
    // gets index 12.
    if (list >= 1 && list <= 5) return GetSettingColor(static_cast<uint8_t>(27 + list));
    if (list >= 6 && list <= 10) return GetSettingColor(static_cast<uint8_t>(45 + list));
    return GetSettingColor(ciNoList);
}

void DrawChartTitle(TCanvas* canvas, int32_t issueIndex) {
    try {
        // A fault of this type costs just the heading, and the redraw goes on; exceptions of other
        // types reach the caller.
        DrawChartTitleSteps(canvas, issueIndex);
    } catch (const EQuelbaFault&) {
    }
}
