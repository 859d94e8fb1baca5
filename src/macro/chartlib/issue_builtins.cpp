/*
 * Answers macro calls about an issue from the global issue list, its parallel info table and the
 * record files. A handler finds its issue by the index shown on the chart, the index of the
 * running search, or a code argument resolved by MacroIssueOfCode. All three pass through
 * IsIssueIndex before a list record is read, and 0 stands for no issue. Where a handler can leave
 * early it first stores a default result. Settings.DataKind often decides whether a question
 * applies at all.
 */
#include "macro/chartlib/issue_builtins.h"

#include <cctype>
#include <iterator>
#include <memory>
#include <string>

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/kenri_adjust.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/shohin_table.h"
#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace {

constexpr uint8_t StockKind = 3;
constexpr uint8_t CommodityKind = 6;
// Given by Sijo and Gyoshu when the code has no list entry; the other code facts give 0 or an
// empty text then.
constexpr int32_t NotFound = 1000;

// Market names by market code; macros compare these texts.
const char* const SijoNames[] = {"東証１部", "大証１部", "名証１部", "ジャスダック", "マザーズ", "指数など",
                                 "東証２部", "大証２部", "明証２部", "外国部",     "ヘラクレス"};

// Only kind 3 passes here, whereas the helper of the same name in chart_state_builtins.cpp accepts
// 3 to 5.
bool IsStockData() { return Settings.DataKind == StockKind; }
bool IsCommodityData() { return Settings.DataKind == CommodityKind; }
// Slot 0 is never an issue, which lets 0 mean not found. Both tables are required because callers
// use one index for MeigaraList and MeigaraInfo.
bool IsIssueIndex(int32_t index) { return MeigaraList && MeigaraInfo && index >= 1 && index <= MaxMeigaraCount; }

// The shown issue's master record, or none.
const TMeigaraRec* ShownIssue() {
    const int32_t index = MainState.MeigaraIndex;
    return IsIssueIndex(index) ? &MeigaraList->Rec[index] : nullptr;
}

// A commodity's name that is a contract month ("YYMM"): four bytes, a digit first.
bool IsContractMonth(const std::string& name) {
    // The cast matters for double-byte names: isdigit is undefined for a negative char. Only the
    // first byte is tested, so "2406" passes and a four-byte name starting with a letter does not.
    return name.size() == 4 && std::isdigit(static_cast<unsigned char>(name[0]));
}
std::string TrimmedName(const TMeigaraRec& rec) { return std::string(TrimBlanks(rec.Name.View())); }

void BuiltinCode(TBaseBiML*, TArgs*, TValue* result) {
    result->SetNumber(0);
    const TMeigaraRec* shown = ShownIssue();
    if (!shown) return;
    if (IsStockData() || (IsCommodityData() && !shown->Name.View().empty())) result->SetNumber(shown->Code);
}

std::string MeigaraNameOf(TArgs* args) {
    const bool given = BuiltinArgCount(args) > 0;
    const TMeigaraRec* shown = ShownIssue();
    // Past this line a call without an argument has a shown issue, so the stock case may use shown
    // unchecked there. With an argument, shown may still be null and the other cases test it
    // themselves.
    if (!given && !shown) return std::string();
    switch (Settings.DataKind) {
        case StockKind: {
            if (!given) return shown->FormalName.Str();
            const int64_t code = MacroIntArg(args, 0);
            if (code < 1000 || code > 9999) return std::string();
            const int32_t index = MacroIssueOfCode(code);
            return index ? MeigaraList->Rec[index].FormalName.Str() : std::string();
        }
        case 0:
        case 7:
            return shown ? shown->Name.Str() : std::string();
        case CommodityKind: {
            if (!shown) return std::string();
            const std::string name = TrimmedName(*shown);
            // A name such as "2406" is only the contract month, so the commodity's own name is
            // fetched by code; any other name is returned trimmed.
            if (name.empty() || !IsContractMonth(name)) return name;
            std::string commodity;
            GetShohinName(shown->Code, commodity);
            return commodity;
        }
        default:
            return std::string();
    }
}

void BuiltinMeigaraName(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetString(std::string());
    try {
        result->SetString(MeigaraNameOf(args));
    } catch (...) {
        // a failure gives the empty text
    }
}

void BuiltinCodeAtSearch(TBaseBiML*, TArgs*, TValue* result) {
    result->SetNumber(0);
    const int32_t index = MainState.MacroRunState.SimMeigaraIndex;
    if (IsIssueIndex(index)) result->SetNumber(MeigaraList->Rec[index].Code);
}

void BuiltinNameAtSearch(TBaseBiML*, TArgs*, TValue* result) {
    result->SetString(std::string());
    const int32_t index = MainState.MacroRunState.SimMeigaraIndex;
    if (!IsIssueIndex(index)) return;
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    result->SetString(rec.FormalName.View().empty() ? rec.Name.Str() : rec.FormalName.Str());
}

void BuiltinExistCode(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    try {
        if (!IsStockData() || BuiltinArgCount(args) == 0) return;
        const int64_t code = MacroIntArg(args, 0);
        if (code < 1000 || code > 9999) return;
        const int32_t index = MacroIssueOfCode(code);
        if (index && MeigaraList->Rec[index].Code != 0 && MeigaraList->Rec[index].Haishi == 0) result->SetNumber(1);
    } catch (...) {
        // never an error
    }
}

void BuiltinGengetu(TBaseBiML*, TArgs*, TValue* result) {
    result->SetString(std::string());
    const TMeigaraRec* shown = ShownIssue();
    if (!shown || !IsCommodityData()) return;
    const std::string name = TrimmedName(*shown);
    // "2406" is returned as it is, another non-empty name gives "0000", and an empty name keeps
    // the empty text.
    if (!name.empty()) result->SetString(IsContractMonth(name) ? name : std::string("0000"));
}

