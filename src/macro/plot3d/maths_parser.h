#pragma once
// The equation parser of the 3-D plotter: compiles an expression in up to eight named
// variables into a table of steps over numbered slots, then evaluates it for the current
// variable values. The compiler rewrites the text into two-digit slot numbers, operator
// characters and three-character function codes, and reduces it group by group.
//
// Compile errors are raised as macro run-time errors; the texts come from macros and from
// the user canvas's equation box, so every slot and step index is checked.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TMathsParser {
public:
    static constexpr int SlotCount = 100;  // slots 0..99
    static constexpr int MaxSteps = 99;
    static constexpr int FirstConstantSlot = 10;

    enum TStepKind : uint8_t {
        skPower = 1, skMul, skDiv, skAdd, skSub, skExp, skLn, skLog10, skSin, skCos, skTan, skAbs,
        skArcSin, skArcCos, skArcTan, skErf, skErfc, skSqrt, skSqr, skPowerFn
    };
    struct TStep {
        uint8_t Kind = 0;
        uint8_t A = 0;
        uint8_t B = 0;
        int8_t Sign = 1;
    };

    TMathsParser();

    // Compiles the text (it is not kept); raises the compile error.
    void SetExpression(const std::string& text);
    // Evaluates the compiled steps with V1..V8; 0 before any compile. Floating-point
    // faults raise the platform's fault classes.
    double Value();

    double V1 = 0, V2 = 0, V3 = 0, V4 = 0, V5 = 0, V6 = 0, V7 = 0, V8 = 0;
    std::string V1Name = "a", V2Name = "b", V3Name = "c", V4Name = "d", V5Name = "e", V6Name = "f",
                V7Name = "g", V8Name = "x";

    // Message of the last compile error; empty otherwise.
    std::string ErrorText;
    uint8_t ResultBase = FirstConstantSlot;
    uint8_t StepCount = 0;
    const TStep& Step(int i) const { return Steps[static_cast<size_t>(i)]; }
    double Slot(int i) const { return Slots[static_cast<size_t>(i)]; }

    // Called before the invalid-character error is raised (the user canvas closes itself).
    static std::function<void()> OnInvalidCharacter;

private:
    std::array<double, SlotCount> Slots{};
    std::array<TStep, MaxSteps + 2> Steps{};  // 1..99, and the result cell after the last
    bool Compiled = false;

    std::array<std::string*, 8> Names();
    std::array<double*, 8> Values();
};

// The texts of the parser's compile errors.
extern const char* const BracketCountErrorText;   // "Plot3D:括弧の数が一致していません。"
extern const char* const BadNotationErrorText;    // "誤った表記が見られます。修正して下さい。"
extern const char* const BadNotationPrefix;       // "Plot3D :"

// Numerical Recipes' erfcc: the complementary error function.
double Erfcc(double x);

// The program-wide parser of the plotter, named "x", "y", "a", "b", "c", "f", "g", "x".
TMathsParser& MathsParser1();
