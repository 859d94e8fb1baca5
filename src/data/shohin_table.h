#pragma once
// The commodity table: per-commodity properties of the commodity futures (name, trading
// unit, price factors), the contract pairs of the spread panel and the rows of the
// open-interest display, loaded from Shohin.ini in the program folder.
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#pragma pack(push, 1)

struct TShohinRec {
    int32_t Key;                // the digit that begins the line, 0..9
    ShortString<5> Code;        // commodity code, compared as text
    ShortString<15> Name;
    ShortString<20> Market1;
    ShortString<20> Market2;
    ShortString<15> PriceText;
    int32_t IntValue;
    int32_t Unit;               // trading unit
    float Factor;
};

// One row of the spread panel: six contract codes.
struct TSayaPair {
    ShortString<5> CodeA;
    ShortString<5> NameA;
    ShortString<5> FactorA;
    ShortString<5> CodeB;
    ShortString<5> NameB;
    ShortString<5> FactorB;
};

// One row of the open-interest display: the six fields of its line.
struct TOpenInterestRow {
    ShortString<2> Field1;
    ShortString<3> Field2;
    ShortString<4> Field3;
    int32_t Field4;
    int32_t Field5;
    float Field6;
    uint8_t Reserved[16];       // stays zero
};

struct TShohinTableBlock {
    TRangeArray<TShohinRec, 1, 50> Shohin;
    TRangeArray<TSayaPair, 1, 12> SayaPair;
    TRangeArray<TOpenInterestRow, 1, 20> OpenInterest;
};

#pragma pack(pop)

static_assert(sizeof(TShohinRec) == 96);
static_assert(offsetof(TShohinRec, Code) == 4);
static_assert(offsetof(TShohinRec, Name) == 10);
static_assert(offsetof(TShohinRec, Market1) == 26);
static_assert(offsetof(TShohinRec, Market2) == 47);
static_assert(offsetof(TShohinRec, PriceText) == 68);
static_assert(offsetof(TShohinRec, IntValue) == 84);
static_assert(offsetof(TShohinRec, Unit) == 88);
static_assert(offsetof(TShohinRec, Factor) == 92);
static_assert(sizeof(TSayaPair) == 36);
static_assert(sizeof(TOpenInterestRow) == 40);
static_assert(offsetof(TOpenInterestRow, Field4) == 12);
static_assert(offsetof(TOpenInterestRow, Field6) == 20);
static_assert(sizeof(TShohinTableBlock) == 6032);
static_assert(offsetof(TShohinTableBlock, SayaPair) == 4800);
static_assert(offsetof(TShohinTableBlock, OpenInterest) == 5232);
static_assert(std::is_trivial_v<TShohinTableBlock>);

// The table; always points to a valid block.
extern TShohinTableBlock* ShohinTable;

// Clears the table and fills it from Shohin.ini: up to 50 commodities from section
// "[商品銘柄情報]", 12 spread rows from "[商品サヤ表示銘柄]" and 20 open-interest rows
// from "[商品建玉情報]". True when the commodity section was found and read.
bool LoadShohinIni();

// The name of the first commodity whose code reads as the number code; empty when none.
void GetShohinName(int32_t code, std::string& name);
// The unit of the first commodity whose code text is NumToText(code); 1 when none.
int32_t GetShohinUnit(int32_t code);
// Looks up the commodity whose code text equals codeText (cut to 10 bytes). When found:
// its price text and integer value, fixedValue 32, oneValue 1.0, its unit as a float and
// its factor. When not found priceText becomes empty and unit 0; the rest stay as they were.
void FindShohinByCode(std::string_view codeText, std::string& priceText, int32_t& intValue,
                      int32_t& fixedValue, float& oneValue, float& unit, float& factor);
// Sets factor to 1.0 and returns 0.
int32_t GetSpreadFactor(float& factor);
