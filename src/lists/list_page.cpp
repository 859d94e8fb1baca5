/*
 * Fills the list page's grid and keeps its buttons, title, hints and view in ListPageState,
 * calling the Changed callback after a fill. A button click reaches RunSelection, which looks the
 * selection up in ListSelections and calls the matching fill; that fill stores MeigaraListNowNo,
 * lays out and empties the grid and writes the cells. A cell carries the master-list index of its
 * issue beside the text, or 0 for none. A fill that reads the master list must switch the data
 * kind first, and the layout must come before the cells, since the column count decides where they
 * land.
 */
#include "lists/list_page.h"

#include "core/color_table.h"
#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/number_format.h"
#include "core/ranking_menus.h"
#include "core/sjis_text.h"
#include "data/chumoku_members.h"
#include "data/data_kind_switch.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>

TListPageState ListPageState;

using TL = TListFill;
// RunSelection indexes this table by selection number, so a row's first value must equal its
// position. For market rows the last two values are the market codes to accept, two of them where
// a button covers two sections (大 takes 1 and 7), and -1 accepts all. For bookmark rows the first
// of the two is the bookmark list. Watch lists are told apart by the row number instead.
const std::array<TListSelection, kListSelectionCount> ListSelections = {{
    {0, "AllBtn", "全", TL::Market, -1, -1},
    {1, "tosho1Btn", "東1", TL::Market, 0, 0},
    {2, "Tosho2Btn", "東2", TL::Market, 6, 6},
    {3, "TaishoBtn", "大", TL::Market, 1, 7},
    {4, "MeishoBtn", "名", TL::Market, 2, 8},
    {5, "JasdaqBtn", "JQS", TL::Market, 3, 3},
    {6, "MothersBtn", "マ", TL::Market, 4, 4},
    {7, "HeraBtn", "JQG", TL::Market, 10, 10},
    {8, "ChumokuAllBtn", "全注", TL::Market, 99, 99},
    {9, "ChumokuABtn", "注A", TL::Market, 11, 11},
    {10, "ChumokuBBtn", "注B", TL::Market, 12, 12},
    {11, "ChumokuCBtn", "注C", TL::Market, 13, 13},
    {12, "ChumokuDBtn", "注D", TL::Market, 14, 14},
    {13, "ChumokuEBtn", "注E", TL::Market, 15, 15},
    {14, "ChumokuFBtn", "注F", TL::Market, 16, 16},
    {15, "ChumokuGBtn", "注G", TL::Market, 17, 17},
    {16, "ChumokuHBtn", "注H", TL::Market, 18, 18},
    {17, "ChumokuIBtn", "注I", TL::Market, 19, 19},
    {18, "ChumokuJBtn", "注J", TL::Market, 20, 20},
    {19, "UsaBtn", "米", TL::Usa, 0, 0},
    {20, "TextBtn", "Tx", TL::Text, 0, 0},
    {21, "ShohinBtn", "商", TL::Shohin, 0, 0},
    {22, "BookMark1Btn", "B1", TL::BookMark, 1, 0},
    {23, "BookMark2Btn", "B2", TL::BookMark, 2, 0},
    {24, "BookMark3Btn", "B3", TL::BookMark, 3, 0},
    {25, "RankingUpBtn", "Ru", TL::Ranking, 0, 0},
    {26, "RankingDnBtn", "Rd", TL::Ranking, 0, 0},
    {27, "GyoshuNameBtn", "", TL::Market, -1, -1},
    {28, "ListReitBtn", "Reit", TL::Market, 0, 0},
    {29, "ListETFBtn", "ETF", TL::Market, 0, 0},
    {30, "ListNikkeiBtn", "225", TL::Market, 0, 0},
    {31, "ListJPXBtn", "JPX", TL::Market, 0, 0},
}};

// ---------------------------------------------------------------------------------------
// The grid

void TListGrid::SetSize(int32_t rows, int32_t cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // Cells lie row by row in one vector, so a new column count moves them: going from 10 to 7
    // columns, cell (2, 1) moves from 2 * 10 + 1 = 21 to 2 * 7 + 1 = 15. Cells that fit both sizes
    // are carried over. The widths fall back to 0, so callers set them after this call.
    if (cols != ColCount) {
        std::vector<std::string> text(static_cast<size_t>(rows) * cols);
        std::vector<int32_t> index(text.size(), 0);
        for (int32_t r = 0; r < std::min(rows, RowCount); ++r)
            for (int32_t c = 0; c < std::min(cols, ColCount); ++c) {
                text[static_cast<size_t>(r) * cols + c] = std::move(text_[static_cast<size_t>(r) * ColCount + c]);
                index[static_cast<size_t>(r) * cols + c] = index_[static_cast<size_t>(r) * ColCount + c];
            }
        text_ = std::move(text);
        index_ = std::move(index);
        ColCount = cols;
        RowCount = rows;
        ColWidths.assign(static_cast<size_t>(cols), 0);
        return;
    }
    SetRowCount(rows);
}

void TListGrid::SetRowCount(int32_t rows) {
    RowCount = std::max(rows, 0);
    // With an unchanged column count the row-by-row layout lets a plain resize keep the upper
    // rows; new cells are empty with index 0.
    text_.resize(static_cast<size_t>(RowCount) * ColCount);
    index_.resize(text_.size(), 0);
}

