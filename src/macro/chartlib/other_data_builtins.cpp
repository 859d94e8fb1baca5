#include "macro/chartlib/other_data_builtins.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_split.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "macro/biml.h"
#include "macro/builtins_file_text.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/issue_builtins.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "platform/faults.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace {

constexpr int RowWidth = 6;

double NumberArg(TArgs* args, int64_t i) {
    double x = 0;
    if (args->InlineNumber(i, x)) return x;
    TVariable* arg = BuiltinArg(args, i);
    return arg ? arg->AsNumber() : 0.0;
}

// Row `row` of the array: the bar's date text and its five values.
void WriteBarRow(TVariable& data, int64_t row, const TKabukaRec& bar) {
    TVariable* element = data.ElementAt(row);
    if (!element) throw ERangeError();
    const float values[RowWidth - 1] = {bar.Open, bar.High, bar.Low, bar.Close, bar.Dekidaka};
    element->ElementAt(0)->SetString(bar.Date.Str());
    for (int k = 1; k < RowWidth; ++k) element->ElementAt(k)->SetNumber(values[k - 1]);
}

// The issue the call reads: its list index (0: none, so the load reads nothing); false
// when the call ends here with its result as it is.
bool FindReadIssue(TArgs* args, TValue* result, int32_t& index) {
    index = 0;
    switch (Settings.DataKind) {
        case 3: {
            int64_t code = MacroIntArg(args, 2);
            if (code <= 0) {
                const int32_t shown = MainState.MeigaraIndex;
                code = MeigaraList && shown >= 1 && shown <= MaxMeigaraCount ? MeigaraList->Rec[shown].Code : 0;
            }
            index = MacroIssueOfCode(code);
            return index != 0;  // a code not in the list leaves the result unset
        }
        case 0:
        case 6:
        case 7: {
            // A file of the kind's folder, named by the macro: a name that could leave the
            // folder reads as a missing file.
            const std::string folder =
                Settings.DataKind == 0 ? Settings.UsaDir.Str()
                                       : (Settings.DataKind == 6 ? Settings.ShohinDir.Str() : Settings.TextDir.Str());
            const std::string name = BuiltinText(args, 2);
            std::error_code error;
            if (!IsSafeListFileName(name) || !std::filesystem::exists(SysPath(JoinPath(folder, name)), error)) {
                result->SetNumber(0);
                return false;
            }
            return true;
        }
        default:
            return true;
    }
}

// The bar period of a period text; false for any other text.
bool PeriodOfText(std::string text, uint8_t& period) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    const char* const names[] = {"HIASHI", "SHUASHI", "TUKIASHI", "NENASHI"};
    for (uint8_t k = 0; k < 4; ++k)
        if (text == names[k]) {
            period = k;
            return true;
        }
    return false;
}

// What the call changes of the shown chart, kept to be put back.
struct TShownChart {
    std::unique_ptr<TKabukaDataBlock> Bars;  // none when the caller keeps the loaded bars
    int32_t Count = KabukaCount;
    int32_t Issue = NowMeigaraNo;
    uint8_t Period = Settings.AshiKind;
    bool WithinChart = MainState.mnReadDataWithinChart;

    void RestoreOptions() const {
        Settings.AshiKind = Period;
        MainState.mnReadDataWithinChart = WithinChart;
    }
    // Without a kept copy the loaded bars belong to no issue: the chart loads the shown one
    // afresh on its next display.
    void RestoreBars() const {
        if (Bars) *KabukaData = *Bars;
        NowMeigaraNo = Bars ? Issue : 0;
        KabukaCount = Count;
    }
};

// Rows numbered by the shown bars: each shown bar takes the loaded bar of the same date.
int32_t FillAligned(TVariable& data, const TKabukaDataBlock& shown, int32_t q) {
    const TMainState& m = MainState;
    const int64_t base = static_cast<int64_t>(m.DispStartDno) - m.MacroRunState.LeftDataNum;
    const int64_t start = base - 100 > 0 ? base - 100 : base;
    const int64_t end = m.DispEndDno;
    if (start < 0 || end > MaxBarCount) throw ERangeError();
    int32_t k = 1;
    while (k < q && CompareDateStr(KabukaData->Rec[k].Date.View(), shown.Rec[start].Date.View()) < 0) ++k;
    int32_t p = std::max(k - 1, 0);
    for (int64_t j = start; j <= end; ++j) {
        const std::string_view date = shown.Rec[j].Date.View();
        if (date.empty()) continue;  // a hole has no date to meet
        // Up to the last loaded bar: the newest bar of both is the one a macro most wants.
        for (k = p; k <= q; ++k)
            if (KabukaData->Rec[k].Date.View() == date) {
                WriteBarRow(data, j, KabukaData->Rec[k]);
                p = k;
                break;
            }
    }
    return q == 0 ? 0 : m.DispEndDno;
}

