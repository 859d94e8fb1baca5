#include "data/pack_block_records.h"

#include "data/pack_bar_dates.h"
#include "data/pack_format.h"
#include "data/price_model.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"

#include <atomic>
#include <cstring>
#include <immintrin.h>

namespace {

// Where one record's prices and volume go in its bar: the five Singles lie side by side.
static_assert(offsetof(TKabukaRec, High) == offsetof(TKabukaRec, Open) + 4 &&
              offsetof(TKabukaRec, Low) == offsetof(TKabukaRec, Open) + 8 &&
              offsetof(TKabukaRec, Close) == offsetof(TKabukaRec, Open) + 12 &&
              offsetof(TKabukaRec, Dekidaka) == offsetof(TKabukaRec, Open) + 16);

// A bar that takes its record's date carries no mark: only text files mark bars.
inline void DateBar(TKabukaRec& bar, const uint8_t* entry, uint64_t word) {
    SetBarDate(bar.Date, entry, word);
    bar.Mark = 0;
}

// A bar without a date: every byte of the date and the mark 0.
inline void UndateBar(TKabukaRec& bar) {
    bar.Date.Clear();
    bar.Mark = 0;
}

// The band of a 4-digit code is (code - (Plain - Step)) / Step for codes from Plain - Step
// on, and 0 below: taken as a 16-bit multiply by the reciprocal and a shift, exact for every
// 16-bit code (checked below). Codes past the last band land on bands 5 to 7.
constexpr int32_t BandBase = pack_detail::Code4Plain - pack_detail::Code4Step;
constexpr uint32_t BandReciprocal = 59653;  // about 2^29 / Step
constexpr int32_t BandShift = 13;           // 29 - 16: the multiply keeps the high 16 bits

constexpr bool BandByReciprocalIsExact() {
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        const uint32_t x = code > BandBase ? code - BandBase : 0;
        const uint32_t band = (x * BandReciprocal) >> (16 + BandShift);
        const uint32_t exact = code < static_cast<uint32_t>(pack_detail::Code4Plain)
                                   ? 0
                                   : (code - pack_detail::Code4Plain) / pack_detail::Code4Step + 1;
        if (band != exact || band > 7) return false;
    }
    return true;
}
static_assert(BandByReciprocalIsExact());

// The prices of eight 4-digit codes (each in the low half of its 32-bit word, the high half
// 0): DecodeBands of the kind-3 bands. Bands 5 to 7, past the last one, have the scale 0.
__attribute__((target("avx2"))) inline __m256i DecodeCode4Wide(__m256i code) {
    using namespace pack_detail;
    static_assert(Code4Bands == 4);
    const __m256i above = _mm256_subs_epu16(code, _mm256_set1_epi32(BandBase));
    const __m256i band = _mm256_srli_epi32(
        _mm256_mulhi_epu16(above, _mm256_set1_epi32(static_cast<int>(BandReciprocal))), BandShift);
    const __m256i offsets = _mm256_setr_epi32(0, Code4Step, 2 * Code4Step, 3 * Code4Step,
                                              4 * Code4Step, 0, 0, 0);
    auto scale = [](int32_t k) { return static_cast<int>(kPow10[k]); };
    const __m256i scales = _mm256_setr_epi32(scale(0), scale(1), scale(2), scale(3), scale(4), 0, 0, 0);
    return _mm256_mullo_epi32(_mm256_sub_epi32(code, _mm256_permutevar8x32_epi32(offsets, band)),
                              _mm256_permutevar8x32_epi32(scales, band));
}

