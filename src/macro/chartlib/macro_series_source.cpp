/*
 * Settles in the constructor where an argument's values come from, then reads them one at a time.
 * The constructor keeps unowned pointers into the series table or the macro's array, plus the
 * index from which values are zero; At passes each index through Check and then branches on the
 * chosen source. A source therefore has to be used while that array and table stay in place.
 */
#include "macro/chartlib/macro_series_source.h"

#include <algorithm>
#include <string>

#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/macro_args.h"
#include "macro/macro_variables.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

namespace {

constexpr int64_t SeriesEnd = SisuSeriesLast + 1;

bool IsPriceName(int32_t index) { return (index >= msnOpen && index <= msnDekidaka) || index == msnDeki; }

TElementList* ArrayElements(TVariable* var) { return var && var->IsArray() ? var->ElementList() : nullptr; }

}  // namespace

TMacroSeriesSource::TMacroSeriesSource(TBaseBiML* sender, TArgs* args, int64_t argIndex, bool withPrices) {
    // A name written in the call is read in place: most calls name a series that way.
    std::string_view inlineName;
    const bool named = args && args->InlineText(argIndex, inlineName);
    double number = 0;
    TVariable* arg = named || (args && args->InlineNumber(argIndex, number)) ? nullptr : BuiltinArg(args, argIndex);
    // A number or an array names nothing: its own elements are the series.
    if (!named && (!arg || arg->IsArray() || arg->Kind == TValue::vkNumber)) {
        FList = ArrayElements(arg);
        FZeroFrom = FList ? FList->Count() : 0;
        return;
    }
    const std::string_view name = named ? inlineName : std::string_view(arg->ScalarText());
    const int32_t index = FindMacroSeriesName(name);
    // Without withPrices a price name skips this branch and the next, and ends as a variable
    // lookup.
    if (withPrices && IsPriceName(index)) {
        FFrom = TSeriesFrom::Bars;
        FField = index == msnDeki ? msnDekidaka : index;
        FZeroFrom = SeriesEnd;
        return;
    }
    if (IsCopiedMacroSeries(index)) {
        const int32_t slot = MacroSeriesSlot(index);
        if (slot >= 0) {
            FFrom = TSeriesFrom::Stored;
            FValues = SisuSeriesTable ? SisuSeriesTable->Slot[slot].Value : nullptr;
            FZeroFrom = SeriesEnd;
            return;
        }
        if (index == msnHLBand2L || index == msnHLBand2H) {
            FFrom = TSeriesFrom::Zeros;
            return;
        }
        // The UserTemp arrays from element 1, the UserSisu arrays over the drawn range.
        FFrom = TSeriesFrom::Copied;
        TVarTable* vars = sender ? sender->VarTable() : nullptr;
        FList = ArrayElements(vars ? vars->FindVar(MacroSeriesNames[index]) : nullptr);
        if (!FList) return;
        const bool userTemp = index >= msnUserTemp1 && index <= msnUserTemp10;
        // With bars 100 to 300 drawn, a UserSisu array of 251 elements gives FFirst 100, FLast 250
        // and FZeroFrom 251; bars below 100 read 0 too.
        FFirst = userTemp ? 1 : std::max<int64_t>(MainState.DispStartDno, 0);
        FLast = FList->Count() - 1;
        if (!userTemp) FLast = std::min<int64_t>(FLast, MainState.DispEndDno);
        // An empty range copies nothing, so it cannot be too long. A UserTemp array of 12,002
        // elements ends at 12,001, and then every read fails.
        FTooLong = FFirst <= FLast && FLast > SisuSeriesLast;
        FZeroFrom = FLast + 1;
        return;
    }
    TVarTable* vars = sender ? sender->VarTable() : nullptr;
    // A name that is no series and no variable gives no values.
    if (TVariable* var = vars ? vars->FindVar(std::string(name)) : nullptr) {
        FFrom = TSeriesFrom::Variable;
        FList = ArrayElements(var);
    }
    // For an unknown name FFrom is still Argument, so WithMacroSeries reports a failed read with
    // elementMessage.
    FZeroFrom = FList ? FList->Count() : 0;
}

bool TMacroSeriesSource::FitsSeries() const {
    const bool array = FFrom == TSeriesFrom::Variable || FFrom == TSeriesFrom::Argument;
    // An array of 12,001 elements ends at index 12,000 and fits; one more does not.
    return !FTooLong && (!array || FZeroFrom <= SeriesEnd);
}

void TMacroSeriesSource::Check(int64_t i) const {
    const bool array = FFrom == TSeriesFrom::Variable || FFrom == TSeriesFrom::Argument;
    if (i < 0 || i > (array ? MaxElementIndex : SisuSeriesLast) || FTooLong) throw ERangeError("bar out of range");
    if (FFrom == TSeriesFrom::Bars && !KabukaData) throw ERangeError("no bars");
}

double TMacroSeriesSource::At(int64_t i) const {
    Check(i);
    switch (FFrom) {
        case TSeriesFrom::Zeros:
            return 0;
        case TSeriesFrom::Bars: {
            // Check has already ruled out a null KabukaData and an index outside the bars.
            const TKabukaRec& bar = KabukaData->Rec[i];
            switch (FField) {
                case msnOpen: return bar.Open;
                case msnHigh: return bar.High;
                case msnLow: return bar.Low;
                case msnClose: return bar.Close;
                default: return bar.Dekidaka;
            }
        }
        case TSeriesFrom::Stored:
            return FValues ? FValues[i] : 0.0f;
        case TSeriesFrom::Copied:
            // Narrowing to float gives the value that a real copy would hold, whereas the two
            // cases below keep the double.
            return i >= FFirst && i <= FLast ? static_cast<float>(FList->NumberAt(i)) : 0.0f;
        case TSeriesFrom::Variable:
        case TSeriesFrom::Argument:
            return FList ? FList->NumberAt(i) : 0.0;
    }
    return 0;
}
