// Decoding the day records of one full issue block (12,000 days), as the loader does for
// every issue it reads.
#include "data/pack_bar_dates.h"
#include "data/pack_block_records.h"
#include "data/pack_format.h"
#include "data/price_model.h"

#include "platform/cpu_features.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Encodes day records into an in-memory block for one issue and times three ways of reading them
// back: DecodeDayRecord record by record, a hand-written loop, and DecodeBlockRecordsIn, which
// also dates the bars. MakeBlock supplies the data for all three through EncodeDayRecord. Writer
// and readers must use the same record kind and layout arguments, or the offsets no longer meet.
// The blocks are built before the timed loops, so encoding is not measured.
std::vector<uint8_t> MakeBlock(uint8_t kind, int32_t days) {
    const TPackLayout layout(1, days, 0, GetDayRecSize(kind));
    std::vector<uint8_t> block(static_cast<std::size_t>(layout.BlockSize()));
    bool fix = false;
    TPackFixCodes codes{};
    for (int32_t t = 1; t <= days; ++t) {
        // Lows run from 800 to 5799 and start over at t = 5000. Open, close and high lie 15, 25
        // and 40 above the low, so the records pass the consistency check in the plain loop.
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
            // The position passed here is one-based, hence the 1 added to the offset; the plain
            // loop adds the bare offset to the data pointer.
            DecodeDayRecord(false, block.data(), block.size(),
                            static_cast<int32_t>(1 + layout.DayRecOffset(t)), o, h, l, c, v, kind);
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * days);
}

// The floor for the decoder: a plain loop over the same kind-3 records with the same checks
// (code range, 32-bit sum, consistent day), written straight.
void PlainLoopDecodeBlock(benchmark::State& state) {
    const int32_t days = MaxDaySlotCount;
    const std::vector<uint8_t> block = MakeBlock(3, days);
    const TPackLayout layout(1, days, 0, GetDayRecSize(3));
    auto word = [](const uint8_t* b) { return b[0] | (b[1] << 8); };
    // The top byte is widened to unsigned before the shift, because a value of 128 or more shifted
    // by 24 would not fit a signed int.
    auto int32 = [](const uint8_t* b) {
        return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
    };
    // Codes below 10000 are plain distances above the low; each further 9000 codes use a step ten
    // times larger. Code 12345 gives k = 1 and (12345 - 9000) * 10 = 33450, which is added to the
    // low.
    auto price = [](int32_t code, int32_t low, bool& bad) {
        static constexpr int32_t kPow[] = {1, 10, 100, 1000, 10000};
        const int32_t k = code < 10000 ? 0 : (code - 10000) / 9000 + 1;
        bad |= code >= 46000;
        int32_t sum;
        // A code of 46000 or more gives k of 5 or above; it is already marked bad, and using index
        // 0 keeps the read inside the table.
        bad |= __builtin_add_overflow((code - 9000 * k) * kPow[k < 5 ? k : 0], low, &sum);
        return static_cast<float>(sum);
    };
    for (auto _ : state) {
        float sum = 0;
        for (int32_t t = 1; t <= days; ++t) {
            const uint8_t* b = block.data() + layout.DayRecOffset(t);
            const int32_t low = int32(b + 6);
            bool bad = false;
            const float o = price(word(b), low, bad), h = price(word(b + 2), low, bad),
                        c = price(word(b + 4), low, bad), l = static_cast<float>(low);
            const float v = static_cast<float>(int32(b + 10));
            if (bad || !(h >= o && h >= l && h >= c && l <= o && l <= c)) continue;
            // Multiplying by zero brings the volume into the expression without changing the sum.
            sum += c + v * 0.0f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * days);
}

// The loader's step from a block to the bars: 12,000 kind-3 records decoded and dated into
// KabukaData, in the plain form (0) and the wide form (1, where the processor has AVX2).
void BlockRecordsIntoBars(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    // The return must follow the skip at once, since the timed loop may not run after
    // SkipWithError.
    if (wide && !CpuHasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    AllocatePriceBlocks();
    const int32_t days = MaxDaySlotCount;
    const std::vector<uint8_t> block = MakeBlock(3, days);
    std::vector<uint8_t> dates;
    std::vector<uint64_t> words;
    for (int32_t t = 0; t < days; ++t) {
        // Days stay within 1 to 28, so each date is valid, but dates repeat: t = 0 and t = 28 give
        // the same entry.
        const uint8_t entry[3] = {static_cast<uint8_t>(10 + t / 365), static_cast<uint8_t>(1 + t / 31 % 12),
                                  static_cast<uint8_t>(1 + t % 28)};
        dates.insert(dates.end(), entry, entry + 3);
        words.push_back(DateWord(entry));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeBlockRecordsIn(wide, 3, 1, block.data(), block.size(),
                                                      GetDayRecSize(3), dates.data(),
                                                      words.data(), days, true, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * days);
}

}  // namespace

BENCHMARK(DecodeBlock)->Arg(3)->Arg(5);
// Fixed to kind 3, so its counterpart is DecodeBlock with argument 3, not 5.
BENCHMARK(PlainLoopDecodeBlock);
BENCHMARK(BlockRecordsIntoBars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
