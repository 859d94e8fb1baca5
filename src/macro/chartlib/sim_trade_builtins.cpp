#include "macro/chartlib/sim_trade_builtins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_run_reset.h"
#include "macro/macro_variables.h"
#include "signals/sim_trades.h"
#include "state/main_state.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

namespace {

// Keyword constants of the series name table that the built-ins take and give.
enum : int32_t { KeywordAll = 121, KeywordLong = 122, KeywordShort = 123 };
enum : uint8_t { SideBuy = 1, SideSell = 2 };
constexpr int32_t MarkY = 20;

// A count from a macro number, kept within 32 bits (beyond them no list reaches).
int32_t Clamp32(int64_t n) {
    return static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int64_t Magnitude(int64_t n) {
    if (n >= 0) return n;
    return n == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -n;
}

// Books an action at the current bar, at price or, when price is 0, at the next bar's
// open. Every order fills on the next bar: at the last loaded bar (and before the first)
// there is none, and nothing is booked.
void Book(TBaseBiML* sender, uint8_t kind, const char* mark, int64_t price = 0) {
    const int64_t d = GetMacroDno(sender);
    if (!KabukaData || d < 1 || d + 1 > std::min(KabukaCount, MaxBarCount)) return;
    const float p = price > 0 ? static_cast<float>(price) : KabukaData->Rec[d + 1].Open;
    RecordSimTrade(static_cast<int32_t>(d), MarkY, p, kind, mark);
}

// --- Buy, Sell: open a position at a price given above 0, else at the next open.

struct TOpenOrder {
    const char* Name;
    uint8_t Kind;
    const char* Mark;
};
constexpr TOpenOrder OpenOrders[] = {{"Buy", SimBuy, "B"}, {"Sell", SimSell, "S"}};

template <int K>
void BuiltinOpen(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr const TOpenOrder& o = OpenOrders[K];
    result->SetNumber(0);
    if (BuiltinArgCount(args) == 1) {
        const int64_t price = MacroIntArg(args, 0);
        if (price != KeywordAll) {
            if (price == 0) RaiseExecError(sender, std::string(o.Name) + "関数の引数がゼロになっています。");
            if (price > 0) {
                Book(sender, o.Kind, o.Mark, price);
                return;
            }
        }
    }
    Book(sender, o.Kind, o.Mark);
}

// --- Tenbai, Kaimodoshi: close the buys (sells); All closes every position.

struct TCloseOrder {
    uint8_t Kind;
    const char* Mark;
    const char* AllMark;
    uint8_t Side;
};
constexpr TCloseOrder CloseOrders[] = {{SimCloseBuys, "T", "S", SideBuy}, {SimCloseSells, "K", "B", SideSell}};

template <int K>
void BuiltinClose(TBaseBiML* sender, TArgs* args, TValue* result) {
    constexpr const TCloseOrder& c = CloseOrders[K];
    result->SetNumber(0);
    if (BuiltinArgCount(args) == 1) {
        const int64_t price = MacroIntArg(args, 0);
        if (price == KeywordAll) {
            Book(sender, SimCloseAll, c.AllMark);
            return;
        }
        if (price > 0) {
            Book(sender, c.Kind, c.Mark, price);
            return;
        }
    }
    if (FindOpenTrade(0) == c.Side) Book(sender, c.Kind, c.Mark);
}

// --- BuyDoten, SellDoten: reverse into a buy (sell) unless the newest open position is one.

template <uint8_t Side>
void BuiltinDoten(TBaseBiML* sender, TArgs*, TValue* result) {
    result->SetNumber(0);
    if (FindOpenTrade(0) == Side) return;
    if (Side == SideBuy) Book(sender, SimBuyDoten, "B");
    else Book(sender, SimSellDoten, "S");
}

// --- BuyLossCut, SellLossCut: close the buys (sells) at the next open.

template <uint8_t Side>
void BuiltinLossCut(TBaseBiML* sender, TArgs*, TValue* result) {
    result->SetNumber(0);
    if (Side == SideBuy) Book(sender, SimBuyLossCut, "S");
    else Book(sender, SimSellLossCut, "B");
}

// --- BuyAndSell, SellAndBuy: toggle the switch and set the amount (units x trading unit).

template <uint8_t Side>
void BuiltinTradeSwitch(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    double amount = 0;
    if (BuiltinArgCount(args) == 1) {
        const int64_t units = MacroIntArg(args, 0);
        if (units > 0) amount = static_cast<double>(units) * KigyoRecTradingUnit(KigyoRec);
    }
    TMainState& m = MainState;
    (Side == SideBuy ? m.TradeAmount : m.SellAndBuyAmount) = amount;
    m.MacroRunState.MacroTradeFlags ^= Side == SideBuy ? MacroTradeBuyAndSell : MacroTradeSellAndBuy;
}

// --- BuyP, SellP: the entry price of the newest (or, given n of 1..1000, the n-th newest)
// open position when it is a buy (sell).

template <uint8_t Side>
void BuiltinEntryPrice(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    const int64_t count = BuiltinArgCount(args);
    if (count > 1) return;
    const int64_t n = count == 1 ? MacroIntArg(args, 0) : 1;
    if (n < 1 || n > 1000) return;
    float price = 0;
    int32_t bar = 0;
    if (FindOpenTrade(static_cast<int32_t>(n - 1), price, bar) == Side) result->SetNumber(price);
}

// --- BuyDno, SellDno: the entry bar of the n-th newest open position when it is a buy
// (sell); SellDno leaves the result undefined otherwise.

template <uint8_t Side>
void BuiltinEntryBar(TBaseBiML*, TArgs* args, TValue* result) {
    if (Side == SideBuy) result->SetNumber(0);
    args->CheckArgs("N", true);
    const int64_t n = MacroIntArg(args, 0);
    if (n == 0) return;
    float price = 0;
    int32_t bar = 0;
    if (FindOpenTrade(Clamp32(n - 1), price, bar) == Side) result->SetNumber(bar);
}

// --- TrackRecord, MaxRecord, MarketPos: the trade record.

void BuiltinTrackRecord(TBaseBiML*, TArgs* args, TValue* result) {
    const int32_t records = SimResultTable.SimRecordCount;
    if (records == 0) return;
    // The array must be a variable; the count back may be any number, a constant included.
    args->CheckArgs("Vn", true);
    const int64_t count = BuiltinArgCount(args);
    int64_t r = CountClosedTrades();
    if (count == 2) r -= Magnitude(MacroIntArg(args, 1));
    if (count == 0 || r <= 0) r = records;
    if (TVariable* a = count > 0 ? BuiltinArg(args, 0) : nullptr) {
        for (int64_t i = 0; i < r; ++i)
            if (TVariable* e = a->ElementAt(i)) e->SetString("");
        const int32_t row = Clamp32(r);
        const TTextGrid& g = TradeOutGrid;
        a->ElementAt(0)->SetNumber(static_cast<double>(r));
        a->ElementAt(1)->SetString(g.At(1, row));
        a->ElementAt(2)->SetString(std::string(TrimBlanks(g.At(2, row))));
        a->ElementAt(3)->SetNumber(TextToFloat(g.At(3, row)));
        a->ElementAt(4)->SetString(g.At(5, row));
        for (int32_t col = 6; col <= 9; ++col) a->ElementAt(col - 1)->SetNumber(TextToFloat(g.At(col, row)));
    }
    result->SetNumber(records);
}

void BuiltinMaxRecord(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(CountClosedTrades()); }

// Long or Short by the side of the (n + 1)-th newest open position; undefined with none.
void BuiltinMarketPos(TBaseBiML*, TArgs* args, TValue* result) {
    if (SimResultTable.SimRecordCount == 0) {
        result->SetNumber(0);
        return;
    }
    const int64_t n = BuiltinArgCount(args) > 0 ? Magnitude(MacroIntArg(args, 0)) : 0;
    const uint8_t side = FindOpenTrade(Clamp32(n));
    if (side == SideBuy) result->SetNumber(KeywordLong);
    if (side == SideSell) result->SetNumber(KeywordShort);
}

// --- ClearMacroVar: a fresh account, keeping the run conditions the macro's header set.

void BuiltinClearMacroVar(TBaseBiML*, TArgs*, TValue* result) {
    result->SetNumber(0);
    TMacroRunState& r = MainState.MacroRunState;
    const bool backTest = r.BackTest, dnoLoop = r.DnoLoop, orgAllChart = r.OrgAllChart, orgIdo = r.OrgIdoHeikin;
    const uint8_t userCanvas = r.UseUserCanvas;
    const int32_t k = MainState.UserSisuNo;
    if (k >= 1 && k <= 5) {
        TSisuSeries* s[5] = {};
        for (int32_t j = 1; j <= 5 && UserSisuData; ++j) s[j - 1] = &UserSisuData[UserSisuSlot(k, j)];
        ResetMacroRunState(s[0], s[1], s[2], s[3], s[4]);
    }
    SimResultTable = TSimResultTable{};
    SimResultTable.SimRecordCount = 1;
    r.BackTest = backTest;
    r.DnoLoop = dnoLoop;
    r.UseUserCanvas = userCanvas;
    r.OrgAllChart = orgAllChart;
    r.OrgIdoHeikin = orgIdo;
    r.SimValueA = {};
    r.SimValueB = {};
    r.SimWorkA = {};
    r.SimWorkB = {};
}

const TChartBuiltin Family[] = {
    {"ClearMacroVar", BuiltinClearMacroVar},
    {"BuyDno", BuiltinEntryBar<SideBuy>},
    {"SellDno", BuiltinEntryBar<SideSell>},
    {"Buy", BuiltinOpen<0>},
    {"Sell", BuiltinOpen<1>},
    {"BuyAndSell", BuiltinTradeSwitch<SideBuy>},
    {"SellAndBuy", BuiltinTradeSwitch<SideSell>},
    {"Tenbai", BuiltinClose<0>},
    {"Kaimodoshi", BuiltinClose<1>},
    {"BuyDoten", BuiltinDoten<SideBuy>},
    {"SellDoten", BuiltinDoten<SideSell>},
    {"BuyLossCut", BuiltinLossCut<SideBuy>},
    {"SellLossCut", BuiltinLossCut<SideSell>},
    {"BuyP", BuiltinEntryPrice<SideBuy>},
    {"SellP", BuiltinEntryPrice<SideSell>},
    {"TrackRecord", BuiltinTrackRecord},
    {"MaxRecord", BuiltinMaxRecord},
    {"MarketPos", BuiltinMarketPos},
};

}  // namespace

TBuiltinHandler FindSimTradeBuiltin(const std::string& name) { return FindChartBuiltin(Family, name); }
