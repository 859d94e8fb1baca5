/*
 * Turns key presses into numbered commands. FormKeyDown first sorts out the presses that line
 * editing, the input method, the list tree, virtual trading or a half-typed code claim. What is
 * left goes to ExecuteKeyCommand, which searches Settings.KeyTable from command 1 upwards and
 * hands the first match to ExecuteCommand. Virtual trading bypasses the table and calls the
 * command handlers by name.
 */
#include "commands/key_commands.h"

#include "commands/command_catalog.h"
#include "commands/command_handlers.h"
#include "commands/execute_command.h"
#include "chart/cross_cursor.h"
#include "core/text_shape.h"
#include "platform/virtual_keys.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

namespace {

struct TKeyName {
    const char* Name;
    int32_t Code;
};

// Windows virtual-key codes in decimal. The names must be upper case, because ExecuteKeyCommand
// upper-cases a binding before looking it up.
constexpr TKeyName kKeyNames[] = {
    {"SP", 32},  {"PU", 33},  {"PD", 34},    {"END", 35}, {"HOME", 36}, {"LF", 37},
    {"UP", 38},  {"RT", 39},  {"DN", 40},    {"INS", 45}, {"DEL", 46},  {"MK", 29},
    {"HK", 229}, {"F1", 112}, {"F2", 113},   {"F3", 114}, {"F4", 115},  {"F5", 116},
    {"F6", 117}, {"F7", 118}, {"F8", 119},   {"F9", 120}, {"F10", 121}, {"F11", 122},
    {"F12", 123},
};

// The code's low byte as a character, upper-cased: what a one-character binding names.
char KeyChar(uint16_t key) {
    const char c = static_cast<char>(key & 0xFF);
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool ModifierFits(char modifier, std::string_view entry) {
    if (modifier == 'S' || modifier == 'C') return !entry.empty() && entry[0] == modifier;
    return entry.empty();
}

void RunHandler(const char* name, const std::string& sender) {
    CommandHandlers().Run(name, sender);
}

// Virtual trading takes every key: S, B, D and C trade, any other key adds a bar.
void KasoTradeKey(const std::string& sender, uint16_t key) {
    // Clearing the flag after this draw keeps the following keys from drawing the cursor again.
    if (MainState.mnPlusCursor) {
        DrawPlusCursor(MainState.ChartMouseX, MainState.ChartMouseY, Settings.PlusCursorPenWidth);
        MainState.mnPlusCursor = false;
    }
    switch (KeyChar(key)) {
    case 'S': RunHandler("sbSellBtnClick", sender); break;
    case 'B': RunHandler("sbBuyBtnClick", sender); break;
    case 'D': RunHandler("sbDotenBtnClick", sender); break;
    case 'C': RunHandler("mnKasoTradeClick", sender); break;
    default: RunHandler("sbRightAllowButtonClick", sender); break;
    }
}

}  // namespace

int32_t KeyNameCode(std::string_view name) {
    for (const TKeyName& k : kKeyNames)
        if (name == k.Name) return k.Code;
    return -1;
}

void ExecuteKeyCommand(const std::string& sender, char modifier, uint16_t key) {
    // Keypad 5 has code 101, and 101 - 48 = 53 is '5'. Without this step KeyChar would take 101
    // for 'e' and match a binding to "E".
    if (key >= 96 && key <= 105) key = static_cast<uint16_t>(key - 48);  // keypad digits
    const char ch = KeyChar(key);
    for (int32_t n = 1; n <= CommandCount; ++n) {
        const TKeyAssignRec& entry = Settings.KeyTable[n];
        const std::string name = UpperShortStr(entry.Key.View());
        if (name.empty() || !ModifierFits(modifier, entry.Modifier.View())) continue;
        // A single character is compared as text, a longer name by its code: "F5" gives 116. An
        // unknown name gives -1, which no key code can equal.
        const bool fits = name.size() == 1 ? name[0] == ch : KeyNameCode(name) == key;
        if (!fits) continue;
        MainState.LastCommandNo = n;
        ExecuteCommand(sender, n, 0, std::string());
        return;
    }
    MainState.LastCommandNo = 0;
}

void FormKeyDown(const std::string& sender, const TKeyPress& press, std::string_view codeBox,
                 bool listTreeFocused) {
    // During line editing a press with Shift only sets the flag, which FormKeyUp clears; no
    // command runs and the code box stays.
    if (MainState.mnLineEdit && press.Shift) {
        MainState.KeyIsDown = true;
        return;
    }
    // Windows reports this code for a key that the input method has already taken.
    if (press.Key == VkProcessKey) return;
    // A fault here never reaches the event loop, and says nothing.
    try {
        if (listTreeFocused) return;
        if (MainState.mnKasoTrade) {
            KasoTradeKey(sender, press.Key);
            return;
        }
        const std::string box = UpperShortStr(codeBox);
        // Text starting with a digit, such as "12", blocks the command and is kept. Text starting
        // with a letter lets the key through and is emptied below.
        if (!box.empty() && !(box[0] >= 'A' && box[0] <= 'Z')) return;  // a code being typed
        // Shift wins when both are held, so Ctrl+Shift+N looks for a Shift binding.
        const char modifier = press.Shift ? 'S' : press.Ctrl ? 'C' : 'F';
        // A modifier key pressed alone looks up nothing, so LastCommandNo keeps its value, but the
        // code box is still emptied.
        if (press.Key != VkShift && press.Key != VkControl && press.Key != VkMenu)
            ExecuteKeyCommand(sender, modifier, press.Key);
        MainWindowServices().ClearSearchCode();
    } catch (...) {
    }
}

void FormKeyUp() { MainState.KeyIsDown = false; }

std::string KeyBindingSuffix(const TKeyAssignRec& binding) {
    if (binding.Key.Empty() && binding.Modifier.Empty()) return std::string();
    // A modifier other than S, C or A adds no prefix, so the text shows the key alone.
    const char m = binding.Modifier.Empty() ? '\0' : binding.Modifier.View()[0];
    const char* head = m == 'S' ? " [Shift-" : m == 'C' ? " [Ctrl-" : m == 'A' ? " [Alt-" : " [";
    return head + binding.Key.Str() + "]";
}
