/*
 * Runs one macro over the usable issues that get past the market, sector, bar count, price and
 * watch list filters, and lists those whose last booked trade is recent enough. MacroSearch
 * accepts the page's texts first; then, issue by issue, it loads the bars, sets the bar range in
 * MainState, clears the user series and the trade grid, calls the runner, and has LastTradeHit
 * read the outcome from TradeOutGrid. Search and runner meet only in global state, so that order
 * has to stay. TSearchRestore puts two settings back and writes the text list on each way out.
 */
#include "macroui/macro_search.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "macro/sim_macro_runner.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/folder_names.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "screening/kensaku_conditions.h"
#include "screening/kensaku_scan.h"
#include "screening/sim_kensaku.h"
#include "signals/sign_trades.h"
#include "state/macro_search_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The program's run: group A of the user series, the chart image's canvas.
void RunSlotMacro(int32_t mode, int32_t index) {
    // Without storage for the user series the five pointers stay null and are passed on as null.
    TSisuSeries* s[5] = {};
    if (UserSisuData != nullptr)
        for (int32_t j = 0; j < 5; ++j) s[j] = &UserSisuData[UserSisuSlot(1, j + 1)];
    RunSimMacro(MainState.MacroSlot, static_cast<uint8_t>(mode), &MainState.ChartBox.Canvas(), index, s[0], s[1],
                s[2], s[3], s[4]);
}

TMacroSearchRunner SlotMacro = RunSlotMacro;

constexpr int32_t LastSijoItem = 10;  // "新興市場(ジャス,マザ,ヘラ)"; the empty item after it passes nothing

// Empty is accepted because it means that no list is wanted; other text must yield a list number
// other than 0.
bool NamesList(const std::string& text) { return text.empty() || KensakuListOfText(text) != 0; }

std::string CodeText(int32_t index) { return NumToText(static_cast<float>(MeigaraList->Rec[index].Code)); }

// Whether the loaded issue has the bars the period needs on the search's bar period.
bool EnoughBars(int32_t n, int32_t months) {
    // With months = 6, kind 0 needs 90 bars (120 - 30), kind 1 needs 24 (120 / 5) and kind 2 needs
    // at least 7. With another kind the search lists nothing, since no issue passes.
    switch (Settings.AshiKind) {
    case 0: return n >= months * 20 - 30;
    case 1: return n >= months * 20 / 5;
    case 2: return n > months;
    default: return false;
    }
}

// The side of the last trade (1 buy, 2 sell) when it is the and began within the
// last span bars; 0 otherwise.
int32_t LastTradeHit(int32_t index, int32_t span) {
    const TTextGrid& g = TradeOutGrid;
    // Reads upwards and stops above row 0. Rows with a blank date are skipped, and the first row
    // that has one decides the result, so an older trade is not considered.
    for (int32_t r = g.RowCount() - 1; r >= 1; --r) {
        const std::string_view date = TrimBlanks(g.At(1, r));
        if (date.empty()) continue;
        // Reaching a heading row, or a row booked under another code, means this run left no trade
        // of its own here.
        if (date == "日 付" || TextToInt(g.At(13, r)) != MeigaraList->Rec[index].Code) return 0;
        if (!IsDateInLastBars(std::string(date), span)) return 0;
        const std::string_view side = TrimBlanks(g.At(2, r));
        return side == "買" ? 1 : side == "売" ? 2 : 0;
    }
    return 0;
}

// The caller passes the running hit count as row, so hits start at row 1. The grid grows by two
// rows at a time until that row exists.
void AddHitRow(int32_t row, int32_t index, bool buy) {
    TTextGrid& g = KensakuOutGrid;
    while (row >= g.RowCount()) g.SetRowCount(g.RowCount() + 2);
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    std::string sector;
    GetGyoshuName(index, sector);
    g.Cell(0, row) = FloatToFixedText(4, 0, row);
    g.Cell(1, row) = " " + CodeText(index);
    g.Cell(2, row) = buy ? "  買" : "  売";
    g.Cell(3, row) = " " + GetSijoShortName(MeigaraInfo->Rec[index].Sijo);
    g.Cell(4, row) = " " + sector;
    g.Cell(5, row) = " " + std::string(rec.FormalName.View());
    g.Row = row;
}

const char* FaultKind(TFaultClass c) {
    switch (c) {
    case TFaultClass::Range: return "レンジエラー";
    case TFaultClass::InOut: return "InOutエラー";
    case TFaultClass::DivByZero: return "浮動小数点数値演算エラー";
    default: return "その他エラー";
    }
}

