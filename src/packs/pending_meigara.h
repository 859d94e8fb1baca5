#pragma once
// The pending new issues of the price-file management window: its fields as a plain state
// the window binds to, the two readers that fill the table ("AutoErr.lst" and the day
// import's error list) and the editing grid.
#include "data/meigara_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t MaxPendingMeigara = 8000;
inline constexpr int32_t AddGridLastRow = 100;
inline constexpr int32_t AddGridColumns = 9;

// Operation of a pending entry.
enum : uint8_t { PendingOpAdd = 1, PendingOpDelete = 2, PendingOpChange = 3 };

struct TPendingMeigara {
    TMeigaraRec Rec;
    TMeigaraInfoRec Info;
};

struct TDpacFileState {
    // Entries 1..8,000 (index 0 unused); allocated once by EnsurePendingMeigara.
    std::vector<TPendingMeigara> PendingMeigara;
    int32_t PendingCount = 0;
    std::string AddFname;        // pack file the add writes to ("Q03")
    std::string AddInTextFname;  // error list the editor reads
    std::string AddNumP, AddNumQ, AddNumW;  // edit texts of the new header
    // Header of the last pack file read.
    uint16_t FileNumP = 0, FileNumQ = 0, FileNumW = 0;
    int32_t FileLastIssue = 0, FileUsedDays = 0;
    void SetFileHeader(uint16_t p, uint16_t q, uint16_t w, int32_t lastIssue, int32_t usedDays) {
        FileNumP = p;
        FileNumQ = q;
        FileNumW = w;
        FileLastIssue = lastIssue;
        FileUsedDays = usedDays;
    }
    bool AutoRun = false;
    bool Saved = false;
    std::string AddPrompt, SortPrompt;
    std::string Sijojun = "5,0,6,1,7,2,8,3,4,9";  // market order of the sort
    std::string DeleteQpacNo, DeleteMeigaraCode, DeleteMeigaraPrompt;
    bool AddGridVisible = false;
    std::string AddMeigaraGrid[AddGridLastRow + 1][AddGridColumns];  // [row][column]
    int32_t AddGridCol = 0, AddGridRow = 0;  // selected cell; row 0 = none
};

extern TDpacFileState DpacFileState;

// Allocates the pending table once and clears it.
void ClearPendingMeigara(TDpacFileState& st);

// The first bytes of text up to limit, never ending inside a double-byte character.
std::string CutSjisBytes(std::string_view text, std::size_t limit);

// Takes the "AutoErr.lst" lines of text into the pending table (cleared first). A line is
// taken only when field 1 is a code 1000..9999 and field 4, when present, a market 0..13;
// a code already taken is skipped. Returns the count.
int32_t ReadAutoErrLines(TDpacFileState& st, std::string_view text);

// Reads "AutoErr.lst" of the data folder and sets up the page for an unattended add into
// the last file of the current kind's pack list. False only when the list cannot be read.
bool AddMissingMeigaraAuto();

// "銘柄編集": reads the error list named in AddInTextFname into the pending table and shows
// the grid.
void AddHenshuBtnClick();

// Fills AddMeigaraGrid from entries 1..count.
void ShowNewMeigaraGrid(TDpacFileState& st, int32_t count);
// "実行" of the grid: takes rows 1..100 back into the pending table.
void HenshuOKBtnClick(TDpacFileState& st);
// "削除": removes the selected row and its pending entry.
void HenshuDelBtnClick(TDpacFileState& st);
void AddMeigaraGridSelectCell(TDpacFileState& st, int32_t col, int32_t row);