void TListGrid::ClearRows(int32_t from) {
    for (size_t k = static_cast<size_t>(std::max(from, 0)) * ColCount; k < text_.size(); ++k) {
        text_[k].clear();
        index_[k] = 0;
    }
}

const std::string& TListGrid::Cell(int32_t row, int32_t col) const {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string empty;
    if (row < 0 || col < 0 || row >= RowCount || col >= ColCount) return empty;
    return text_[static_cast<size_t>(row) * ColCount + col];
}

int32_t TListGrid::CellIndex(int32_t row, int32_t col) const {
    if (row < 0 || col < 0 || row >= RowCount || col >= ColCount) return 0;
    return index_[static_cast<size_t>(row) * ColCount + col];
}

void TListGrid::SetCell(int32_t row, int32_t col, std::string text, int32_t index) {
    if (row < 0 || col < 0 || col >= ColCount) return;
    // The grid grows downwards on demand but not sideways: a cell beyond the last column is
    // dropped by the test above.
    if (row >= RowCount) SetRowCount(row + 1);
    text_[static_cast<size_t>(row) * ColCount + col] = std::move(text);
    index_[static_cast<size_t>(row) * ColCount + col] = index;
}

int32_t TListGrid::ColWidth(int32_t col) const {
    // A width of 0, as SetSize leaves it, stands for the default width.
    if (col >= 0 && col < static_cast<int32_t>(ColWidths.size()) && ColWidths[col] > 0) return ColWidths[col];
    return DefaultColWidth;
}

