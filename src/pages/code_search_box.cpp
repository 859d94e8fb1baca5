/*
 * Turns the text of the search box into a jump to an issue or a search by name. sbSearchCodeChange
 * reacts to edits and acts once a full code is there; sbSearchCodeKeyDown reacts to Enter and, for
 * data kind 3, leaves texts that begin with a digit to the other.
 */
#include "pages/code_search_box.h"

#include "chart/command_steps.h"
#include "core/sjis_text.h"
#include "core/text_shape.h"
#include "data/chumoku_members.h"
#include "data/data_kind_switch.h"
#include "data/issue_lookup.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "lists/list_dialogs.h"

#include <cctype>

using namespace command_steps;

namespace {

bool StartsWithDigit(const std::string& text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) != 0;
}

}  // namespace

void sbSearchCodeChange(const std::string& text) {
    TMainState& m = MainState;
    if (Settings.DataKind != 3 || IsFullCanvasUserChartOn() || m.sbWideDown) {
        WarningBeep();
        return;
    }
    const std::string code(TrimBlanks(text));
    // Unfinished input returns without a beep. Just the first character must be a digit, so "130A"
    // goes on to the lookup.
    if (code.size() != 4 || !StartsWithDigit(code)) return;
    m.sbStartThisPointDown = false;
    Window().ResetStartPointMode();
    SijoPrefix = 0;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(code, index) || index < 1 || index > MaxMeigaraCount) {
        WarningBeep();
        return;
    }
    // Must come before MeigaraIndex changes, since the lines are saved under the issue being left.
    SaveLineFile(m.MeigaraIndex);
    if (!ChangeDataKind(3, Settings.AshiKind)) return;
    Settings.SelectMeigara = 0;
    LocateMeigaraInChumoku(index, 0, Settings.SelectMeigara, m.ChumokuPos);
    Window().MarkUserToolButton(0);
    m.MeigaraIndex = index;
    Settings.RangeStartDno = 0;
    ForgetLoaded();
    Window().ShowChartPage();
    m.SuppressPaint = 0;
    Window().LayoutMainWindow(false, index);
}

void sbSearchCodeKeyDown(const std::string& text) {
    if (Settings.DataKind == 3) {
        const std::string name = UpperShortStr(TrimBlanks(text));
        // A code is the code jump's.
        if (StartsWithDigit(name)) return;
        // Cuts to 20 bytes without splitting a multi-byte character.
        MainState.SearchText = std::string(CutAtCharBoundary(name, 20));
    }
    try {
        SearchNameClick();
    } catch (...) {
    }
}
