/*
 * Fills a text grid with the price, volume and rise/fall-count rankings, and turns the shown
 * ranking into a chart, a watch list, clipboard text or a list file. RankPageState holds the
 * cells, widths and positions, along with optional callbacks for measuring text, setting the
 * clipboard and reporting a change. The buttons store MainState.RankingKind and refill the grid;
 * clicks and exports check that kind first. They then read codes and figures back out of the cell
 * texts, not from the ranking tables, so the cell layout and the code that cuts it up must change
 * together.
 */
#include "lists/ranking_page.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/chumoku_members.h"
#include "data/data_paths.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/rankings.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "lists/list_tree.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

TRankPageState RankPageState;
// Letter last chosen for the volume ranking, offered again at the next save. It is 0 until then,
// and unlike the letters of the other two sides it is not held in Settings.
char RankOutDeki = 0;

const std::array<TRankButton, kRankButtonCount> RankButtons = {{
    {"Tosho1rank", "東証1部", kRankTosho1},
    {"Tosho2Rank", "東証2部", kRankTosho2},
    {"TentoRank", "JASDAQ", kRankJasdaq},
    {"SinkoRank", "新興", kRankSinko},
    {"DekidakaRank", "出来高", kRankDekidaka},
    {"TorakuRank", "騰落数", kRankToraku},
    {"AllRank", "全市場", kRankAll},
}};

// The volume ranking has no clipboard entry here, in line with RankClipboardText, which refuses
// that side.
const std::array<TRankPopupItem, 8> RankPopupItems = {{
    {"puNeagariToChumoku", "値上がりを注目銘柄へ", NeagariClick},
    {"puNesagariToChumoku", "値下がりを注目銘柄へ", NesagariClick},
    {"puNeagariToClip", "値上がりをクリップボードへ", NeagariToClipBoardClick},
    {"puNesagariToClip", "値下がりをクリップボードへ", NesagariToClipBoardClick},
    {"puNeagariToTextFile", "値上がりをテキスト銘柄リストへ", puNeagariToTextFileClick},
    {"puNesagariToTextFile", "値下がりをテキスト銘柄リストへ", puNesagariToTextFileClick},
    {"puDekidakaToChumoku", "出来高を注目銘柄へ", DekidakaClick},
    {"puDekidakaToTextfile", "出来高をテキスト銘柄リストへ", puDekidakaToTextfileClick},
}};

