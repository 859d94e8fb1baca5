#pragma once
// The sign engine: runs one trading sign over the calculation range of the loaded issue,
// bar by bar, and the services every sign shares: the tick, the booking of orders into the
// position stacks, the trade table and the hit table, the settlement of one-bar trades,
// the market-wide sign count and the entry marks.
#include "platform/canvas.h"

#include <cstdint>
#include <string>

// Kind codes: 0..4 own signs F1, F2, F3, F4, F9; 10..31 short-term signals 1..22.
constexpr uint8_t TankiSignKindBase = 9;  // short-term signal k has kind k + 9

struct TSignEngineContext {
    uint8_t Kind = 0;
    uint8_t Mode = 0;           // 0 draws marks; any other value computes and books only
    TCanvas* Canvas = nullptr;  // price pane
    int32_t IssueIndex = 0;     // in MeigaraList
    int32_t Result = -1;        // 0 once a sign was counted into the market statistics
    float EntryPrice = 0.0f;    // of the last order booked in this pass
    float StopPrice = 0.0f;
    int32_t LastNewLowBar = 0;  // signals 1 and 13
    int32_t LastNewHighBar = 0;
};

// Runs one pass of sign `kind` and returns the context's Result (-1 when nothing was
// counted). Monthly bars and data kinds other than 0, 3, 6 and 7 run nothing.
int32_t CalcTankiSigns(uint8_t kind, uint8_t mode, TCanvas* canvas, int32_t issueIndex);

// Tick of the bar's close: 1 up to 2,000, 5 up to 3,000, 10 up to 30,000, 50 up to
// 50,000, 100 up to 100,000, 1,000 up to 1,000,000, else 10,000 (bounds in the lower band).
int32_t GetYobine(int32_t bar);
// The same tick for a close, inline for the rules that ask for it on every bar.
inline int32_t YobineOfClose(float c) {
    if (c <= 2000) return 1;
    if (c <= 3000) return 5;
    if (c <= 30000) return 10;
    if (c <= 50000) return 50;
    if (c <= 100000) return 100;
    if (c <= 1000000) return 1000;
    return 10000;
}

// Book an order placed at the close of `bar` for execution on the next bar.
void BookBuySign(TSignEngineContext& ctx, int32_t issueIndex, int32_t bar, uint8_t kind,
                 uint8_t side, float entry, float stop);
void BookSellSign(TSignEngineContext& ctx, int32_t issueIndex, int32_t bar, uint8_t kind,
                  uint8_t side, float entry, float stop);
// Element k (1..1,000) of the stacks of the bars on which the buys (sells) execute, as the
// running pass sees them; element 1 is the pending order (0 = none).
int32_t BuyStackBar(int32_t k);
int32_t SellStackBar(int32_t k);
// Close the long (short) position at the close of `bar`.
void SettleBuy(TSignEngineContext& ctx, int32_t bar);
void SettleSell(TSignEngineContext& ctx, int32_t bar);
// Element k (1..1,000) of the open prices of the longs (shorts) as the running pass sees
// them; element 1 is the open position (0 = none).
double BuyStackPrice(int32_t k);
double SellStackPrice(int32_t k);
// Close the long (short) position at the open of the bar after `bar`; nothing before the
// fourth bar of the calculation. The trade record is written only while a next bar exists.
void SettleBuyAtNextOpen(TSignEngineContext& ctx, int32_t bar);
void SettleSellAtNextOpen(TSignEngineContext& ctx, int32_t bar);
// Count a booked sign into the market statistics row of the bar's date (side 1 buy, 2 sell).
void CountSijoSign(TSignEngineContext& ctx, int32_t bar, uint8_t side);

// Whether the pass draws its marks and result texts (a compute-only pass builds neither).
inline bool DrawsSigns(const TSignEngineContext& ctx) { return ctx.Mode == 0 && ctx.Canvas != nullptr; }

void DrawSignMark(TSignEngineContext& ctx, int32_t bar, int32_t barsSincePrevious, int32_t x,
                  float stop, float entry, const std::string& name, bool filled, TColor color);
// A trade's result over the bar before `bar`, in developer runs only.
void DrawSignResultText(TSignEngineContext& ctx, int32_t bar, int32_t x, const std::string& text);
