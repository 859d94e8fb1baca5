/*
 * Translates data kinds and bar periods to letters and back by fixed tables, where an unknown
 * number becomes a space and a space reads back as the caller's default.
 */
#include "data/kind_letters.h"

char DataKindToChar(uint8_t kind) {
    // Kind 0x83 masks to 3 and gives 'Q'; the high bit is lost, as 'Q' reads back as 3.
    switch (kind & 0x7F) {
    case 0: return 'U';
    case 3: return 'Q';
    case 4: return 'K';
    case 5: return 'D';
    case 6: return 'C';
    case 7: return 'T';
    default: return ' ';
    }
}

uint8_t CharToDataKind(char letter, uint8_t defaultKind) {
    switch (letter) {
    case 'C': return 6;
    case 'D': return 5;
    case 'Q': return 3;
    case 'K': return 4;
    case 'T': return 7;
    case 'U': return 0;
    default: return defaultKind;
    }
}

char AshiToChar(int32_t period) {
    switch (period) {
    case 0: return 'D';
    case 1: return 'W';
    case 2: return 'M';
    case 3: return 'Y';
    default: return ' ';
    }
}

int32_t CharToAshi(char letter, int32_t defaultPeriod) {
    switch (letter) {
    case 'D': return 0;
    case 'W': return 1;
    case 'M': return 2;
    case 'Y': return 3;
    default: return defaultPeriod;
    }
}