std::string SummaryText(const TMacroSearchPage& p) {
    const std::string buys = NumToText(static_cast<float>(p.Buys)), sells = NumToText(static_cast<float>(p.Sells));
    if (p.Buys > 0 && p.Sells > 0) return "買(" + buys + ") と、売(" + sells + ")サイン銘柄が検出されました。";
    if (p.Buys > 0) return "買サインが、" + buys + " 銘柄検出されました。";
    if (p.Sells > 0) return "売サインが、" + sells + " 銘柄検出されました。";
    return "売買サイン銘柄がありません。";
}

// The checks before anything changes; false after the refusing message.
bool FieldsAccepted(const TMacroSearchPage& p) {
    if (!ParseKensakuPrice(p.Kabuka).Valid) {
        ShowMessage("株価の指定範囲が不正です。(ex 100-500, 0-1000など)");
        return false;
    }
    if (!NamesList(p.InChumoku)) {
        ShowMessage("対象注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)");
        return false;
    }
    if (!NamesList(p.OutToChumoku)) {
        ShowMessage("出力注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)");
        return false;
    }
    // The number is tested only when the field has text, so an empty field passes whatever
    // TextToInt makes of it.
    const int32_t file = TextToInt(p.OutToTextFile);
    if (!p.OutToTextFile.empty() && (file < 1 || file > 10)) {
        ShowMessage("出力ファイルの指定に誤りがあります(ex 1..10、半角数字)");
        return false;
    }
    // Compared in upper case, so "a" and "A" count as the same list. MacroSearch empties the
    // output list before it scans, which would take away the very issues to be searched.
    if (!p.OutToChumoku.empty() && Cp932Upper(p.OutToChumoku) == Cp932Upper(p.InChumoku)) {
        WarningBeep();
        ShowMessage("検索対象の注目銘柄を出力先に指定することは出来ません。");
        return false;
    }
    // True from this call means refused, hence the negation. It comes last, after the field
    // checks.
    return !RefuseSumSisuMacro();
}

// What the scan changes and puts back on every way out; the text list written as far as
// the hits go.
class TSearchRestore {
public:
    explicit TSearchRestore(int32_t textFile)
        : ashiKind_(Settings.AshiKind), dispSumSisu_(Settings.DispSumSisuFlag) {
        // The file is emptied at once, so a search without hits leaves an empty list and not the
        // one from an earlier search. With 0 the path stays empty and AddLine collects nothing.
        if (textFile >= 1 && textFile <= 10) {
            path_ = SysPath(JoinPath(ProgramFolder(), "Text" + std::to_string(textFile) + ".lst"));
            WriteFileAtomically(path_, std::string_view());
        }
    }
    // Also runs after an abort or a failed macro, so the hits found up to then still reach the
    // file.
    ~TSearchRestore() {
        Settings.AshiKind = ashiKind_;
        Settings.DispSumSisuFlag = dispSumSisu_;
        if (!path_.empty() && !lines_.empty()) WriteFileAtomically(path_, lines_);
    }
    TSearchRestore(const TSearchRestore&) = delete;
    TSearchRestore& operator=(const TSearchRestore&) = delete;
    void AddLine(int32_t index) {
        if (!path_.empty()) lines_ += CodeText(index) + "," + std::string(MeigaraList->Rec[index].FormalName.View()) + "\r\n";
    }

private:
    const uint8_t ashiKind_;
    const bool dispSumSisu_;
    std::filesystem::path path_;
    std::string lines_;
};

void SetPrompt(TMacroSearchPage& p, const std::string& text, TColor color = clBlack) {
    p.Prompt = text;
    p.PromptColor = color;
    if (p.ShowPrompt) p.ShowPrompt();
}

// Zeroes the user series over the loaded bars, so that every run starts from nothing.
void ClearUserSeries(int32_t n) {
    if (UserSisuData == nullptr) return;
    // Bars are counted from 1 while the arrays start at 0, so n = 300 clears 301 floats. The clamp
    // keeps the count inside the array when n is beyond its last index.
    const size_t count = static_cast<size_t>(std::clamp(n, 0, SisuSeriesLast) + 1);
    for (int32_t k = 0; k < UserSisuDataCount; ++k) std::memset(UserSisuData[k].Value, 0, count * sizeof(float));
}

}  // namespace

TMacroSearchRunner SetMacroSearchRunner(TMacroSearchRunner run) {
    // An empty function is replaced by RunSlotMacro, so the call in MacroSearch always has a
    // target.
    return std::exchange(SlotMacro, run ? std::move(run) : TMacroSearchRunner(RunSlotMacro));
}

