#pragma once
// A series that a chart built-in reads value by value, chosen from one of its arguments: a
// price field of the loaded bars, a stored indicator series, a macro array named by the
// argument's text, or the argument's own elements. Only the values a built-in asks for are
// read: a built-in called on every bar never copies a whole series.
#include <cstdint>

#include "data/price_model.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/chartlib/macro_series_names.h"
#include "macro/macro_errors.h"
#include "platform/faults.h"

class TArgs;
class TBaseBiML;
class TElementList;

enum class TSeriesFrom : uint8_t {
    Zeros,     // a name that stands for no stored series (HLBand2L, HLBand2H)
    Bars,      // a price field of KabukaData
    Stored,    // a series of the series table
    Copied,    // a UserTemp or UserSisu array, read as CopyMacroSeries copies it
    Variable,  // the macro variable that the text names
    Argument,  // the argument's own elements
};

class TMacroSeriesSource {
public:
    // With withPrices the names Open .. Dekidaka and Deki read the bars; without, they are
    // looked up as variables like any other text.
    TMacroSeriesSource(TBaseBiML* sender, TArgs* args, int64_t argIndex, bool withPrices);

    TSeriesFrom From() const { return FFrom; }
    bool IsVolume() const { return FFrom == TSeriesFrom::Bars && FField == msnDekidaka; }

    // The value at bar i. Sources with 12,001 values (all but a variable and the argument)
    // raise ERangeError outside 0..12,000, and so does every read of a UserTemp or
    // UserSisu array that holds an element past 12,000 (its copy would fail); a variable
    // and the argument raise it outside the element range, and EExecError for an element
    // that is no number.
    double At(int64_t i) const;
    // Raises what At(i) would raise for the index alone.
    void Check(int64_t i) const;
    // From this index on every value reads 0.
    int64_t ZeroFrom() const { return FZeroFrom; }
    // Whether the whole series fits 12,001 values, as a copy into a work array needs.
    bool FitsSeries() const;

    // Calls read with a getter (int64_t i) -> float of the values, chosen once for a loop
    // over indexes between two that Check has passed; returns what read returns.
    template <class F>
    float Visit(F&& read) const;

private:
    TSeriesFrom FFrom = TSeriesFrom::Argument;
    int32_t FField = 0;                      // Bars: msnOpen .. msnDekidaka
    const float* FValues = nullptr;          // Stored: the series, none when not allocated
    TElementList* FList = nullptr;           // Copied, Variable, Argument: the elements
    int64_t FFirst = 0, FLast = -1;          // Copied: the elements a copy would take
    int64_t FZeroFrom = 0;
    bool FTooLong = false;                   // Copied: an element past 12,000 would be copied
};

template <class F>
float TMacroSeriesSource::Visit(F&& read) const {
    if (FFrom == TSeriesFrom::Bars) {
        const TKabukaRec* bars = KabukaData->Rec;
        switch (FField) {
            case msnOpen: return read([bars](int64_t i) { return bars[i].Open; });
            case msnHigh: return read([bars](int64_t i) { return bars[i].High; });
            case msnLow: return read([bars](int64_t i) { return bars[i].Low; });
            case msnClose: return read([bars](int64_t i) { return bars[i].Close; });
            default: return read([bars](int64_t i) { return bars[i].Dekidaka; });
        }
    }
    if (FFrom == TSeriesFrom::Stored && FValues) return read([v = FValues](int64_t i) { return v[i]; });
    return read([this](int64_t i) { return static_cast<float>(At(i)); });
}

// Builds the series of argument i and hands it to read. A failure ends the run: with
// elementMessage when the series is the argument's own elements; otherwise a range failure
// with the range error naming the built-in, and any other failure as it is.
template <class F>
void WithMacroSeries(TBaseBiML* sender, TArgs* args, int64_t i, bool withPrices, const char* builtinName,
                     const char* elementMessage, F&& read) {
    const TMacroSeriesSource series(sender, args, i, withPrices);
    const bool own = series.From() == TSeriesFrom::Argument;
    try {
        read(series);
    } catch (const ERangeError&) {
        if (own) RaiseExecError(sender, elementMessage);
        RaiseMacroRangeError(builtinName);
    } catch (const EExecError&) {
        if (own) RaiseExecError(sender, elementMessage);
        throw;
    }
}
