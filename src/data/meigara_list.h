#pragma once
// The issue master list of the current data kind and the per-issue details beside it.
//
// Both tables are fixed blocks reached through one global pointer each, allocated zeroed
// once by AllocateListBlocks() at start-up:
//
//     MeigaraList->Rec[i]     master record of issue i, 1..8000 (Rec[0] stays zero)
//     MeigaraInfo->Rec[i]     details of the same issue
//
// MeigaraCount holds the number of entries of the current list. The records are packed
// and trivial: clear a block whole with ClearBlock (price_model.h); their 16- and 32-bit
// fields are unaligned, so copy one to a local before passing it on by reference.
#include "state/short_string.h"
#include "data/price_model.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#pragma pack(push, 1)

// Master record of one issue.
struct TMeigaraRec {
    uint8_t ChumokuNo;          // single watch list 0..10 of the old list format (0 none)
    uint16_t ChumokuFlags;      // watch lists A..J as bits 0..9
    uint32_t UserValue;
    int16_t Code;               // 1000..9999 for stocks; 0 = empty slot (US and text lists keep 0)
    ShortString<12> Name;       // short name; symbol or series file name for US and text lists
    ShortString<60> FormalName;
    ShortString<8> Kizami;      // price-step text of the trading tools
    int16_t ChartPos1X;         // percent of the chart width
    int16_t ChartPos1Y;         // percent of the chart height
    int16_t MemoPosX;           // memo position in percent of width
    int16_t MemoPosY;           // and of height
    uint8_t HasLine;            // 1 = the issue has a drawn-line file
    uint8_t HasMemo;            // 1 = the issue has a memo file
    ShortString<10> MemoriHigh; // fixed price scale, upper expression ("H" when unset)
    ShortString<10> MemoriLow;  // lower expression ("L" when unset)
    int8_t GyoshuCode;          // sector 1..41; 0 or out of range = none
    uint8_t Haishi;             // 1 = delisted
};

// Details of one issue.
struct TMeigaraInfoRec {
    uint8_t PendingOp;          // pending new issues only: 1 add, 2 delete, 3 change
    uint8_t PendingMotoSijo;    // pending new issues only: market before a change
    uint8_t Reserved1[2];
    int32_t SinyoRecNo;         // record number in the margin files, from 1; 0 = none
    int8_t Sijo;                // market code
    int8_t Jpx400;              // 1 = member of the JPX-Nikkei 400
    int8_t NikkeiKind;          // 0 none, 1 Nikkei 225, 2 Nikkei 300, 3 both
    int16_t TaishakuKind;       // margin trading kind 0..4
    int32_t KigyoRecNo;         // record number in the company files, from 1; 0 = none
    int8_t KabukaKeta;          // power of ten applied to prices on import
    int8_t DekidakaKeta;        // power of ten applied to volumes on import
    uint8_t MotoSijo;           // market code + 100 once the pack entry was written; 0 unset
    uint8_t Reserved2[540];
    int32_t UserInt;
    float UserReal;
    ShortString<10> PointDate1; // anchor points of the per-issue Fibonacci projection
    ShortString<10> PointDate2;
    float PointPrice1;
    float PointPrice2;
};

struct TMeigaraListBlock {
    TMeigaraRec Rec[MaxMeigaraCount + 1];
};

struct TMeigaraInfoBlock {
    TMeigaraInfoRec Rec[MaxMeigaraCount + 1];
};

#pragma pack(pop)

static_assert(sizeof(TMeigaraRec) == 126);
static_assert(offsetof(TMeigaraRec, ChumokuFlags) == 1);
static_assert(offsetof(TMeigaraRec, UserValue) == 3);
static_assert(offsetof(TMeigaraRec, Code) == 7);
static_assert(offsetof(TMeigaraRec, Name) == 9);
static_assert(offsetof(TMeigaraRec, FormalName) == 22);
static_assert(offsetof(TMeigaraRec, Kizami) == 83);
static_assert(offsetof(TMeigaraRec, ChartPos1X) == 92);
static_assert(offsetof(TMeigaraRec, MemoPosX) == 96);
static_assert(offsetof(TMeigaraRec, HasLine) == 100);
static_assert(offsetof(TMeigaraRec, MemoriHigh) == 102);
static_assert(offsetof(TMeigaraRec, MemoriLow) == 113);
static_assert(offsetof(TMeigaraRec, GyoshuCode) == 124);
static_assert(offsetof(TMeigaraRec, Haishi) == 125);

static_assert(sizeof(TMeigaraInfoRec) == 598);
static_assert(offsetof(TMeigaraInfoRec, SinyoRecNo) == 4);
static_assert(offsetof(TMeigaraInfoRec, Sijo) == 8);
static_assert(offsetof(TMeigaraInfoRec, Jpx400) == 9);
static_assert(offsetof(TMeigaraInfoRec, NikkeiKind) == 10);
static_assert(offsetof(TMeigaraInfoRec, TaishakuKind) == 11);
static_assert(offsetof(TMeigaraInfoRec, KigyoRecNo) == 13);
static_assert(offsetof(TMeigaraInfoRec, KabukaKeta) == 17);
static_assert(offsetof(TMeigaraInfoRec, DekidakaKeta) == 18);
static_assert(offsetof(TMeigaraInfoRec, MotoSijo) == 19);
static_assert(offsetof(TMeigaraInfoRec, UserInt) == 560);
static_assert(offsetof(TMeigaraInfoRec, UserReal) == 564);
static_assert(offsetof(TMeigaraInfoRec, PointDate1) == 568);
static_assert(offsetof(TMeigaraInfoRec, PointDate2) == 579);
static_assert(offsetof(TMeigaraInfoRec, PointPrice1) == 590);
static_assert(offsetof(TMeigaraInfoRec, PointPrice2) == 594);
static_assert(std::is_trivial_v<TMeigaraListBlock> && std::is_trivial_v<TMeigaraInfoBlock>);

extern TMeigaraListBlock* MeigaraList;
extern TMeigaraInfoBlock* MeigaraInfo;
extern int32_t MeigaraCount;  // entries of the current list

// Allocates the two tables when they are not allocated yet, zeroed; a second call
// changes nothing.
void AllocateListBlocks();
// Releases them, sets their pointers to null and clears MeigaraCount.
void FreeListBlocks();
// Zeroes both tables whole, as every list loader does before it fills them.
void ClearMeigaraTables();

// The longest start of text of at most maxBytes bytes that ends at a character boundary:
// a double-byte character that does not fit is left out whole, as is a lone lead byte at
// the end.
std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes);

// Assigns text to a record field, cut to its capacity without splitting a character.
template <std::size_t N>
void AssignWholeChars(ShortString<N>& field, std::string_view text) {
    field.Assign(CutAtCharBoundary(text, N));
}
