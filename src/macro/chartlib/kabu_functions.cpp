/*
 * Connects the names of the chart built-ins with their handlers. The list fixes which names are
 * offered and in what order, while the families supply the code; RegisterKabuFunctions joins them
 * by asking the families in turn until one answers. A new built-in therefore needs an entry in its
 * family's table and another in the list.
 */
#include "macro/chartlib/kabu_functions.h"

#include <string>

#include "macro/biml.h"
#include "macro/chartlib/chart_state_builtins.h"
#include "macro/chartlib/issue_builtins.h"
#include "macro/chartlib/other_data_builtins.h"
#include "macro/chartlib/output_builtins.h"
#include "macro/chartlib/price_bar_builtins.h"
#include "macro/chartlib/range_stat_builtins.h"
#include "macro/chartlib/sim_trade_builtins.h"
#include "macro/chartlib/sisu_turn_builtins.h"

namespace {

// The chart built-ins in registration order.
const char* const KabuFunctionNames[] = {
    "GetOtherSisu", "ClearMacroVar", "NowS", "NowH", "NowL", "NowE", "NowD", "Dekidaka", "Emax", "Emin",
    "SumKabuS", "SumKabuH", "SumKabuL", "SumKabuE", "SumDeki", "Ref", "CalcSum", "CalcAV", "CalcMax",
    "CalcMin", "CalcSumUp", "CalcSumDn", "TrueRange", "MaxNehaba", "Yobine", "ReadTextData", "ReadKabuData",
    "ReadRiskData", "RiskSisu1", "RiskSisu2", "RiskSisu3", "RiskSisuUp", "RiskSisuDn", "SumKabuUp",
    "SumKabuDn", "SumDekiUp", "SumDekiDn", "TakaneH1", "TakaneH2", "TakaneE1", "TakaneE2", "YasuneL1",
    "YasuneL2", "YasuneE1", "YasuneE2", "MaxDataNum", "BuyDno", "SellDno", "Dw", "GetCode", "Code",
    "StatusOut", "ExistCode", "Gengetu", "CodeAtSearch", "NameAtSearch", "MeigaraName", "DateDno",
    "StartDno", "EndDno", "DispStartDno", "DispEndDno", "OffsetStartDno", "SetChartMemori", "MemoriU",
    "MemoriL", "RosokuW", "CheckYoten", "CheckInten", "GetPara1", "GetPara2", "GetPara3", "SetPara1",
    "SetPara2", "SetPara3", "KabuIdo1", "KabuIdo2", "KabuIdo3", "CalcRCI", "ParabolicYo", "ParabolicIn",
    "SinneAshiYo", "SinneAshiIn", "KagiAshiYo", "KagiAshiIn", "NeriAshiYo", "NeriAshiIn", "SinneAshi",
    "KagiAshi", "RosokuAshi", "DataType", "AshiType", "ChartType", "ChartSisuType", "HiAshi", "ShuAshi",
    "TukiAshi", "NenAshi", "Kabusiki", "Shohin", "Textfile", "Usa", "GyoshuData", "TradeSign", "Nikkei",
    "Tosho", "Baibaitani", "Sijo", "Nikkei225", "SijoName", "Gyoshu", "Bunkatu", "Buy", "Sell",
    "BuyAndSell", "SellAndBuy", "Tenbai", "Kaimodoshi", "BuyDoten", "SellDoten", "BuyLossCut",
    "SellLossCut", "BuyP", "SellP", "TrackRecord", "MaxRecord", "MarketPos", "MacroMode", "Print",
    "WriteMemo", "Debugout", "CrossSisu", "WriteComment", "setpause",
};
// Catches a name lost or added by accident; the number has to change with the list. It counts
// entries only, so a misspelt or repeated name passes.
static_assert(std::size(KabuFunctionNames) == 134);

// Each built family answers for its own names.
using TFamilyLookup = TBuiltinHandler (*)(const std::string& name);
// The order matters only if two families know the same name: the earlier one wins.
const TFamilyLookup Families[] = {
    FindPriceBarBuiltin,
    FindIssueBuiltin,
    FindOtherDataBuiltin,
    FindOutputBuiltin,
    FindRangeStatBuiltin,
    FindSisuTurnBuiltin,
    FindSimTradeBuiltin,
    FindChartStateBuiltin,
};

}  // namespace

void RegisterKabuFunctions(TBaseBiML& biml) {
    // Names form the outer loop so that AddFunction is called in list order, not grouped by
    // family.
    for (const char* name : KabuFunctionNames) {
        for (TFamilyLookup lookup : Families) {
            // A name that no family answers is skipped without an error.
            if (TBuiltinHandler handler = lookup(name)) {
                biml.AddFunction(name, handler);
                // Without this stop, a second family's answer would be added under the same name.
                break;
            }
        }
    }
}
