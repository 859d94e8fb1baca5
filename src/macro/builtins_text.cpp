/*
 * Implements the macro built-ins that convert values and that measure, search and cut texts. Each
 * built-in first runs CheckArgs on a pattern with one letter per argument, then reads its
 * arguments through the small helpers and stores one value in result. Several functions come in a
 * C form counting from 0 and a Pascal form counting from 1; both lead to the same 0-based helper,
 * and the wrappers differ in the base and in which positions they reject.
 */
#include "macro/builtins_text.h"

#include <cmath>

#include "macro/builtins_host.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "platform/text_codec.h"

namespace {

// A missing argument reads as 0, so callers need no null test.
double NumberArg(TArgs* args, int64_t i) {
    TVariable* arg = BuiltinArg(args, i);
    return arg ? arg->AsNumber() : 0.0;
}

// The value is held in 64 bits, so callers can subtract a base and compare with text sizes without
// wrapping.
int64_t IntegerArg(TArgs* args, int64_t i) {
    TVariable* arg = BuiltinArg(args, i);
    return arg ? arg->AsLow32() : 0;
}

// Tells an omitted argument from one given as 0: with two arguments, index 1 is present and index
// 2 is not.
bool HasArg(TArgs* args, int64_t i) { return BuiltinArgCount(args) > i; }

// index counts from base; an index below the first character counts as the first.
void Ord(TArgs* args, TValue* result, int64_t base) {
    // The lower-case letter marks the argument that may be left out, which is why HasArg is asked
    // before it is read.
    args->CheckArgs("Si", true);
    const std::string text = BuiltinText(args, 0);
    int64_t index = HasArg(args, 1) ? IntegerArg(args, 1) - base : 0;
    if (index < 0) index = 0;
    // An empty text fails here even without an index, because 0 is already past its end.
    if (index >= static_cast<int64_t>(text.size()))
        RaiseExecError(nullptr, WithName("第2引数が第1引数の文字数を越えています: ", args));
    // Without the unsigned cast a byte such as 0x82 could come out as -126 instead of 130.
    result->SetNumber(static_cast<unsigned char>(text[static_cast<size_t>(index)]));
}

// Bytes of text from start (0-based, inside the text or at its end), count bytes long
// or the rest when count is not given.
std::string Part(const std::string& text, int64_t start, bool hasCount, int64_t count) {
    const int64_t length = static_cast<int64_t>(text.size());
    if (start >= length) return std::string();
    // A negative start moves to 0 without shortening count: start -2 with count 2 on "abc" gives
    // "ab".
    if (start < 0) start = 0;
    int64_t available = length - start;
    if (hasCount) {
        if (count <= 0) return std::string();
        // A count past the end is cut to what is left: start 4 and count 10 on "abcdef" give "ef".
        if (count < available) available = count;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(available));
}

}  // namespace

int64_t FindSjisText(const std::string& text, const std::string& part, int64_t start) {
    if (part.empty() || text.empty()) return -1;
    if (start < 0) start = 0;
    const int64_t length = static_cast<int64_t>(text.size());
    const int64_t partLength = static_cast<int64_t>(part.size());
    // The walk begins at byte 0 even for a later start, because character boundaries can only be
    // found by stepping from the beginning. In the bytes 83 5C, a search for 5C steps over both at
    // once and returns -1.
    int64_t pos = 0;
    while (pos < length && length - pos >= partLength) {
        if (pos >= start && text.compare(static_cast<size_t>(pos), part.size(), part) == 0) return pos;
        const bool lead = IsSjisLeadByte(static_cast<unsigned char>(text[static_cast<size_t>(pos)]));
        // A lead byte at the very end has no second byte and is stepped over as one.
        pos += lead && pos + 1 < length ? 2 : 1;
    }
    return -1;
}

void BuiltinToNum(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    result->SetNumber(NumberArg(args, 0));
}

void BuiltinToStr(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    if (TVariable* arg = BuiltinArg(args, 0))
        result->SetTextOf(*arg);
    else
        result->SetString(std::string());
}

