#pragma once
// Resolving a list entry (bookmark, history, issue button): "P/name [dK code]" with the
// bar-period letter P, the candle width d (one or two digits), the data-kind letter K and
// the issue code, e.g. "W/ﾄﾖﾀ [3Q7203]" or "D/金 [5C1010000]".
#include <cstdint>
#include <string_view>

// Switches the data kind and bar period to the entry's (through ChangeDataKind) and
// returns the master-list index of the issue it names. An entry that names no issue of
// its kind gives the last shown issue of the data kind current afterwards (0 for a kind
// without one); an empty entry or one without "[" and "]" gives 0.
int32_t ParseListCaption(std::string_view entry);

// The last shown issue of a data kind: UNoBefore (0), QNoBefore (3), ANoBefore (4),
// DNoBefore (5), CNoBefore (6), TNoBefore (7); 0 for any other kind.
int32_t LastShownIssueOfKind(int32_t dataKind);
