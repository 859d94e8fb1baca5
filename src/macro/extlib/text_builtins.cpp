#include "macro/extlib/text_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "macro/builtins_host.h"
#include "macro/builtins_text.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "platform/text_codec.h"

namespace {

// Widths and decimals beyond these make no text anyone reads, only memory to fill.
constexpr int32_t MaxTextWidth = 1024;
constexpr int32_t MaxDecimals = 64;
// tostrSP pads from a fixed text of this many blanks.
constexpr int64_t MaxPadding = 77;

// Changes single-byte ASCII letters only; a double-byte character is passed over whole,
// so its second byte is never taken for a letter.
template <char From, char To>
void MapCase(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    std::string text = ExtTextArg(args, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
        } else if (c >= From && c <= From + 25) {
            text[i] = static_cast<char>(c - From + To);
        }
    }
    result->SetString(text);
}

void BuiltinTrim(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    result->SetString(std::string(TrimBlanks(ExtTextArg(args, 0))));
}

void BuiltinHex(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("Ii", true);
    uint32_t v = static_cast<uint32_t>(ExtIntArg(args, 0));
    const int32_t digits = std::min(ExtHasArg(args, 1) ? ExtIntArg(args, 1) : 0, MaxTextWidth);
    std::string text;
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[v & 15]);
        v >>= 4;
    } while (v != 0);
    if (static_cast<int64_t>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    result->SetString(text);
}

// 0 single byte, 1 lead byte, 2 trail byte of byte p (from 1), which must lie before the
// last byte.
void BuiltinByteType(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SI", true);
    const std::string text = ExtTextArg(args, 0);
    const int32_t position = ExtIntArg(args, 1);
    if (position < 1 || position >= static_cast<int64_t>(text.size()))
        RaiseExecError(nullptr, "第2引数は第1引数の文字数より小さくなければなりません:bytetype関数");
    const size_t target = static_cast<size_t>(position - 1);
    int type = 0;
    for (size_t i = 0; i <= target; ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            type = i == target ? 1 : 2;
            ++i;
        } else {
            type = 0;
        }
    }
    result->SetNumber(type);
}

void BuiltinJoin(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("Vs", true);
    TVariable* array = BuiltinArg(args, 0);
    const std::string separator = ExtTextArg(args, 1);
    std::string text;
    const int32_t count = array ? array->ArrayCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) text += separator;
        text += ElementText(*array, i);
    }
    result->SetString(text);
}

// Lines at CR LF, CR or LF without a separator; otherwise the parts between separators,
// found only at character boundaries. Elements beyond those written are kept.
void BuiltinSplit(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VSs", true);
    TVariable* array = BuiltinArg(args, 0);
    const std::string text = ExtTextArg(args, 1);
    int64_t index = 0;
    auto store = [&](size_t from, size_t to) {
        if (TVariable* element = array->ElementAt(index++)) element->SetString(text.substr(from, to - from));
    };
    if (!ExtHasArg(args, 2)) {
        size_t start = 0;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\r' || text[i] == '\n') {
                store(start, i);
                i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
                start = i;
            } else {
                ++i;
            }
        }
        if (start < text.size()) store(start, text.size());
    } else {
        const std::string separator = ExtTextArg(args, 2);
        int64_t start = 0;
        int64_t found = FindSjisText(text, separator, 0);
        while (found >= 0) {
            store(static_cast<size_t>(start), static_cast<size_t>(found));
            start = found + static_cast<int64_t>(separator.size());
            found = FindSjisText(text, separator, start);
        }
        store(static_cast<size_t>(start), text.size());
    }
    result->SetNumber(array->ArrayCount());
}

void BuiltinToInt(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    result->SetNumber(TextToInt(ExtTextArg(args, 0)));
}

// One argument: one decimal when there is a fraction, at single precision; with a width
// (and decimals) the fixed layout.
void BuiltinFormatNumber(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N*", true);
    const double x = ExtNumberArg(args, 0);
    if (!ExtHasArg(args, 1)) {
        // Beyond the single range the value is an infinity, as the conversion makes it.
        constexpr float infinity = std::numeric_limits<float>::infinity();
        const float single = std::fabs(x) > std::numeric_limits<float>::max() ? (x > 0 ? infinity : -infinity)
                                                                               : static_cast<float>(x);
        result->SetString(FloatToText1(single));
        return;
    }
    const int32_t width = std::clamp(ExtIntArg(args, 1), -MaxTextWidth, MaxTextWidth);
    const int32_t decimals = ExtHasArg(args, 2) ? std::clamp(ExtIntArg(args, 2), -MaxDecimals, MaxDecimals) : 0;
    result->SetString(FloatToFixedText(width, decimals, x));
}

void BuiltinPadLeft(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SN", true);
    const std::string text = ExtTextArg(args, 0);
    const int64_t missing = static_cast<int64_t>(ExtIntArg(args, 1)) - static_cast<int64_t>(text.size());
    result->SetString(missing > 0 ? Spaces(std::min(MaxPadding, missing)) + text : text);
}

const TChartBuiltin TextBuiltins[] = {
    {"bytetype", BuiltinByteType},
    {"hex", BuiltinHex},
    {"join", BuiltinJoin},
    {"lower", MapCase<'A', 'a'>},
    {"split", BuiltinSplit},
    {"trim", BuiltinTrim},
    {"upper", MapCase<'a', 'A'>},
    {"toint", BuiltinToInt},
    {"tostr", BuiltinFormatNumber},
    {"tostrSP", BuiltinPadLeft},
    {"str", BuiltinToStr},
    {"num", BuiltinToNum},
};

}  // namespace

TBuiltinHandler FindTextBuiltin(const std::string& name) { return FindChartBuiltin(TextBuiltins, name); }
