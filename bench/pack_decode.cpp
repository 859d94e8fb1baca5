// Decoding the day records of one full issue block (12,000 days), as the loader does for
// every issue it reads.
#include "data/pack_format.h"
#include "data/price_model.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<uint8_t> MakeBlock(uint8_t kind, int32_t days) {
    const TPackLayout layout(1, days, 0, GetDayRecSize(kind));
    std::vector<uint8_t> block(static_cast<std::size_t>(layout.BlockSize()));
    bool fix = false;
    TPackFixCodes codes{};
    for (int32_t t = 1; t <= days; ++t) {
        const float low = 800.0f + static_cast<float>(t % 5000);
        EncodeDayRecord(fix, codes, block.data(), block.size(),
                        static_cast<int32_t>(1 + layout.DayRecOffset(t)), low + 15, low + 40, low,
                        low + 25, 10000.0f * static_cast<float>(t % 900), kind);
    }
    return block;
}

void DecodeBlock(benchmark::State& state) {
    const uint8_t kind = static_cast<uint8_t>(state.range(0));
    const int32_t days = MaxDaySlotCount;
    const std::vector<uint8_t> block = MakeBlock(kind, days);
    const TPackLayout layout(1, days, 0, GetDayRecSize(kind));
    for (auto _ : state) {
        float sum = 0;
        for (int32_t t = 1; t <= days; ++t) {
            float o, h, l, c, v;
            DecodeDayRecord(false, block.data(), block.size(),
                            static_cast<int32_t>(1 + layout.DayRecOffset(t)), o, h, l, c, v, kind);
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * days);
}

}  // namespace

BENCHMARK(DecodeBlock)->Arg(3)->Arg(5);