void MacroSearch(TMacroSearchPage& page, int32_t mode, int32_t span) {
    if (!FieldsAccepted(page) || MeigaraList == nullptr || MeigaraInfo == nullptr) return;
    const TKensakuPriceRange price = ParseKensakuPrice(page.Kabuka);
    // The letters the check took, in either case.
    const int32_t inList = KensakuListOfText(page.InChumoku);
    const int32_t outList = KensakuListOfText(page.OutToChumoku);
    // Declared outside the try block, so it is destroyed after the handlers below have run. It has
    // to exist before the scan touches the settings it remembers.
    TSearchRestore restore(page.OutToTextFile.empty() ? 0 : TextToInt(page.OutToTextFile));
    TMainState& m = MainState;
    m.mnHLBand1 = Settings.HLBandFlag;
    page.Hits = page.Buys = page.Sells = 0;
    ClearSimResults();
    m.MacroRunState.CalcPriod = Settings.SimCalcPriod;
    TradeOutGrid.ClearRows(1);
    KensakuOutGrid.ClearRows(1);
    KensakuOutGrid.Row = 0;
    EmptyKensakuOutputList(outList);

    const int32_t months = Settings.SimCalcPriod;
    int32_t index = 0;
    try {
        // One look at the pack folder and at each of its files for the whole pass.
        const TFolderLookScope pass;
        for (index = 1; index <= MaxMeigaraCount; ++index) {
            if (!IsMeigaraUsable(index)) continue;
            // Asked before each usable issue. An abort returns straight away, without the summary
            // text.
            if (page.PumpEvents && page.PumpEvents()) return;
            m.MacroRunState.SimMeigaraIndex = index;
            const TMeigaraRec& rec = MeigaraList->Rec[index];
            // The market and sector tests need only the issue tables, so they come before the
            // costly loading of bars.
            if (page.SijoIndex > LastSijoItem || !PassesKensakuSijo(page.SijoIndex, MeigaraInfo->Rec[index].Sijo, rec.ChumokuFlags))
                continue;
            // The box counts from 0 and the codes from 1: item 0 stands for sector 1.
            if (page.GyoshuIndex >= 0 && GetGyoshuCode(rec.Code) != page.GyoshuIndex + 1) continue;
            bool ok = false;
            LoadKabukaData(1, std::string(), index, ok);
            const int32_t n = std::min(KabukaCount, MaxBarCount);
            if (!EnoughBars(n, months)) {
                SetPrompt(page, "銘柄検索中．．．" + CodeText(index) + " データ不足=" + std::to_string(n));
                continue;
            }
            // EnoughBars can let an empty issue through: one month on kind 0 asks for 20 - 30 =
            // -10 bars. Without this test Rec[n] below could be read with no data.
            if (n < 1 || KabukaData == nullptr) continue;
            m.CalcEndDno = m.DispEndDno = n;
            // With 500 bars and 6 months the range is 380 to 500. A history shorter than months *
            // 20 starts at bar 1.
            m.CalcStartDno = m.DispStartDno = std::max(n - months * 20, 1);
            if (!PassesKensakuPrice(price, KabukaData->Rec[n].Close)) continue;
            if (inList != 0 && !IsChumokuMeigara(index, inList)) continue;
            SetPrompt(page, "銘柄検索中．．．" + CodeText(index) + "  Dnum=" + std::to_string(n));
            ClearUserSeries(n);
            // Each run books into an empty list, so the list never grows with the scan.
            ResetTradeOutGrid();
            // A macro that throws ends the whole search, not just this issue, and is reported here
            // without reaching the outer handler.
            try {
                SlotMacro(mode, index);
            } catch (...) {
                SetPrompt(page, "Error !");
                return;
            }
            const int32_t hit = LastTradeHit(index, span);
            if (hit == 0) continue;
            // Raised before AddHitRow, which uses it as the row number.
            ++page.Hits;
            ++(hit == 1 ? page.Buys : page.Sells);
            if (outList != 0) {
                SetChumokuFlag(index, outList);
                AddChumokuMenuItem(index, outList);
            }
            restore.AddLine(index);
            AddHitRow(page.Hits, index, hit == 1);
        }
        RebuildChumokuMenus();
        // The list was emptied before the scan, so its size is the number of hits.
        if (outList != 0) m.ChumokuCount[outList] = page.Hits;
        SetPrompt(page, SummaryText(page), clBlue);
    } catch (...) {
        // The index is 0 before the loop and MaxMeigaraCount + 1 after it. A fault at either point
        // gives empty brackets and no read outside the table.
        const std::string code = index >= 1 && index <= MaxMeigaraCount ? CodeText(index) : std::string();
        SetPrompt(page, std::string(FaultKind(FaultClassOf(std::current_exception()))) + "がありました(" + code + ")。",
                  clRed);
    }
}
