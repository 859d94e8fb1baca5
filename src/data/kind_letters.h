#pragma once
// One-letter codes of data kinds and bar periods, as bookmark and history texts and the
// drawn-line files carry them.
#include <cstdint>

// The kind's low seven bits: 0 'U', 3 'Q', 4 'K', 5 'D', 6 'C', 7 'T', others a space.
char DataKindToChar(uint8_t kind);
// 'C' 6, 'D' 5, 'Q' 3, 'K' 4, 'T' 7, 'U' 0; any other letter gives defaultKind.
uint8_t CharToDataKind(char letter, uint8_t defaultKind);

// 0 'D', 1 'W', 2 'M', 3 'Y', others a space.
char AshiToChar(int32_t period);
// 'D' 0, 'W' 1, 'M' 2, 'Y' 3; any other letter gives defaultPeriod.
int32_t CharToAshi(char letter, int32_t defaultPeriod);
