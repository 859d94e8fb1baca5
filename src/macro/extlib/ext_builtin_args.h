#pragma once
// What the general library's built-ins share: reading arguments and array elements, and
// ending the run with a message when a computation fails.
#include <cstdint>
#include <string>

class TArgs;
class TVariable;

// Argument i as a number, as an integer rounded halves to even (its low 32 bits), as a
// text; a missing argument reads as 0 or the empty text.
double ExtNumberArg(TArgs* args, int64_t i);
int32_t ExtIntArg(TArgs* args, int64_t i);
std::string ExtTextArg(TArgs* args, int64_t i);
bool ExtHasArg(TArgs* args, int64_t i);

// Element i of an array read without creating it: a missing element or hole reads as 0 or
// the empty text; a text element is converted as AsNumber converts.
double ElementNumber(TVariable& array, int64_t i);
std::string ElementText(TVariable& array, int64_t i);
// Element i made when missing (so the array grows), then read as a number.
double ElementNumberMade(TVariable& array, int64_t i);
// a[i][j] as a number, both made when missing; an index outside the element range ends
// the run with the range message of the built-in.
double MatrixNumber(TVariable& matrix, int64_t i, int64_t j, const char* name);
// a[i][j] := x.
void PutMatrixNumber(TVariable& matrix, int64_t i, int64_t j, double x, const char* name);

// The floating-point faults of a computation, reported as the interpreter reports them
// in an operator, followed by ":" and the built-in's name.
[[noreturn]] void RaiseInvalidOperation(const char* name);
[[noreturn]] void RaiseFloatOverflow(const char* name);
[[noreturn]] void RaiseDivisionByZero(const char* name);
[[noreturn]] void RaiseIntegerOverflow(const char* name);
// x as a double: a NaN is an invalid operation, an infinity an overflow.
double CheckedResult(long double x, const char* name);
// a / b; a zero b is a division by zero.
long double CheckedQuotient(long double a, long double b, const char* name);
