#pragma once
// The macro search over all issues of the editor's search page: the search macro of the
// chosen slot runs on every issue that passes the page's filters, and the issues whose
// last simulated trade began within the last few bars are listed in KensakuOutGrid and
// sent to a watch list and a text list file. Window-free: the page passes its field
// texts and two hooks.
#include "platform/canvas_types.h"

#include <cstdint>
#include <functional>
#include <string>

struct TMacroSearchPage {
    // The page's fields as typed.
    std::string Kabuka;         // "300", "100-500"; empty: no price filter
    std::string InChumoku;      // watch list A..J searched; empty: every issue
    std::string OutToChumoku;   // watch list A..J that receives the hits
    std::string OutToTextFile;  // "1".."10": Text<n>.lst of the program folder
    int32_t SijoIndex = -1;     // item of the market box, -1 none
    int32_t GyoshuIndex = -1;   // item of the sector box (sector code - 1), -1 none

    // The progress and result line; ShowPrompt repaints it at once.
    std::string Prompt;
    TColor PromptColor = clBlack;
    std::function<void()> ShowPrompt;
    // Lets window events through; true when the abort button was pressed meanwhile.
    std::function<bool()> PumpEvents;

    int32_t Hits = 0, Buys = 0, Sells = 0;
};

// Runs the slot's macro on the loaded issue `index` over MainState.CalcStartDno ..
// CalcEndDno, leaving its trades in TradeOutGrid. The program's runs RunSimMacro on
// MainState.MacroSlot; tests put their own in place. An empty one restores the program's;
// the one replaced is returned.
using TMacroSearchRunner = std::function<void(int32_t mode, int32_t index)>;
TMacroSearchRunner SetMacroSearchRunner(TMacroSearchRunner run);

// The search: mode 4, hits within the last `span` bars. A refused field shows its message
// and changes nothing.
void MacroSearch(TMacroSearchPage& page, int32_t mode, int32_t span);
