#pragma once
// Caption of a chart child window: the shown issue's name, code and bar period.
#include <string>

// "銘柄なし" while no issue is shown; else name + "(" + code + ") 日足" (週足, 月足, 1分足,
// 1０分足, 1時間足 by the bar period), cut as the caption's short texts are: name and "("
// to 13 bytes, with the code to 33, the whole to 39 (40 for one-minute bars, 42 for ten
// minutes and one hour). Another bar period leaves text as it was.
void SetChildFormCaption(std::string& text);
