// The equation parser of the 3-D plotter with the main window's names (x, y, a, b, c, f,
// g): values of whole expressions, the compiled steps of a small one, and the compile
// errors, including expressions too large for the slot and step tables.
#include "macro/plot3d/maths_parser.h"

#include "macro/macro_errors.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TMathsParser NamedParser() {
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
}

// The compile error's text, empty when the text compiles.
std::string CompileError(TMathsParser& p, const std::string& text) {
    try {
        p.SetExpression(text);
    } catch (const EExecError& e) {
        return e.what();
    }
    return {};
}

std::string Repeated(const std::string& term, const std::string& op, int count) {
    std::string s = term;
    for (int i = 1; i < count; ++i) s += op + term;
    return s;
}

const std::string BadNotation = "Plot3D :誤った表記が見られます。修正して下さい。";

}  // namespace

TEST(MathsParserTest, EvaluatesExpressions) {
    struct TCase {
        const char* Text;
        double X, Y, Expected;
    };
    const double pi = 3.14159265358979;
    const TCase cases[] = {
        {"2^-1", 0, 0, 0.5},
        {"(x+1)^2", 2, 0, 9},
        {"sqr(x)+sqrt(y)", 3, 16, 13},
        {"[x+1]*{y}", 1, 5, 10},
        {"x", 7, 0, 7},
        {"2", 7, 0, 2},
        {"x*(y)", 3, 4, 12},
        {"(x)^2", 3, 0, 9},
        {"2^3^2", 0, 0, 64},
        {"2*-3", 0, 0, -6},
        {"2--3", 0, 0, 5},
        {"-(x)", 4, 0, -4},
        {"1+-x", 4, 0, -3},
        {"x / y / 2", 12, 3, 2},
        {"8*x/y", 1, 4, 2},       // a*b/c is a*(b/c)
        {"8-x+y", 1, 4, 11},      // "-" binds tighter than "+"
        {"PI*X", 2, 0, 2 * pi},
        {"exp(1)", 0, 0, std::exp(1.0)},
        {"ln(x)+log10(y)", 1, 100, 2},
        {"abs(x)+sin(0)+cos(0)", -3, 0, 4},
        {"arctan(1)*4", 0, 0, 4 * std::atan(1.0)},
        {"2.5*x", 2, 0, 5},
    };
    TMathsParser p = NamedParser();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        ASSERT_EQ(CompileError(p, c.Text), "");
        p.V1 = c.X;
        p.V2 = c.Y;
        EXPECT_NEAR(p.Value(), c.Expected, 1e-12);
    }
    // The erfcc approximation, as published.
    const std::pair<const char*, double> erfCases[] = {
        {"erfc(-1)", 1.84270079}, {"erf(1)", 0.84270079}, {"erf(0)", -3.0e-8}};
    for (const auto& [text, expected] : erfCases) {
        ASSERT_EQ(CompileError(p, text), "");
        EXPECT_NEAR(p.Value(), expected, 5e-9) << text;
    }
}

TEST(MathsParserTest, CompilesIntoSlotsAndSteps) {
    TMathsParser p = NamedParser();
    p.SetExpression("x*y+2");
    EXPECT_EQ(p.V8Name, "");  // the repeat of V1Name is no variable
    EXPECT_EQ(p.Slot(10), 2);
    EXPECT_EQ(p.ResultBase, 11);
    ASSERT_EQ(p.StepCount, 2);
    EXPECT_EQ(p.Step(1).Kind, TMathsParser::skMul);
    EXPECT_EQ(p.Step(1).A, 1);
    EXPECT_EQ(p.Step(1).B, 2);
    EXPECT_EQ(p.Step(2).Kind, TMathsParser::skAdd);
    EXPECT_EQ(p.Step(2).A, 12);
    EXPECT_EQ(p.Step(2).B, 10);
    EXPECT_EQ(p.Step(3).A, 13);
    // Longer names are replaced before the shorter ones they hold.
    TMathsParser named;
    named.V1Name = "xx";
    named.V2Name = "x";
    named.SetExpression("xx-x");
    named.V1 = 10;
    named.V2 = 3;
    EXPECT_EQ(named.Value(), 7);
}

TEST(MathsParserTest, RejectsBadTexts) {
    TMathsParser p = NamedParser();
    int closes = 0;
    TMathsParser::OnInvalidCharacter = [&closes] { ++closes; };
    EXPECT_EQ(CompileError(p, "(x+1"), "Plot3D:括弧の数が一致していません。");
    EXPECT_EQ(p.ErrorText, "Plot3D:括弧の数が一致していません。");
    EXPECT_EQ(closes, 0);
    for (const char* text : {"e*x", "x,y", "cosh(x)", "x=1", "ｘ+1"}) {
        EXPECT_EQ(CompileError(p, text), BadNotation) << text;
        EXPECT_EQ(p.ErrorText, "誤った表記が見られます。修正して下さい。");
    }
    EXPECT_EQ(closes, 5);  // an invalid character closes the user canvas
    TMathsParser::OnInvalidCharacter = nullptr;
    // Only the counts are compared: ")x(" passes them and fails later.
    EXPECT_THROW(p.SetExpression(")x("), EConvertError);
    EXPECT_THROW(p.SetExpression("sin x"), EConvertError);
    EXPECT_THROW(p.SetExpression("1.2.3*x"), EConvertError);
    // After a failed compile the old steps are not used.
    EXPECT_EQ(p.Value(), 0);
}

TEST(MathsParserTest, ExpressionsBeyondTheTablesAreRejected) {
    TMathsParser p = NamedParser();
    // 120 numbers need more than the 90 constant slots; 120 terms of x more than 99 steps.
    EXPECT_EQ(CompileError(p, Repeated("1", "+", 120)), BadNotation);
    EXPECT_EQ(CompileError(p, Repeated("x", "+", 120)), BadNotation);
    // Numbers and steps share the slots: 60 numbers leave too few for 59 steps.
    EXPECT_EQ(CompileError(p, Repeated("2", "*", 60)), BadNotation);
    // The largest that fits: 45 numbers and 44 steps end at slot 99.
    ASSERT_EQ(CompileError(p, Repeated("1", "+", 45)), "");
    EXPECT_EQ(p.Value(), 45);
    // power(u) would read an operand the compiler never sets.
    EXPECT_EQ(CompileError(p, "power(x)"), BadNotation);
}

TEST(MathsParserTest, FloatingFaultsReachTheReader) {
    TMathsParser p = NamedParser();
    p.SetExpression("1/x");
    p.V1 = 0;
    EXPECT_THROW(p.Value(), EDivByZero);
    p.SetExpression("ln(x)");
    EXPECT_THROW(p.Value(), EDivByZero);
    p.SetExpression("sqrt(x)");
    p.V1 = -1;
    EXPECT_THROW(p.Value(), EQuelbaFault);
    // The program-wide parser has the main window's names.
    EXPECT_EQ(MathsParser1().V1Name, "x");
    EXPECT_EQ(MathsParser1().V2Name, "y");
}