namespace {

TListPageState& Page() { return ListPageState; }
TListGrid& Grid() { return ListPageState.Grid; }

void Changed() {
    // The callback may be unset, and the fills then work on the state alone.
    if (Page().Changed) Page().Changed();
}

bool SwitchKind(uint8_t kind) { return ChangeDataKind(kind, Settings.AshiKind); }

// Buttons fall into three groups that release each other: markets 0 to 7, watch lists up to the
// rankings 8 to 26, and the sector and special lists from 27. One button of each group can be down
// at the same time, such as 全 beside a watch list.
int32_t GroupOf(int32_t selection) {
    if (selection < kListChumokuAll) return 0;
    if (selection <= kListRankDn) return 1;
    return 2;
}

int32_t TextHeightOfGrid() {
    return Page().TextHeight ? Page().TextHeight() : 14;
}

bool AnyBookMarkDown() {
    for (int32_t s = kListBook1; s <= kListBook3; ++s)
        if (Page().Down[s]) return true;
    return false;
}

// The list view's cells fill a row across ListColCount columns, then the next row; the
// grid keeps one empty row at the end.
struct TCellWriter {
    int32_t Row = 0, Col = 0, Columns = 1;
    void Add(std::string text, int32_t index) {
        TListGrid& g = Grid();
        g.SetCell(Row, Col, std::move(text), index);
        if (++Col >= Columns) {
            Col = 0;
            ++Row;
        }
        // Keeps a row below the one written next. With 3 columns and 1 row, the first Add makes 2
        // rows; the third moves on to row 1 and makes 3.
        if (Row >= g.RowCount - 1) g.SetRowCount(Row + 2);
    }
};

// Take the writer only after the layout, which sets ListColCount.
TCellWriter ListViewWriter() {
    TCellWriter w;
    w.Columns = std::max(Page().ListColCount, 1);
    return w;
}

// DetailRow leaves the market and the trading unit blank for these two codes.
bool IsIndexCode(int32_t code) { return code == 1001 || code == 1010; }

// Whether entry i belongs to the list of selection k (see FillMarketList).
bool InMarketList(int32_t k, int32_t a, int32_t b, int32_t i) {
    const TMeigaraRec& rec = MeigaraList->Rec[i];
    const TMeigaraInfoRec& info = MeigaraInfo->Rec[i];
    const int32_t sector = Settings.ListGyoshuNo;
    const bool watch = k >= kListChumokuAll && k <= kListChumokuJ;
    // Watch lists ignore the sector, while all other lists, REIT and ETF included, are cut down to
    // it. That is why the handlers of the special lists set ListGyoshuNo to 0 first.
    if (!watch && sector != 0 && rec.GyoshuCode != sector) return false;
    if (k >= 0 && k <= 7) return Settings.SijoListNowNo == 0 || a < 0 || info.Sijo == a || info.Sijo == b;
    if (k == kListChumokuAll) return rec.ChumokuFlags != 0;
    // Selections 9 to 18 are watch lists 1 to 10, so 注C with selection 11 asks for list 3.
    if (watch) return IsChumokuMeigara(i, k - 8);
    // The sector test above has already done the filtering.
    if (k == kListSector) return true;
    if (k == kListReit) return rec.GyoshuCode == 37;
    if (k == kListEtf) return rec.GyoshuCode == 38 || rec.GyoshuCode == 41;
    if (k == kListNikkei) return info.NikkeiKind == 1 || info.NikkeiKind == 3;
    if (k == kListJpx) return info.Jpx400 == 1;
    return false;
}

void DetailHeader(int32_t k) {
    TListGrid& g = Grid();
    const char* const header[7] = {"コード", " 市場", " 業種", " 単位", k == kListJpx ? " JPX" : " 225",
                                   "　銘柄名", "　特色"};
    const char* const widest[6] = {" 1234 ", " ジャスダック ", " 電気機器  ", " 1000 ", k == kListJpx ? " JPX " : " 225 ",
                                   " 上場インデックスファンドＳ＆Ｐ日本新興株１００ "};
    g.FixedRows = 0;
    g.SetSize(std::max(g.RowCount, 10), 7);
    g.FixedRows = 1;
    int32_t used = 0;
    for (int32_t c = 0; c < 6; ++c) {
        // Each column but the last is as wide as a sample of its longest expected text; the last
        // one takes what is left of the client width.
        g.ColWidths[c] = ListTextWidth(widest[c]);
        used += g.ColWidths[c];
    }
    g.ColWidths[6] = Page().ClientWidth - used - 12;
    // The horizontal scroll bar comes on when the last column is narrower than 1.25 times the name
    // column, for example below 375 when the name column has 300.
    g.HorzScroll = std::lround(1.25 * g.ColWidths[5]) > g.ColWidths[6];
    for (int32_t c = 0; c < 7; ++c) g.SetCell(0, c, header[c]);
}

// Each cell written carries i, so the issue can be found from a filled cell in any column.
void DetailRow(int32_t row, int32_t k, int32_t i) {
    TListGrid& g = Grid();
    const TMeigaraRec& rec = MeigaraList->Rec[i];
    const TMeigaraInfoRec& info = MeigaraInfo->Rec[i];
    const int32_t code = rec.Code;
    g.SetCell(row, 0, " " + std::to_string(code), i);
    if (!IsIndexCode(code)) g.SetCell(row, 1, " " + GetSijoShortName(info.Sijo), i);
    std::string sector;
    GetGyoshuName(i, sector);
    g.SetCell(row, 2, " " + sector, i);
    // A successful read leaves the company record in the shared KigyoRec, which both the trading
    // unit and the feature text below use, so no other issue may be read in between.
    const bool companyRead =
        (MainState.KigyoDataOpen || Settings.KigyoDataFlag) && ReadKigyoData(i, 0);
    if (MainState.KigyoDataOpen && !IsIndexCode(code)) {
        // Without a company record the unit comes from a separate read; a unit of 0 or less leaves
        // the cell blank.
        const int32_t unit = companyRead ? KigyoRecTradingUnit(KigyoRec) : ReadIssueTradingUnit(i);
        if (unit > 0) g.SetCell(row, 3, " " + FloatToFixedText(4, 0, unit), i);
    }
    if (k == kListJpx)
        g.SetCell(row, 4, " JPX", i);
    else if (info.NikkeiKind == 1 || info.NikkeiKind == 3)
        g.SetCell(row, 4, " 225", i);
    const std::string_view formal = rec.FormalName.View();
    // The limit of 60 counts bytes, and the cut keeps multi-byte characters whole. An empty formal
    // name gives way to the short one.
    g.SetCell(row, 5, " " + std::string(formal.empty() ? rec.Name.View() : CutAtCharBoundary(formal, 60)), i);
    if (companyRead) {
        const std::string_view feature = TrimBlanks(KigyoRec.Tokushoku.View());
        // A text of five bytes or fewer is treated as no feature at all.
        if (feature.size() > 5) g.SetCell(row, 6, " " + std::string(CutAtCharBoundary(feature, 50)), i);
    }
}

// Gives 0 for a file that is missing, unreadable or no longer than 10 bytes. FillMarketList reads
// a count of 0 as a request to use its own.
int32_t ListFileLineCount(const char* name) {
    const std::string path = JoinPath(ProgramFolder(), name);
    std::error_code ec;
    const auto size = std::filesystem::file_size(SysPath(path), ec);
    std::vector<std::string> lines;
    if (ec || size <= 10 || !ReadTextLines(path, lines)) return 0;
    return static_cast<int32_t>(lines.size());
}

void RunSelection(int32_t s) {
    // s must be a valid row number, because the table is indexed without a check; the callers test
    // it or loop within the range.
    const TListSelection& row = ListSelections[static_cast<size_t>(s)];
    switch (row.Fill) {
        case TL::Market: FillMarketList(s, row.A, row.B, 0); break;
        case TL::Usa: FillUsaList(); break;
        case TL::Text: FillTextSeriesList(); break;
        case TL::Shohin: FillShohinTable(); break;
        case TL::BookMark: FillBookMarkList(s, row.A); break;
        case TL::Ranking: FillRankingMenuList(s); break;
    }
}

// Empties the grid below its fixed rows down to one empty row (at least `minRows` rows);
// the fills then grow it.
void ClearDataRows(int32_t minRows) {
    TListGrid& g = Grid();
    g.ClearRows(g.FixedRows);
    g.SetRowCount(std::max(g.FixedRows + 1, minRows));
}

void StartDetailOrListView(int32_t k) {
    if (ListDetailView()) {
        DetailHeader(k);
        ClearDataRows(10);
    } else {
        LayoutListGrid(k);
        ClearDataRows(1);
    }
}

// The market button of Settings.SijoListNowNo (0 or beyond 7: AllBtn).
int32_t MarketButton() {
    const int32_t n = Settings.SijoListNowNo;
    return n >= 1 && n <= 7 ? n : kListAll;
}

void HideTitleAndSectors() {
    Page().TitleVisible = false;
    ReleaseSectorButtons();
}

}  // namespace

// The button's caption is itself the stored view mode, so whoever sets the caption also switches
// the view.
bool ListDetailView() { return Page().ListKindCaption == kDetailViewCaption; }

