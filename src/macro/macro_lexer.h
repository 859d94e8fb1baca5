#pragma once
// Base of the two macro lexers (TParseC, TParseP): cuts a macro text into tokens and owns
// the language's rules for literals. Texts are CP932 bytes and positions count bytes.
//
// Token kinds (Kind): 'K' keyword, 'F' C-style name, 'I' Pascal-style name, 'V' variable,
// 'A' array variable with subscripts (set by the analysers), 'N' number, 'S' string,
// 'O' operator, 'D' delimiter, '-' run of characters that cannot start a token, and 0 at
// the end of the text. Code is the keyword letter, the variable scope ('g', 'l') or the
// operator/delimiter code.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class TBaseParse {
public:
    TBaseParse() = default;
    virtual ~TBaseParse() = default;
    TBaseParse(const TBaseParse&) = delete;
    TBaseParse& operator=(const TBaseParse&) = delete;

    // Starts scanning source from its first byte on line 0.
    virtual void SetText(const std::string& source);
    // Moves Kind and Code to PrevKind and PrevCode and scans the next token; comments are
    // skipped without touching PrevKind and PrevCode.
    virtual void NextToken() = 0;
    // A number literal or any text value used as a number; raises EExecError (line 0,
    // position 0) when the text is no number or overflows.
    virtual double StrToNumber(const std::string& text) const = 0;
    // Decodes a string literal of the syntax; raises EExecError when it is malformed.
    virtual void UnquoteString(const std::string& literal, std::string& text) const = 0;
    // The general floating-point form shared by both syntaxes (FloatToGeneralText).
    virtual void NumberToStr(std::string& text, double number) const;
    // Writes text as a string literal of the syntax, for display.
    virtual void QuoteString(const std::string& text, std::string& literal) const = 0;

    // Fills Keywords from entries of a code character followed by the keyword or operator
    // text; one-character entries are skipped (such an operator is its own code).
    void LoadKeywords(const char* const* table, std::size_t count, bool caseSensitive);
    // Option byte 0 (names are case-sensitive) or 1 (variables are created on first use);
    // 0 for any other index.
    uint8_t Option(int index) const;
    // 0: global argument array, 1: call argument array, 2: result variable (empty: none),
    // 3: element variable of sort and grep; empty for any other index.
    const std::string& OptionText(int index) const;
    // Byte offset of the current token from the start of Source.
    int32_t TokenPos() const;

    std::string Source;
    std::string TokenText;  // empty at the end of the text
    char Kind = 0;
    char Code = 0;
    char PrevKind = 0;
    char PrevCode = 0;
    std::size_t TokenStart = 0;  // offset into Source
    std::size_t Cursor = 0;      // offset where scanning continues
    int32_t Line = 0;            // line feeds passed so far
    // Keyword and multi-character operator texts with their code. Case-insensitive tables
    // hold their texts with ASCII letters upper-cased.
    std::map<std::string, char> Keywords;
    bool KeywordsCaseSensitive = true;
    uint8_t Options[2] = {0, 0};
    std::string OptionTexts[4];

protected:
    // The byte at offset i, or 0 past the end (a 0 byte ends the text as well).
    unsigned char At(std::size_t i) const {
        return i < Source.size() ? static_cast<unsigned char>(Source[i]) : 0;
    }
    // Offset after the character at i: a lead byte takes its trail byte with it when the
    // next byte can end a double-byte character.
    std::size_t CharEnd(std::size_t i) const;
    std::size_t IdentEnd(std::size_t i) const;
    // Code of text in Keywords; 0 when absent.
    char FindKeyword(const std::string& text) const;

    // Step 1 of every token: remember the previous token and clear the current one.
    void BeginToken();
    // Skips bytes 1..32 from Cursor, counting line feeds, and sets TokenStart to the next
    // byte; false at the end of the text.
    bool SkipBlanks();
    // Ends the current token at offset end with the given kind; operators and delimiters
    // get their code from Keywords or their first character.
    void EndToken(std::size_t end, char kind, char code = 0);
    // A run of characters that cannot start a token, from TokenStart up to the first byte
    // for which isStop is true; bytes from 128 on never stop it.
    void EndInvalidRun(bool (*isStop)(unsigned char));
    // Skips to end while counting the line feeds passed (comments).
    void SkipTo(std::size_t end);
    // Skips a "//" comment starting at from, up to its line break.
    void SkipLineComment(std::size_t from);
    void CountLineFeed();

    static bool IsIdentStart(unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    static bool IsHexDigit(unsigned char c) {
        return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }
    static bool IsLineBreak(unsigned char c) { return c == 0 || c == '\n' || c == '\r'; }
    // Decimal number: digits, an optional "." with digits and an exponent when complete.
    std::size_t DecimalNumberEnd(std::size_t i) const;
};