// The loaded bars into the exchange arrays Open .. Deki, from the last empty bar on.
void HandOverLoadedBars(TBaseBiML* sender) {
    TVarTable* vars = sender ? sender->VarTable() : nullptr;
    if (!vars) return;
    int32_t start = 1;
    for (int32_t i = KabukaCount; i >= 1; --i)
        if (KabukaData->Rec[i].Open == 0) {
            start = i;
            break;
        }
    PutMacroPriceArrays(*vars, start, KabukaCount, false);
}

void BuiltinReadKabuData(TBaseBiML* sender, TArgs* args, TValue* result) {
    TMainState& m = MainState;
    m.MacroRunState.PrecalcRequest = false;
    args->CheckArgs("VSN", true);
    const int64_t n = BuiltinArgCount(args);
    TVariable* data = BuiltinArg(args, 0);
    int32_t index = 0;
    if (!FindReadIssue(args, result, index)) return;
    uint8_t period = 0;
    if (!PeriodOfText(BuiltinText(args, 1), period))
        RaiseExecError(sender, "指定の名前はKabuData関数に使用できません。");
    // Every argument is read before anything changes: a bad one ends the run as it was.
    const bool calc = n >= 4 && MacroIntArg(args, 3) > 0;
    const int64_t align = n >= 5 ? MacroIntArg(args, 4) : 0;
    const double keepArg = n >= 6 ? NumberArg(args, 5) : 0.0;
    const bool keep = n > 5 && MacroIntArg(args, 5) != 0;
    if (!KabukaData || !data) return;

    // The shown chart is put back on every way out, a failure included: the built-ins
    // after this one and the chart must not work on the other issue by mistake.
    TShownChart shown;
    if (!(n >= 6 && keepArg != 0)) shown.Bars = std::make_unique<TKabukaDataBlock>(*KabukaData);
    bool resultSet = false;
    int32_t q = 0;
    try {
        Settings.AshiKind = period;
        m.mnReadDataWithinChart = !calc;
        bool ok = false;
        q = LoadKabukaData(1, std::string(), index, ok);
        if (q > MaxBarCount || q < 0) throw ERangeError();
        const bool backTest = m.MacroRunState.BackTest;
        if (backTest || n <= 4 || align == 0) {
            for (int32_t i = 1; i <= q; ++i) WriteBarRow(*data, i, KabukaData->Rec[i]);
            if (calc) m.MacroRunState.PrecalcRequest = true;
            result->SetNumber(q);
            resultSet = true;
        } else if (n == 5 && align > 0) {
            result->SetNumber(FillAligned(*data, *shown.Bars, q));
            resultSet = true;
        }
    } catch (...) {
        shown.RestoreOptions();
        shown.RestoreBars();
        return;
    }
    shown.RestoreOptions();

    if (keep) {
        KabukaCount = q;
        try {
            HandOverLoadedBars(sender);
        } catch (...) {
            // the arrays keep what they held
        }
        return;
    }
    KabukaCount = shown.Count;
    if (n <= 5 || (n == 6 && keepArg == 0)) {
        shown.RestoreBars();
        return;
    }
    // Seven or more arguments, or a sixth that rounds to 0: the loaded bars stay without
    // an issue of their own.
    NowMeigaraNo = 0;
    if (calc) KabukaCount = resultSet ? static_cast<int32_t>(result->AsNumber()) : 0;
}

void BuiltinReadTextData(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    if (BuiltinArgCount(args) != 2) RaiseExecError(sender, "パラメーターが不正です : ReadTextData");
    std::filesystem::path path;
    std::error_code error;
    if (!ResolveMacroTextFile(BuiltinText(args, 1), path) || !std::filesystem::is_regular_file(path, error))
        RaiseExecError(sender, "指定のファイルがありません : ReadTextData");
    TVariable* data = BuiltinArg(args, 0);
    if (!data) return;
    try {
        std::vector<std::string> lines;
        if (!ReadTextLines(PathText(path), lines)) return;
        std::vector<std::string_view> fields;
        for (size_t i = 0; i < lines.size(); ++i) {
            SplitFieldViews(',', lines[i], fields);
            TVariable* row = data->ElementAt(static_cast<int64_t>(i) + 1);
            if (!row) return;
            for (int k = 0; k < RowWidth; ++k)
                row->ElementAt(k)->SetString(k < static_cast<int>(fields.size()) ? std::string(fields[k]) : std::string());
        }
    } catch (...) {
        // the rows written so far stay
    }
}

const TChartBuiltin Family[] = {
    {"ReadTextData", BuiltinReadTextData},
    {"ReadKabuData", BuiltinReadKabuData},
};

}  // namespace

TBuiltinHandler FindOtherDataBuiltin(const std::string& name) { return FindChartBuiltin(Family, name); }