int32_t ListTextWidth(const std::string& text) {
    if (Page().TextWidth) return Page().TextWidth(text);
    // A rough measure of 8 per byte serves until the window provides a real one.
    return static_cast<int32_t>(text.size()) * 8;
}

void PressListButton(int32_t s) {
    // The sector selection has no pressed state here; the sector buttons are kept apart in
    // SectorDown.
    if (s < 0 || s >= kListSelectionCount || s == kListSector) return;
    for (int32_t k = 0; k < kListSelectionCount; ++k)
        if (GroupOf(k) == GroupOf(s)) Page().Down[k] = false;
    Page().Down[s] = true;
}

void ReleaseListButton(int32_t s) {
    if (s >= 0 && s < kListSelectionCount) Page().Down[s] = false;
}

bool ListButtonDown(int32_t s) { return s >= 0 && s < kListSelectionCount && Page().Down[s]; }

void PressSectorButton(int32_t index) {
    // At most one sector button is down; an index out of range just releases them all.
    ReleaseSectorButtons();
    if (index >= 0 && index < kSectorButtonCount) Page().SectorDown[index] = true;
}

void ReleaseSectorButtons() { Page().SectorDown.fill(false); }

std::string GetChumokuListName(int32_t list) {
    static const char* const kDefault[11] = {"", "注目銘柄Ａ", "注目銘柄Ｂ", "注目銘柄Ｃ", "注目銘柄Ｄ", "注目銘柄Ｅ",
                                             "注目銘柄Ｆ", "注目銘柄Ｇ", "注目銘柄Ｈ", "注目銘柄Ｉ", "注目銘柄Ｊ"};
    // Other numbers give an empty string, which also keeps both arrays within bounds.
    if (list < 1 || list > 10) return std::string();
    const std::string name = Settings.ChumokuName[list].Str();
    return name.empty() ? kDefault[list] : name;
}

std::string ListViewCellText(int32_t i) {
    const TMeigaraRec& rec = MeigaraList->Rec[i];
    const std::string code = std::to_string(rec.Code) + " ";
    if (rec.FormalName.Empty()) return code + rec.Name.Str() + "  ";
    // The limit of 14 counts bytes, cut at a character boundary, so a cell holds the code, a blank
    // and up to seven double-byte characters.
    return code + std::string(CutAtCharBoundary(rec.FormalName.View(), 14));
}

void SetListButtonsFlat(bool flat, bool withSectors) {
    Page().ButtonsFlat = flat;
    if (withSectors) Page().SectorsFlat = flat;
}

void AskMeigaraListBkColor() {
    const std::string answer = InputBox("背景色の選択(1=白、２=灰色", "No.を入力して下さい。",
                                        std::to_string(Settings.MeigaraListBkColor));
    const std::string_view a = TrimBlanks(answer);
    // Any answer but 1 or 2 stores 3, for which ApplyListBkColor changes no color.
    Settings.MeigaraListBkColor = a == "1" ? 1 : (a == "2" ? 2 : 3);
}

void ApplyListBkColor() {
    switch (Settings.MeigaraListBkColor) {
        case 1: Page().GridColor = clWhite; Page().FixedColor = clBtnFace; Page().ColorsSet = true; break;
        case 2: Page().GridColor = Page().FixedColor = clMedGray; Page().ColorsSet = true; break;
        default: break;
    }
}

// Sets columns and widths for selection k and forgets the chosen issue, but keeps the rows and
// their text. Fills therefore call ClearDataRows after it.
void LayoutListGrid(int32_t k) {
    TListPageState& p = Page();
    TListGrid& g = Grid();
    const int32_t w = p.ClientWidth;
    p.AddCodeVisible = false;
    p.ListChosenIndex = 0;
    g.FixedRows = 0;
    g.HorzScroll = false;
    g.SetSize(g.RowCount, 10);
    g.DefaultRowHeight = TextHeightOfGrid() + 2;
    if (k == kListUsa) {
        // A client width of 1000 gives 4 columns of 250 - 1 = 249.
        p.ListColCount = std::max(w / 250, 1);
        g.DefaultColWidth = static_cast<int32_t>(std::lround(static_cast<double>(w) / p.ListColCount)) - 1;
    } else if (k == kListText) {
    } else if (k == kListShohin) {
        g.DefaultColWidth = w / 8;
        p.ListColCount = 20;
        // One caption column and 21 month columns.
        g.SetSize(g.RowCount, 22);
        for (int32_t c = 1; c < g.ColCount; ++c) g.ColWidths[c] = 55;
    } else {
        // Bookmark texts need wider columns. A client width of 900 gives 6 columns of 145
        // normally, and 4 columns of 220 while a bookmark button is down; the lower bound of 1
        // avoids a division by zero.
        p.ListColCount = std::max(w / (AnyBookMarkDown() ? 200 : 150), 1);
        g.SetSize(g.RowCount, p.ListColCount);
        g.DefaultColWidth = static_cast<int32_t>(std::lround(static_cast<double>(w) / p.ListColCount)) - 5;
        for (int32_t n = 1; n <= 10; ++n)
            p.ChumokuCaptionColor[n] = GetSettingColor(static_cast<uint8_t>(n <= 5 ? 27 + n : 45 + n));
    }
}

