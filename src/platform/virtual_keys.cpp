/*
 * Maps a Qt key to its code by ranges first, then the keypad operators, then a table of named
 * keys. Digits and letters pass unchanged because Qt gives them their ASCII codes.
 */
#include "platform/virtual_keys.h"

#include <Qt>

namespace {

struct TKeyPair {
    int QtKey;
    uint16_t Code;
};

constexpr TKeyPair kNamedKeys[] = {
    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},       {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},        {Qt::Key_Right, 39},    {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},   {Qt::Key_Shift, VkShift},
    {Qt::Key_Control, VkControl}, {Qt::Key_Alt, VkMenu}, {Qt::Key_Muhenkan, VkNonConvert},
    {Qt::Key_Henkan, VkProcessKey},
};

// The keypad operators in code order 106..111.
constexpr int kKeypadOperators[] = {Qt::Key_Asterisk, Qt::Key_Plus, Qt::Key_Comma,
                                    Qt::Key_Minus,    Qt::Key_Period, Qt::Key_Slash};

}  // namespace

uint16_t QtKeyToVirtualKey(int qtKey, bool keypad) {
    // The digit 5 gives 101 from the keypad and 53 from the main row.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<uint16_t>(keypad ? 96 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<uint16_t>(112 + (qtKey - Qt::Key_F1));
    // Keypad minus, at index 3, gives 109. Without the keypad flag an operator matches nothing
    // below and gives 0, while keypad cursor keys still reach the named table.
    if (keypad) {
        for (int i = 0; i < 6; ++i)
            if (kKeypadOperators[i] == qtKey) return static_cast<uint16_t>(106 + i);
    }
    for (const TKeyPair& pair : kNamedKeys)
        if (pair.QtKey == qtKey) return pair.Code;
    return 0;
}
