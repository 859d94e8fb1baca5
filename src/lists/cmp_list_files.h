#pragma once
// Recommended lists: small text files "*.cmp" in the data folder, CR LF lines
//   1 the list date YYYYMMDD, 2 the buy codes joined by ",", 3 the sell codes (may be
//   missing); the hand editor writes "0" as the buy line when only sells are given.
// Files whose name holds "Before" are not lists ("Before.cmp" keeps the path of the list
// chosen last). What the list browser "売買推奨株式リストの編集" and the hand editor do
// apart from their windows.
#include "state/sim_grids.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "Before.cmp" is read and written by the market-indicator page, which installs these
// at start-up; without them nothing is remembered.
using TSaveBeforeCmpName = std::function<void(const std::string& path)>;
using TLoadBeforeCmpName = std::function<std::string()>;
void SetBeforeCmpNameHooks(TSaveBeforeCmpName save, TLoadBeforeCmpName load);
void CallSaveBeforeCmpName(const std::string& path);
std::string CallLoadBeforeCmpName();

// The list files of the data folder ("*.cmp" in any letter case, names holding "Before"
// left out), sorted by name.
std::vector<std::string> ListCmpFiles();
// The first line of the list file name in the data folder; empty when it is missing.
std::string ReadCmpDate(const std::string& name);
// Writes the three lines of a list file through the atomic replace; false on failure.
bool WriteCmpListFile(const std::string& path, const std::string& date, const std::string& buy,
                      const std::string& sell);

// The browser's two grids: files (name, date; row 0 titles, 20 rows at start, more when
// needed) and issues (buys, sells; row 0 titles, rows 1..10).
constexpr int32_t MinFileGridRows = 20;
constexpr int32_t MinMeigaraGridRows = 11;
struct TMinnaGrids {
    TTextGrid Files{2, MinFileGridRows};
    TTextGrid Issues{2, MinMeigaraGridRows};
    int32_t SelCol = 0;
    int32_t SelRow = 0;  // 0 = no cell chosen
};

// Shows the list file name (two lines or more) in the issue grid: the first ten buy and
// sell codes that the issue list holds, as code " : " formal name. False, grid as it was,
// for a missing or short file.
bool ShowCmpFile(TMinnaGrids& grids, const std::string& name);
// Opening the browser: the files listed, the list chosen last (else the last file) made
// the current row and shown.
void FillMinnaGrids(TMinnaGrids& grids);
// A press on cell (col, row) of the file grid.
void MinFileGridMouseDown(TMinnaGrids& grids, int32_t col, int32_t row);
// "終り": the chosen file is remembered as the last choice (a message when it is missing).
void FinishMinnaChoice(const TMinnaGrids& grids);
// "削除": after asking, deletes the chosen file and shows the one that moves into its row.
void DeleteChosenCmpFile(TMinnaGrids& grids);

// The hand editor's fields.
struct TCmpListEdit {
    std::string FileName;
    std::string ListDate;
    std::string BuyCode;
    std::string SellCode;
    bool EditExisting = false;
    std::string EditedName;  // the file chosen in the browser when editing
};
// Opening the editor: today's date, or the current row's file with its lines.
void PrepareCmpListEdit(const TMinnaGrids& grids, TCmpListEdit& edit);
// OK: checks, asks, writes the list and shows it in the browser. False when nothing was
// written (a message tells why, or the user declined): the editor stays open.
bool SaveCmpListEdit(TCmpListEdit& edit, TMinnaGrids& grids);
