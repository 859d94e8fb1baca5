/*
 * Reads and writes typed values at byte offsets inside a raw company record. Each access obtains
 * its pointer from At, which first checks that the whole span lies within the record. Numbers are
 * then copied bytewise in the machine's own representation, and texts are a length byte followed
 * by their characters. The named accessors only tie an offset and a capacity to these general
 * routines, so a layout change belongs in the offsets and capacities.
 */
#include "data/zaimu_fields.h"

#include "platform/faults.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kRecordSize = static_cast<int32_t>(sizeof(TZaimuRec));
// One length byte plus the ten characters of kLabelCapacity; the two constants must change
// together.
constexpr int32_t kLabelStride = 11;
constexpr int32_t kLabelCapacity = 10;

// The record's bytes at offset, checked to hold size bytes.
const uint8_t* At(const TZaimuRec& rec, int32_t offset, int32_t size) {
    // The size is subtracted on the right so that a large offset cannot overflow a sum. A
    // four-byte field may start at kRecordSize - 4 at the latest, and a size beyond the record
    // makes the limit negative, which rejects every offset.
    if (offset < 0 || size < 0 || offset > kRecordSize - size) throw ERangeError("Zaimu field outside the record");
    return rec.Bytes + offset;
}
uint8_t* At(TZaimuRec& rec, int32_t offset, int32_t size) {
    // Casting const away is valid because the caller passed a record it may modify.
    return const_cast<uint8_t*>(At(static_cast<const TZaimuRec&>(rec), offset, size));
}

int32_t LabelOffset(int32_t first, int32_t element) {
    // Element 3 of the period labels starts at 40 + 11 * 2 = 62.
    return first + kLabelStride * (static_cast<int32_t>(CheckedIndex(element, 1, 5)) - 1);
}

}  // namespace

TZaimuElements ZaimuItemValues(const TZaimuRec& rec, int32_t offset) {
    TZaimuElements values{};
    // Copies all 40 bytes at once. Items start at offsets such as 415, which are not multiples of
    // 8, so reading through a double pointer would be misaligned.
    std::memcpy(values.data(), At(rec, offset, sizeof values), sizeof values);
    return values;
}

void SetZaimuItemValues(TZaimuRec& rec, int32_t offset, const TZaimuElements& values) {
    std::memcpy(At(rec, offset, sizeof values), values.data(), sizeof values);
}

double ZaimuElement(const TZaimuRec& rec, int32_t offset, int32_t element) {
    double v = 0;
    // The index check is needed besides the one in At: element 6 of the item at 415 would be byte
    // 455, still inside the record but past the item's five values.
    const int32_t k = static_cast<int32_t>(CheckedIndex(element, 1, 5));
    // Element 2 of the item at 415 is read from byte 423. At checks just these eight bytes, not
    // the whole item.
    std::memcpy(&v, At(rec, offset + 8 * (k - 1), sizeof v), sizeof v);
    return v;
}

void SetZaimuElement(TZaimuRec& rec, int32_t offset, int32_t element, double value) {
    const int32_t k = static_cast<int32_t>(CheckedIndex(element, 1, 5));
    std::memcpy(At(rec, offset + 8 * (k - 1), sizeof value), &value, sizeof value);
}

std::string ZaimuText(const TZaimuRec& rec, int32_t offset, int32_t capacity) {
    // The extra byte is the length byte, which the capacity does not count.
    const uint8_t* p = At(rec, offset, capacity + 1);
    // A damaged length byte must not reach into the next field: 200 in a text of capacity 120 is
    // read as 120.
    const size_t len = std::min<size_t>(p[0], static_cast<size_t>(capacity));
    return std::string(reinterpret_cast<const char*>(p + 1), len);
}

