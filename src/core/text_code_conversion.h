#pragma once
// Page texts in EUC-JP and UTF-8 to the program's CP932.
#include <cstdint>
#include <string>
#include <string_view>

// Each pair of bytes of 0x81 and more becomes its Shift-JIS pair (through JisToSjis of
// the pair without top bits); other bytes are copied; a high byte at the very end is
// dropped. A4 A2 gives 82 A0.
std::string EucToSjis(std::string_view text);
// The JIS X 0208 code j1 * 256 + j2 as its Shift-JIS code: 0x2422 gives 0x82A0. A code whose
// result does not fit 16 bits raises ERangeError.
uint16_t JisToSjis(uint16_t jis);

// UTF-8 decoded leniently (continuation bytes are not checked, bytes that cannot begin a
// sequence are skipped, a sequence cut by the end is dropped) and converted to CP932;
// characters that CP932 lacks become "?".
std::string Utf8ToAnsi(std::string_view text);
// The first three bytes (the byte-order mark) removed, then Utf8ToAnsi; when conversion is
// impossible, the rest as it is.
std::string Utf8BomToAnsi(std::string_view text);
