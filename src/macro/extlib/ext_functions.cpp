/*
 * Binds the general library's function names to their handlers and registers them, after the
 * constants, in an interpreter. The name list fixes which functions are registered and in what
 * order; the families supply the code. RegisterExtFunctions offers a name to the families in turn,
 * adds it with the first handler returned and passes silently over a name that none of them knows.
 * A new function therefore needs its name in two places, the list here and its family's own table,
 * spelled alike in both.
 */
#include "macro/extlib/ext_functions.h"

#include <iterator>
#include <string>

#include "macro/biml.h"
#include "macro/extlib/array_builtins.h"
#include "macro/extlib/date_time_builtins.h"
#include "macro/extlib/dialog_builtins.h"
#include "macro/extlib/ext_constants.h"
#include "macro/extlib/file_builtins.h"
#include "macro/extlib/margin_finance_builtins.h"
#include "macro/extlib/math_builtins.h"
#include "macro/extlib/matrix_builtins.h"
#include "macro/extlib/program_builtins.h"
#include "macro/extlib/statistics_builtins.h"
#include "macro/extlib/text_builtins.h"
#include "macro/extlib/watch_list_builtins.h"

namespace {

// The general library's functions in registration order.
const char* const ExtFunctionNames[] = {
    // Arithmetic and texts.
    "abs", "cos", "exp", "frac", "ln", "log", "max", "min", "average", "sum", "power", "NthRoot", "random", "sin",
    "randomize", "sqrt", "sqr", "tan", "arctan", "arctan2", "degtorad", "fibonacci", "bytetype", "hex", "join",
    "lower", "split", "trim", "upper", "toint", "tostr", "tostrSP", "str", "num",
    // Arrays and matrices.
    "ArPop", "ArCopy", "ArPush", "ArReverse", "ArAdd", "ArDel", "ArUndef", "ArCalcOp", "ArShift", "ArUnshift",
    "ArType", "ArMult", "ArInverse", "ArDeterm", "ArCount", "ArInit", "ArSort", "ArGrep",
    // Files and folders.
    "DataDrive", "QuelbaDrive", "fileDate", "fileattr", "fileexist", "filesize", "getfiles", "gettext",
    "gettextToArray", "putArrayTotext", "puttext", "deletefile", "appendtext", "ChangFileExt", "ExtractFileDrive",
    "ExtractFileExt", "ExtractFileName", "ExtractFilePath",
    // Watch lists.
    "CheckChumoku", "SetChumoku", "ResetChumoku", "ResetChumokuAll", "RefreshChumoku",
    // Dialogs.
    "filedlg", "dirdlg", "input", "message",
    // Dates and times.
    "Now", "NowDate", "DnoDate", "NoOfWeek", "WeekName", "NowNoOfDate", "NowTime", "getYMD", "getHMS", "decdate",
    "decdateStr", "dectime", "encdate", "enctime", "CompDate",
    // Statistics.
    "stSum", "stMean", "stZeroExist", "stKikaMean", "HyojunHensa", "stStdEV", "stStdEVP", "stAveDev", "stDevSQ",
    "stVar", "stVarP", "stCovar", "stCorrel", "stRCI", "stSkew", "stKurt", "stLineST",
    // Programs.
    "exec", "sleep",
    // Margin balances and financial statements.
    "ReadSinyoData", "snLastDataNo", "snSinyoData", "snUrizan", "snKaizan", "snTaishakuBairitu", "ReadZaimuData",
    "rnUriage", "rnEBITDA", "rnEigyoRieki", "rnKeijoRieki", "rnTokiRieki", "rnEPS", "rnBPS", "rnSosisan",
    "rnKabunusiSihon", "rnSihonkin", "rnRiekiJoyokin", "rnYurisiFusai", "rnKabunusiSihonhiritu", "rnFukumiSoneki",
    "rnSosisanKeijoRiekiritu", "tnUriage", "tnEBITDA", "tnEigyoRieki", "tnKeijoRieki", "tnTokiRieki", "tnEPS",
    "tnBPS", "tnDPS", "tnHakkozumiKabusikisu", "tnSosisan", "tnKabunusiSihon", "tnSihonkin", "tnYurisiFusai",
    "tnKurikosiSoneki", "tnkabunusiSihonHiritu", "tnFukumiSoneki", "tnSosisanKeijoRiekiritu", "rnPER", "rnDPS",
    "rnPBR", "rnROE", "rnROA", "tnUriageYoso", "tnEigyoRiekiYoso", "tnKeijoRiekiYoso", "tnTokiRiekiYoso",
    "rnUriageYoso", "rnEigyoRiekiYoso", "rnKeijoRiekiYoso", "rnTokiRiekiYoso", "plUriageSum", "plUriageGenka",
    "plUriageRiekiSum", "plHankanhi", "plKenkyuhi", "plTokuson", "plEigyoRieki", "plZeibikimaeRieki",
    "plZeibikigoRieki", "plIjoKomoku", "plTokiJunRieki", "plItikabuhaito", "plJunRieki1", "plJunRieki2",
    "plEbitda", "plEbit", "bsGenkinTanki", "bsTegata", "bsHikiate", "bsTanaorosi", "bsMaebaraiHiyo",
    "bsRyudoseiOther", "bsRyudoseiSum", "bsYukeiKoteiSisan", "bsEigyoken", "bsMukeiKoteiSisan", "bsChokiTosi",
    "bsUketoriTegata", "bsOtherkoteiSisan", "bsOtherKoteiSum", "bsKoteiSisanSum", "bsSiharaiTegata",
    "bsKaikakekin", "bsMiharaiHiyo", "bsSiharaiTegataAndkaikakekin", "bsTankichokiKariire", "bsOtherRyudoFusai",
    "bsRyudoFusaiSum", "bsChokiKariireSum", "bsEntaizei", "bsShosuKabunusiMotibun", "bsOtherFusaiSum",
    "bsFusaiSum", "bsShokanYusen", "bsYusen", "bsFutuKabu", "bsSihonJunbikin", "bsTokimishobunRieki",
    "bsJikoKabusiki", "bsOtherSihonSum", "bsSihonSum", "bsAllSum", "bsFutuKabusikiSum", "bsYusenKabusikiSum",
    "cfGenkaShokyaku", "cfEigyo", "cfTosi", "cfZaimu",
    // The macro editor's keyword table spells the geometric mean so; registered so that
    // the name its completion inserts runs.
    "stGeoMean",
    // The keyword table spells ChangFileExt so.
    "ChangeFileExt",
};
// Stops the build when a name is added or lost without the count being changed too. The second
// term stands for the two extra spellings, stGeoMean and ChangeFileExt, which sit at the end so
// that the 223 names before them keep their positions in the registration order.
static_assert(std::size(ExtFunctionNames) == 223 + 2);

// Each built family answers for its own names.
using TFamilyLookup = TBuiltinHandler (*)(const std::string& name);
// The order matters just for a name that two families would answer: the earlier family wins,
// because the search stops at the first handler. A family added to the library must be entered
// here, or its names find no handler and stay undefined for macros.
const TFamilyLookup Families[] = {
    FindMathBuiltin,
    FindTextBuiltin,
    FindArrayBuiltin,
    FindMatrixBuiltin,
    FindStatisticsBuiltin,
    FindDateTimeBuiltin,
    FindWatchListBuiltin,
    FindFileBuiltin,
    FindMarginFinanceBuiltin,
    FindDialogBuiltin,
    FindProgramBuiltin,
};

}  // namespace

void RegisterExtFunctions(TBaseBiML& biml) {
    // The constants go in before the functions; both calls add to the same interpreter, so the
    // sequence of registrations is the same on each run.
    RegisterExtConstants(biml);
    for (const char* name : ExtFunctionNames) {
        for (TFamilyLookup lookup : Families) {
            // A lookup answers with an empty handler for a name that is not its own, which tests
            // false and lets the loop go on to the next family. The break keeps a name from being
            // registered a second time. For "filedlg" the families listed before FindDialogBuiltin
            // decline, that one returns BuiltinFileDlg, and FindProgramBuiltin is not asked.
            if (TBuiltinHandler handler = lookup(name)) {
                biml.AddFunction(name, handler);
                break;
            }
        }
    }
}
