#pragma once
// Virtual trading's choice of an issue and a point in its history, and the resumption of
// the last trade record. The random source can be replaced (tests fix it).
#include <cstdint>
#include <functional>

// A whole number drawn uniformly from lo..hi (lo <= hi).
using TKasoRandom = std::function<int32_t(int32_t lo, int32_t hi)>;

// Installs a random source; an empty one restores the built-in generator.
void SetKasoRandom(TKasoRandom random);
int32_t KasoRandom(int32_t lo, int32_t hi);

// Installs a random source for a scope (a test) and restores the built-in one after.
class TScopedKasoRandom {
public:
    explicit TScopedKasoRandom(TKasoRandom random) { SetKasoRandom(std::move(random)); }
    ~TScopedKasoRandom() { SetKasoRandom(nullptr); }
    TScopedKasoRandom(const TScopedKasoRandom&) = delete;
    TScopedKasoRandom& operator=(const TScopedKasoRandom&) = delete;
};

// Picks an issue of the Tokyo markets (東証1部 0, 東証2部 6) among list entries 10..3499
// with enough bars and a start point whose shown window swings by more than half, loads it
// and sets the current record's code and range. Returns the index; 0 after ten
// issues that did not qualify, or at once when there is no such issue, with the message
// that the data do not suffice.
int32_t PickKasoMeigara();

// The last record in use becomes the current one (a record of the other bar period is
// cleared or, when closed, followed by a fresh one); the index of its issue, or 0 when it
// has none in the list.
int32_t FindLastKasoRecord();

// Whether the current record's bar period differs from the shown one.
bool KasoRecordOffPeriod(int32_t recordNo);
// The record period code of the shown bar period: 1 daily, 2 otherwise.
int32_t KasoAshiCode();
