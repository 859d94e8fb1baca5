#pragma once
// Market codes of the issues (TMeigaraInfoRec.Sijo): their names, the margin-kind text,
// the market designations of the price sources and the stored form of a market code.
//
// Codes: 0 東証1部, 1 大証1部, 2 名証1部, 3 JASDAQ standard, 4 マザーズ, 5 indexes and other
// series, 6 東証2部, 7 大証2部, 8 名証2部, 9 foreign, 10 JASDAQ growth, 11 札幌, 12 福岡,
// 13 other. Every routine is a plain look-up that never fails.
#include "state/short_string.h"

#include <cstdint>
#include <string>
#include <string_view>

// Returned by the source-designation mappings for a section they do not know.
constexpr uint8_t kNoSijo = 255;

// Full market name; an unknown code gives its number and seven spaces.
std::string GetSijoName(int32_t code);
// GetSijoName cut to the 20 bytes of a name field.
void CopySijoName(int32_t code, ShortString<20>& text);
// Short market name (full-width digits); an unknown code gives three spaces.
std::string GetSijoShortName(int32_t code);
// Label of the daily import for codes 0..9; any other code leaves text as it was.
void GetSijoLabel(int32_t code, std::string& text);

// Margin-kind text of the flags byte: "信用" (bit 4), "貸借" (any of bits 1..3), "2"
// (bit 0), "3" (bit 5) in this order; four spaces when none is set.
std::string GetSinyoKindText(uint8_t flags);

// Market of a two-digit exchange section ("11", "12" ...); the two market-wide index codes
// "1001" and "1010" are indexes whatever the section. Both texts are trimmed first.
uint8_t SijoFromExchCode(std::string_view code, std::string_view section);
// The same for the one-digit section codes of another source.
uint8_t SijoFromExchCode1(std::string_view code, std::string_view section);
// Market of a source's market letters, compared exactly; unknown letters give 0.
uint8_t SijoFromLetter(std::string_view letters);
// Market of a Japanese market name; full names first, then the exchange prefix; others 0.
uint8_t SijoFromName(std::string_view name);
// Two-digit exchange section written for a market code; 0 for markets without one.
int32_t SijoToExchCode(int32_t code);

// Stored form of a market code (TMeigaraInfoRec.MotoSijo): code + 100 for 0..10, else 0
// (no market stored).
uint8_t EncodeSijoByte(int32_t code);
// Market code of a stored byte; bytes below 100 give 0.
int32_t DecodeSijoByte(uint8_t value);
