/*
 * Owns the heap table of indicator series and gives its slots global names. AllocateSisuSeries
 * creates the table and the separate LastUserChartSeries array, then PointNamedSlots aims the
 * names at their slots; FreeSisuSeries deletes both blocks and nulls the names again. The named
 * pointers own nothing: a write through one changes the same series that SisuSeriesSlot returns
 * for that slot number. Allocation has to come before any use of a name, since until then they are
 * all null.
 */
#include "state/sisu_series.h"

#include "state/user_chart_outputs.h"

#include <new>

TSisuSeriesTable* SisuSeriesTable = nullptr;

TSisuSeries* UserSisuData = nullptr;
TSisuSeries* SumSisuSeries = nullptr;
TSisuSeries* KabukaIdoSeries1 = nullptr;
TSisuSeries* KabukaIdoSeries2 = nullptr;
TSisuSeries* KabukaIdoSeries3 = nullptr;
TSisuSeries* KabukaIdoSeries4 = nullptr;
TSisuSeries* KabukaIdoSeries5 = nullptr;
TSisuSeries* KabukaIdoSeries6 = nullptr;
TSisuSeries* PvRatioSeries1 = nullptr;
TSisuSeries* PvRatioSeries2 = nullptr;
TSisuSeries* PvRatioSeries3 = nullptr;
TSisuSeries* DekidakaIdoSeries1 = nullptr;
TSisuSeries* DekidakaIdoSeries2 = nullptr;
TSisuSeries* DekidakaIdoSeries3 = nullptr;
TSisuSeries* StcSeries1 = nullptr;
TSisuSeries* StcSeries2 = nullptr;
TSisuSeries* StcSeries3 = nullptr;
TSisuSeries* MacdSeries = nullptr;
TSisuSeries* RsiSeries1 = nullptr;
TSisuSeries* RsiSeries2 = nullptr;
TSisuSeries* RsiSeries3 = nullptr;
TSisuSeries* RciSeries1 = nullptr;
TSisuSeries* RciSeries2 = nullptr;
TSisuSeries* RciSeries3 = nullptr;
TSisuSeries* KairiSeries1 = nullptr;
TSisuSeries* KairiSeries2 = nullptr;
TSisuSeries* KairiSeries3 = nullptr;
TSisuSeries* IdoRateSeries1 = nullptr;
TSisuSeries* IdoRateSeries2 = nullptr;
TSisuSeries* IdoRateSeries3 = nullptr;
TSisuSeries* VrSeries1 = nullptr;
TSisuSeries* VrSeries2 = nullptr;
TSisuSeries* VrSeries3 = nullptr;
TSisuSeries* WvrSeries1 = nullptr;
TSisuSeries* WvrSeries2 = nullptr;
TSisuSeries* WvrSeries3 = nullptr;
TSisuSeries* MaMomentumSeries1 = nullptr;
TSisuSeries* MaMomentumSeries2 = nullptr;
TSisuSeries* MaMomentumSeries3 = nullptr;
TSisuSeries* MacdSignalSeries = nullptr;
TSisuSeries* MacdHistSeries = nullptr;
TSisuSeries* Kabu2IdoKairiSeries = nullptr;
TSisuSeries* IchimokuSpanBSeries = nullptr;
TSisuSeries* IchimokuSpanASeries = nullptr;
TSisuSeries* DmiPlusDiSeries = nullptr;
TSisuSeries* DmiMinusDiSeries = nullptr;
TSisuSeries* DmiDxSeries = nullptr;
TSisuSeries* DmiAdxSeries = nullptr;
TSisuSeries* DmiAdxrSeries = nullptr;
TSisuSeries* MomentumSeries1 = nullptr;
TSisuSeries* MomentumSeries2 = nullptr;
TSisuSeries* PsychoSeries = nullptr;
TSisuSeries* KabuSotaiIdoSeries = nullptr;
TSisuSeries* UoscSeries = nullptr;
TSisuSeries* WilliamsRSeries = nullptr;
TSisuSeries* VolaSeries = nullptr;
TSisuSeries* KalmanSeries = nullptr;
TSisuSeries* ERocSeries = nullptr;
TSisuSeries* ParabolicPosSeries = nullptr;
TSisuSeries* ShinoharaSeriesAR = nullptr;
TSisuSeries* ShinoharaSeriesBR = nullptr;

