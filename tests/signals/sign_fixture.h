#pragma once
// Bars for the sign engine with no window: settings cleared to daily QPAC bars, a fresh
// main state, cleared trade tables and n quiet bars for issue 1 whose highs and lows rise
// half a point a bar around `base` (no inside, outside, new-low or up-close bars).
#include "state/settings_record.h"
#include "data/market_stats.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "signals/sign_engine.h"
#include "signals/sign_trades.h"
#include "state/main_state.h"
#include "state/tanki_sign_work.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

class SignFixture : public ::testing::Test {
public:
    void SetUp() override {
        *saved_ = Settings;
        Settings = TSettingsRec{};
        InitMainState();
        ClearSimResults();
        std::memset(&SijoStatTable, 0, sizeof SijoStatTable);
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        Settings.AshiDot = 6;
        Settings.RangeStartDno = 1;
        MeigaraCount = 1;
        MeigaraList->Rec[1].Name = "極洋";
        MeigaraInfo->Rec[1].Sijo = 1;
        MainState.MeigaraIndex = 1;
        Quiet(100, 1000.0f);
    }
    void TearDown() override {
        FreeMainState();
        Settings = *saved_;
    }

    static std::string DateOf(int32_t i) {
        char date[16];
        const int32_t d = i - 1;
        std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + d / 336 % 99, 1 + d / 28 % 12, 1 + d % 28);
        return date;
    }

    // n quiet bars around base; the calculation range is all of them.
    static void Quiet(int32_t n, float base) {
        ClearBlock(*KabukaData);
        for (int32_t i = 1; i <= n; ++i) {
            const float mid = base + 0.5f * static_cast<float>(i);
            Bar(i, mid, mid + 10, mid - 10, mid);
            AshiDotTable->Dot[i] = 6;
        }
        KabukaCount = n;
        MainState.CalcStartDno = 2;
        MainState.CalcEndDno = n;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = n;
    }
    static void Bar(int32_t i, float o, float h, float l, float c) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Date = DateOf(i);
        r.Open = o;
        r.High = h;
        r.Low = l;
        r.Close = c;
        r.Dekidaka = 1000;
    }
    // Switches short-term signal k on with its parameters.
    static void Signal(int32_t k, int32_t p1, int32_t p2 = 0) {
        Settings.SignFlags[3 + k] = true;
        Settings.SignPara1[3 + k] = p1;
        Settings.SignPara2[3 + k] = p2;
    }
    // The trade booked on signal bar b, or null.
    static const TSignTradeRec* TradeOn(int32_t b) {
        for (int32_t n = 1; n <= SignTradeCapacity; ++n)
            if (SignTradeTable.Rec[n].TradeNo != 0 && SignTradeTable.Rec[n].SignalDate == DateOf(b))
                return &SignTradeTable.Rec[n];
        return nullptr;
    }
    // The hit-table entry holding bar b, or null.
    static const TSignHitRec* HitOn(int32_t b) {
        for (const TSignHitRec& h : MainState.SignHitTable)
            for (int s = 0; s < 5; ++s)
                if (h.Kinds[s] != 0 && h.Bars[s] == b) return &h;
        return nullptr;
    }

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};