void ShowListTitle(int32_t k, int32_t n) {
    TSettingsRec& s = Settings;
    // Has to come before GyoshuNames is indexed with the stored sector below.
    if (s.ListGyoshuNo < 0 || s.ListGyoshuNo > MaxGyoshuCode) s.ListGyoshuNo = 1;
    std::string title;
    if (k >= kListChumokuAll && k <= kListChumokuJ) {
        int32_t count = 0;
        if (k == kListChumokuAll)
            for (int32_t l = 1; l <= 10; ++l) count += MainState.ChumokuCount[l];
        else
            count = MainState.ChumokuCount[k - 8];
        std::string caption;
        // k - 8 is 0 for all watch lists together and 1 to 10 for a single one. Their counts come
        // from ChumokuCount; n serves the market titles only.
        GetChumokuCaption(k - 8, caption);
        title = count == 0 ? " " + caption + " 銘柄なし" : " " + caption + " " + std::to_string(count) + "銘柄";
    } else {
        static const char* const kPrefix[8] = {" 全市場：", " 東証１部：", " 東証２部：", " 大証：",
                                               " 名証：",   " ＪＱＳ：",   " マザーズ：", " ヘラクレス："};
        const int32_t m = s.SijoListNowNo >= 1 && s.SijoListNowNo <= 7 ? s.SijoListNowNo : 0;
        title = std::string(kPrefix[m]) + GyoshuNames[s.ListGyoshuNo].Str() + "(" + std::to_string(n) + "銘柄) ";
    }
    Page().Title = title;
    Page().TitleVisible = true;
}

// Lists the usable issues that InMarketList accepts for selection k. When the switch to kind 3 is
// refused it returns before storing anything, and tosho1BtnClick detects the refusal by that. A
// countOverride other than 0 replaces the counted number in the title.
void FillMarketList(int32_t k, int32_t a, int32_t b, int32_t countOverride) {
    Guarded([&] {
        TSettingsRec& s = Settings;
        if (!SwitchKind(3)) return;
        s.MeigaraListNowNo = k;
        // Stored before MarketButton is called below, which reads it.
        if (k < 8) s.SijoListNowNo = k;
        for (int32_t r : {kListUsa, kListText, kListShohin}) ReleaseListButton(r);
        PressListButton(MarketButton());
        const bool watch = k >= kListChumokuAll && k <= kListChumokuJ;
        // A watch list spans all markets and sectors, so 全 and sector button 0 are shown pressed
        // and the market filter is reset.
        if (watch) {
            PressListButton(kListAll);
            PressSectorButton(0);
            s.SijoListNowNo = 0;
        }
        StartDetailOrListView(k);
        TListGrid& g = Grid();
        const bool detail = ListDetailView();
        int32_t count = 0;
        TCellWriter cells = ListViewWriter();
        int32_t row = g.FixedRows;
        if (g.RowCount < row + 1) g.SetRowCount(row + 1);
        // The inner guard lets a fault in one entry end only the loop, so the title still appears
        // with the count so far.
        Guarded([&] {
            for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
                // Empty codes up to entry 3000 are gaps; after that the first one ends the list.
                if (i > 3000 && MeigaraList->Rec[i].Code == 0) break;
                if (!IsMeigaraUsable(i) || !InMarketList(k, a, b, i)) continue;
                ++count;
                if (!detail) {
                    cells.Add(ListViewCellText(i), i);
                    continue;
                }
                DetailRow(row, k, i);
                // Keeps the row after the last one written inside the grid, so the table ends in
                // an empty row.
                if (++row >= g.RowCount - 1) g.SetRowCount(row + 1);
            }
        });
        ShowListTitle(k, countOverride != 0 ? countOverride : count);
        if (watch) s.ListGyoshuNo = 0;
    });
    Changed();
}

void FillRankingMenuList(int32_t k) {
    Guarded([k] {
        if (!SwitchKind(3)) return;
        Settings.MeigaraListNowNo = k;
        LayoutListGrid(k);
        HideTitleAndSectors();
        ClearDataRows(1);
        TMenuModel& popup = k == kListRankUp ? MainState.PopupMenuRankUp : MainState.PopupMenuRankDn;
        // A popup with a single blank item has not been loaded yet, so its menu is loaded here on
        // first need.
        if (popup.Count() == 1 && TrimBlanks(popup.Items[0].Caption).empty()) {
            popup.Clear();
            if (k == kListRankUp)
                LoadRankingUpMenu();
            else
                LoadRankingDnMenu();
        }
        TCellWriter cells = ListViewWriter();
        for (const TMenuItemModel& item : popup.Items) {
            // The caption starts with the four-digit code. Captions that lead to no usable issue,
            // such as headings, are skipped without leaving a gap.
            const std::string code = item.Caption.substr(0, 4);
            int32_t index = 0;
            if (MeigaraCodeToIndex(code, index) && IsMeigaraUsable(index)) cells.Add(ListViewCellText(index), index);
        }
    });
    Changed();
}