// The 16 bytes from 2 bytes before kind-3 records i and i + 4 of r, in the two halves of
// one register: per record the words (2 bytes before, open code), (high code, close code),
// low and volume.
__attribute__((target("avx2"))) inline __m256i RecordPair(const uint8_t* r, int32_t i) {
    constexpr int32_t Size = sizeof(TPackDayRec);
    static_assert(offsetof(TPackDayRec, OpenCode) == 0 && offsetof(TPackDayRec, HighCode) == 2 &&
                  offsetof(TPackDayRec, CloseCode) == 4 && offsetof(TPackDayRec, Low) == 6 &&
                  offsetof(TPackDayRec, Volume) == 10);
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + Size * i - 2));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + Size * (i + 4) - 2));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Bytes 15-46 of eight bars as one register each: open, high, low, close, volume and three
// zero words, which empty the rights-off date and the first three bytes of the bar behind.
// ohlc_k holds the prices of bars k and k + 4 in its halves, volume the eight in order.
__attribute__((target("avx2"))) inline void BarBodies(__m256i (&body)[8], __m256 ohlc0,
                                                      __m256 ohlc1, __m256 ohlc2, __m256 ohlc3,
                                                      __m256 volume) {
    static_assert(offsetof(TKabukaRec, Open) == 15 && offsetof(TKabukaRec, Dekidaka) == 31 &&
                  offsetof(TKabukaRec, KenriDate) == 35 && sizeof(TKabukaRec) == 44);
    const __m256i v = _mm256_castps_si256(volume);
    // Volume k of each half alone in its half's first word: a byte shuffle by k, the other
    // bytes' indexes negative (zero).
    const __m256i picks[4] = {_mm256_setr_epi32(0x03020100, -1, -1, -1, 0x03020100, -1, -1, -1),
                              _mm256_setr_epi32(0x07060504, -1, -1, -1, 0x07060504, -1, -1, -1),
                              _mm256_setr_epi32(0x0B0A0908, -1, -1, -1, 0x0B0A0908, -1, -1, -1),
                              _mm256_setr_epi32(0x0F0E0D0C, -1, -1, -1, 0x0F0E0D0C, -1, -1, -1)};
    const __m256i ohlc[4] = {_mm256_castps_si256(ohlc0), _mm256_castps_si256(ohlc1),
                             _mm256_castps_si256(ohlc2), _mm256_castps_si256(ohlc3)};
#pragma GCC unroll 4
    for (int32_t k = 0; k < 4; ++k) {
        const __m256i vk = _mm256_shuffle_epi8(v, picks[k]);
        body[k] = _mm256_permute2x128_si256(ohlc[k], vk, 0x20);
        body[k + 4] = _mm256_permute2x128_si256(ohlc[k], vk, 0x31);
    }
}

// Bar body i at byte 15 of bar i. Each body reaches three bytes into the bar behind, so the
// bars are written in order, each body after its own bar's date and before the next bar's.
__attribute__((target("avx2"))) inline void StoreBody(TKabukaRec& bar, __m256i body) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(reinterpret_cast<unsigned char*>(&bar) + 15), body);
}