const std::string& TRankPageState::Cell(int32_t row, int32_t col) const {
    static const std::string empty;
    // A position outside the grid reads as an empty text, not as an error. The static string keeps
    // the returned reference valid, and RankGridMouseDown asks for (-1, -1) to get it on purpose.
    if (row < 0 || row >= kRankGridRows || col < 0 || col >= kRankGridCols) return empty;
    return Cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

namespace {

// Ranking records and grid rows are both numbered 1 to 50; row 0 holds the headings.
constexpr int32_t kRankRows = 50;
constexpr char kNeedPriceRanking[] = "株価のランキングを表示後実行してください。";
constexpr char kNeedVolumeRanking[] = "出来高のランキングを表示後実行してください。";

TRankPageState& Page() { return RankPageState; }
TMainWindowServices& Window() { return MainWindowServices(); }

// Column widths of the price ranking and of the volume ranking, as sample texts.
constexpr const char* kRankColumnSamples[kRankGridCols] = {
    "1234",       "日本電気株式会社御", " 1234567890 ", " 12345678 ", " 12345 ", " 123456789 ",
    "日本電気株式会社御", " 1234567890 ", " 12345678 ", " 12345 ", " 123456789 "};
constexpr const char* kVolumeColumnSamples[6] = {"1234",         " 市場名で ",  "日本電気株式会社御中",
                                                 " 1234567890 ", " 12345678 ", " 1234567890 "};
constexpr const char* kRankHeader[kRankGridCols] = {
    " No ",       "     銘柄名", "   終   値", "  前日比", "  ％", "  出来高",
    "     銘柄名", "   終   値", "   前日比", "  ％", "  出来高"};
constexpr const char* kVolumeHeader[6] = {" No ", "  市場", "    銘柄名", "   終値", "  前日比", "  出来高"};
constexpr const char* kTorakuHeader[5] = {"  市場 ", "  値上り", "  値下り", "  変らず", "  出来ず"};
// Widths for a grid 430 wide, which is also their sum. TorakuRankClick scales them from there, so
// changing one means changing its divisor too.
constexpr int32_t kTorakuWidths[5] = {110, 80, 80, 80, 80};

int32_t TextWidth(const std::string& text) {
    const TRankPageState& p = Page();
    // Without a measuring callback each byte counts as 8, so "1234" is 32 wide and a double-byte
    // character takes 16.
    return p.TextWidth ? p.TextWidth(text) : static_cast<int32_t>(text.size()) * 8;
}

int32_t TextHeight() {
    const TRankPageState& p = Page();
    return p.TextHeight ? p.TextHeight() : 14;
}

void Changed() {
    if (Page().Changed) Page().Changed();
}

// Unlike Cell this does not check its range, so writers must stay inside the grid.
std::string& CellRef(int32_t row, int32_t col) {
    return Page().Cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Leaves the heading row and the columns after lastCol as they were. Callers that pass 8 keep old
// text in columns 9 and 10, which lie beyond the ColCount they set.
void ClearCells(int32_t lastCol) {
    for (int32_t r = 1; r <= kRankRows; ++r)
        for (int32_t c = 0; c <= lastCol; ++c) CellRef(r, c).clear();
}

void SetHeader(const char* const* header, int32_t count) {
    for (int32_t c = 0; c < count; ++c) CellRef(0, c) = header[c];
}

int32_t MeasureColumns(const char* const* samples, int32_t count) {
    TRankPageState& p = Page();
    int32_t sum = 0;
    // All widths are zeroed first, so columns of a wider ranking shown before do not keep theirs.
    p.ColWidths.fill(0);
    for (int32_t c = 0; c < count; ++c) {
        p.ColWidths[static_cast<size_t>(c)] = TextWidth(samples[c]);
        sum += p.ColWidths[static_cast<size_t>(c)];
    }
    p.ColCount = count;
    return sum;
}

int32_t WidthOfColumns(int32_t count) {
    int32_t sum = 0;
    for (int32_t c = 0; c < count; ++c) sum += Page().ColWidths[static_cast<size_t>(c)];
    return sum;
}

// The range test needs the kind values from kRankTosho1 to kRankSinko to stay together, with no
// other sort of ranking between them.
bool IsPriceRankingKind(int32_t kind) { return (kind >= kRankTosho1 && kind <= kRankSinko) || kind == kRankAll; }

// Whether a rising record of the market belongs to the ranking of the kind.
bool MarketFitsKind(int32_t sijo, int32_t kind) {
    switch (kind) {
        case kRankTosho1: return sijo == 0;
        case kRankTosho2: return sijo == 6;
        case kRankJasdaq: return sijo == 3;
        // Market 3 fits two rankings: its own and this wider one.
        case kRankSinko: return sijo == 3 || sijo == 4 || sijo == 10;
        case kRankAll: return true;
        default: return false;
    }
}

// The master index of a ranking record's code, looked up with its market as prefix unless
// the prefix is left out; 0 when not found.
int32_t FindRankedIssue(int32_t code, int32_t sijo, bool withMarket) {
    if (code <= 0 || code > 9999) return 0;
    std::string text = NumToText(static_cast<float>(code));
    // The market goes in front of the code: market 6 and code 1234 give "61234". Market 0 adds
    // nothing.
    if (withMarket && sijo > 0 && sijo <= 99) text = std::to_string(sijo) + text;
    int32_t index = 0;
    // Callers use the index on the master list without another check, so anything outside 1 to
    // MaxMeigaraCount becomes 0 here.
    if (!MeigaraCodeToIndex(text, index) || index < 1 || index > MaxMeigaraCount) return 0;
    return index;
}

// The issue whose four-character code text starts the view; 0 when none.
int32_t FindCodeText(std::string_view text) {
    int32_t index = 0;
    // The text of a blank row is shorter than four characters and ends here, so callers can pass
    // every row without testing it first. No market prefix is used, since the cells hold the bare
    // code.
    if (text.size() < 4 || !MeigaraCodeToIndex(text.substr(0, 4), index) || index < 1 || index > MaxMeigaraCount)
        return 0;
    return index;
}

// substr would throw for a start past the end, which blank cells bring about. The result points
// into the caller's text and must not outlive it.
std::string_view Sub(std::string_view text, size_t from, size_t count = std::string_view::npos) {
    return from < text.size() ? text.substr(from, count) : std::string_view();
}

std::string NameCell(int32_t code, int32_t index) {
    // The layout " 1234 Name" is relied on elsewhere: RowCodeText, the clipboard text and the text
    // list take the code from position 1 and the name from position 6.
    return " " + NumToText(static_cast<float>(code)) + " " + MeigaraList->Rec[index].Name.Str();
}

// Columns first..first+4 of row r from a price record.
void FillPriceColumns(int32_t r, int32_t first, const TRankEntry& e, int32_t index) {
    CellRef(r, first) = NameCell(e.Code, index);
    CellRef(r, first + 1) = FormatCommaNumber(11, e.Close);
    std::string change = FormatCommaNumber(8, e.Change);
    // The previous close is the close less the change. Close 480 with change 80 gives 400, whose
    // limit is 80, so the cell gets an "S".
    if (IsPriceLimitMove(e.Change, static_cast<double>(e.Close) - e.Change)) change += "S";
    CellRef(r, first + 2) = std::move(change);
    CellRef(r, first + 3) = FloatToFixedText(5, 1, e.Rate);
    CellRef(r, first + 4) = FloatToFixedText(9, 0, e.Volume);
}

// The code of row r of the shown ranking's side: characters 2..5 of the name cell, or 1..4
// of the trimmed name cell of the volume ranking.
std::string_view RowCodeText(int32_t r, TRankSide side) {
    switch (side) {
        case TRankSide::Up: return Sub(Page().Cell(r, 1), 1, 4);
        case TRankSide::Down: return Sub(Page().Cell(r, 6), 1, 4);
        case TRankSide::Volume: return Sub(TrimBlanks(Page().Cell(r, 2)), 0, 4);
    }
    return std::string_view();
}

// Whether the shown ranking serves the side; else its message.
bool RankingShownFor(TRankSide side) {
    const int32_t kind = MainState.RankingKind;
    // All price rankings share one column layout, so either of their sides can be read from any of
    // them. The volume ranking has columns of its own.
    if (side == TRankSide::Volume ? kind == kRankDekidaka : IsPriceRankingKind(kind)) return true;
    ShowMessage(side == TRankSide::Volume ? kNeedVolumeRanking : kNeedPriceRanking);
    return false;
}

std::string WholeNumberText(std::string_view cell) { return std::to_string(TextToInt(TrimBlanks(cell))); }

// Shows the message for a failed write itself, so callers need only stop.
bool WriteListFile(const std::string& path, const std::vector<std::string>& lines) {
    if (WriteFileAtomically(SysPath(path), JoinTextLines(lines))) return true;
    ShowMsgBox("[" + path + "]ファイルを作成できません。", "", 1);
    return false;
}

}  // namespace

bool IsPriceLimitMove(double change, double previousClose) {
    struct TBand {
        double Below;
        double Limit;
    };
    // Each band ends just below its first number: a previous close of 499 has limit 80, one of 500
    // has 100. The rows must stay in rising order because the first match is taken.
    static constexpr TBand kBands[] = {
        {100, 30},     {200, 50},     {500, 80},     {1000, 100},   {1500, 200},
        {2000, 300},   {3000, 400},   {5000, 500},   {10000, 1000}, {30000, 2000},
        {50000, 3000}, {100000, 5000},
    };
    // Kept for a previous close of 100000 or more, which no band covers.
    double limit = 10000;
    for (const TBand& b : kBands)
        if (previousClose < b.Below) {
            limit = b.Limit;
            break;
        }
    // The absolute value lets falls count like rises, and a move equal to the limit already
    // counts.
    return std::fabs(change) >= limit;
}

// Puts back the state of a price ranking with no button marked. The fill functions call it before
// setting RedKind or hiding the side captions; called afterwards it would undo both.
void ResetRankButtons() {
    Page().SideCaptionsVisible = true;
    Page().RedKind = kRankNone;
}

void RankingScrollBoxResize() {
    TRankPageState& p = Page();
    bool unit = false;
    const int32_t shown = MainState.MeigaraIndex;
    // The tests run from left to right, so the record is read only for a loaded list and a valid
    // index. An issue without a company record counts as having no trading unit.
    if (Settings.TanikabuDekidakaFlag && MeigaraInfo != nullptr && shown >= 1 && shown <= MaxMeigaraCount &&
        MeigaraInfo->Rec[shown].KigyoRecNo > 0)
        unit = ReadIssueTradingUnit(shown) > 0;
    p.TanikabuDekidakaChecked = unit;
    const int32_t sum = MeasureColumns(kRankColumnSamples, kRankGridCols);
    p.RowHeight = TextHeight() + 2;
    p.GridTop = 90;
    p.GridWidth = sum + 30;
    // With columns summing to 1100 the grid wants 1130. A client width of 1200 leaves room and
    // centres it at 35; a width of 1000 is too small, so the grid becomes 990 wide and starts at
    // 5.
    if (p.ClientWidth < p.GridWidth + 20) p.GridWidth = p.ClientWidth - 10;
    p.GridLeft = (p.ClientWidth - p.GridWidth) / 2;
    if (p.GridLeft < 5) p.GridLeft = 2;
    p.ScrollWidth = p.GridWidth + 10;
    p.GridHeight = p.ClientHeight - p.GridTop - 40;
    // The captions go above the closing price of the rising side, after two columns, and above the
    // start of the falling side, after six.
    p.NeagariLeft = p.GridLeft + WidthOfColumns(2);
    p.NesagariLeft = p.GridLeft + WidthOfColumns(6);
    p.SideCaptionsVisible = true;
}

// Clears the grid and writes the headings before checking the table numbers, so a bad number
// leaves an empty ranking. That return leaves just the lambda, and Changed still runs.
void FillRankGrid(int32_t upTable, int32_t downTable, int32_t kind) {
    Guarded([&] {
        TRankPageState& p = Page();
        ClearCells(kRankGridCols - 1);
        ResetRankButtons();
        p.RedKind = kind;
        const int32_t sum = MeasureColumns(kRankColumnSamples, kRankGridCols);
        if (sum > 0) {
            // Shares out 97 percent of the client width in the proportions of the samples. At
            // width 1000 and a sum of 1100 the factor is about 0.88, so a column of 100 becomes
            // 88. A sum of 0 is excluded because of the division.
            const double scale = 0.97 * p.ClientWidth / sum;
            for (int32_t& w : p.ColWidths) w = static_cast<int32_t>(std::lround(w * scale));
        }
        p.GridWidth = p.ClientWidth - 5;
        p.GridLeft = 5;
        p.NeagariLeft = 50;
        // Must come after the scaling, since it adds up the final column widths.
        p.NesagariLeft = 35 + WidthOfColumns(6);
        SetHeader(kRankHeader, kRankGridCols);
        if (upTable < 0 || upTable >= RankTableCount || downTable < 0 || downTable >= RankTableCount) return;
        // In the ranking of all markets the code is looked up without its market prefix.
        const bool withMarket = kind != kRankAll;
        for (int32_t r = 1; r <= kRankRows; ++r) {
            const TRankEntry& up = RankTables[upTable][r];
            const int32_t upIndex = FindRankedIssue(up.Code, up.Sijo, withMarket);
            // Row r stays tied to record r: a record that does not qualify leaves its half of the
            // row blank and the ranks below do not move up. The number in column 0 comes with the
            // rising half.
            if (upIndex > 0 && MarketFitsKind(up.Sijo, kind)) {
                CellRef(r, 0) = FloatToFixedText(3, 0, r);
                FillPriceColumns(r, 1, up, upIndex);
            }
            const TRankEntry& down = RankTables[downTable][r];
            const int32_t downIndex = down.Code != 0 ? FindRankedIssue(down.Code, down.Sijo, withMarket) : 0;
            if (downIndex > 0) FillPriceColumns(r, 6, down, downIndex);
        }
    });
    Changed();
}

// Works like FillRankGrid for a single list of six columns, but closes up the gaps that unknown
// issues leave.
void FillVolumeRankGrid() {
    Guarded([] {
        TRankPageState& p = Page();
        ClearCells(8);
        ResetRankButtons();
        p.RedKind = kRankDekidaka;
        p.GridWidth = MeasureColumns(kVolumeColumnSamples, 6) + 35;
        p.GridLeft = (p.ClientWidth - p.GridWidth) / 2;
        p.SideCaptionsVisible = false;
        SetHeader(kVolumeHeader, 6);
        int32_t n = 0;
        for (int32_t r = 1; r <= kRankRows; ++r) {
            const TRankDekiEntry& e = RankDekiTable[r];
            // Code 0 marks the end of the table, while an issue that is not found is merely
            // skipped. As n counts the rows written, a record 3 following an unknown record 2
            // lands in row 2 with number 2.
            if (e.Code == 0) break;
            const int32_t index = FindRankedIssue(e.Code, e.Sijo, true);
            if (index == 0) continue;
            ++n;
            CellRef(n, 0) = FloatToFixedText(3, 0, n);
            CellRef(n, 1) = " " + GetSijoName(MeigaraInfo->Rec[index].Sijo);
            CellRef(n, 2) = NameCell(e.Code, index);
            CellRef(n, 3) = FormatCommaNumber(10, e.Close);
            CellRef(n, 4) = FormatCommaNumber(8, e.Change);
            CellRef(n, 5) = FormatCommaNumber(10, e.Volume);
        }
    });
    Changed();
}

void TorakuRankClick() {
    MainState.RankingKind = kRankToraku;
    Guarded([] {
        TRankPageState& p = Page();
        ClearCells(8);
        ResetRankButtons();
        p.RedKind = kRankToraku;
        p.ColWidths.fill(0);
        p.ColCount = 5;
        for (int32_t c = 0; c < 5; ++c)
            p.ColWidths[static_cast<size_t>(c)] =
                static_cast<int32_t>(std::lround(kTorakuWidths[c] * static_cast<double>(p.GridWidth) / 430));
        p.SideCaptionsVisible = false;
        SetHeader(kTorakuHeader, 5);
        // A zero count is left blank in the market rows; the totals below do not use this and show
        // their zeros.
        const auto count = [](int32_t n) { return n != 0 ? FloatToFixedText(6, 0, n) : std::string(); };
        int64_t totals[4] = {};
        int32_t m = 0;
        // Market m goes to row m + 2. Market 0 is written in any case; after that the loop stops
        // at the first market without rises or after market 9. Market 4 is neither shown nor
        // added, which leaves row 6 blank, but its rises still decide whether the loop goes on.
        do {
            if (m != 4) {
                const int32_t counts[4] = {RankSum.Up[m], RankSum.Down[m], RankSum.Same[m], RankSum.NoTrade[m]};
                CellRef(m + 2, 0) = GetSijoName(m);
                for (int32_t k = 0; k < 4; ++k) {
                    CellRef(m + 2, k + 1) = count(counts[k]);
                    totals[k] += counts[k];
                }
            }
            ++m;
        } while (m <= 9 && RankSum.Up[m] != 0);
        CellRef(13, 0) = "  合    計";
        for (int32_t k = 0; k < 4; ++k) CellRef(13, k + 1) = FloatToFixedText(6, 0, static_cast<double>(totals[k]));
    });
    Changed();
}

void AllRankClick() {
    MainState.RankingKind = kRankAll;
    FillRankGrid(RankAllUp, RankAllDn, kRankAll);
    if (IsDeveloperRun()) BuildListTree();
}

// An unknown kind changes neither the grid nor RankingKind, so the stored kind keeps describing
// what is shown.
void RankButtonClick(int32_t kind) {
    switch (kind) {
        case kRankTosho1: MainState.RankingKind = kind; FillRankGrid(RankTosho1Up, RankTosho1Dn, kind); break;
        case kRankTosho2: MainState.RankingKind = kind; FillRankGrid(RankTosho2Up, RankTosho2Dn, kind); break;
        case kRankJasdaq: MainState.RankingKind = kind; FillRankGrid(RankJasdaqUp, RankJasdaqDn, kind); break;
        case kRankSinko: MainState.RankingKind = kind; FillRankGrid(RankSinkoUp, RankSinkoDn, kind); break;
        case kRankDekidaka: MainState.RankingKind = kind; FillVolumeRankGrid(); break;
        case kRankToraku: TorakuRankClick(); break;
        case kRankAll: AllRankClick(); break;
        default: break;
    }
}

// The resize comes first because row height, grid top, grid height and scroll width are set there
// and not by the fill. FillRankGrid then replaces the column widths and horizontal positions with
// its own.
void ShowRankingPage() {
    RankingScrollBoxResize();
    Guarded([] { LoadRankIni(); });
    MainState.RankingKind = kRankAll;
    FillRankGrid(RankAllUp, RankAllDn, kRankAll);
}

TColor RankGridDrawCell(int32_t row, int32_t col) {
    // Shades the even rows from 2 on, leaving out the headings and the number column.
    return row >= 2 && row % 2 == 0 && col != 0 ? kRankBandColor : clNone;
}

void RankGridMouseDown(int32_t button, int32_t row, int32_t col) {
    if (button == kRankRightButton) return;
    const int32_t kind = MainState.RankingKind;
    // Points into a grid cell, not a copy, so it must be used before the grid is filled again.
    std::string_view code;
    if (IsPriceRankingKind(kind)) {
        // A click outside the two name columns is treated like one on a blank cell and beeps. In
        // the volume ranking such a click is ignored without a sound.
        const std::string& cell = col == 1 || col == 6 ? Page().Cell(row, col) : Page().Cell(-1, -1);
        if (TrimBlanks(cell).empty()) {
            WarningBeep();
            return;
        }
        code = Sub(cell, 1, 4);
    } else if (kind == kRankDekidaka) {
        if (col != 2) return;
        code = Sub(TrimBlanks(Page().Cell(row, col)), 0, 4);
    } else {
        WarningBeep();
        return;
    }
    const int32_t index = FindCodeText(code);
    if (index == 0) return;
    TMainState& m = MainState;
    // The new index is stored before the reset and the chart calls, which take no issue as an
    // argument.
    m.MeigaraIndex = index;
    ResetForIssueChange();
    Settings.DispMode = 8;
    Window().ShowChartPage();
    m.SuppressPaint = 0;
    Window().ShowMeigaraChart();
}

// Replaces a whole watch list with the issues of the shown ranking. Nothing is changed until the
// kind, the dialog and the letter have all passed their checks.
void SaveRankToChumoku(TRankSide side) {
    if (!RankingShownFor(side)) return;
    static constexpr const char* kCaptions[] = {"値上りランキング銘柄を保存", "値下りランキング銘柄を保存",
                                                "出来高ランキング銘柄を保存"};
    static constexpr const char* kDone[] = {"値上り銘柄を注目銘柄", "値下り銘柄を注目銘柄",
                                            "出来高のランキング銘柄を注目銘柄"};
    // The side is the index into both text tables, so TRankSide must keep the order Up, Down,
    // Volume, starting at 0.
    const size_t s = static_cast<size_t>(side);
    // Held by reference, so the letter accepted below is stored as the suggestion for the next
    // save.
    char& letter = side == TRankSide::Up ? Settings.rankoutup : side == TRankSide::Down ? Settings.rankoutdn : RankOutDeki;
    // Before the second settings file was read the letters are those it gives for no key.
    if (letter == 0 && side != TRankSide::Volume) letter = side == TRankSide::Up ? 'E' : 'F';
    bool confirmed = false;
    const std::string answer = InputBox(kCaptions[s], "保存する注目種別(A-J)を１文字で入力。",
                                        letter != 0 ? std::string(1, letter) : std::string(), &confirmed);
    if (!confirmed || answer.empty()) return;
    // Case does not matter and only the first character counts: "c" and "C1" both mean list C.
    const char first = Cp932Upper(answer)[0];
    if (first < 'A' || first > 'J') {
        WarningBeep();
        return;
    }
    letter = first;
    // Lists are numbered from 1: 'A' gives 1, 'C' gives 3, 'J' gives 10.
    const int32_t list = first - 'A' + 1;
    // Old members go first; without this the ranking would be added to the list instead of
    // replacing it.
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (IsChumokuMeigara(i, list)) ClearChumokuFlag(i, list);
    for (int32_t r = 1; r <= kRankRows; ++r) {
        const int32_t index = FindCodeText(RowCodeText(r, side));
        if (index > 0) SetChumokuFlag(index, list);
    }
    // Counted after the last flag is set and before the menus are rebuilt.
    CountChumokuMembers();
    Window().RebuildChumokuMenus();
    ShowMessage(std::string(kDone[s]) + first + "へ登録しました。");
    MainState.ListsChanged = true;
}

void NeagariClick() { SaveRankToChumoku(TRankSide::Up); }
void NesagariClick() { SaveRankToChumoku(TRankSide::Down); }
void DekidakaClick() { SaveRankToChumoku(TRankSide::Volume); }

// Gives one line for each filled row: code, name, close, change, percentage and volume. The result
// says whether the ranking fits the side, so a ranking without rows still returns true with empty
// text.
bool RankClipboardText(TRankSide side, std::string& text) {
    if (side == TRankSide::Volume || !RankingShownFor(side)) return false;
    const int32_t first = side == TRankSide::Up ? 1 : 6;
    text.clear();
    for (int32_t r = 1; r <= kRankRows; ++r) {
        const TRankPageState& p = Page();
        if (TrimBlanks(p.Cell(r, side == TRankSide::Up ? 2 : 6)).empty()) continue;
        const std::string& name = p.Cell(r, first);
        // The break goes before every line but the first, so the text does not end with one.
        if (!text.empty()) text += "\r\n";
        text += std::string(Sub(name, 1, 4)) + "," + std::string(Sub(name, 6)) + "," +
                WholeNumberText(p.Cell(r, first + 1)) + "," + WholeNumberText(p.Cell(r, first + 2)) + "," +
                std::string(TrimBlanks(p.Cell(r, first + 3))) + "," + WholeNumberText(p.Cell(r, first + 4));
    }
    return true;
}

namespace {

void PutRankOnClipboard(TRankSide side) {
    std::string text;
    if (!RankClipboardText(side, text)) return;
    // The callback is optional; without one the text is dropped.
    if (Page().SetClipboardText) Page().SetClipboardText(text);
}

}  // namespace

void NeagariToClipBoardClick() { PutRankOnClipboard(TRankSide::Up); }
void NesagariToClipBoardClick() { PutRankOnClipboard(TRankSide::Down); }

void SaveRankToTextList(TRankSide side) {
    if (side == TRankSide::Volume || !RankingShownFor(side)) return;
    TSettingsRec& s = Settings;
    // The name is asked for only while no path is stored. Once one is, both sides write to that
    // same file, each save replacing the last.
    if (TrimBlanks(s.TextFileList1.View()).empty()) {
        bool confirmed = false;
        const std::string answer = Cp932Upper(TrimBlanks(InputBox(
            side == TRankSide::Up ? "値上りランキング銘柄をテキスト銘柄リストへ保存"
                                  : "値下りランキング銘柄をテキスト銘柄リストへ保存",
            "保存するファイル名を入力。", "Text1.lst", &confirmed)));
        if (!confirmed || answer.empty()) return;
        // The answer names a file of the program folder, nothing outside it.
        const std::string path = JoinListFileName(ProgramFolder(), answer, "");
        // Checked before the path is stored, so a refused name leaves the setting blank and the
        // question comes up again next time.
        if (path.empty() || path.size() > kShortTextMax) {
            WarningBeep();
            ShowMsgBox("ファイル名が正しくありません。(" + answer + ")", "", 1);
            return;
        }
        s.TextFileList1 = path;
    }
    const std::string path = s.TextFileList1.Str();
    const std::filesystem::path folder = SysPath(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // The folder is tested again because create_directories reports whether it made something,
        // not whether the folder is there. The error_code forms keep a file system error from
        // throwing.
        if (!std::filesystem::is_directory(folder, ec)) {
            const std::string name = PathText(folder);
            ShowMsgBox("[" + name + "]のフォルダーを作成できません[" + name + "]", "", 1);
            return;
        }
    }
    const int32_t col = side == TRankSide::Up ? 1 : 6;
    std::vector<std::string> lines;
    for (int32_t r = 1; r <= kRankRows; ++r) {
        const std::string& cell = Page().Cell(r, col);
        if (cell.empty()) continue;
        const size_t comma = FindSjisChar(cell, ',');
        // Without a comma the count is npos and the head is the whole cell. " 1234 ABC, X" becomes
        // "1234:ABC,X", and " 1234 ABC" becomes "1234:ABC".
        const std::string_view head = std::string_view(cell).substr(0, comma);
        std::string line = std::string(Sub(head, 1, 4)) + ":" + std::string(Sub(head, 6));
        if (comma != std::string::npos) line += "," + std::string(TrimBlanks(Sub(cell, comma + 1)));
        lines.push_back(std::move(line));
    }
    if (WriteListFile(path, lines)) Window().RebuildTextListMenus();
}

void puNeagariToTextFileClick() { SaveRankToTextList(TRankSide::Up); }
void puNesagariToTextFileClick() { SaveRankToTextList(TRankSide::Down); }

// Writes to one of ten numbered files in the program folder, whatever path TextFileList1 holds. A
// number outside 1 to 10 ends the step without a message.
void puDekidakaToTextfileClick() {
    if (!RankingShownFor(TRankSide::Volume)) return;
    bool confirmed = false;
    const std::string answer =
        InputBox("出来高ランキング銘柄をText?.lstファイルへ保存", "ファイルを半角数字(1-10)で入力。", "1", &confirmed);
    if (!confirmed) return;
    const int32_t n = TextToInt(answer);
    if (n < 1 || n > 10) return;
    const std::string name = "Text" + std::to_string(n) + ".lst";
    std::vector<std::string> lines;
    for (int32_t r = 1; r <= kRankRows; ++r) {
        const std::string_view code = RowCodeText(r, TRankSide::Volume);
        const int32_t index = FindCodeText(code);
        // The line is code, comma and formal name from the master list, not the "code:name" form
        // of SaveRankToTextList. Rows whose code is not found are left out.
        if (index > 0) lines.push_back(std::string(code) + "," + MeigaraList->Rec[index].FormalName.Str());
    }
    if (!WriteListFile(JoinPath(ProgramFolder(), name), lines)) return;
    ShowMessage("出来高のランキング銘柄を(" + name + ")ファイルへ保存しました。");
    MainState.ListsChanged = true;
}
