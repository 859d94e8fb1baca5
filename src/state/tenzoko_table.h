#pragma once
// The top/bottom tables: per bar the price the top/bottom tracking recorded and whether
// the bar is a confirmed top, a confirmed bottom or neither. TenzokoTable follows highs and
// lows of the drawn chart; SimTenzokoTable follows closes while a simulation is on.
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct TTenzokoRec {
    float Price;
    uint8_t Kind;  // 0 confirmed top, 1 confirmed bottom, 2 any other bar
};
#pragma pack(pop)
static_assert(sizeof(TTenzokoRec) == 5 && std::is_trivial_v<TTenzokoRec>);

constexpr uint8_t TenzokoTop = 0;
constexpr uint8_t TenzokoBottom = 1;
constexpr uint8_t TenzokoOther = 2;

struct TTenzokoTable {
    TTenzokoRec Rec[12001];  // by bar, 0..12000
};

// Both allocated once, for the program's life.
extern TTenzokoTable TenzokoTable;
extern TTenzokoTable SimTenzokoTable;
