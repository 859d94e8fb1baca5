#pragma once
// Lexer of the Pascal-style macro syntax: keywords and operator words in any case,
// "$" hexadecimal numbers, strings of quoted parts and "#" character codes, "{ }" and "//"
// comments, and the key subscript brackets [" and "]. Names are case-insensitive and
// variables must be declared.
#include "macro/macro_lexer.h"

class TParseP : public TBaseParse {
public:
    TParseP();

    void NextToken() override;
    double StrToNumber(const std::string& text) const override;
    void UnquoteString(const std::string& literal, std::string& text) const override;
    void QuoteString(const std::string& text, std::string& literal) const override;

private:
    std::size_t StringEnd(std::size_t i) const;
};