// Kind-3 records from record t = 1 on, eight at a time, into the bars from b + 1 on, as the
// plain loop does them, while a record follows the eight (the last record has its own rule
// for its date). The records must lie in a block: each is read from 2 bytes before it.
// Returns the first record left to the plain loop; b moves behind the bars written.
__attribute__((target("avx2"))) int32_t DecodeKind3Wide(int32_t mode, const uint8_t* records,
                                                        int32_t recordCount, TKabukaRec* bars,
                                                        int32_t& bRef, const uint8_t* dates,
                                                        const uint64_t* dateWords) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    int32_t b = bRef;
    int32_t t = 1;
    for (; t + 8 <= recordCount; t += 8) {
        const uint8_t* const r = records + sizeof(TPackDayRec) * static_cast<std::size_t>(t - 1);
        // Four registers of two records each turned into one register per word, in record
        // order.
        const __m256i p0 = RecordPair(r, 0), p1 = RecordPair(r, 1);
        const __m256i p2 = RecordPair(r, 2), p3 = RecordPair(r, 3);
        const __m256i w01 = _mm256_unpacklo_epi32(p0, p1), lv01 = _mm256_unpackhi_epi32(p0, p1);
        const __m256i w23 = _mm256_unpacklo_epi32(p2, p3), lv23 = _mm256_unpackhi_epi32(p2, p3);
        const __m256i openWord = _mm256_unpacklo_epi64(w01, w23);
        const __m256i highCloseWord = _mm256_unpackhi_epi64(w01, w23);
        const __m256i low = _mm256_unpacklo_epi64(lv01, lv23);
        const __m256i volume = _mm256_unpackhi_epi64(lv01, lv23);

        // Price plus low in 32 bits, wrapping. The prices are never negative, so a sum
        // that overflows comes out negative above a positive low: below the low, which
        // fails the consistency test just as the overflow fails the plain decoder.
        const __m256i po = _mm256_add_epi32(DecodeCode4Wide(_mm256_srli_epi32(openWord, 16)), low);
        const __m256i ph = _mm256_add_epi32(DecodeCode4Wide(_mm256_and_si256(highCloseWord, lowHalf)), low);
        const __m256i pc = _mm256_add_epi32(DecodeCode4Wide(_mm256_srli_epi32(highCloseWord, 16)), low);
        const __m256 o = _mm256_cvtepi32_ps(po), h = _mm256_cvtepi32_ps(ph);
        const __m256 c = _mm256_cvtepi32_ps(pc), l = _mm256_cvtepi32_ps(low);
        // IsConsistentDecodedDay: the values are whole numbers, never NaN or -0.
        const __m256 top = _mm256_max_ps(_mm256_max_ps(o, c), l);
        const __m256 bottom = _mm256_min_ps(o, c);
        const __m256 valid =
            _mm256_and_ps(_mm256_cmp_ps(h, top, _CMP_GE_OQ), _mm256_cmp_ps(l, bottom, _CMP_LE_OQ));
        // A quiet day (volume 0, a price 0) or a day not valid keeps no price.
        const __m256i anyPriceZero = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi32(po, zero), _mm256_cmpeq_epi32(ph, zero)),
            _mm256_or_si256(_mm256_cmpeq_epi32(pc, zero), _mm256_cmpeq_epi32(low, zero)));
        const __m256i quiet = _mm256_and_si256(_mm256_cmpeq_epi32(volume, zero), anyPriceZero);
        const __m256 keep = _mm256_andnot_ps(_mm256_castsi256_ps(quiet), valid);
        const __m256 ko = _mm256_and_ps(o, keep), kh = _mm256_and_ps(h, keep);
        const __m256 kl = _mm256_and_ps(l, keep), kc = _mm256_and_ps(c, keep);
        const __m256 volume8 = _mm256_and_ps(_mm256_cvtepi32_ps(volume), valid);

        const int32_t quietDays = ~_mm256_movemask_ps(keep) & 0xFF;
        if (quietDays == 0 || mode == 0) {
            // Back to one open, high, low and close per record: records i and i + 4 in the
            // halves of ohlc_i.
            const __m256 oh0 = _mm256_unpacklo_ps(ko, kh), oh1 = _mm256_unpackhi_ps(ko, kh);
            const __m256 lc0 = _mm256_unpacklo_ps(kl, kc), lc1 = _mm256_unpackhi_ps(kl, kc);
            const __m256 ohlc0 = _mm256_shuffle_ps(oh0, lc0, 0x44);
            const __m256 ohlc1 = _mm256_shuffle_ps(oh0, lc0, 0xEE);
            const __m256 ohlc2 = _mm256_shuffle_ps(oh1, lc1, 0x44);
            const __m256 ohlc3 = _mm256_shuffle_ps(oh1, lc1, 0xEE);
            __m256i body[8];
            BarBodies(body, ohlc0, ohlc1, ohlc2, ohlc3, volume8);
            TKabukaRec* const bar = bars + b + 1;
            const uint64_t* const words = dateWords + (t - 1);
            const __m256i words03 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
            const __m256i words47 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 4));
            const __m256i damaged = _mm256_or_si256(_mm256_cmpeq_epi64(words03, zero),
                                                    _mm256_cmpeq_epi64(words47, zero));
            // The last body reaches into the bar of record t + 8, which follows and is
            // written whole after it: never past the bars the records go to.
            if (_mm256_testz_si256(damaged, damaged)) {
                // Each date's word and eight zeros over the rest of the date, the mark and
                // the open's first byte, which the body then writes.
                static_assert(offsetof(TKabukaRec, Mark) == 14 && offsetof(TKabukaRec, Open) == 15);
#pragma GCC unroll 8
                for (int32_t i = 0; i < 8; ++i) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&bar[i]),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&words[i])));
                    StoreBody(bar[i], body[i]);
                }
            } else {
                for (int32_t i = 0; i < 8; ++i) {
                    DateBar(bar[i], dates + PackDateEntrySize * (t - 1 + i), words[i]);
                    StoreBody(bar[i], body[i]);
                }
            }
            b += 8;
        } else {
            // Mode 1 with quiet days among the eight: bar by bar, a quiet day's bar given back.
            alignas(32) float opens[8], highs[8], lows[8], closes[8], volumes[8];
            _mm256_store_ps(volumes, volume8);
            _mm256_store_ps(opens, ko);
            _mm256_store_ps(highs, kh);
            _mm256_store_ps(lows, kl);
            _mm256_store_ps(closes, kc);
            for (int32_t i = 0; i < 8; ++i) {
                TKabukaRec& bar = bars[++b];
                bar.Dekidaka = volumes[i];
                bar.KenriDate.Clear();
                bar.Open = opens[i];
                bar.High = highs[i];
                bar.Low = lows[i];
                bar.Close = closes[i];
                if ((quietDays >> i) & 1) {
                    UndateBar(bar);
                    --b;
                } else {
                    DateBar(bar, dates + PackDateEntrySize * (t - 1 + i), dateWords[t - 1 + i]);
                }
            }
        }
    }
    bRef = b;
    return t;
}

