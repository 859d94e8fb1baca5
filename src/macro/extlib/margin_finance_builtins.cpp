/*
 * Gives macros an issue's margin balances and statement figures out of record buffers shared by
 * the whole program. ReadSinyoData and ReadZaimuData load one issue, and the other functions
 * answer from whatever was loaded last, so a macro has to load before it reads. Margin entries are
 * picked by number, by a count back or by date. A statement figure is picked by name: the name's
 * place in its list gives a byte offset in ZaimuRec, and the period gives the slot within that
 * block.
 */
#include "macro/extlib/margin_finance_builtins.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/sinyo_records.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "state/main_state.h"

namespace {

// Margin entries are numbered 1..300 over the three buffers, the oldest first.
constexpr int32_t EntriesPerBuffer = 100;
// The order sets the numbering: entry e (1..100) of buffer b has number b * 100 + e, so Sinyo2Rec
// holds 1..100 and SinyoRec 201..300.
TSinyoRec* const MarginBuffers[] = {&Sinyo2Rec, &Sinyo1Rec, &SinyoRec};

// The master index of a code text 1000..9999, or 0.
int32_t IssueOfCode(const std::string& code) {
    const int32_t number = TextToInt(code);
    int32_t index = 0;
    if (number < 1000 || number > 9999 || !MeigaraCodeToIndex(code, index) || index <= 0) return 0;
    return index;
}

// Searches backwards from 300 and stops at the first entry with a date, so undated entries further
// back do not matter. 0 means that no entry has a date.
int32_t LastMarginNumber() {
    for (int32_t b = 2; b >= 0; --b)
        for (int32_t e = EntriesPerBuffer; e >= 1; --e)
            if (!MarginBuffers[b]->Entries[e].Date.Empty()) return b * EntriesPerBuffer + e;
    return 0;
}

void BuiltinReadSinyoData(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("I*", true);
    if (BuiltinArgCount(args) == 1) {
        const int32_t index = IssueOfCode(ExtTextArg(args, 0));
        // An unknown code answers 0 and leaves the buffers holding the issue loaded before.
        if (index == 0) {
            result->SetNumber(0);
            return;
        }
        if (MainState.SinyoDataOpen) ReadSinyoData(index);
    }
    // Without exactly one argument, or with the data file not open, nothing is loaded and the
    // number describes what the buffers already hold.
    result->SetNumber(LastMarginNumber());
}

void BuiltinSnLastDataNo(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(LastMarginNumber()); }

void BuiltinSnSinyoData(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("ISII", true);
    result->SetNumber(0);
    const int32_t n = ExtIntArg(args, 0);
    // A number out of range leaves the output variables untouched. The result is 0 in either case,
    // so it does not tell success from failure.
    if (n < 1 || n > 3 * EntriesPerBuffer) return;
    // Entries count from 1 within a buffer, hence the shift down and up again: 101 gives buffer
    // 100 / 100 = 1 and entry 100 % 100 + 1 = 1.
    const TSinyoEntry& entry = MarginBuffers[(n - 1) / EntriesPerBuffer]->Entries[(n - 1) % EntriesPerBuffer + 1];
    if (TVariable* v = BuiltinArg(args, 1)) v->SetString(std::string(entry.Date.View()));
    if (TVariable* v = BuiltinArg(args, 2)) v->SetNumber(entry.KaiZan);
    if (TVariable* v = BuiltinArg(args, 3)) v->SetNumber(entry.UriZan);
}

enum class TBalance { Sell, Buy, Ratio };

// The balances named by the arguments: none for the newest entry, else a count back from
// it or a date. false for a date no entry answers; the message for a text of another length.
bool MarginBalances(TArgs* args, const char* lengthMessage, int32_t& buy, int32_t& sell) {
    // The newest entry is taken from the fixed slot 100, without the search for a date that
    // LastMarginNumber makes.
    const TSinyoEntry& newest = SinyoRec.Entries[EntriesPerBuffer];
    if (!ExtHasArg(args, 0)) {
        buy = newest.KaiZan;
        sell = newest.UriZan;
        return true;
    }
    std::string date = ExtTextArg(args, 0);
    // Six characters are a date as they stand. Another length is tried as a count first: "5" takes
    // the date of slot 95, while "20240105" is too large for a count and stays a date.
    if (date.size() != 6) {
        const int32_t back = TextToInt(date);
        if (back < 0) return false;  // would name an entry after the newest
        if (back < EntriesPerBuffer) {
            date = std::string(SinyoRec.Entries[EntriesPerBuffer - back].Date.View());
            if (date.empty()) return false;
        }
    }
    // Cuts the century off, "20240105" becoming "240105", because the search below is made with
    // six characters. A number such as "150" is neither a count nor a date and raises the message.
    if (date.size() == 8) date.erase(0, 2);
    if (date.size() != 6) RaiseExecError(nullptr, lengthMessage);
    bool found = false;
    FindSinyoZanByDate(date, buy, sell, &found);
    return found;
}

// The three functions share the lookup but not the handling of failure. With too many arguments
// the ratio gives 0 and the others raise; with no entry found Sell raises and the others give 0.
template <TBalance Kind>
void BuiltinBalance(TBaseBiML*, TArgs* args, TValue* result) {
    const char* const name = Kind == TBalance::Sell ? "snUrizan関数の引数が不正です。" : "snKaizan関数の引数が不正です。";
    if (BuiltinArgCount(args) > 1) {
        if (Kind == TBalance::Ratio) {
            result->SetNumber(0);
            return;
        }
        RaiseExecError(nullptr, name);
    }
    int32_t buy = 0, sell = 0;
    if (!MarginBalances(args, name, buy, sell)) {
        if (Kind == TBalance::Sell) RaiseExecError(nullptr, name);
        result->SetNumber(0);
        return;
    }
    switch (Kind) {
        case TBalance::Sell: result->SetNumber(sell); break;
        case TBalance::Buy: result->SetNumber(buy); break;
        case TBalance::Ratio:
            // A zero on either side gives 0, which also avoids dividing by zero. Buy 300 against
            // sell 120 gives 2.5.
            result->SetNumber(buy == 0 || sell == 0 ? 0.0 : static_cast<double>(buy) / sell);
            break;
    }
}

// A call without exactly one argument clears the record. Its first labels are then empty and its
// doubles zero, so the items read as 0 until the next load.
void BuiltinReadZaimuData(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("I*", true);
    if (BuiltinArgCount(args) != 1) {
        std::memset(&ZaimuRec, 0, sizeof ZaimuRec);
        return;
    }
    if (const int32_t index = IssueOfCode(ExtTextArg(args, 0))) ReadZaimuData(index);
}

// Where the items of Zaimu.dat lie: labels of 11 bytes (a length byte and 10 characters)
// and blocks of five little-endian doubles, one per period slot.
enum class TZaimuGroup { Summary, Statement, Forecast };
constexpr int SummaryLabels = 40;
// Five labels of 11 bytes end at 2514 + 55 = 2569, where the first statement block begins.
constexpr int StatementLabels = 2514;
constexpr int BlockSize = 40;

// Offset is the byte position in ZaimuRec of the block's first double. Name points into the static
// lists below and is not owned.
struct TZaimuItem {
    const char* Name;
    TZaimuGroup Group;
    int Offset;
};

// Builds the value from its highest byte down, so it does not depend on the machine's byte order,
// and copies the bytes because offsets such as 415 are not aligned for a double. The caller keeps
// offset + 8 within the record.
double ZaimuDouble(int offset) {
    uint8_t bytes[8];
    std::memcpy(bytes, ZaimuRec.Bytes + offset, 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
    double x;
    std::memcpy(&x, &bits, 8);
    return x;
}

// The length byte is capped at 10 so that a bad one cannot reach into the next label. The view
// points into ZaimuRec and changes with the next load.
std::string_view ZaimuLabel(int labels, int slot) {
    const uint8_t* label = ZaimuRec.Bytes + labels + 11 * slot;
    return std::string_view(reinterpret_cast<const char*>(label + 1), label[0] > 10 ? 10 : label[0]);
}

double ItemValue(const TZaimuItem& item, const std::string& period) {
    const bool summary = item.Group == TZaimuGroup::Summary;
    const int labels = summary ? SummaryLabels : StatementLabels;
    // An empty first label means that no record is loaded for this group.
    if (ZaimuLabel(labels, 0).empty()) return 0;
    const int32_t v = TextToInt(period);
    // Periods 0, 1, 2 read these slots; a year is matched against labels in this order.
    static const int SummarySlots[] = {0, 2, 3};
    static const int StatementSlots[] = {0, 1, 2};
    const int* periodSlots = summary ? SummarySlots : StatementSlots;
    int slot = -1;
    if (v >= 0 && v <= 2) {
        slot = periodSlots[v];
    } else if (v > 1000) {
        // Slot 1 of the summary is skipped here, just as the period numbers skip it.
        static const int SummaryOrder[] = {0, 2, 3};
        static const int StatementOrder[] = {0, 1, 2, 3, 4};
        const int* order = summary ? SummaryOrder : StatementOrder;
        // The whole period text has to equal a label's first four characters: "2024" can match,
        // "202403" cannot.
        const int count = summary ? 3 : 5;
        for (int i = 0; i < count && slot < 0; ++i)
            if (ZaimuLabel(labels, order[i]).substr(0, 4) == period) slot = order[i];
        // A statement year found first in slot 3 or 4 answers 0, since values are taken from slots
        // 0 to 2 alone.
        if (!summary && slot > 2) slot = -1;
    }
    return slot < 0 ? 0 : ZaimuDouble(item.Offset + 8 * slot);
}

// The order is part of the file layout: rnEigyoRieki, at index 2, lies at 415 + 2 * 40 = 495.
// Inserting or moving a name shifts the offsets of those after it.
const char* const SummaryNames[] = {
    "rnUriage", "rnEBITDA", "rnEigyoRieki", "rnKeijoRieki", "rnTokiRieki", "rnEPS", "rnBPS", "rnSosisan",
    "rnKabunusiSihon", "rnSihonkin", "rnRiekiJoyokin", "rnYurisiFusai", "rnKabunusiSihonhiritu", "rnFukumiSoneki",
    "rnSosisanKeijoRiekiritu", "tnUriage", "tnEBITDA", "tnEigyoRieki", "tnKeijoRieki", "tnTokiRieki", "tnEPS",
    "tnBPS", "tnDPS", "tnHakkozumiKabusikisu", "tnSosisan", "tnKabunusiSihon", "tnSihonkin", "tnYurisiFusai",
    "tnKurikosiSoneki", "tnkabunusiSihonHiritu", "tnFukumiSoneki", "tnSosisanKeijoRiekiritu", "rnPER", "rnDPS",
    "rnPBR", "rnROE", "rnROA",
};
const char* const ConsolidatedForecasts[] = {"rnUriageYoso", "rnEigyoRiekiYoso", "rnKeijoRiekiYoso",
                                             "rnTokiRiekiYoso"};
const char* const SingleForecasts[] = {"tnUriageYoso", "tnEigyoRiekiYoso", "tnKeijoRiekiYoso", "tnTokiRiekiYoso"};
// These 38 names take 38 * 40 = 1520 bytes from 2569, which ends exactly at 4089, where the profit
// and loss run starts. That run's 16 names lead on to 4729 in the same way.
const char* const BalanceSheetNames[] = {
    "bsGenkinTanki", "bsTegata", "bsHikiate", "bsTanaorosi", "bsMaebaraiHiyo", "bsRyudoseiOther", "bsRyudoseiSum",
    "bsYukeiKoteiSisan", "bsEigyoken", "bsMukeiKoteiSisan", "bsChokiTosi", "bsUketoriTegata", "bsOtherkoteiSisan",
    "bsOtherKoteiSum", "bsKoteiSisanSum", "bsSiharaiTegata", "bsKaikakekin", "bsMiharaiHiyo",
    "bsSiharaiTegataAndkaikakekin", "bsTankichokiKariire", "bsOtherRyudoFusai", "bsRyudoFusaiSum",
    "bsChokiKariireSum", "bsEntaizei", "bsShosuKabunusiMotibun", "bsOtherFusaiSum", "bsFusaiSum", "bsShokanYusen",
    "bsYusen", "bsFutuKabu", "bsSihonJunbikin", "bsTokimishobunRieki", "bsJikoKabusiki", "bsOtherSihonSum",
    "bsSihonSum", "bsAllSum", "bsFutuKabusikiSum", "bsYusenKabusikiSum",
};
const char* const ProfitLossNames[] = {
    "plUriageSum", "plUriageGenka", "plUriageRiekiSum", "plHankanhi", "plKenkyuhi", "plTokuson",
    "plEigyoRieki", "plZeibikimaeRieki", "plZeibikigoRieki", "plIjoKomoku", "plTokiJunRieki", "plItikabuhaito",
    "plJunRieki1", "plJunRieki2", "plEbitda", "plEbit",
};
const char* const CashFlowNames[] = {"cfGenkaShokyaku", "cfEigyo", "cfTosi", "cfZaimu"};

// The item of a name: each list lies in one run of blocks.
bool FindZaimuItem(std::string_view name, TZaimuItem& item) {
    struct TRun {
        const char* const* Names;
        size_t Count;
        TZaimuGroup Group;
        int First;
    };
    const TRun runs[] = {
        {SummaryNames, std::size(SummaryNames), TZaimuGroup::Summary, 415},
        {ConsolidatedForecasts, std::size(ConsolidatedForecasts), TZaimuGroup::Forecast, 2055},
        {SingleForecasts, std::size(SingleForecasts), TZaimuGroup::Forecast, 2257},
        {BalanceSheetNames, std::size(BalanceSheetNames), TZaimuGroup::Statement, 2569},
        {ProfitLossNames, std::size(ProfitLossNames), TZaimuGroup::Statement, 4089},
        {CashFlowNames, std::size(CashFlowNames), TZaimuGroup::Statement, 4729},
    };
    // Names are compared exactly, upper and lower case included.
    for (const TRun& run : runs)
        for (size_t i = 0; i < run.Count; ++i)
            if (name == run.Names[i]) {
                item = {run.Names[i], run.Group, run.First + BlockSize * static_cast<int>(i)};
                return true;
            }
    return false;
}

// One handler serves the item names, so it looks up again which of them was called. Forecasts read
// the first double of their block and ignore both the period and the labels.
void BuiltinZaimuItem(TBaseBiML*, TArgs* args, TValue* result) {
    if (!MainState.ZaimuDataOpen) RaiseExecError(nullptr, "財務諸表データ(Zaimu.dat)がありません。");
    TZaimuItem item{};
    if (!FindZaimuItem(args->FunctionName, item)) {
        result->SetNumber(0);
        return;
    }
    result->SetNumber(item.Group == TZaimuGroup::Forecast ? ZaimuDouble(item.Offset)
                                                          : ItemValue(item, ExtTextArg(args, 0)));
}

const TChartBuiltin MarginBuiltins[] = {
    {"ReadSinyoData", BuiltinReadSinyoData},
    {"snLastDataNo", BuiltinSnLastDataNo},
    {"snSinyoData", BuiltinSnSinyoData},
    {"snUrizan", BuiltinBalance<TBalance::Sell>},
    {"snKaizan", BuiltinBalance<TBalance::Buy>},
    {"snTaishakuBairitu", BuiltinBalance<TBalance::Ratio>},
    {"ReadZaimuData", BuiltinReadZaimuData},
};

}  // namespace

// The statement items are not in the table above. A name found in their lists gets the common
// handler, and one found in neither place gives null.
TBuiltinHandler FindMarginFinanceBuiltin(const std::string& name) {
    if (TBuiltinHandler handler = FindChartBuiltin(MarginBuiltins, name)) return handler;
    TZaimuItem item{};
    return FindZaimuItem(name, item) ? BuiltinZaimuItem : nullptr;
}