// Needs no switch of the data kind, because the entries are shown as stored text and not looked up
// in the master list.
void FillBookMarkList(int32_t k, int32_t list) {
    Guarded([k, list] {
        Page().TitleVisible = false;
        LayoutListGrid(k);
        Settings.MeigaraListNowNo = k;
        ReleaseSectorButtons();
        ClearDataRows(1);
        TIniFile ini(MainIniFileName());
        const std::string section = "book_mark" + std::to_string(list);
        TCellWriter cells = ListViewWriter();
        for (int32_t key = 0; key < 40; ++key) {
            const std::string entry(TrimBlanks(ini.ReadString(section, "book" + std::to_string(key), "")));
            // Blank keys take a cell too, so the place tells the key: with 4 columns, row 2,
            // column 1 is key 2 * 4 + 1 = 9. Index 0 marks the cell as holding no issue.
            cells.Add(entry, 0);
        }
    });
    Changed();
}

// Builds one row per commodity from the master list of kind 6. An entry whose name starts with a
// digit is a contract month of the last commodity read; any other name opens a new row, so the
// result rests on the order of the entries.
void FillShohinTable() {
    Guarded([] {
        if (!SwitchKind(6)) return;
        LayoutListGrid(kListShohin);
        Settings.MeigaraListNowNo = kListShohin;
        HideTitleAndSectors();
        TListGrid& g = Grid();
        ClearDataRows(2);
        g.SetCell(0, 0, "先限つなぎ足");
        for (int32_t c = 1; c < g.ColCount; ++c) g.SetCell(0, c, std::to_string(c));
        g.ColWidths[0] = 130;
        int32_t row = 0, col = 0;
        for (int32_t i = 1; i < MaxMeigaraCount; ++i) {
            const TMeigaraRec& rec = MeigaraList->Rec[i];
            if (rec.Code == 0) break;
            const std::string_view name = rec.Name.View();
            if (name.empty()) continue;
            const bool month = name[0] >= '0' && name[0] <= '9';
            if (month) {
                // Months that come before the first commodity, or after the 21st of a row, are
                // dropped.
                if (row > 0 && col < 21 && col + 1 < g.ColCount) g.SetCell(row, ++col, " " + std::string(name), i);
                continue;
            }
            // The table ends after 50 commodities.
            if (row >= 50) break;
            ++row;
            col = 0;
            std::string caption = " " + std::string(name);
            // Pads the name so that the code starts at the same byte: a caption of 7 bytes gets 3
            // blanks. Longer names push the code to the right.
            if (caption.size() < 10) caption += Spaces(static_cast<long long>(10 - caption.size()));
            g.SetCell(row, 0, caption + std::to_string(rec.Code), i);
        }
        if (g.RowCount < row + 2) g.SetRowCount(row + 2);
    });
    Changed();
}

void FillTextSeriesList() {
    Guarded([] {
        if (!SwitchKind(7)) return;
        TListPageState& p = Page();
        p.TitleVisible = false;
        LayoutListGrid(kListText);
        Settings.MeigaraListNowNo = kListText;
        ReleaseSectorButtons();
        TListGrid& g = Grid();
        const int32_t w = p.ClientWidth;
        // The view goes by the setting here and not by ListDetailView, since FillUsaList changes
        // the caption without touching the setting.
        const bool listView = Settings.DispMeigaraItiranFlag;
        if (listView) {
            p.ListColCount = std::max(w / 150, 1);
            g.SetSize(g.RowCount, p.ListColCount);
            g.DefaultColWidth = static_cast<int32_t>(std::lround(static_cast<double>(w) / p.ListColCount)) - 10;
        } else {
            g.SetSize(g.RowCount, 2);
            g.ColWidths[0] = 200;
            g.ColWidths[1] = w - 220;
        }
        // The two-column view starts with 70 rows; SetCell adds more when there are more series,
        // up to the 120 the loop allows.
        ClearDataRows(listView ? 1 : 70);
        TCellWriter cells = ListViewWriter();
        for (int32_t i = 1; i <= 120; ++i) {
            const TMeigaraRec& rec = MeigaraList->Rec[i];
            if (rec.Name.Empty()) break;
            if (listView) {
                cells.Add(std::string(CutAtCharBoundary(rec.Name.View(), 12)), i);
            } else {
                g.SetCell(i - 1, 0, rec.Name.Str(), i);
                g.SetCell(i - 1, 1, rec.FormalName.Str(), i);
            }
        }
    });
    Changed();
}

// The list always appears in detail view. The master list of kind 0 decides how many rows there
// are, and USA.lst supplies the text.
void FillUsaList() {
    Guarded([] {
        if (!SwitchKind(0)) return;
        TListPageState& p = Page();
        Settings.MeigaraListNowNo = kListUsa;
        p.TitleVisible = false;
        ReleaseListButton(kListAll);
        ReleaseSectorButtons();
        p.ListKindCaption = kDetailViewCaption;
        TListGrid& g = Grid();
        g.FixedRows = 0;
        g.SetSize(g.RowCount, 2);
        g.FixedRows = 1;
        ClearDataRows(2);
        g.HorzScroll = false;
        g.ColWidths[0] = ListTextWidth("       1234       ");
        g.ColWidths[1] = p.ClientWidth - g.ColWidths[0] - 5;
        g.SetCell(0, 0, "  コード");
        g.SetCell(0, 1, "　銘柄名");
        // The lines of USA.lst, line r - 1 for entry r.
        std::vector<std::string> lines;
        ReadTextLines(JoinPath(ProgramFolder(), "USA.lst"), lines);
        // Refreshes the lines from which BuildUsaMenus makes its items; the menus themselves
        // change at their next build.
        MainState.UsaList.Lines = lines;
        auto fields = std::make_unique<TFieldTable>();
        for (int32_t r = 1; r <= MaxMeigaraCount && !MeigaraList->Rec[r].Name.Empty(); ++r) {
            // An entry beyond the end of the file still gets its row and index, with blank cells.
            const std::string line = r - 1 < static_cast<int32_t>(lines.size()) ? lines[r - 1] : std::string();
            const int32_t n = SplitFields(',', line, *fields);
            g.SetCell(r, 0, n >= 1 ? "  " + std::string(TrimBlanks((*fields)[1])) : std::string(), r);
            g.SetCell(r, 1, n >= 2 ? "  " + std::string(TrimBlanks((*fields)[2])) : std::string(), r);
        }
        // Leaves one empty row at the end.
        g.SetRowCount(g.RowCount + 1);
    });
    Changed();
}

