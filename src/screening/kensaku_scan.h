#pragma once
// The loop that the four scans of the screening window share: every issue of the master
// list is filtered by the window's conditions, its prices are loaded, the scan decides, and
// each admitted hit goes to the grids, the labels, the output file and the output watch
// list. Each scan supplies its decision and its row of the differences below.
#include "data/price_model.h"
#include "screening/kensaku_form_state.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TKensakuScanKind : uint8_t { Sisu, OwnSign, TankiSign, Sim };

// Where the scans differ.
struct TKensakuScanTraits {
    const char* BuyPrefix;   // counter label with the buy choice
    const char* SellPrefix;  // with the sell choice
    const char* BothPrefix;  // with "買・売" (the count is buy + sell)
    bool PromptOnHit;        // Prompt shows code, name and " 買 " / " 売 " on a hit
    bool WritesFileLine;     // one output-file line per hit
    const char* FileSeparator;  // between code and name in that line
    bool UsesGrids;          // rows in BuyGrid / SellGrid (else the macro editor's grid)
    bool CountsAfterFilters;  // n counts issues past market, sector and list (else the decision says)
    bool NoHitPrompt;        // "該当銘柄なし" in Prompt when nothing was found
    // A result the buy/sell choice does not admit still shows in ResultNum1 and counts as
    // found for the prompt (no row, no count, no file line, not in the output list).
    bool ShowsUnadmitted = false;
};
const TKensakuScanTraits& KensakuScanTraits(TKensakuScanKind kind);

// What a decision reports for one issue: its results (1 buy, 2 sell) and whether the issue
// counts as examined where the scan counts it itself.
struct TKensakuDecision {
    std::vector<int32_t> Results;
    bool Examined = true;
};
// Called with the issue index once its bars are loaded (KabukaData, KabukaCount).
using TKensakuDecide = std::function<void(int32_t index, TKensakuDecision& decision)>;

// A parsed price range; Valid false with the message to show.
struct TKensakuPriceRange {
    bool Valid = true;
    bool Tested = false;  // false: every close passes
    float Low = 0, High = 0;
};
TKensakuPriceRange ParseKensakuPrice(const std::string& text);
bool PassesKensakuPrice(const TKensakuPriceRange& range, float close);

// Market item (SijoName index, -1 none) against the issue's market code and watch flags.
bool PassesKensakuSijo(int32_t item, int32_t sijo, uint16_t chumokuFlags);

// List 1..10 named by the first character of a text (upper-cased A..J), 0 otherwise.
int32_t KensakuListOfText(const std::string& text);

struct TKensakuScanCounts {
    int32_t Buy = 0, Sell = 0, Examined = 0;
    bool Aborted = false;
    bool Stopped = false;  // the price range was refused
};

// Runs the loop over issues 1..8000 with the given decision. form.Pump serves the
// window's events before each issue (the scan stops when form.AbortFlag is then set).
TKensakuScanCounts RunKensakuScan(TKensakuFormState& form, TKensakuScanKind kind,
                                  const TKensakuDecide& decide);

// The issue a worker decides on: its index and its bars 1..Count (the bars the loader gave,
// in a block of the worker's own or KabukaData itself).
struct TKensakuIssueBars {
    int32_t Index = 0;
    const TKabukaDataBlock* Bars = nullptr;
    int32_t Count = 0;
};
// A decision that runs on a scan worker: it reads only the issue's bars and what it holds
// itself, never the loaded series or the shared tables.
using TKensakuWorkerDecide = std::function<void(const TKensakuIssueBars& issue, TKensakuDecision& decision)>;
// Makes one worker's decision with its own context; called on the window thread.
using TKensakuWorkerFactory = std::function<TKensakuWorkerDecide()>;

// Workers of the parallel scan: 0 (the default) two where the machine has two cores, 1 the
// window thread alone.
void SetKensakuScanWorkers(int32_t count);
int32_t KensakuScanWorkers();

// The loop of RunKensakuScan with the decisions on workers: the window thread filters and
// loads each issue and hands a copy of its bars to the next free worker, and reports the
// results in issue order, so every worker count gives the one-worker result. It serves the
// window's events at least every 50 ms; "終り" stops handing out issues and drops the
// results not reported yet.
TKensakuScanCounts RunKensakuScanParallel(TKensakuFormState& form, TKensakuScanKind kind,
                                          const TKensakuWorkerFactory& makeWorker);
