#include "state/sisu_series.h"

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

namespace {

// Every named pointer with its slot (null table: all null).
void PointNamedSlots(TSisuSeriesTable* table) {
    auto at = [table](int32_t slot) { return table ? &table->Slot[slot] : nullptr; };
    UserSisuData = at(UserSisuDataSlot);
    SumSisuSeries = at(SumSisuSeriesSlot);
    TSisuSeries** const kabukaIdo[6] = {&KabukaIdoSeries1, &KabukaIdoSeries2, &KabukaIdoSeries3,
                                        &KabukaIdoSeries4, &KabukaIdoSeries5, &KabukaIdoSeries6};
    for (int32_t k = 0; k < 6; ++k) *kabukaIdo[k] = at(KabukaIdoSeriesSlot1 + k);
    TSisuSeries** const pv[3] = {&PvRatioSeries1, &PvRatioSeries2, &PvRatioSeries3};
    TSisuSeries** const deki[3] = {&DekidakaIdoSeries1, &DekidakaIdoSeries2, &DekidakaIdoSeries3};
    TSisuSeries** const stc[3] = {&StcSeries1, &StcSeries2, &StcSeries3};
    for (int32_t k = 0; k < 3; ++k) {
        *pv[k] = at(PvRatioSeriesSlot1 + k);
        *deki[k] = at(DekidakaIdoSeriesSlot1 + k);
        *stc[k] = at(StcSeriesSlot1 + k);
    }
    MacdSeries = at(MacdSeriesSlot);
}

}  // namespace

TSisuSeries& SisuSeriesSlot(int32_t n) {
    if (SisuSeriesTable == nullptr) throw ERangeError("indicator series table not allocated");
    return SisuSeriesTable->Slot[CheckedIndex(n, 0, SisuSeriesSlotCount - 1)];
}

void AllocateSisuSeries() {
    if (SisuSeriesTable == nullptr) SisuSeriesTable = new TSisuSeriesTable();  // zeroed
    PointNamedSlots(SisuSeriesTable);
}

void FreeSisuSeries() {
    delete SisuSeriesTable;
    SisuSeriesTable = nullptr;
    PointNamedSlots(nullptr);
}