void tosho1BtnClick(int32_t s) {
    if (s < 0 || s > kListRankDn) return;
    TListPageState& p = Page();
    // A copy taken before the press, so that the buttons can be put back when the fill does not go
    // through.
    const auto down = p.Down;
    PressListButton(s);
    SetListButtonsFlat(Settings.ListFlatBtnFlag, true);
    bool textOnly = false;
    for (int32_t t : {kListUsa, kListShohin, 22, 23, 24, kListRankDn, kListRankUp}) textOnly = textOnly || p.Down[t];
    p.Comment2 = textOnly ? "ﾃｷｽﾄ･ﾃﾞｰﾀのｴｸｾﾙ修正不可"
                          : (Settings.ListSelectMeigaraWithSglClickFlag ? "クリック選択（シングル）" : "クリック選択（ダブル）");
    p.ListChosenIndex = 0;
    // The button has to be down by now, because LayoutListGrid looks at the bookmark buttons to
    // choose the column width.
    RunSelection(s);
    // Every fill stores its selection once its data kind is switched: a refused switch
    // leaves the buttons as they were.
    if (Settings.MeigaraListNowNo != s) {
        p.Down = down;
        Changed();
    }
}

// Toggles between list and detail view and fills the pressed selection again, since the two views
// lay out their cells differently.
void ListKindClick() {
    TListPageState& p = Page();
    if (ListDetailView()) {
        p.ListKindCaption = kListViewCaption;
        Settings.DispMeigaraItiranFlag = true;
    } else {
        p.ListKindCaption = kDetailViewCaption;
        Settings.DispMeigaraItiranFlag = false;
    }
    p.ListChosenIndex = 0;
    // Starts at 1, because 全 is also down beside a watch list and would hide it; 全 is tried last.
    for (int32_t s = 1; s <= kListRankDn; ++s)
        if (p.Down[s]) {
            RunSelection(s);
            return;
        }
    if (p.Down[kListAll]) RunSelection(kListAll);
    Changed();
}

namespace {

// Shows a special list in detail view. The sector is cleared because InMarketList would otherwise
// filter by it, and the two zeros are not read for these selections.
void SpecialListClick(int32_t k, int32_t countOverride) {
    PressListButton(k);
    Page().ListKindCaption = kDetailViewCaption;
    Settings.DispMeigaraItiranFlag = false;
    Settings.ListGyoshuNo = 0;
    FillMarketList(k, 0, 0, countOverride);
}

}  // namespace

// The title shows the number of lines in the list file rather than of rows found, unless that
// number is 0.
void ListReitBtnClick() { SpecialListClick(kListReit, ListFileLineCount("REIT.lst")); }
void ListETFBtnClick() { SpecialListClick(kListEtf, ListFileLineCount("ETF.lst")); }
void ListNikkeiBtnClick() { SpecialListClick(kListNikkei, 0); }

// Unlike the other special lists, this one keeps the current view.
void ListJPXBtnClick() {
    PressListButton(kListJpx);
    Settings.ListGyoshuNo = 0;
    FillMarketList(kListJpx, 0, 0, 0);
}

void GyoshuNameBtnClick(int32_t index) {
    // Switching first means that a refusal leaves the buttons and settings untouched.
    if (!SwitchKind(3)) {
        Changed();
        return;
    }
    for (int32_t s = kListReit; s <= kListJpx; ++s) ReleaseListButton(s);
    Settings.ListGyoshuNo = index;
    Settings.MeigaraListNowNo = kListSector;
    ReleaseListButton(kListChumokuAll);
    PressSectorButton(index);
    FillMarketList(kListSector, -1, -1, 0);
}

void ListBtnFlatClick(bool flat) {
    Settings.ListFlatBtnFlag = flat;
    SetListButtonsFlat(flat, true);
    Changed();
}

// The special lists need their own handlers, because tosho1BtnClick ignores selections beyond the
// rankings.
void ListButtonClick(int32_t s) {
    switch (s) {
        case kListReit: ListReitBtnClick(); break;
        case kListEtf: ListETFBtnClick(); break;
        case kListNikkei: ListNikkeiBtnClick(); break;
        case kListJpx: ListJPXBtnClick(); break;
        default: tosho1BtnClick(s); break;
    }
}

void ListScrollBoxResize() {
    TListPageState& p = Page();
    // This width lasts for the text list only; the other branches of LayoutListGrid set their own.
    Grid().DefaultColWidth = ListTextWidth("1234 日本電気株") - 5;
    p.Comment2 = ListButtonDown(kListText) ? "[注] テキスト･データはエクセルで追加、修正出来ません。"
                                           : "[注] 左ダブルクリックでチャート表示、";
    SetListButtonsFlat(Settings.ListFlatBtnFlag, true);
    LayoutListGrid(Settings.MeigaraListNowNo);
}

