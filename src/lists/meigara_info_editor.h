#pragma once
// The issue information editor "銘柄情報編集" and the sector dialog "業種の指定" apart from
// their windows: the shown issue's sector, market, trading unit, delisting mark and
// rights-off records as the controls show them, stored back on OK; the fetch of name and
// results from the finance portal; the removal of every delisted issue from Kabu.lst.
#include "state/sim_grids.h"

#include <cstdint>
#include <functional>
#include <string>

// The market items of the editor and the market code each stores; the four empty items at
// the end store nothing (Code -1).
struct TSijoItem {
    const char* Caption;
    int8_t Code;
};
constexpr int32_t SijoItemCount = 14;
extern const TSijoItem SijoItems[SijoItemCount];

// The trading units the editor stores; others are ignored.
constexpr int32_t MinBaikaiTani = 1;
constexpr int32_t MaxBaikaiTani = 1000;

// The sector box for a sector code: item code - 1 and the sector's name, or item -1 and
// "業種選択" for a code outside 1..41.
void GyoshuBoxChoice(int32_t code, int32_t& item, std::string& text);
// "業種の指定" OK: a chosen item (0-based) becomes the sector code item + 1.
void StoreGyoshuItem(int32_t index, int32_t item);

class TMeigaraInfoEditor {
public:
    // The issue edited: MainState.MeigaraIndex when the window opened (0 = none).
    int32_t Index = 0;

    // What the controls show and the user changes.
    std::string InfoText;          // MeigaraInfo: code, two blanks, the formal name
    int32_t GyoshuItem = -1;       // GyoshuBox, -1 none chosen
    std::string GyoshuText;
    int32_t SijoItem = -1;         // Sijo: an item of SijoItems, -1 none chosen
    std::string SijoText;
    std::string BaikaiTani;        // the trading unit; empty while not shown
    bool CheckJojoHaisi = false;
    bool NotDispJojoHaisiMeigara = false;
    std::string NikkeiText;        // empty: the box keeps its designed text
    bool DeleteAllVisible = false;
    TTextGrid ZosiGrid;            // the "株式分割" tab, laid out as the rights-off editor's

    TMeigaraInfoEditor();

    // The window opens: offers the results download to an issue without a company record
    // while the results graph is shown, then fills every control.
    void Activate();
    // OK: every control stored into the issue, its company record and kenri.ini.
    void Ok();
    // Every close, OK or not: the issue list file is written.
    void Close();
    // "Yahooからデータ取得": fetch (the portal's page of the issue) and the controls again;
    // the delisting mark is cleared.
    void YahooFetch(const std::function<void()>& fetch);
    // "銘柄リストから上場廃止銘柄をすべて削除": after the question, every delisted issue
    // leaves the list, which is written and read back; the editor stays on its issue.
    void DeleteAllJojoHaisi();

private:
    bool Valid() const;
    void ShowFields();
    void ShowInfoText();
    void LoadTradingUnit();
    bool kigyoOwned_ = false;  // KigyoRec and its sub-records are this to write
};
