/*
 * Turns the loaded record ZaimuRec into the text cells of six grids, then answers how those cells
 * are painted and what a press on one does. RegisterKessanInfoFillers hands the filler functions
 * to the page. FillKihonJohoGrid uses its index to look up the issue list; the other fillers here
 * ignore theirs and read ZaimuRec alone, so the record must already hold the right issue. The row
 * writers share a counter passed by reference, so the order of calls is the order of rows.
 * Painting reads labels and figures back from the filled cells, so changing a label can change its
 * colour.
 */
#include "pages/kessan_info_grids.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "download/acquisition_sites.h"
#include "pages/issue_web_pages.h"
#include "pages/kessan_kigyo_sheet.h"
#include "pages/kessan_page.h"
#include "platform/internet_link.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <iterator>

TKessanInfoGrids KessanInfoGrids;

namespace {

// Read from the page state at each call, so a changed width shows only after the grids are filled
// again.
int32_t ValueWidth() { return KessanPageState.ZaimuValueWidth; }

bool IsIndexCode(int32_t code) { return code == 1010 || code == 1001; }

// A whole figure with thousands commas, at least width characters and never cut.
std::string CommaText(int32_t width, double value) {
    // Formatting in a field of 20 and trimming gives the bare figure. The size is cast to a signed
    // type because an unsigned subtraction would turn a figure longer than width into a huge
    // count.
    const std::string text(TrimBlanks(FormatCommaNumber(20, value)));
    return Spaces(width - static_cast<long long>(text.size())) + text;
}

// ---- the basic information ----

struct TLinkRow {
    // Address builds the page address for one issue and returns an empty text when the site has no
    // host set, so the cell stays empty instead of holding a path without a host.
    const char* Label;
    std::string (*Address)(const TMeigaraRec& rec);
};

std::string Host(const std::string& setting) { return WebHost(setting); }
std::string Code(const TMeigaraRec& rec) { return std::to_string(rec.Code); }

std::string PortalPage(const TMeigaraRec& rec) {
    const std::string host = Host(Settings.YahooSiteAds.Str());
    return host.empty() ? host : host + "/stocks/detail/?code=" + Code(rec);
}
std::string AnalysisPage(const TMeigaraRec& rec) {
    const std::string host = Host(SiteSetting("msnportalads"));
    return host.empty() ? host : host + "/investor/research/wizards/srwtarget.asp?symbol=JP%3a" + Code(rec);
}
std::string BoardPage(const TMeigaraRec& rec) {
    const std::string host = Host(SiteSetting("bbssiteads"));
    if (host.empty()) return host;
    // Index codes have no board of their own under their code, so they share one fixed topic list.
    // This branch is reached because LinkLeftOut does not drop row 5 for index codes as such.
    if (IsIndexCode(rec.Code)) return host + "/bbs?action=topics&board=1998407&sid=1998407&type=r";
    return host + "/bbs?action=q&board=" + Code(rec);
}
std::string SearchPage(const TMeigaraRec& rec, const char* tail) {
    const std::string host = Host(SiteSetting("websearchads"));
    return host.empty() ? host : host + "/search?hl=ja&rlz=&q=" + EncodedFormalName(rec) + tail;
}
std::string NewsSearch(const TMeigaraRec& rec) {
    return SearchPage(rec, "&um=1&ie=UTF-8&tbo=u&tbs=nws:1&source=og&sa=N&tab=wn");
}
std::string WebSearch(const TMeigaraRec& rec) { return SearchPage(rec, "&um=1&ie=UTF-8&sa=N&tab=nw"); }

// Rows 3 to 7.
const TLinkRow kLinkRows[] = {
    {"Yahooファイナンス", PortalPage}, {"MSN財務分析", AnalysisPage}, {"Yahoo掲示板", BoardPage},
    {"Googleニュース検索", NewsSearch}, {"GoogleＷＥＢ検索", WebSearch},
};

// Whether link row 3..7 stays empty for the issue.
bool LinkLeftOut(int32_t row, const TMeigaraRec& rec) {
    // The limits differ by row: sector 37 loses rows 3 and 4 but keeps the board of row 5, while
    // 38 and 39 lose all three. The two search rows are kept for every issue.
    const int32_t sector = rec.GyoshuCode;
    if (row == 3 || row == 4) return IsIndexCode(rec.Code) || (sector >= 37 && sector <= 39);
    if (row == 5) return sector == 38 || sector == 39;
    return false;
}

void PutLabel(TTextGrid& g, int32_t row, const std::string& label) { g.Cell(0, row) = " " + label; }

// ---- the financial grids ----

struct TItemRow {
    // Offset is the place of the item in ZaimuRec. It is written out for each row because the
    // display order is not the record order: ROA at 2015 stands before ROE at 1975.
    const char* Label;
    int32_t Offset;
};

const TItemRow kTandokuRows[] = {
    {"売 上 高（百万円）", 1015}, {"営業利益（百万円）", 1095}, {"経常利益（百万円）", 1135},
    {"当期利益（百万円）", 1175}, {"EPS（1株当たり利益、円）", 1215}, {"BPS（1株当り純資産、円）", 1255},
    {"DPS（1株当り配当、円）", 1295}, {"発行済み株式数", 1335}, {"総 資 産（百万円）", 1375},
    {"自己資本（百万円）", 1415}, {"資 本 金（百万円）", 1455}, {"有利子負債（百万円）", 1495},
    {"繰 越 損益（百万円）", 1535}, {"自己資本比率(％)", 1575}, {"含 み 損益（百万円）", 1615},
    {"ROA（総資産利益率、％）", 2015}, {"ROE（自己資本利益率、％）", 1975}, {"総資産経常利益率(％)", 1655},
};
const TItemRow kRenketuRows[] = {
    {"売 上 高（百万円）", 415}, {"営業利益（百万円）", 495}, {"経常利益（百万円）", 535},
    {"当期利益（百万円）", 575}, {"総 資 産（百万円）", 695}, {"自己資本（百万円）", 735},
    {"資 本 金（百万円）", 775}, {"利益剰余金（百万円）", 815}, {"有利子負債（百万円）", 855},
    {"自己資本比率(％)", 895}, {"含 み 損益（百万円）", 935}, {"総資産経常利益率(％)", 975},
    {"EPS（1株当り利益、円）", 615}, {"DPS（1株当たり配当、円）", 1735}, {"BPS（1株当り純資産、円）", 655},
    {"PBR（株価純資産倍率、倍）", 1775}, {"ROE（自己資本利益率、％）", 1815}, {"ROA（総資産利益率、％）", 1855},
};
const char* const kYosoLabels[4] = {"売 上 高（百万円）", "営業利益（百万円）", "経常利益（百万円）",
                                    "当期利益（百万円）"};

// What differs between the parent-only and the consolidated grid; FillInfoGrid lays out both from
// it.
struct TInfoBasis {
    TTextGrid* Grid;
    const TItemRow* Rows;
    std::size_t RowCount;
    const char* Kind;      // the settled-year kind
    int32_t YosoFirst;     // forecast sales; the other three follow every 40 bytes
    int32_t YosoDate;      // announcement date text
};

// The year after the label's: "2008/03" gives "2009/03".
std::string NextYearLabel(const std::string& label) {
    std::size_t digits = 0;
    while (digits < label.size() && label[digits] >= '0' && label[digits] <= '9') ++digits;
    // Only the leading digits are counted as the year, but the rest is taken from position 4, so
    // the label must start with a four-digit year. A bare "2008" gives "2009".
    const int32_t year = TextToInt(label.substr(0, digits));
    return std::to_string(year + 1) + (label.size() > 4 ? label.substr(4) : std::string());
}

// Element numbers counted from 1, in column order: column 2 of an information grid shows element
// 3, column 2 of a statement grid element 2.
constexpr int32_t kShownInfo[3] = {1, 3, 4};
constexpr int32_t kShownStatement[3] = {1, 2, 3};

// Lays out one information grid from top to bottom. With the 18 items of either table, row 0 is
// the heading, row 1 the kind, rows 2 to 19 the items, row 20 is empty, row 21 heads the
// forecasts, rows 22 to 25 hold them and row 26 the announcement date.
void FillInfoGrid(const TInfoBasis& b) {
    TTextGrid& g = *b.Grid;
    g.ClearRows(1);
    TZaimuRec& z = ZaimuRec;
    const int32_t w = ValueWidth();
    PutLabel(g, 0, "年度");
    for (int i = 0; i < 3; ++i) g.Cell(i + 1, 0) = Spaces(w - 11) + "  " + ZaimuPeriodLabel(z, kShownInfo[i]);
    // This writes the kind into ZaimuRec itself, for the shown elements only. It has to come
    // before the kinds are read below, since the other information grid may have left its own kind
    // there.
    for (int32_t e : kShownInfo) SetZaimuPeriodKind(z, e, b.Kind);
    int32_t row = 1;
    std::string kinds[5];
    for (int32_t e = 1; e <= 5; ++e) kinds[e - 1] = ZaimuPeriodKind(z, e);
    PutZaimuTextRow(g, "決算区分", Spaces(w - 11) + " ", kinds, row, false);
    for (std::size_t i = 0; i < b.RowCount; ++i)
        PutZaimuValueRow(g, b.Rows[i].Label, ZaimuItemValues(z, b.Rows[i].Offset), row, false);
    ++row;  // one empty row
    PutLabel(g, row, "業績予想");
    const std::string label = ZaimuPeriodLabel(z, 1);
    // The forecast year appears only when there is a settled year to count from and a sales
    // forecast. The w - 9 spaces line it up with the heading of column 1, which has w - 11 spaces
    // and two more.
    if (!label.empty() && ZaimuElement(z, b.YosoFirst, 1) != 0)
        g.Cell(1, row) = Spaces(w - 9) + NextYearLabel(label);
    ++row;
    for (int i = 0; i < 4; ++i) PutZaimuValueRow(g, kYosoLabels[i], ZaimuItemValues(z, b.YosoFirst + 40 * i), row, false);
    g.Cell(0, row) = " 発 表 日";
    g.Cell(1, row) = Spaces(w - 12) + ZaimuText(z, b.YosoDate, 20);
}

const char* const kTaishakuLabels[] = {
    "受取手形及び売掛金合計", "たな卸資産合計", "前払費用", "その他流動資産合計", "流動資産合計",
    "有形固定資産合計(純額)", "営業権（純額）", "無形固定資産(純額)", "長期投資", "受取手形(固定資産)",
    "その他固定資産合計", "その他の資産合計", "資産合計", "支払手形", "買掛金及び未払費用", "未払費用",
    "支払手形及び買掛金", "短期(1Y)返済の長期借入金", "その他の流動負債", "流動負債合計", "長期借入金合計",
    "繰延税金負債", "少数株主持分", "その他負債合計", "負債合計", "償還優先株", "優先株-払戻不可(純額)",
    "普通株", "資本準備金", "当期未処分利益", "自己株式", "その他資本合計", "資本合計",
    "負債、少数株主持分及び資本計", "普通株式発行数合計", "優先株式合計",
};
// The last four rows leave the record order: 4649 and 4689 are shown before 4569 and 4609, so the
// offsets cannot be replaced by a running step of 40.
const TItemRow kSonekiRows[] = {
    {"売上高", 4089}, {"売上原価", 4129}, {"売上総利益", 4169}, {"販売費及び一般管理費(合計)", 4209},
    {"研究開発費", 4249}, {"特別損失（利益）", 4289}, {"営業利益", 4329}, {"税金等調整前当期純利益", 4369},
    {"税引後利益", 4409}, {"異常損益項目合計", 4449}, {"当期純利益", 4489}, {"一株当り配当金", 4529},
    {"正規化EBITDA", 4649}, {"正規化EBIT", 4689}, {"正規化一株当り当期純利益金額", 4569},
    {"　 〃　 潜在株式調整後　〃  ", 4609},
};
const TItemRow kCashRows[] = {
    {"減価償却費合計", 4729}, {"営業活動によるキャッシュフロー", 4769}, {"投資活動によるキャッシュフロー", 4809},
    {"財務活動によるキャッシュフロー", 4849},
};

// The two heading rows of a statement grid; the counter then stands at row 2.
int32_t StatementHead(TTextGrid& g) {
    g.ClearRows(1);
    const int32_t w = ValueWidth();
    // All five elements are collected because PutZaimuTextRow picks the shown ones itself by
    // element number.
    std::string years[5], dates[5];
    for (int32_t e = 1; e <= 5; ++e) {
        years[e - 1] = ZaimuStatementYear(ZaimuRec, e);
        dates[e - 1] = ZaimuKessanDate(ZaimuRec, e);
    }
    int32_t row = 0;
    PutZaimuTextRow(g, "年度", Spaces(w - 11) + "     ", years, row, true);
    PutZaimuTextRow(g, "決算年月日", Spaces(w - 11) + " ", dates, row, true);
    return row;
}

void FillStatementRows(TTextGrid& g, const TItemRow* rows, std::size_t count) {
    int32_t row = StatementHead(g);
    for (std::size_t i = 0; i < count; ++i) PutZaimuValueRow(g, rows[i].Label, ZaimuItemValues(ZaimuRec, rows[i].Offset), row, true);
}

// Matches parts of the text, not whole labels.
bool ContainsAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (text.find(p) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string ZaimuValueText(double value) {
    std::string text = FloatToCommaText(value);
    // A value that is not exactly 0 but is formatted as "0" ends up as blanks over the full width.
    // With a width of 12, the text "1,234" gets 7 spaces in front.
    if (text == "0") text.clear();
    return Spaces(ValueWidth() - static_cast<long long>(text.size())) + text;
}

void PutZaimuValueRow(TTextGrid& g, const std::string& label, const TZaimuElements& values, int32_t& row,
                      bool statement) {
    const int32_t* shown = statement ? kShownStatement : kShownInfo;
    PutLabel(g, row, label);
    for (int i = 0; i < 3; ++i) {
        // The elements are numbered from 1 and the array from 0, hence the - 1. An exact 0 leaves
        // a truly empty cell.
        const double v = values[static_cast<std::size_t>(shown[i] - 1)];
        g.Cell(i + 1, row) = v == 0 ? std::string() : ZaimuValueText(v);
    }
    ++row;
}

void PutZaimuTextRow(TTextGrid& g, const std::string& label, const std::string& prefix, const std::string (&texts)[5],
                     int32_t& row, bool statement) {
    const int32_t* shown = statement ? kShownStatement : kShownInfo;
    PutLabel(g, row, label);
    for (int i = 0; i < 3; ++i) g.Cell(i + 1, row) = prefix + texts[shown[i] - 1];
    ++row;
}

void FillKihonJohoGrid(int32_t index) {
    TTextGrid& g = KessanInfoGrids.KihonJohoGrid;
    // Clearing comes before the checks, so a bad index or a missing list leaves no figures of the
    // previous issue behind.
    g.ClearRows(1);
    if (MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return;
    // The list record supplies only the code, name and sector for the links and the unit rule.
    // Everything else comes from ZaimuRec, which must be loaded for the same issue.
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    const TZaimuRec& z = ZaimuRec;
    PutLabel(g, 1, "特色");
    g.Cell(1, 1) = ZaimuTokushoku(z);
    PutLabel(g, 2, "企業URL");
    g.Cell(1, 2) = ZaimuKigyoURL(z);
    for (int32_t row = 3; row <= 7; ++row) {
        const TLinkRow& link = kLinkRows[row - 3];
        PutLabel(g, row, link.Label);
        // The label is written even when the link is left out, so the rows keep their places and
        // the row numbers tested by the mouse and painting functions stay valid.
        if (!LinkLeftOut(row, rec)) g.Cell(1, row) = link.Address(rec);
    }
    const std::pair<const char*, std::string> texts[3] = {
        {"上場年月日", ZaimuJojoDate(z)}, {"市場", ZaimuShijoName(z)}, {"業種", ZaimuGyoshuName(z)}};
    for (int32_t i = 0; i < 3; ++i) {
        PutLabel(g, 8 + i, texts[i].first);
        g.Cell(1, 8 + i) = " " + texts[i].second;
    }
    const std::pair<const char*, int32_t> numbers[5] = {
        {"売買単位(株)", ZaimuTaniKabusu(z)},       {"従業員数(単独)", ZaimuJugyoinTandoku(z)},
        {"従業員数(連結)", ZaimuJugyoinRenketu(z)}, {"平均年齢(才)", ZaimuHeikinNenrei(z)},
        {"平均年収(円)", ZaimuHeikinNenshu(z)}};
    // Sectors 37 to 39 show no trading unit in row 11, even when the record holds one.
    const bool noUnit = rec.GyoshuCode >= 37 && rec.GyoshuCode <= 39;
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t row = 11 + i;
        PutLabel(g, row, numbers[i].first);
        if (numbers[i].second != 0 && !(row == 11 && noUnit)) g.Cell(1, row) = " " + CommaText(10, numbers[i].second);
    }
    // In the grid of 20 rows this is row 18, below the last filled row, 15.
    g.Row = g.RowCount() - 2;
}

void FillZaimuTandokuGrid(int32_t) {
    FillInfoGrid({&KessanInfoGrids.ZaimuTandokuGrid, kTandokuRows, std::size(kTandokuRows), "単独本決算",
                  ZaimuItem::TandokuYosoUriage, ZaimuField::TandokuYosoDate});
}

void FillZaimuRenketuGrid(int32_t) {
    FillInfoGrid({&KessanInfoGrids.ZaimuRenketuGrid, kRenketuRows, std::size(kRenketuRows), "連結本決算",
                  ZaimuItem::RenketuYosoUriage, ZaimuField::RenketuYosoDate});
}

void FillSonekiGrid(int32_t) { FillStatementRows(KessanInfoGrids.SonekiGrid, kSonekiRows, std::size(kSonekiRows)); }

void FillTaishakuGrid(int32_t) {
    TTextGrid& g = KessanInfoGrids.TaishakuGrid;
    int32_t row = StatementHead(g);
    int32_t offset = ZaimuItem::TaishakuFirst;
    for (const char* label : kTaishakuLabels) {
        // The item at offset 2649 has no label in the table. Stepping over it keeps the later
        // labels beside their own values.
        if (offset == 2649) offset += 40;
        // The 36 labels after two heading rows fill the grid's 38 rows exactly, so another label
        // needs a taller grid.
        PutZaimuValueRow(g, label, ZaimuItemValues(ZaimuRec, offset), row, true);
        offset += 40;
    }
}

void FillCashGrid(int32_t) { FillStatementRows(KessanInfoGrids.CashGrid, kCashRows, std::size(kCashRows)); }

void RegisterKessanInfoFillers() {
    TKessanSubPageFillers f;
    f.KigyoDataSheet = FillKigyoDataSheet;
    f.Soneki = FillSonekiGrid;
    f.Taishaku = FillTaishakuGrid;
    f.Cash = FillCashGrid;
    f.KihonJoho = FillKihonJohoGrid;
    f.ZaimuTandoku = FillZaimuTandokuGrid;
    f.ZaimuRenketu = FillZaimuRenketuGrid;
    SetKessanSubPageFillers(std::move(f));
}

bool KihonJohoGridMouseDown(int32_t col, int32_t row) {
    // An empty cell, such as a link left out, ends here without a repaint.
    const std::string text(TrimBlanks(KessanInfoGrids.KihonJohoGrid.At(col, row)));
    if (text.empty()) return false;
    // Row 2 comes from the downloaded record: only a web address is ever opened.
    const bool opened = col == 1 && row >= 2 && row <= 7 && OpenWebAddress(text);
    MainWindowServices().RepaintMainWindow();
    return opened;
}

const TTextGrid& KessanInfoGridOf(TKessanInfoGrid grid) {
    TKessanInfoGrids& g = KessanInfoGrids;
    switch (grid) {
        case TKessanInfoGrid::KihonJoho: return g.KihonJohoGrid;
        case TKessanInfoGrid::ZaimuTandoku: return g.ZaimuTandokuGrid;
        case TKessanInfoGrid::ZaimuRenketu: return g.ZaimuRenketuGrid;
        case TKessanInfoGrid::Soneki: return g.SonekiGrid;
        case TKessanInfoGrid::Taishaku: return g.TaishakuGrid;
        // Cash leaves the switch for the last return, so each path returns a grid.
        case TKessanInfoGrid::Cash: break;
    }
    return g.CashGrid;
}

TColor KessanInfoCellBackground(TKessanInfoGrid grid, int32_t row) {
    if (row == 0) return 0xD3D3D3;
    const std::string& label = KessanInfoGridOf(grid).At(0, row);
    if ((grid == TKessanInfoGrid::ZaimuTandoku || grid == TKessanInfoGrid::ZaimuRenketu) &&
        label.find("業績予想") != std::string::npos)
        return 0xCCFFCC;
    if (grid == TKessanInfoGrid::Taishaku &&
        ContainsAny(label, {"流動資産合計", "資産合計", "流動負債合計", "負債合計", "資本合計", "普通株式発行数合計"}))
        return 0xCCFFCC;
    // The cash flow grid shades odd rows and the others even ones, so row 1 is shaded only there.
    const bool band = grid == TKessanInfoGrid::Cash ? row % 2 == 1 : row % 2 == 0;
    return band ? 0xEDEDED : clWhite;
}

bool KessanInfoCellIsLink(TKessanInfoGrid grid, int32_t col, int32_t row) {
    // Must agree with the rows that KihonJohoGridMouseDown opens, or text would look like a link
    // without acting as one.
    return grid == TKessanInfoGrid::KihonJoho && col == 1 && row >= 2 && row <= 7;
}

bool KessanInfoCellIsNegative(TKessanInfoGrid grid, int32_t col, int32_t row) {
    if (grid != TKessanInfoGrid::Soneki && grid != TKessanInfoGrid::Taishaku && grid != TKessanInfoGrid::Cash)
        return false;
    // Rows 0 and 1 hold years and dates and column 0 the labels, so they are kept out of the test.
    // The sign is taken from the shown text, not from the record.
    return row >= 2 && col >= 1 && TextToFloat(KessanInfoGridOf(grid).At(col, row)) < 0;
}