void BuiltinChr(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("I", true);
    // The remainder keeps the sign of the code, so negatives are shifted up by 256: 321 gives 65
    // and -1 gives 255.
    const int64_t code = IntegerArg(args, 0) % 256;
    result->SetString(std::string(1, static_cast<char>(static_cast<unsigned char>(code < 0 ? code + 256 : code))));
}

void BuiltinOrdC(TBaseBiML*, TArgs* args, TValue* result) { Ord(args, result, 0); }
void BuiltinOrdPascal(TBaseBiML*, TArgs* args, TValue* result) { Ord(args, result, 1); }

void BuiltinInt(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    // Cuts toward zero, so -2.7 becomes -2 and not -3.
    result->SetNumber(std::trunc(NumberArg(args, 0)));
}

// Halves go to the even side: 2.5 gives 2 and 3.5 gives 4.
void BuiltinRound(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    // The default rounding mode takes halves to the even neighbour.
    result->SetNumber(std::nearbyint(NumberArg(args, 0)));
}

void BuiltinCmp(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("NN", true);
    const double a = NumberArg(args, 0);
    const double b = NumberArg(args, 1);
    // If either number is NaN both comparisons are false and the result is 0.
    result->SetNumber(a < b ? -1 : (a > b ? 1 : 0));
}

void BuiltinLength(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    result->SetNumber(static_cast<double>(BuiltinText(args, 0).size()));
}

void BuiltinIndexC(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SSn", true);
    const std::string text = BuiltinText(args, 0);
    int64_t start = 0;
    if (HasArg(args, 2)) {
        start = IntegerArg(args, 2);
        if (start < 0) start = 0;
        // The range is checked only for a given start, so an empty text fails with a third
        // argument but yields -1 without one.
        if (start >= static_cast<int64_t>(text.size()))
            RaiseExecError(nullptr, WithName("第3引数は第1引数の文字数より小さくなければなりません:", args));
    }
    result->SetNumber(static_cast<double>(FindSjisText(text, BuiltinText(args, 1), start)));
}

// The arguments are the reverse of BuiltinIndexC: the part comes first and the text second.
void BuiltinPosPascal(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SSn", true);
    const std::string text = BuiltinText(args, 1);
    int64_t start = 1;
    if (HasArg(args, 2)) {
        start = IntegerArg(args, 2);
        if (start < 1) start = 1;
        // The start is 1-based, so it may equal the text size and still name the last byte.
        if (start > static_cast<int64_t>(text.size()))
            RaiseExecError(nullptr, WithName("第3引数は第2引数の文字数以下でなければなりません:", args));
    }
    // Adding 1 turns the 0-based offset into a position and the -1 of a failed search into 0.
    result->SetNumber(static_cast<double>(FindSjisText(text, BuiltinText(args, 0), start - 1) + 1));
}

void BuiltinSubstrC(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SIi", true);
    const std::string text = BuiltinText(args, 0);
    const int64_t start = IntegerArg(args, 1);
    // Only the upper bound is an error; a negative start goes on to Part, which takes it as 0.
    if (start >= static_cast<int64_t>(text.size()))
        RaiseExecError(nullptr, WithName("第2引数は第1引数の文字数より小さくなければなりません:", args));
    const bool hasCount = HasArg(args, 2);
    result->SetString(Part(text, start, hasCount, hasCount ? IntegerArg(args, 2) : 0));
}

// Unlike BuiltinSubstrC, an index past the end is no error: Part returns an empty text.
void BuiltinCopyPascal(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SIi", true);
    const std::string text = BuiltinText(args, 0);
    int64_t index = IntegerArg(args, 1);
    if (index < 1) index = 1;
    const bool hasCount = HasArg(args, 2);
    result->SetString(Part(text, index - 1, hasCount, hasCount ? IntegerArg(args, 2) : 0));
}

void BuiltinStrComp(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SS", true);
    // The result of LocaleCompareTexts is stored as it comes; nothing here narrows it to -1, 0 or
    // 1.
    result->SetNumber(LocaleCompareTexts(BuiltinText(args, 0), BuiltinText(args, 1)));
}
