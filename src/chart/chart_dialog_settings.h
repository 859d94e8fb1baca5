#pragma once
// What the small chart dialogs store: the N-value period with its menu caption, the label
// naming the data kind and bar period the indicator periods belong to, and the fixed price
// scale expressions (one for all issues, one for the shown issue).
#include <cstdint>
#include <string>

// NValuePeriod from the entry (20 for 0 or less), the caption of mnNValueParameter and a
// new shown range.
void StoreNValuePeriod(const std::string& entry);
// "株価/日足用" ... for the current data kind and bar period; "" for other kinds.
std::string SisuParameterKindLabel();

// The expression the dialog shows for the issue ("L,H" when either part is empty) and for
// all issues ("L,H" when empty, stored so).
std::string EachMemoriText(int32_t issueIndex);
std::string AllMemoriText();
// Stores both expressions: the issue's parts split at "," and trimmed ("L" and "H" for an
// empty entry, an empty second part when there is no comma), and captions the two fixed
// scale menu items while an issue is shown.
void StoreMemoriTexts(const std::string& all, const std::string& each, int32_t issueIndex);
