#pragma once
// The indicator search of the screening window ("指数の検索"): up to six indicator rows,
// each testing a turn sign over the last days or a threshold at one day, combined with OR
// or AND, over every issue through the shared scan.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "screening/kensaku_form_state.h"
#include "state/sisu_series.h"
#include "state/short_string.h"

#include <cstdint>
#include <string>

// What one issue's test reads: the rows and choices of the window, copied when the search
// starts, and the thresholds of every row, split once per search.
struct TSisuJoken {
    bool RowCheck[KensakuRowCount] = {};
    int32_t RowSisu[KensakuRowCount] = {-1, -1, -1, -1, -1, -1};  // combo item, code - 1
    std::string RowKeisu[KensakuRowCount];
    int32_t KensakuKind1 = 0;  // 0 turn signs, 1 thresholds
    int32_t KensakuKind2 = 0;  // 0 OR, 1 AND
    int32_t BuySellKind = 0;
    ShortString<10> BuyKeisu;
    ShortString<10> SellKeisu;
    // RowKeisu split into levels; TestSisuJoken splits them when not done yet (split
    // again after changing a row's text).
    TSisuLevels RowLevels[KensakuRowCount];
    bool RowsSplit = false;
};
TSisuJoken SisuJokenOfForm(const TKensakuFormState& form);

// A threshold text "buy,sell" into BuyKeisu and SellKeisu (a missing field empties it).
void SplitSisuKeisu(const std::string& text, TSisuJoken& joken);
// Every row's threshold text into RowLevels.
void SplitSisuJokenRows(TSisuJoken& joken);

// Whether the threshold text has the parts the buy/sell choice needs (the window's first
// check of every checked row); false shows its message (none without a choice).
bool CheckKeisuParts(int32_t buySellKind, const std::string& text);
// Whether the text has exactly the parts of the choice (the check just before the scan);
// false beeps and shows its message.
bool CheckKeisuForBuySell(int32_t buySellKind, const std::string& text);

// The bars a test reads and the series table it computes into; the defaults are the
// loaded issue (KabukaData, KabukaCount) and the program's table. A scan worker gives
// its own.
struct TSisuJokenBars {
    const TKabukaDataBlock* Bars = nullptr;
    int32_t Count = -1;  // below 0: KabukaCount
    TSisuSeriesTable* Series = nullptr;
};

// The six price averages of the indicator settings over the bars the test reads; once
// per loaded issue, before TestSisuJoken.
void PrepareSisuJoken(int32_t index, const TSisuJokenBars& bars = {});
// The rows' combined result for the loaded issue `index` at day offset u: 0 none, 1 buy,
// 2 sell (3 from OR of both, which is no hit).
int32_t TestSisuJoken(TSisuJoken& joken, int32_t index, int32_t u, const TSisuJokenBars& bars = {});

// The search over `days` search days, with its end report in Prompt.
void RunSisuKensaku(TKensakuFormState& form, int32_t days);

// Plugs the search and its threshold check into the screening window's "実行".
void InstallSisuKensaku();