// Brings buttons, hints and grid in line with the stored settings when the page is shown. The
// buttons are settled first, then the column layout, and last the fill that suits the current data
// kind.
void ShowListPage() {
    Guarded([] {
        TListPageState& p = Page();
        TSettingsRec& s = Settings;
        TMainState& m = MainState;
        ApplyListBkColor();
        if (s.SijoListNowNo == 0) PressListButton(kListAll);
        // A reference, so each change of sel below writes the setting itself.
        int32_t& sel = s.MeigaraListNowNo;
        if (sel == kListAll) {
            ReleaseSectorButtons();
            for (int32_t b = kListReit; b <= kListJpx; ++b) ReleaseListButton(b);
        } else if (sel >= kListReit && sel <= kListNikkei) {
            PressListButton(sel);
            // REIT, ETF and 225 reopen in detail view only; in list view the selection falls back
            // to all markets and sectors.
            if (!ListDetailView()) {
                sel = kListAll;
                PressSectorButton(0);
            }
        }
        const bool specialDown = p.Down[kListReit] || p.Down[kListEtf] || p.Down[kListNikkei];
        if (s.ListGyoshuNo == 0 && !specialDown) PressSectorButton(0);
        if (s.ListGyoshuNo > 0 && s.ListGyoshuNo < kSectorButtonCount) PressSectorButton(s.ListGyoshuNo);
        ListScrollBoxResize();
        // Hints.
        int32_t all = 0;
        for (int32_t l = 1; l <= 10; ++l) {
            all += m.ChumokuCount[l];
            // Watch list l has the selection number 8 + l, so list 1 puts its hint in slot 9.
            p.Hints[8 + l] = GetChumokuListName(l) + "(" + std::to_string(m.ChumokuCount[l]) + ")";
        }
        p.Hints[kListChumokuAll] = "全注目銘柄(" + std::to_string(all) + ")";
        p.SectorHints[0] = GyoshuNames[0].Str();
        for (int32_t g = 1; g < kSectorButtonCount; ++g)
            p.SectorHints[g] = GyoshuNames[g].Str() + "(全市場:" + std::to_string(m.ListWork[g]) + ")";
        if (s.ListGyoshuNo < 0 || s.ListGyoshuNo > MaxGyoshuCode) s.ListGyoshuNo = 0;
        m.ListsChanged = false;
        p.ListSelRow = p.ListSelCol = 0;
        auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
        // With stock data, a selection outside the watch lists, bookmarks, rankings and special
        // lists reopens the stored market.
        if (s.DataKind == 3 && !within(sel, 8, 18) && !within(sel, 20, 26) && !within(sel, 28, 30)) {
            tosho1BtnClick(MarketButton());
        } else if (s.DataKind == 0) {
            PressListButton(kListUsa);
            FillUsaList();
        } else if ((s.DataKind == 3 || s.DataKind == 4) && MeigaraList && MeigaraList->Rec[1].Code != 0) {
            // 99 stands for a selection that cannot be reopened as it is; the sector fill below
            // takes its place and stores its own number after the switch.
            if (!(sel == 0 || within(sel, 6, 18) || within(sel, 20, 26) || within(sel, 28, 30))) sel = 99;
            if (within(sel, kListChumokuA, kListRankDn))
                tosho1BtnClick(sel);
            else if (within(sel, kListReit, kListNikkei))
                FillMarketList(sel, -1, -1, 0);
            else if (sel == 99)
                FillMarketList(kListSector, -1, -1, 0);
        } else if (s.DataKind == 6) {
            PressListButton(kListShohin);
            FillShohinTable();
        } else if (s.DataKind == 7) {
            PressListButton(kListText);
            FillTextSeriesList();
        }
        // Restored after the fill, once the rows to scroll to exist.
        Grid().TopRow = MainPageState.ListTopRow;
    });
    Changed();
}

TListCellLook MeigaraGridDrawCell(int32_t row, int32_t col) {
    const TListPageState& p = Page();
    const TColor grid = p.ColorsSet ? p.GridColor : clWhite;
    TListCellLook look{grid, false};
    // Shades each second row from row 2, as row 0 is the header; with data kind 0 row 0 is
    // included. Only a white grid gets the band color.
    const bool band = ListDetailView() && row % 2 == 0 && (row >= 2 || Settings.DataKind == 0);
    if (band) look.Back = grid == clWhite ? 15592941 : grid;
    const int32_t k = Settings.MeigaraListNowNo;
    const int32_t index = p.Grid.CellIndex(row, col);
    // The index is valid for the master list of kind 3 only, so other kinds and index 0 are kept
    // from the lookup that makes issues with a Haishi value bold.
    if (((k >= 0 && k <= kListChumokuJ) || (k >= kListRankUp && k <= kListSector)) && Settings.DataKind == 3 &&
        index >= 1 && index <= MaxMeigaraCount)
        look.Bold = MeigaraList->Rec[index].Haishi != 0;
    return look;
}

int32_t ReloadMeigaraList() {
    try {
        return LoadMeigaraList();
    } catch (...) {
        // A load that throws looks to the caller like a list without entries.
        return 0;
    }
}
