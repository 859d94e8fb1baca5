#pragma once
// What the sector choice "業種選択" and the REIT choice "Reit銘柄の指定" do apart from their
// windows: the display periods, the count of chosen sectors and the six REIT codes.
#include <array>
#include <cstdint>
#include <string>

constexpr int32_t SelectableGyoshuCount = 36;
constexpr int32_t MaxShownGyoshu = 10;
constexpr int32_t ReitCodeCount = 6;

// Leaving period edit 1..4: its value read, above 400 made 400 and below 5 made 5, each
// with its message; that period becomes the one in force. Returns the corrected value.
int32_t CorrectOtherDataPeriod(int32_t editNo, const std::string& text);

// OK of the sector choice: the 36 check states become the chosen sectors; more than ten
// beep and say that only ten are drawn (the choice is kept). Returns their number.
int32_t StoreChosenGyoshu(const std::array<bool, SelectableGyoshuCount>& checks);

// Closing the sector choice: the four periods (as read from their edits) and both flags.
void StoreGyoshuChoiceClose(const std::array<std::string, 4>& periods, bool upAlways, bool downAlways);

// The six REIT edits as the dialog opens.
std::array<std::string, ReitCodeCount> ReitCodeTexts();
// Closing the REIT choice: each code that the issue list holds is stored; an edit whose
// code it does not hold is emptied and its stored code kept, with one message for all.
void StoreReitCodes(std::array<std::string, ReitCodeCount>& texts);