namespace {

// The named pointers that hold one slot each, with their slot.
struct TNamedSlot {
    // Address of the global pointer itself, so that the loop in PointNamedSlots can re-aim the
    // global and not just a copy of it.
    TSisuSeries** Pointer;
    int32_t Slot;
};
// A name missing both here and in the direct assignments of PointNamedSlots stays null even after
// allocation. The numbered families set by loops there, and a few single names, are not repeated
// in this list.
const TNamedSlot NamedSlots[] = {
    {&RsiSeries1, RsiSeries1Slot},
    {&RsiSeries2, RsiSeries2Slot},
    {&RsiSeries3, RsiSeries3Slot},
    {&RciSeries1, RciSeries1Slot},
    {&RciSeries2, RciSeries2Slot},
    {&RciSeries3, RciSeries3Slot},
    {&KairiSeries1, KairiSeries1Slot},
    {&KairiSeries2, KairiSeries2Slot},
    {&KairiSeries3, KairiSeries3Slot},
    {&IdoRateSeries1, IdoRateSeries1Slot},
    {&IdoRateSeries2, IdoRateSeries2Slot},
    {&IdoRateSeries3, IdoRateSeries3Slot},
    {&VrSeries1, VrSeries1Slot},
    {&VrSeries2, VrSeries2Slot},
    {&VrSeries3, VrSeries3Slot},
    {&WvrSeries1, WvrSeries1Slot},
    {&WvrSeries2, WvrSeries2Slot},
    {&WvrSeries3, WvrSeries3Slot},
    {&MaMomentumSeries1, MaMomentumSeries1Slot},
    {&MaMomentumSeries2, MaMomentumSeries2Slot},
    {&MaMomentumSeries3, MaMomentumSeries3Slot},
    {&MacdSignalSeries, MacdSignalSeriesSlot},
    {&MacdHistSeries, MacdHistSeriesSlot},
    {&Kabu2IdoKairiSeries, Kabu2IdoKairiSeriesSlot},
    {&IchimokuSpanBSeries, IchimokuSpanBSeriesSlot},
    {&IchimokuSpanASeries, IchimokuSpanASeriesSlot},
    {&DmiPlusDiSeries, DmiPlusDiSeriesSlot},
    {&DmiMinusDiSeries, DmiMinusDiSeriesSlot},
    {&DmiDxSeries, DmiDxSeriesSlot},
    {&DmiAdxSeries, DmiAdxSeriesSlot},
    {&DmiAdxrSeries, DmiAdxrSeriesSlot},
    {&MomentumSeries1, MomentumSeries1Slot},
    {&MomentumSeries2, MomentumSeries2Slot},
    {&PsychoSeries, PsychoSeriesSlot},
    {&KabuSotaiIdoSeries, KabuSotaiIdoSeriesSlot},
    {&UoscSeries, UoscSeriesSlot},
    {&WilliamsRSeries, WilliamsRSeriesSlot},
    {&VolaSeries, VolaSeriesSlot},
    {&KalmanSeries, KalmanSeriesSlot},
    {&ERocSeries, ERocSeriesSlot},
    {&ParabolicPosSeries, ParabolicPosSeriesSlot},
    {&ShinoharaSeriesAR, ShinoharaSeriesARSlot},
    {&ShinoharaSeriesBR, ShinoharaSeriesBRSlot},
};

}  // namespace

namespace {

// Every named pointer with its slot (null table: all null).
void PointNamedSlots(TSisuSeriesTable* table) {
    // Turning a null table into null for each slot lets allocation and release share one routine,
    // so both treat the same set of names.
    auto at = [table](int32_t slot) { return table ? &table->Slot[slot] : nullptr; };
    UserSisuData = at(UserSisuDataSlot);
    SumSisuSeries = at(SumSisuSeriesSlot);
    TSisuSeries** const kabukaIdo[6] = {&KabukaIdoSeries1, &KabukaIdoSeries2, &KabukaIdoSeries3,
                                        &KabukaIdoSeries4, &KabukaIdoSeries5, &KabukaIdoSeries6};
    // Relies on the six slots being consecutive: k = 0 aims KabukaIdoSeries1 at
    // KabukaIdoSeriesSlot1, and k = 5 aims KabukaIdoSeries6 at KabukaIdoSeriesSlot1 + 5.
    for (int32_t k = 0; k < 6; ++k) *kabukaIdo[k] = at(KabukaIdoSeriesSlot1 + k);
    TSisuSeries** const pv[3] = {&PvRatioSeries1, &PvRatioSeries2, &PvRatioSeries3};
    TSisuSeries** const deki[3] = {&DekidakaIdoSeries1, &DekidakaIdoSeries2, &DekidakaIdoSeries3};
    TSisuSeries** const stc[3] = {&StcSeries1, &StcSeries2, &StcSeries3};
    // Three families of three consecutive slots each; k = 2 aims PvRatioSeries3 at
    // PvRatioSeriesSlot1 + 2.
    for (int32_t k = 0; k < 3; ++k) {
        *pv[k] = at(PvRatioSeriesSlot1 + k);
        *deki[k] = at(DekidakaIdoSeriesSlot1 + k);
        *stc[k] = at(StcSeriesSlot1 + k);
    }
    MacdSeries = at(MacdSeriesSlot);
    for (const TNamedSlot& named : NamedSlots) *named.Pointer = at(named.Slot);
}

}  // namespace

TSisuSeries& SisuSeriesSlot(int32_t n) {
    // Without a table there is no series to refer to, so this raises an error where the named
    // pointers would simply be null.
    if (SisuSeriesTable == nullptr) throw ERangeError("indicator series table not allocated");
    return SisuSeriesTable->Slot[CheckedIndex(n, 0, SisuSeriesSlotCount - 1)];
}

void AllocateSisuSeries() {
    // Each block is tested on its own, so a repeated call keeps existing series and their values
    // instead of clearing them, and creates only what is absent.
    if (SisuSeriesTable == nullptr) SisuSeriesTable = new TSisuSeriesTable();  // zeroed
    // The trailing parentheses value-initialise the five series; being an array, it must be
    // released with delete[].
    if (LastUserChartSeries == nullptr) LastUserChartSeries = new TSisuSeries[5]();
    // Has to follow the allocation, because the names are computed from the table's address.
    PointNamedSlots(SisuSeriesTable);
}

void FreeSisuSeries() {
    // Deleting null does nothing, so this may run before any allocation or twice in a row.
    delete SisuSeriesTable;
    // Null is what makes SisuSeriesSlot throw and the next AllocateSisuSeries build a fresh table.
    SisuSeriesTable = nullptr;
    delete[] LastUserChartSeries;
    LastUserChartSeries = nullptr;
    // Keeps the global names from pointing into freed memory; pointers or references copied from
    // them earlier are not reset and must no longer be used.
    PointNamedSlots(nullptr);
}