void SetZaimuText(TZaimuRec& rec, int32_t offset, int32_t capacity, const std::string& text) {
    uint8_t* p = At(rec, offset, capacity + 1);
    // The cut counts bytes, and the capacity must not exceed 255 for the length to fit its single
    // byte.
    const size_t len = std::min(text.size(), static_cast<size_t>(capacity));
    // Clearing comes before the length and characters are stored, so a shorter text leaves no
    // remains of the former one.
    std::memset(p, 0, static_cast<size_t>(capacity) + 1);
    p[0] = static_cast<uint8_t>(len);
    std::memcpy(p + 1, text.data(), len);
}

int32_t ZaimuInt32(const TZaimuRec& rec, int32_t offset) {
    int32_t v = 0;
    std::memcpy(&v, At(rec, offset, sizeof v), sizeof v);
    return v;
}

void SetZaimuInt32(TZaimuRec& rec, int32_t offset, int32_t value) {
    std::memcpy(At(rec, offset, sizeof value), &value, sizeof value);
}

std::string ZaimuPeriodLabel(const TZaimuRec& rec, int32_t element) {
    return ZaimuText(rec, LabelOffset(ZaimuField::PeriodLabels, element), kLabelCapacity);
}
void SetZaimuPeriodLabel(TZaimuRec& rec, int32_t element, const std::string& label) {
    SetZaimuText(rec, LabelOffset(ZaimuField::PeriodLabels, element), kLabelCapacity, label);
}
std::string ZaimuPeriodKind(const TZaimuRec& rec, int32_t element) {
    return ZaimuText(rec, LabelOffset(ZaimuField::PeriodKinds, element), kLabelCapacity);
}
void SetZaimuPeriodKind(TZaimuRec& rec, int32_t element, const std::string& kind) {
    SetZaimuText(rec, LabelOffset(ZaimuField::PeriodKinds, element), kLabelCapacity, kind);
}
std::string ZaimuKessanDate(const TZaimuRec& rec, int32_t element) {
    return ZaimuText(rec, LabelOffset(ZaimuField::KessanDates, element), kLabelCapacity);
}
std::string ZaimuStatementYear(const TZaimuRec& rec, int32_t element) {
    return ZaimuText(rec, LabelOffset(ZaimuField::StatementYears, element), kLabelCapacity);
}

// Each capacity must match the layout: this text fills bytes 150 to 270, its length byte included,
// and the next field starts at 271.
std::string ZaimuTokushoku(const TZaimuRec& rec) { return ZaimuText(rec, ZaimuField::Tokushoku, 120); }
std::string ZaimuKigyoURL(const TZaimuRec& rec) { return ZaimuText(rec, ZaimuField::KigyoURL, 50); }
std::string ZaimuJojoDate(const TZaimuRec& rec) { return ZaimuText(rec, ZaimuField::JojoDate, 20); }
std::string ZaimuShijoName(const TZaimuRec& rec) { return ZaimuText(rec, ZaimuField::ShijoName, 30); }
std::string ZaimuGyoshuName(const TZaimuRec& rec) { return ZaimuText(rec, ZaimuField::GyoshuName, 20); }
// The five numbers from here on are packed four bytes apart from 395, ending just before the first
// financial item at 415.
int32_t ZaimuTaniKabusu(const TZaimuRec& rec) { return ZaimuInt32(rec, ZaimuField::TaniKabusu); }
int32_t ZaimuJugyoinTandoku(const TZaimuRec& rec) { return ZaimuInt32(rec, ZaimuField::JugyoinTandoku); }
int32_t ZaimuJugyoinRenketu(const TZaimuRec& rec) { return ZaimuInt32(rec, ZaimuField::JugyoinRenketu); }
int32_t ZaimuHeikinNenrei(const TZaimuRec& rec) { return ZaimuInt32(rec, ZaimuField::HeikinNenrei); }
int32_t ZaimuHeikinNenshu(const TZaimuRec& rec) { return ZaimuInt32(rec, ZaimuField::HeikinNenshu); }
std::string ZaimuRenketuYosoDate(const TZaimuRec& rec) { return ZaimuText(rec, ZaimuField::RenketuYosoDate, 20); }
std::string ZaimuTandokuYosoDate(const TZaimuRec& rec) { return ZaimuText(rec, ZaimuField::TandokuYosoDate, 20); }
