/*
 * Finds out which parts of the ordinary chart the macro of a checked slot switches off. The two
 * public readers differ only in the menu flags and file stem they pass to one shared slot search,
 * which reads the file and gives its joined text to the text scan. The scan brings the text to one
 * form first, so its searches can be plain substring tests.
 */
#include "chart/macro_display_switches.h"

#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/macro_slot_files.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cstdint>

namespace {

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A "/" before the name anywhere in the text cancels the switch, even if an OFF stands elsewhere.
// "OrgChart := off" arrives here as "ORGCHART:=OFF" and counts.
bool SwitchOff(const std::string& text, const std::string& name) {
    return !Has(text, ("/" + name).c_str()) &&
           (Has(text, (name + ":=OFF").c_str()) || Has(text, (name + ":=FALSE").c_str()));
}

// Reads the macro of the first checked slot (menu items checked[1..5]) named stem A..E.
bool ReadSlotSwitches(const bool* checked, const char* stem, TMacroDisplaySwitches& out) {
    // Cleared first, so a slot not checked or a failed read reports no switches.
    out = TMacroDisplaySwitches{};
    try {
        for (int slot = 1; slot <= 5; ++slot) {
            // The first checked slot settles the answer: the return below ends the search even if
            // its macro sets nothing.
            if (!checked[slot]) continue;
            const std::string name = std::string(stem) + static_cast<char>('A' + slot - 1) + ".sim";
            std::string joined;
            int32_t leftDataNum = 0;
            // The reader also lists the lines for the macro checker: this look leaves that
            // list as it was.
            const TStringList kept = MainState.MacroText;
            ReadUserChartMacro(JoinPath(Settings.DataDir.Str(), name), leftDataNum, joined);
            MainState.MacroText = kept;
            return FindMacroDisplaySwitches(joined, out);
        }
    } catch (...) {
    }
    return false;
}

}  // namespace

bool FindMacroDisplaySwitches(const std::string& joined, TMacroDisplaySwitches& out) {
    const std::string text = RemoveSpaces(Cp932Upper(joined));
    out.NoIdoHeikin = SwitchOff(text, "ORGIDOHEIKIN");
    out.NoChart = SwitchOff(text, "ORGCHART");
    out.NoAllChart = SwitchOff(text, "ORGALLCHART");
    out.FullCanvas = SwitchOff(text, "FULLCANVAS");
    return out.NoIdoHeikin || out.NoChart || out.NoAllChart || out.FullCanvas;
}

bool ReadUserChartSwitches(TMacroDisplaySwitches& out) {
    return ReadSlotSwitches(MainState.mnUserChart, "Chart", out);
}

bool ReadSimSwitches(TMacroDisplaySwitches& out) {
    return ReadSlotSwitches(MainState.mnSGNUser, "Joken", out);
}
