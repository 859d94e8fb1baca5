/*
 * Ties a macro kind and slot to a file name, settings fields and menu captions through one table,
 * and reads a macro's name and full-canvas choice out of its text. WriteMacroSlot drives the path:
 * it writes the file, splits the text into lines, scans them and passes the results to
 * StoreSlotName. Kind and slot come from the shared MainState.MacroKind and UserChartState.CurSlot
 * there, not from the path, so callers must keep the three in step.
 */
#include "macro/macro_slots.h"

#include "chart/menu_captions.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/user_chart_state.h"

namespace {

using TNameField = ShortString<30> TSettingsRec::*;
using TFlagField = bool TSettingsRec::*;

// Holds member pointers, not values: a row says which field of TSettingsRec to use, and each
// access applies it to the live Settings. The arrays are indexed by slot - 1.
struct TMacroKindRow {
    const char* Stem;
    TNameField Names[5];
    TFlagField Shown[5];
    int32_t TSettingsRec::*RememberedSlot;
    // Menu items that carry the slot's name: Item + slot, or with Groups, Item + group
    // 1..5 + slot; none without Item.
    const char* Item;
    bool Groups;
    const char* NamedCaption;    // caption before "(" + name + ")"
    const char* UnnamedCaption;  // caption before "(★)"
    TFlagField FullCanvas[5];    // user charts only
};

using S = TSettingsRec;

// The row order is the kind number: kind k reads row k - 1, so moving a row would tie a kind to
// another's files and settings. The empty braces at the end of a row leave null member pointers,
// which StoreSlotName tests before use.
const TMacroKindRow KindRows[MacroKindCount] = {
    {"Chart",
     {&S::UserChart1Name, &S::UserChart2Name, &S::UserChart3Name, &S::UserChart4Name, &S::UserChart5Name},
     {&S::UserChart1Flag, &S::UserChart2Flag, &S::UserChart3Flag, &S::UserChart4Flag, &S::UserChart5Flag},
     &S::MacroUserChartEditNo, "mnUserChart", false, "ﾕｰｻﾞｰﾁｬｰﾄ", "ﾕｰｻﾞｰﾁｬｰﾄ",
     {&S::FullCanvas1Flag, &S::FullCanvas2Flag, &S::FullCanvas3Flag, &S::FullCanvas4Flag, &S::FullCanvas5Flag}},
    {"Sisu",
     {&S::UserSisu1Name, &S::UserSisu2Name, &S::UserSisu3Name, &S::UserSisu4Name, &S::UserSisu5Name},
     {&S::UserSisu1Flag, &S::UserSisu2Flag, &S::UserSisu3Flag, &S::UserSisu4Flag, &S::UserSisu5Flag},
     &S::MacroUserSisuEditNo, "mnUser", true, "ﾕｰｻﾞｰ指数", "ﾕｰｻﾞｰ指数", {}},
    // The two simulation captions are spelled differently, as users know them.
    {"Joken",
     {&S::Sim1Name, &S::Sim2Name, &S::Sim3Name, &S::Sim4Name, &S::Sim5Name},
     {&S::SgnUser1Flag, &S::SgnUser2Flag, &S::SgnUser3Flag, &S::SgnUser4Flag, &S::SgnUser5Flag},
     &S::MacroUserSimEditNo, "mnSGNUser", false, "ｼﾐｭﾚｼｮｰﾝ", "ｼﾐｭﾚｰｼｮﾝ", {}},
    {"Search",
     {&S::Search1Name, &S::Search2Name, &S::Search3Name, &S::Search4Name, &S::Search5Name},
     {&S::Search1Flag, &S::Search2Flag, &S::Search3Flag, &S::Search4Flag, &S::Search5Flag},
     &S::MacroUserSearchEditNo, nullptr, false, nullptr, nullptr, {}},
    // Searches and back-tests share the remembered slot.
    {"BkTest",
     {&S::BackTest1Name, &S::BackTest2Name, &S::BackTest3Name, &S::BackTest4Name, &S::BackTest5Name},
     {&S::BackTest1Flag, &S::BackTest2Flag, &S::BackTest3Flag, &S::BackTest4Flag, &S::BackTest5Flag},
     &S::MacroUserSearchEditNo, nullptr, false, nullptr, nullptr, {}},
};

// Guards the table subscripts kind - 1 and slot - 1; anything that indexes KindRows relies on this
// check having passed.
bool ValidSlot(int32_t kind, int32_t slot) {
    return kind >= 1 && kind <= MacroKindCount && slot >= 1 && slot <= 5;
}

char SlotLetter(int32_t slot) { return static_cast<char>('A' + slot - 1); }

// The text after the first "KEYWORD" of the trimmed line, trimmed, when it begins with
// ":=" and holds more than that.
bool AssignedRest(std::string_view line, const char* keyword, std::string& rest) {
    const std::string trimmed(TrimBlanks(line));
    // The keyword must be given in upper case, since it is sought in an upper-cased copy. The
    // position found is then applied to the unfolded text, so the value keeps its case; this
    // relies on folding leaving byte positions unchanged.
    const std::size_t at = Cp932Upper(trimmed).find(keyword);
    if (at == std::string::npos) return false;
    rest = std::string(TrimBlanks(std::string_view(trimmed).substr(at + std::char_traits<char>::length(keyword))));
    return rest.size() > 1 && rest.compare(0, 2, ":=") == 0;
}

// The text of an assignment's value: ":=" dropped, trimmed, its last character (the
// closing ";") dropped whole.
std::string ValueOf(const std::string& rest) {
    const std::string value(TrimBlanks(std::string_view(rest).substr(2)));
    std::size_t last = 0;
    // Steps by whole characters so that last ends at the start of the final one; cutting a single
    // byte could split a double-byte character. "ABC;" ends with last = 3 and gives "ABC". The
    // final character goes whatever it is, and an empty value stays empty.
    for (std::size_t i = 0; i < value.size();) {
        last = i;
        i += SjisByteClass(static_cast<unsigned char>(value[i])) == TSjisByteClass::Lead ? 2 : 1;
    }
    return value.substr(0, last);
}

// Expects a kind and slot that passed ValidSlot. The caption is built from the full name, not from
// the stored field.
void StoreSlotName(int32_t kind, int32_t slot, const std::string& name, bool fullCanvas) {
    const TMacroKindRow& row = KindRows[kind - 1];
    AssignWholeChars(Settings.*row.Names[slot - 1], name);
    // Null for every kind but user charts, where the flag is simply ignored.
    if (row.FullCanvas[slot - 1] != nullptr) Settings.*row.FullCanvas[slot - 1] = fullCanvas;
    if (row.Item == nullptr) return;
    const std::string caption = name.empty() ? row.UnnamedCaption + std::string(1, SlotLetter(slot)) + "(★)"
                                             : row.NamedCaption + std::string(1, SlotLetter(slot)) + "(" + name + ")";
    const std::string slotDigit = std::to_string(slot);
    if (!row.Groups) {
        MainState.MenuItemStates.Caption(row.Item + slotDigit) = caption;
        return;
    }
    // An indicator's name appears once in each group: slot 2 sets mnUser12, mnUser22 and so on up
    // to mnUser52. The refresh follows once all five captions are in place.
    for (int32_t g = 1; g <= 5; ++g)
        MainState.MenuItemStates.Caption(row.Item + std::to_string(g) + slotDigit) = caption;
    RefreshUserSisuItems();
}

}  // namespace

