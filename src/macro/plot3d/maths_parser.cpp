/*
 * Compiles a formula into a list of steps over numbered slots and evaluates it for changing
 * variable values. SetExpression rewrites the text until only brackets, operators, function codes
 * and two-digit slot numbers are left, then replaces bracket pairs from the inside out, adding a
 * step for each operation. Value copies the variables into their slots and runs the steps in
 * order, each writing a slot of its own. Names must therefore be set before SetExpression, while
 * values may change between calls of Value.
 */
#include "macro/plot3d/maths_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "macro/macro_errors.h"
#include "platform/faults.h"

const char* const BracketCountErrorText = "Plot3D:括弧の数が一致していません。";
const char* const BadNotationErrorText = "誤った表記が見られます。修正して下さい。";
const char* const BadNotationPrefix = "Plot3D :";

std::function<void()> TMathsParser::OnInvalidCharacter;

namespace {

// The codes hold no letters, digits or operators, so the later replacement of names and numbers
// does not cut into them. Each is three characters long, which FunctionKindAt and the bracket loop
// rely on.
struct TFunctionCode {
    const char* Name;
    const char* Code;
    uint8_t Kind;
};

// In the order of replacement: longer names that hold shorter ones come first.
const TFunctionCode FunctionCodes[] = {
    {"log10", "@@@", TMathsParser::skLog10},   {"sqrt", "@@#", TMathsParser::skSqrt},
    {"ln", "@@$", TMathsParser::skLn},         {"exp", "@#@", TMathsParser::skExp},
    {"arcsin", "@##", TMathsParser::skArcSin}, {"arccos", "@#$", TMathsParser::skArcCos},
    {"arctan", "@$@", TMathsParser::skArcTan}, {"sin", "@$#", TMathsParser::skSin},
    {"cos", "@$$", TMathsParser::skCos},       {"tan", "#@@", TMathsParser::skTan},
    {"abs", "#@#", TMathsParser::skAbs},       {"erfc", "#@$", TMathsParser::skErfc},
    {"erf", "##@", TMathsParser::skErf},       {"sqr", "###", TMathsParser::skSqr},
    {"power", "##$", TMathsParser::skPowerFn},
};
const char* const VariableCodes[8] = {"!!", "!&", "!%", "&!", "&&", "&%", "%!", "%&"};

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // An empty name would match at every position without moving on, and the loop would not end.
    if (from.empty()) return;
    std::string out;
    size_t start = 0, found;
    while ((found = s.find(from, start)) != std::string::npos) {
        out.append(s, start, found - start);
        out += to;
        start = found + from.size();
    }
    // Nothing was found: a match always moves start past at least one character.
    if (start == 0) return;
    out.append(s, start, std::string::npos);
    s.swap(out);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The function kind whose code starts at s[pos], 0 for none.
uint8_t FunctionKindAt(const std::string& s, size_t pos) {
    if (pos + 3 > s.size()) return 0;
    for (const TFunctionCode& f : FunctionCodes)
        if (s.compare(pos, 3, f.Code) == 0) return f.Kind;
    return 0;
}

[[noreturn]] void RaiseBadNotation(TMathsParser& parser, bool closeCanvas) {
    // The hook runs only for a stray character in the formula, and before the error is raised.
    if (closeCanvas && TMathsParser::OnInvalidCharacter) Guarded(TMathsParser::OnInvalidCharacter);
    parser.ErrorText = BadNotationErrorText;
    RaiseExecError(nullptr, std::string(BadNotationPrefix) + BadNotationErrorText);
}

// Holds for slots 0 to 99 only, since the compiler reads every operand back as exactly two digits.
std::string TwoDigits(int slot) {
    return std::string{static_cast<char>('0' + slot / 10), static_cast<char>('0' + slot % 10)};
}

// The slot number of two digits at s[pos], or -1.
int SlotAt(const std::string& s, size_t pos) {
    if (pos + 2 > s.size() || !IsDigit(s[pos]) || !IsDigit(s[pos + 1])) return -1;
    return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

// A number text of the expression as a value: digits with at most one point.
double NumberValue(const std::string& text) {
    // "5." and ".5" pass, while "1.2.3" and a lone point raise a conversion error.
    if (std::count(text.begin(), text.end(), '.') > 1 || text == ".") throw EConvertError();
    return std::strtod(text.c_str(), nullptr);
}

// A floating result as the original's float unit left it: a fault where it trapped.
double Checked(double value) {
    if (std::isfinite(value)) return value;
    if (std::isnan(value)) throw EQuelbaFault(TFaultClass::Other, "invalid floating-point operation");
    // Reached by every infinity, so an overflow such as exp(1000) is reported as a division by
    // zero, just like ln(0).
    throw EDivByZero();
}

}  // namespace

// Approximates the complementary error function by a polynomial in t, computed for |x| and
// mirrored as 2 - e for negative x. At x = 0, t is 1 and the exponent adds up to about 3e-8, so
// the result is 1 to about seven digits.
double Erfcc(double x) {
    const double z = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.5 * z);
    const double e =
        t * std::exp(-z * z - 1.26551223 +
                     t * (1.00002368 +
                          t * (0.37409196 +
                               t * (0.09678418 +
                                    t * (-0.18628806 +
                                         t * (0.27886807 +
                                              t * (-1.13520398 +
                                                   t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
    return x >= 0 ? e : 2.0 - e;
}

TMathsParser::TMathsParser() = default;

std::array<std::string*, 8> TMathsParser::Names() {
    return {&V1Name, &V2Name, &V3Name, &V4Name, &V5Name, &V6Name, &V7Name, &V8Name};
}

std::array<double*, 8> TMathsParser::Values() { return {&V1, &V2, &V3, &V4, &V5, &V6, &V7, &V8}; }

void TMathsParser::SetExpression(const std::string& text) {
    // Cleared first and set again only at the very end, so after an error Value returns 0 instead
    // of running half a list of steps.
    Compiled = false;
    StepCount = 0;
    // A name that repeats an earlier one is no variable.
    const std::array<std::string*, 8> names = Names();
    // This clears the member itself. MathsParser1 names both variable 1 and variable 8 "x"; as the
    // higher number is replaced first, x would otherwise read V8 instead of V1.
    for (size_t i = 1; i < names.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (!names[i]->empty() && *names[i] == *names[k]) names[i]->clear();
    ErrorText.clear();

    // The added outer pair makes the whole formula one more bracket to reduce, and lets a minus at
    // its very start match "(-" below.
    std::string s = "(";
    for (char c : text) {
        if (c == ' ') continue;
        c = LowerAscii(c);
        if (c == '[' || c == '{') c = '(';
        if (c == ']' || c == '}') c = ')';
        s += c;
    }
    s += ')';
    if (std::count(s.begin(), s.end(), '(') != std::count(s.begin(), s.end(), ')')) {
        ErrorText = BracketCountErrorText;
        RaiseExecError(nullptr, ErrorText);
    }
    ReplaceAll(s, "+-", "-");
    // Turns a leading minus into a subtraction from a constant 0, so "-a^2" is computed as 0 -
    // a^2.
    ReplaceAll(s, "(-", "(0-");
    // Functions go before variables and numbers: otherwise the x of "exp" would become a variable
    // and the 10 of "log10" a constant.
    for (const TFunctionCode& f : FunctionCodes) ReplaceAll(s, f.Name, f.Code);
    ReplaceAll(s, "pi", "3.14159265358979");

    // Longer names first; among equal lengths the higher variable number first.
    std::vector<std::pair<std::pair<size_t, int>, int>> order;
    for (int v = 0; v < 8; ++v)
        if (!names[static_cast<size_t>(v)]->empty()) order.push_back({{names[static_cast<size_t>(v)]->size(), v}, v});
    std::sort(order.rbegin(), order.rend());
    for (const auto& entry : order) {
        std::string lowered = *names[static_cast<size_t>(entry.second)];
        for (char& c : lowered) c = LowerAscii(c);
        ReplaceAll(s, lowered, VariableCodes[entry.second]);
    }

    // Numbers into the constant slots.
    std::string r = "(";
    std::string pending;
    int nextSlot = FirstConstantSlot;
    // The opening bracket is already in r. The text ends with ")", so a number still pending at
    // the end is always stored. Each occurrence of a number takes a new slot, even for equal
    // values.
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c) || c == '.') {
            pending += c;
            continue;
        }
        if (!pending.empty()) {
            if (nextSlot >= SlotCount) RaiseBadNotation(*this, false);
            Slots[static_cast<size_t>(nextSlot)] = NumberValue(pending);
            r += TwoDigits(nextSlot++);
            pending.clear();
        }
        r += c;
    }
    ResultBase = static_cast<uint8_t>(nextSlot);
    // Done only now, because slot digits written earlier would have been collected as numbers by
    // the loop above.
    for (const auto& entry : order) ReplaceAll(r, VariableCodes[entry.second], TwoDigits(entry.second + 1));

    // Only codes, brackets, operators and slot numbers may be left.
    for (size_t i = 0; i < r.size();) {
        if (FunctionKindAt(r, i) != 0) {
            i += 3;
            continue;
        }
        const char c = r[i];
        if (!IsDigit(c) && c != '.' && std::string("()^*/+-").find(c) == std::string::npos)
            RaiseBadNotation(*this, true);
        ++i;
    }

    auto nextResultSlot = [&]() {
        // Checked before StepCount grows. Steps count from 1 and step i writes slot ResultBase +
        // i, the same sum that Value uses: with ResultBase 12 the first result goes to slot 13.
        if (StepCount >= MaxSteps || ResultBase + StepCount + 1 >= SlotCount) RaiseBadNotation(*this, false);
        return ResultBase + StepCount + 1;
    };
    auto addStep = [&](uint8_t kind, int a, int b, int sign) {
        const int slot = nextResultSlot();
        ++StepCount;
        Steps[StepCount] = TStep{kind, static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<int8_t>(sign)};
        return slot;
    };

    // One operator is used up before the next, which gives the precedence. Equal operators go from
    // left to right, so 2^3^2 is (2^3)^2 = 64.
    static const char Operators[] = {'^', '/', '*', '-', '+'};
    static const uint8_t OperatorKinds[] = {skPower, skDiv, skMul, skSub, skAdd};
    size_t open;
    // The last opening bracket and the first closing one after it enclose no other bracket, and
    // each pass removes one pair.
    while ((open = r.rfind('(')) != std::string::npos) {
        const size_t close = r.find(')', open);
        if (close == std::string::npos) throw EConvertError();
        std::string inner = r.substr(open + 1, close - open - 1);
        for (size_t o = 0; o < std::size(Operators); ++o) {
            size_t p;
            while ((p = inner.find(Operators[o])) != std::string::npos) {
                const int a = p >= 2 ? SlotAt(inner, p - 2) : -1;
                size_t bPos = p + 1;
                int sign = 1;
                // A minus right after an operator belongs to the right operand and is kept as the
                // sign of the step, as in "2*-3".
                if (bPos < inner.size() && inner[bPos] == '-') {
                    sign = -1;
                    ++bPos;
                }
                const int b = SlotAt(inner, bPos);
                if (a < 0 || b < 0) throw EConvertError();
                const int slot = addStep(OperatorKinds[o], a, b, sign);
                // Puts the result slot in place of both operands: if the product lands in slot 13,
                // "01+02*03" becomes "01+13".
                inner.replace(p - 2, bPos + 2 - (p - 2), TwoDigits(slot));
            }
        }
        // One slot number must be left. Empty brackets, two operands side by side or a function
        // without brackets fail here.
        const int v = inner.size() == 2 ? SlotAt(inner, 0) : -1;
        if (v < 0) throw EConvertError();
        // The entry after the last step names the slot of the final result. Every pair overwrites
        // it, and the outermost comes last. For the formula "x" there are no steps, and Steps[1].A
        // is 1, the slot of V1.
        Steps[StepCount + 1U].A = static_cast<uint8_t>(v);
        const uint8_t kind = open >= 3 ? FunctionKindAt(r, open - 3) : 0;
        // power(u) gets no second operand from the compiler.
        if (kind == skPowerFn) RaiseBadNotation(*this, false);
        if (kind != 0) {
            const int slot = addStep(kind, v, 0, 1);
            r.replace(open - 3, close + 1 - (open - 3), TwoDigits(slot));
        } else {
            r.replace(open, close + 1 - open, TwoDigits(v));
        }
    }
    Compiled = true;
}

double TMathsParser::Value() {
    if (!Compiled) return 0;
    const std::array<double*, 8> values = Values();
    // Only the variables are refreshed; the constants stay in their slots from SetExpression, so
    // one compiled formula serves any number of points.
    for (size_t v = 0; v < 8; ++v) Slots[v + 1] = *values[v];
    for (int i = 1; i <= StepCount; ++i) {
        const TStep& st = Steps[static_cast<size_t>(i)];
        const double a = Slots[st.A];
        const double b = st.Sign * Slots[st.B];
        double r = 0;
        switch (st.Kind) {
            case skPower: r = Checked(std::pow(a, b)); break;
            case skMul: r = Checked(a * b); break;
            case skDiv: r = Checked(CheckedFloatDiv(a, b)); break;
            case skAdd: r = Checked(a + b); break;
            case skSub: r = Checked(a - b); break;
            case skExp: r = Checked(std::exp(a)); break;
            case skLn: r = Checked(std::log(a)); break;
            case skLog10: r = Checked(std::log10(a)); break;
            case skSin: r = Checked(std::sin(a)); break;
            case skCos: r = Checked(std::cos(a)); break;
            case skTan: r = Checked(std::tan(a)); break;
            case skAbs: r = std::fabs(a); break;
            case skArcSin: r = Checked(std::asin(a)); break;
            case skArcCos: r = Checked(std::acos(a)); break;
            case skArcTan: r = Checked(std::atan(a)); break;
            case skErf: r = 1.0 - Erfcc(a); break;
            case skErfc: r = Erfcc(a); break;
            case skSqrt: r = Checked(std::sqrt(a)); break;
            case skSqr: r = Checked(a * a); break;
            case skPowerFn: r = Checked(std::pow(a, Slots[st.B])); break;
            default: break;
        }
        Slots[static_cast<size_t>(ResultBase + i)] = r;
    }
    return Slots[Steps[StepCount + 1U].A];
}

// One instance built on the first call and shared by all callers, so a new expression or value set
// by one is seen by the others.
TMathsParser& MathsParser1() {
    static TMathsParser parser = [] {
        TMathsParser p;
        p.V1Name = "x";
        p.V2Name = "y";
        p.V3Name = "a";
        p.V4Name = "b";
        p.V5Name = "c";
        p.V6Name = "f";
        p.V7Name = "g";
        p.V8Name = "x";
        return p;
    }();
    return parser;
}
