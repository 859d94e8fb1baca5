#pragma once
// The bookmark and history text of the shown issue.
#include <string>

// "P/name [wK...]": P the bar-period letter, K the data-kind letter and w the candle width
// Settings.AshiDot; the stock kinds add the code, the commodities the three-digit code
// with "0000" or with the name. Other data kinds give the empty text. With no issue shown
// (MainState.MeigaraIndex 0 or outside the list) text is left as it was. For the QPAC kind
// an issue without a short name first gets the first six bytes of its formal name.
void MakeBookmarkText(std::string& text);
