/*
 * Owns the global price blocks and ties their lifetime to the main state. A static initialiser
 * registers the allocate and free functions, so the pointers stay null until the main state calls
 * the first. The rest keeps a block's zero mark true while clearing no more bars than needed.
 */
#include "data/price_model.h"
#include "data/kabuka_work_data.h"
#include "data/sinyo_code_table.h"

#include "state/main_state.h"

#include <algorithm>
#include <cstring>

TKabukaDataBlock* KabukaData = nullptr;
TKabukaDataBlock* KabukaWorkData = nullptr;
TChukiKabukaBlock* ChukiKabukaData = nullptr;
TTankiKabukaBlock* TankiKabukaData = nullptr;
TAshiDotTable* AshiDotTable = nullptr;
TWorkIndexTable* WorkIndexTable = nullptr;
TWorkIndexTable* SinyoCodeTable = nullptr;
TDateSlotTable* DateYear = nullptr;
TDateSlotTable* DateMonth = nullptr;
TDateSlotTable* DateDay = nullptr;

int32_t KabukaCount = 0;
int32_t NowMeigaraNo = 0;

namespace {

template <typename TBlock>
void AllocateZeroed(TBlock*& block) {
    if (!block) block = new TBlock();  // value-initialised: all bytes zero
}

// Setting the pointer to null lets AllocateZeroed build the block again later and makes a second
// release harmless.
template <typename TBlock>
void Release(TBlock*& block) {
    delete block;
    block = nullptr;
}

}  // namespace

void AllocatePriceBlocks() {
    AllocateZeroed(KabukaData);
    AllocateZeroed(KabukaWorkData);
    AllocateZeroed(ChukiKabukaData);
    AllocateZeroed(TankiKabukaData);
    AllocateZeroed(AshiDotTable);
    AllocateZeroed(WorkIndexTable);
    AllocateZeroed(SinyoCodeTable);
    AllocateZeroed(DateYear);
    AllocateZeroed(DateMonth);
    AllocateZeroed(DateDay);
}

void FreePriceBlocks() {
    Release(KabukaData);
    Release(KabukaWorkData);
    Release(ChukiKabukaData);
    Release(TankiKabukaData);
    Release(AshiDotTable);
    Release(WorkIndexTable);
    Release(SinyoCodeTable);
    Release(DateYear);
    Release(DateMonth);
    Release(DateDay);
    KabukaCount = 0;
    NowMeigaraNo = 0;
}

namespace {

// The main state allocates and releases these blocks with its own (InitMainState).
[[maybe_unused]] const bool Registered = (RegisterMainStateBlocks(AllocatePriceBlocks, FreePriceBlocks), true);

}  // namespace

// With lastBar 300 and the mark at 501, bars 301 to 500 are cleared and the mark moves to 301.
// Without a mark everything up to bar 12000 is cleared.
void ClearBarsBehind(TKabukaDataBlock& block, int32_t lastBar) {
    const int32_t first = std::clamp(lastBar, 0, MaxBarCount) + 1;
    const int32_t zeroFrom = BarsZeroFrom(block);
    const int32_t end = zeroFrom != 0 ? zeroFrom : MaxBarCount + 1;
    // When lastBar reaches or passes the old mark there is nothing to clear, and the subtraction
    // must not go negative before the cast to size_t.
    if (first < end)
        std::memset(&block.Rec[first], 0, sizeof(TKabukaRec) * static_cast<std::size_t>(end - first));
    SetBarsZeroFrom(block, first);
}
