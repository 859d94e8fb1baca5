#pragma once
// The result pages of the easy screening window as plain state: the hit list or the
// rising ranking list (ResultGrid, page "検索結果" / "  上　昇"), the falling ranking list
// (ResultGrid2) and the hit counter label (ResultNum). The run fills them on the window
// thread; the window mirrors them.
#include "screening/kensaku2_conditions.h"
#include "state/sim_grids.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr int32_t EasySearchResultCols = 6;
constexpr int32_t EasySearchResultRows = 101;  // the header row and 100 rows
constexpr int32_t RankingListRows = 50;
constexpr int32_t RankingRising = 1;   // ResultGrid: the largest values
constexpr int32_t RankingFalling = 2;  // ResultGrid2: the smallest values

// Column 3's heading outside a ranking run.
extern const char* const EasySearchSectorHeading;
// The page captions of a ranking run, also the headings of the rising and falling measures.
extern const char* const RankingRisingCaption;   // "  上　昇"
extern const char* const RankingFallingCaption;  // "  下　落"

struct TEasySearchResults {
    TEasySearchResults();

    TTextGrid ResultGrid{EasySearchResultCols, EasySearchResultRows};
    TTextGrid ResultGrid2{EasySearchResultCols, EasySearchResultRows};
    std::string ResultNum;
    // Called when ResultNum changed, so the window can repaint the label at once.
    std::function<void()> ResultNumChanged;
    // Captions of the two result pages; the second is shown only after a ranking run.
    std::string ResultCaption;
    std::string Result2Caption;
    bool Result2Visible = false;

    // Grid 1 or 2 (ranking list numbers).
    TTextGrid& Grid(int32_t list) { return list == RankingFalling ? ResultGrid2 : ResultGrid; }
};

// The state the easy screening window shows.
TEasySearchResults& EasySearchResults();

// Both grids back to 101 rows with only their headings, the cursor at row 0, the counter
// label empty, the second page hidden.
void ResetEasySearchResults(TEasySearchResults& r);
// The pages before a scan: every row below the headings emptied; for a ranking run the
// rank numbers 1..50 in column 0 and the second page shown as "  下　落", else the
// sector heading back in column 3 and the second page hidden.
void PrepareEasySearchPages(TEasySearchResults& r, bool ranking);

// Column 4 of a result row: above 9999999 a blank and the whole number, else the close
// right-aligned in 10 characters and a blank.
std::string ResultCloseText(float close);

// What the run keeps between hits: the hit count and the last issue added.
struct TEasySearchHitTally {
    int32_t Hits = 0;
    int32_t LastAdded = 0;
};

// Appends issue n (its test bar closing at `close`) as a hit of the run: once per issue
// however many days it passes; into the output watch list when chkOutChumoku names A..J;
// ResultNum "検出数 : hits/scanned".
void AddResultRow(TEasySearchResults& r, const TKensaku2Conditions& c, int32_t scanned, int32_t n,
                  float close, TEasySearchHitTally& tally);

// Empties the main window's popup of watch list 1..10; other numbers do nothing.
void ClearChumokuPopup(int32_t list);

// Enters issue n with value x into ranking list RankingRising or RankingFalling (rows
// 1..50, a new value above equal ones); a value that ranks past row 50 is not entered.
void InsertRankingRow(TEasySearchResults& r, int32_t list, int32_t n, double x, float close);