// The block's day records into the bars from d + 1 on; returns the last bar written. Kind is
// fixed at compile time for the kinds that have day records (-1: read `kind`), so that the
// decoder's choices by kind fall out of the loop.
template <int Kind>
int32_t DecodeRecords(bool wide, uint8_t kind, int32_t mode, const uint8_t* records,
                      std::size_t recordsSize, int64_t recSize, const uint8_t* dates,
                      const uint64_t* dateWords, int32_t recordCount, bool lastDated, int32_t d) {
    const uint8_t k = Kind >= 0 ? static_cast<uint8_t>(Kind) : kind;
    // Every record read must lie whole in the block: checked once for the loop.
    const std::size_t need = pack_detail::RecordBytesOfKind(k);
    const auto count = static_cast<std::size_t>(recordCount);
    const auto step = static_cast<std::size_t>(recSize);
    if (recordCount > 0 && need > 0 &&
        (recordsSize < PackBlockHeadSize + need || step < need ||
         (recordsSize - PackBlockHeadSize - need) / step < count - 1))
        throw EInOutError();
    // Pointers held in locals: the date texts are byte stores, which could alias the
    // globals and would make the compiler load them again for every bar.
    TKabukaRec* const bars = KabukaData->Rec;
    int32_t b = d;
    int32_t first = 1;
    if (Kind == 3 && wide && step == sizeof(TPackDayRec))
        first = DecodeKind3Wide(mode, records + PackBlockHeadSize, recordCount, bars, b, dates,
                                dateWords);
    const uint8_t* record = records + PackBlockHeadSize + step * static_cast<std::size_t>(first - 1);
    for (int32_t t = first; t <= recordCount; ++t, record += step) {
        ++b;
        float open, high, low, close, volume;
        DecodeWholeDayRecord(record, open, high, low, close, volume, k);
        // Decoded prices are whole numbers already.
        TKabukaRec& bar = bars[b];
        bar.Dekidaka = volume;
        bar.KenriDate.Clear();
        // The volume first: it is 0 on few days, so the prices are seldom looked at.
        const bool quiet = volume == 0 && (open == 0 || high == 0 || low == 0 || close == 0);
        if (quiet) open = high = low = close = 0.0f;
        bar.Open = open;
        bar.High = high;
        bar.Low = low;
        bar.Close = close;
        if (quiet && mode != 0) {
            // Given back, empty: the bar before it is a real day and keeps its date.
            UndateBar(bar);
            --b;
        } else if (t < recordCount || lastDated) {
            DateBar(bar, dates + PackDateEntrySize * (t - 1), dateWords[t - 1]);
        } else {
            UndateBar(bar);
        }
    }
    return b;
}

}  // namespace

int32_t DecodeBlockRecordsIn(bool wide, uint8_t kind, int32_t mode, const uint8_t* block,
                             std::size_t blockSize, int64_t recSize, const uint8_t* dates,
                             const uint64_t* dateWords, int32_t recordCount, bool lastDated,
                             int32_t d) {
    switch (kind) {
    case 3:
        return DecodeRecords<3>(wide, kind, mode, block, blockSize, recSize, dates, dateWords,
                                recordCount, lastDated, d);
    case 5:
        return DecodeRecords<5>(wide, kind, mode, block, blockSize, recSize, dates, dateWords,
                                recordCount, lastDated, d);
    default:
        return DecodeRecords<-1>(wide, kind, mode, block, blockSize, recSize, dates, dateWords,
                                 recordCount, lastDated, d);
    }
}

namespace {

std::atomic<bool> PlainFormOnly{false};

}  // namespace

void UsePlainBlockRecords(bool plain) { PlainFormOnly.store(plain, std::memory_order_relaxed); }

int32_t DecodeBlockRecords(uint8_t kind, int32_t mode, const uint8_t* block,
                           std::size_t blockSize, int64_t recSize, const uint8_t* dates,
                           const uint64_t* dateWords, int32_t recordCount, bool lastDated,
                           int32_t d) {
    static const bool wide = CpuHasAvx2();
    return DecodeBlockRecordsIn(wide && !PlainFormOnly.load(std::memory_order_relaxed), kind,
                                mode, block, blockSize, recSize, dates, dateWords, recordCount,
                                lastDated, d);
}
