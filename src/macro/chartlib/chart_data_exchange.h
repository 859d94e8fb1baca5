#pragma once
// The exchange between a macro run and the loaded issue. Before a run the macro receives
// MaxDataNum, Dno, the price arrays Open, High, Low, Close and Deki over the drawn range
// (reaching back past the last empty bar before it), the user indicator's parameters
// UserPara1..3, the cleared result arrays UserSisu1..5 and temporaries UserTemp1..10, and
// the pane scale SisuMemoriU / SisuMemoriD. After a run that ended without an error the
// scale, the parameters and the user indicator's results (MainState.UserSisuNo, 1..5) are
// taken back. Both steps stop silently at their first failure.
//
// Every macro client (user charts and indicators, simulations, screening) gets this by
// running on an interpreter on which RegisterInitFinalFunctions was called: the executor
// calls "*Init" before the first step and "*Final" after a run that ends without an error.
#include <cstdint>

class TBaseBiML;
class TVarTable;

// Bars first..last (within 0..12,000) of KabukaData into the arrays Open, High, Low, Close
// and Deki; with create the arrays are made when missing, otherwise only existing ones are
// filled.
void PutMacroPriceArrays(TVarTable& vars, int64_t first, int64_t last, bool create);

void MacroExchangeInit(TBaseBiML& biml);
void MacroExchangeFinal(TBaseBiML& biml);

// Adds the hooks "*Init" and "*Final" (no macro can spell these names).
void RegisterInitFinalFunctions(TBaseBiML& biml);