std::string MacroSlotName(int32_t kind, int32_t slot) {
    if (!ValidSlot(kind, slot)) return std::string();
    return KindRows[kind - 1].Stem + std::string(1, SlotLetter(slot)) + ".sim";
}

std::string MacroSlotFileName(int32_t kind, int32_t slot) {
    const std::string name = MacroSlotName(kind, slot);
    // An invalid kind or slot must stay an empty string here; joined to the folder it would look
    // like a usable path.
    return name.empty() ? name : JoinPath(Settings.DataDir.View(), name);
}

// The pointer leads into Settings itself, so writing through it changes the setting.
bool* MacroSlotShownFlag(int32_t kind, int32_t slot) {
    return ValidSlot(kind, slot) ? &(Settings.*KindRows[kind - 1].Shown[slot - 1]) : nullptr;
}

int32_t* MacroRememberedSlot(int32_t kind) {
    // Slot 1 is passed only to have the kind checked.
    return ValidSlot(kind, 1) ? &(Settings.*KindRows[kind - 1].RememberedSlot) : nullptr;
}

std::string CurrentSlotPath() {
    // The lowest checked slot wins. An invalid kind comes back empty from MacroSlotFileName.
    for (int32_t slot = 1; slot <= 5; ++slot)
        if (UserChartState.SlotChecked[slot]) return MacroSlotFileName(MainState.MacroKind, slot);
    return std::string();
}

std::string GetEditorSisuName(const std::vector<std::string>& lines) {
    std::string rest;
    // A line that mentions the keyword without ":=" after it is passed over and the search goes
    // on.
    for (const std::string& line : lines)
        if (!line.empty() && AssignedRest(line, "SISUNAME", rest)) return ValueOf(rest);
    return std::string();
}

bool GetEditorFullCanvas(const std::vector<std::string>& lines) {
    std::string rest;
    for (const std::string& line : lines) {
        if (line.empty() || Cp932Upper(TrimBlanks(line)).find("/FULLCANVAS") != std::string::npos) continue;
        if (!AssignedRest(line, "FULLCANVAS", rest)) continue;
        const std::string value = Cp932Upper(ValueOf(rest));
        // The first assignment decides, whatever its value; later ones are not read. "FullCanvas
        // := on;" loses its ";" and is folded to "ON", giving true.
        return value == "ON" || value == "TRUE";
    }
    return false;
}

std::vector<std::string> MacroTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Text ending in a line feed yields a last empty line, and empty text yields one empty line. A
    // carriage return is dropped only in front of a line feed.
    while (true) {
        const std::size_t lf = text.find('\n', from);
        std::string line = text.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (lf == std::string::npos) break;
        from = lf + 1;
    }
    return lines;
}

bool WriteMacroSlot(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    // A full disk or a write-protected folder must not lose the old macro.
    if (!WriteFileAtomically(SysPath(path), text)) return false;
    const int32_t kind = MainState.MacroKind;
    const int32_t slot = UserChartState.CurSlot;
    // The file is already written, so this still counts as success; only the name, flag and
    // captions are left alone.
    if (!ValidSlot(kind, slot)) return true;
    const std::vector<std::string> lines = MacroTextLines(text);
    // Text without a name line stores an empty name, which turns the caption into its "(★)" form.
    StoreSlotName(kind, slot, GetEditorSisuName(lines), GetEditorFullCanvas(lines));
    return true;
}
