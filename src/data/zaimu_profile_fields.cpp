/*
 * Reads the profile text and four 32-bit numbers straight from fixed byte offsets of a company
 * record.
 */
#include "data/zaimu_profile_fields.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t TokushokuOffset = 150;
constexpr size_t TokushokuCapacity = 120;

int32_t Int32At(const TZaimuRec& rec, size_t offset) {
    int32_t v = 0;
    // The offset is not checked, so its four bytes must lie inside the record; copying avoids a
    // misaligned read at 399.
    std::memcpy(&v, rec.Bytes + offset, sizeof v);
    return v;
}

}  // namespace

std::string ZaimuTokushoku(const TZaimuRec& rec) {
    // A length byte above 120 is cut to 120, keeping the read within this field.
    const size_t len = std::min<size_t>(rec.Bytes[TokushokuOffset], TokushokuCapacity);
    return std::string(reinterpret_cast<const char*>(rec.Bytes + TokushokuOffset + 1), len);
}

int32_t ZaimuJugyoinTandoku(const TZaimuRec& rec) { return Int32At(rec, 399); }
int32_t ZaimuJugyoinRenketu(const TZaimuRec& rec) { return Int32At(rec, 403); }
int32_t ZaimuHeikinNenrei(const TZaimuRec& rec) { return Int32At(rec, 407); }
int32_t ZaimuHeikinNenshu(const TZaimuRec& rec) { return Int32At(rec, 411); }