template <int16_t IndexCode>
void BuiltinShownCodeIs(TBaseBiML*, TArgs*, TValue* result) {
    const TMeigaraRec* shown = ShownIssue();
    result->SetNumber(IsStockData() && shown && shown->Code == IndexCode ? 1 : 0);
}

// --- Baibaitani, Sijo, Nikkei225, SijoName, Gyoshu: a fact of the issue with the code.

enum TCodeFact { cfBaibaitani, cfSijo, cfNikkei225, cfSijoName, cfGyoshu };

template <TCodeFact Fact>
void BuiltinCodeFact(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    // Outside stock data the answer is the number 0, for SijoName too, and a missing argument is
    // not noticed.
    if (!IsStockData()) return;
    const int64_t code = BuiltinArgCount(args) > 0 ? MacroIntArg(args, 0) : 0;
    if (code == 0)
        RaiseExecError(sender, Fact == cfGyoshu ? "Gyoshu関数の引数がないか、ゼロになっています。"
                                                : "Sijo関数の引数がないか、ゼロになっています。");
    const int32_t index = MacroIssueOfCode(code);
    const TMeigaraInfoRec* info = index ? &MeigaraInfo->Rec[index] : nullptr;
    switch (Fact) {
        case cfBaibaitani:
            // Read straight from the company file: the record buffer is filled only while
            // the company data is shown, and may hold another issue.
            if (info && info->KigyoRecNo != 0) result->SetNumber(ReadIssueTradingUnit(index));
            break;
        case cfSijo:
            result->SetNumber(info ? info->Sijo : NotFound);
            break;
        case cfNikkei225:
            // Only the lowest bit counts: 3 gives 1, 2 gives 0.
            result->SetNumber(info ? info->NikkeiKind & 1 : 0);
            break;
        case cfSijoName: {
            // The table covers 0 to 10; -1 for an unknown issue and a code of 11 both give the
            // empty text.
            const int32_t sijo = info ? info->Sijo : -1;
            result->SetString(sijo >= 0 && sijo < static_cast<int32_t>(std::size(SijoNames)) ? SijoNames[sijo] : "");
            break;
        }
        case cfGyoshu:
            result->SetNumber(index ? MeigaraList->Rec[index].GyoshuCode : NotFound);
            break;
    }
}

void BuiltinGyoshuData(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    const TMeigaraRec* shown = ShownIssue();
    if (!IsStockData() || !shown) return;
    result->SetNumber(GetGyoshuCode(shown->Code));
    // The single argument is an output: its variable receives the sector name. With any other
    // argument count only the code is returned.
    if (BuiltinArgCount(args) != 1) return;
    std::string name;
    GetGyoshuName(MainState.MeigaraIndex, name);
    if (TVariable* target = BuiltinArg(args, 0)) target->SetString(name);
}

// --- Bunkatu: the split factor of the rights-off record marked on a bar.

void BuiltinBunkatu(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    if (BuiltinArgCount(args) != 1) return;
    const int64_t bar = MacroIntArg(args, 0);
    if (bar <= 0) return;
    const TKabukaRec& rec = MacroBar(bar, "Bunkatu");
    // An empty date means no rights-off is marked on this bar; the answer stays 0, not 1.
    if (rec.KenriDate.View().empty()) return;
    auto fields = std::make_unique<TFieldTable>();
    if (!FindKenriRecord(MainState.MeigaraIndex, rec.KenriDate.View(), *fields)) return;
    // A rate of 100 gives (100 + 100) / 100 = 2, and 200 gives 3.
    const int64_t rate = TextToInt((*fields)[3]);
    result->SetNumber(rate < 1000 ? (rate + 100) / 100 : (rate + 1000) / 100);
}

// GetCode and Code share a handler. A name added here is registered only if KabuFunctionNames in
// kabu_functions.cpp lists it too.
const TChartBuiltin Family[] = {
    {"GetCode", BuiltinCode},
    {"Code", BuiltinCode},
    {"ExistCode", BuiltinExistCode},
    {"Gengetu", BuiltinGengetu},
    {"CodeAtSearch", BuiltinCodeAtSearch},
    {"NameAtSearch", BuiltinNameAtSearch},
    {"MeigaraName", BuiltinMeigaraName},
    {"GyoshuData", BuiltinGyoshuData},
    {"Nikkei", BuiltinShownCodeIs<1010>},
    {"Tosho", BuiltinShownCodeIs<1001>},
    {"Baibaitani", BuiltinCodeFact<cfBaibaitani>},
    {"Sijo", BuiltinCodeFact<cfSijo>},
    {"Nikkei225", BuiltinCodeFact<cfNikkei225>},
    {"SijoName", BuiltinCodeFact<cfSijoName>},
    {"Gyoshu", BuiltinCodeFact<cfGyoshu>},
    {"Bunkatu", BuiltinBunkatu},
};

}  // namespace

int32_t MacroIssueOfCode(int64_t code) {
    int32_t index = 0;
    // The float holds whole numbers exactly up to 16,777,216, which covers four-digit codes. The
    // index check lets callers read MeigaraList and MeigaraInfo after testing for 0 alone.
    if (!MeigaraCodeToIndex(NumToText(static_cast<float>(code)), index) || !IsIssueIndex(index)) return 0;
    return index;
}

TBuiltinHandler FindIssueBuiltin(const std::string& name) { return FindChartBuiltin(Family, name); }
