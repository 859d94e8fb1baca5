#pragma once
// Key codes as the key table knows them: the virtual-key codes of the old desktop platform
// (letters and digits as their ASCII codes, keypad, function, cursor and modifier keys).
#include <cstdint>

constexpr uint16_t VkShift = 16;
constexpr uint16_t VkControl = 17;
constexpr uint16_t VkMenu = 18;        // Alt
constexpr uint16_t VkNonConvert = 29;  // 無変換
constexpr uint16_t VkProcessKey = 229; // a key taken by the input method

// The code of a Qt key (Qt::Key); keypad tells that the key came from the numeric keypad
// (Qt::KeypadModifier), which turns digits into 96..105 and the operators * + , - . / into
// 106..111. Keys the table does not know give 0.
uint16_t QtKeyToVirtualKey(int qtKey, bool keypad);
