#pragma once
// Lexer of the C-style macro syntax: "$name" globals and "#name" locals, C operators with
// their compound assignments, "//" and "/* */" comments, double-quoted strings with
// backslash escapes. Names and keywords are case-sensitive and variables come into being
// on first use.
#include "macro/macro_lexer.h"

class TParseC : public TBaseParse {
public:
    TParseC();

    void NextToken() override;
    // A text longer than two bytes beginning with "0x" reads as hexadecimal.
    double StrToNumber(const std::string& text) const override;
    void UnquoteString(const std::string& literal, std::string& text) const override;
    void QuoteString(const std::string& text, std::string& literal) const override;

private:
    std::size_t StringEnd(std::size_t i) const;
};
