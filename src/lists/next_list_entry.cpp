/*
 * Finds the next issue of bookmark, code and text lists and turns their entries into indexes of
 * the master list. Bookmark and code lists are walked through the shared MainState.ListWorkList,
 * which LoadBookMarkWorkList or LoadTextListCodes fills first; text list menus are walked
 * directly. Each walk keeps its own position, which is moved on before the issue is looked up, so
 * an unknown code does not hold up the next call. A bookmark can also switch the data kind and
 * period, and that switch is undone when its issue is not found.
 */
#include "lists/next_list_entry.h"

#include "lists/text_list_files.h"
#include "chart/show_meigara_chart.h"
#include "data/data_kind_switch.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "state/string_list.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "lists/list_kinds.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <string>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for an empty text or one with a character that is no digit, so "6701" gives 6701 and
// "67A1" gives -1. Callers pass at most four characters, which keeps the sum far from overflow.
int32_t CodeOf(std::string_view text) {
    if (text.empty()) return -1;
    int32_t v = 0;
    for (char c : text) {
        if (!IsDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Where a bookmark entry's issue is looked up: entries 1..8000, and above 1000 an entry
// without a code (stocks, commodities) or without a name (US, text series) ends the list.
bool EndsBookmarkScan(int32_t i, int dataKind) {
    const TMeigaraRec& rec = MeigaraList->Rec[i];
    // A gap among the first 1000 entries does not end the search, so issues behind it are still
    // found.
    if (i <= 1000) return false;
    if (dataKind == 0 || dataKind == 7) return TrimBlanks(rec.Name.View()).empty();
    return rec.Code == 0;
}

// The issue of a bookmark entry in the master list of dataKind; rest is the text after the
// kind letter and name the text between the period and the "[".
int32_t FindBookmarkIssue(int dataKind, std::string_view rest, std::string_view name) {
    if (!MeigaraList) return 0;
    int32_t code = -1;
    std::string_view month;
    if (dataKind >= 3 && dataKind <= 5) code = CodeOf(rest.substr(0, 4));
    if (dataKind == 6) {
        code = CodeOf(rest.substr(0, 3));
        // The min keeps substr from throwing when rest is shorter than three characters. With rest
        // "1010612]" the code is 101 and the month "0612".
        month = rest.substr(std::min<size_t>(3, rest.size()), 4);
    }
    bool firstOfCode = false;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (EndsBookmarkScan(i, dataKind)) return 0;
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        switch (dataKind) {
            case 3: case 4: case 5:
                if (code >= 0 && rec.Code == code) return i;
                break;
            case 6:
                if (code < 0 || rec.Code != code) break;
                // Month "0000" means the first entry with the code. For another month that first
                // entry just sets firstOfCode, and the later entries with the same code are
                // compared by name.
                if (month == "0000") return i;
                // The contract months follow the first entry of their commodity.
                if (firstOfCode && TrimBlanks(rec.Name.View()) == month) return i;
                firstOfCode = true;
                break;
            case 7:
                if (TrimBlanks(rec.Name.View()) == name) return rec.Name.View() == name ? i : 0;
                break;
            case 0:
                if (SameTextCp932(std::string(TrimBlanks(rec.Name.View())), std::string(name)))
                    return i;
                break;
            default:
                return 0;
        }
    }
    return 0;
}

// A letter not listed counts as period 0. 'Y' gives 3, which NextBookMarkMeigara turns down
// because it accepts periods up to 2.
int32_t PeriodOfLetter(char c) {
    switch (c) {
        case 'W': return 1;
        case 'M': return 2;
        case 'Y': return 3;
        default: return 0;
    }
}

int32_t DataKindOfLetter(char c) {
    switch (c) {
        case 'C': return 6;
        case 'K': return 4;
        case 'T': return 7;
        case 'U': return 0;
        default: return 3;
    }
}

const TMenuModel* TextListMenuOfKind(int32_t kind) {
    const int32_t list = TextListOfKind(kind);
    return list == 0 ? nullptr : &MainState.TextListMenus[list];
}

}  // namespace

// The work list is cleared before the range check, so a wrong list number leaves it empty rather
// than holding an earlier list.
void LoadBookMarkWorkList(int32_t list) {
    TMainState& m = MainState;
    m.ListWorkList.Clear();
    if (list < 1 || list > 3) return;
    for (const TMenuItemModel& item : m.PopupMenuBook[list].Items)
        if (!item.Caption.empty() && item.Caption.find("---") == std::string::npos)
            m.ListWorkList.Add(item.Caption);
}

// Reads the entry at BookMarkPos, moves the position on, switches to the entry's data kind and
// period, and only then searches, because the search needs the master list of that kind. An entry
// without brackets returns 0 before anything has been switched.
int32_t NextBookMarkMeigara() {
    TMainState& m = MainState;
    const uint8_t savedKind = Settings.DataKind;
    const uint8_t savedAshi = static_cast<uint8_t>(Settings.AshiKind);
    const int32_t savedIndex = m.MeigaraIndex;
    // Back to the kind and period shown before; a switched master list is switched back
    // too, so the list in memory always belongs to the data kind in force.
    const auto restore = [&] {
        if (Settings.DataKind != savedKind || Settings.AshiKind != savedAshi)
            ChangeDataKind(savedKind, savedAshi);
        // Both settings are written again so that they hold the saved values whatever
        // ChangeDataKind did.
        Settings.DataKind = savedKind;
        Settings.AshiKind = savedAshi;
        ShowMeigaraChart();
        return savedIndex;
    };

    const int32_t list = Settings.SelectMeigara - 6;
    if (m.ListWorkList.Empty() && list >= 1 && list <= 3) {
        LoadBookMarkWorkList(list);
        m.BookMarkPos = 1;
    }
    const int32_t count = m.ListWorkList.Count();
    if (count == 0) return 0;
    // A position past the last entry starts again at entry 0, which is how the walk wraps.
    if (m.BookMarkPos < 0 || m.BookMarkPos >= count) m.BookMarkPos = 0;
    const std::string entry = m.ListWorkList.Get(m.BookMarkPos);
    if (TrimBlanks(entry).empty()) return restore();
    ++m.BookMarkPos;

    const size_t open = entry.find('[');
    if (open == std::string::npos || entry.find(']') == std::string::npos) return 0;
    const int32_t period = PeriodOfLetter(entry[0]);
    // One candle-width digit, or two as wide candles are written.
    size_t at = open + 1;
    // "W Name[5K6701]" is read as period 1, width '5', data kind 4, rest "6701]" and name "Name".
    const char dot = at < entry.size() ? entry[at] : '0';
    if (at < entry.size() && IsDigit(entry[at])) ++at;
    if (at < entry.size() && IsDigit(entry[at])) ++at;
    const int32_t dataKind = at < entry.size() ? DataKindOfLetter(entry[at]) : 0;
    const std::string_view rest = at < entry.size() ? std::string_view(entry).substr(at + 1)
                                                    : std::string_view();
    // Without the test, open - 2 would wrap around for a "[" in the first two places.
    const std::string_view name =
        open > 2 ? TrimBlanks(std::string_view(entry).substr(2, open - 2)) : std::string_view();

    if (dataKind == 1 || dataKind == 2 || period > 2 ||
        !ChangeDataKind(static_cast<uint8_t>(dataKind), static_cast<uint8_t>(period)))
        return restore();
    const int32_t found = FindBookmarkIssue(dataKind, rest, name);
    if (found == 0) return restore();
    // The width is taken after the issue is found, so restore has no width to put back. A '0'
    // leaves the width as it is.
    if (IsDigit(dot) && dot != '0') Settings.AshiDot = dot - '0';
    return found;
}

// position counts the entries already used: 0 or less reads the first entry, 3 the fourth. At the
// end the result is 0 and position stays, so this walk does not wrap.
int32_t NextListLineMeigara(int32_t& position) {
    const TStringList& list = MainState.ListWorkList;
    if (list.Empty() || position > list.Count()) return 0;
    const int32_t i = (position < 0 ? 0 : position) + 1;
    if (i > list.Count()) return 0;
    const std::string entry = list.Get(i - 1);
    if (TrimBlanks(entry).empty()) return 0;
    position = i;
    SijoPrefix = 0;
    int32_t index = 0;
    return MeigaraCodeToIndex(entry, index) ? index : 0;
}

int32_t NextTextListMeigara() {
    TMainState& m = MainState;
    const TMenuModel* menu = TextListMenuOfKind(Settings.SelectMeigara);
    if (!menu || menu->Empty()) return 0;
    const int32_t count = menu->Count();
    int32_t pos = m.TextListPos < -1 ? -1 : m.TextListPos;
    // One round at most: a menu of blank captions has no next item.
    for (int32_t tries = 0; tries <= count; ++tries) {
        // With three items, position 2 goes to 0 and position 0 to 1; the start value -1 leads to
        // item 0.
        pos = pos + 1 >= count ? 0 : pos + 1;
        if (!menu->Items[pos].Caption.empty()) break;
    }
    const std::string code = menu->Items[pos].Caption.substr(0, 4);
    if (TrimBlanks(code).empty()) return 0;
    m.TextListPos = pos;
    SijoPrefix = 0;
    int32_t index = 0;
    return MeigaraCodeToIndex(code, index) ? index : 0;
}

// The check marks and the list kind are set before the file is read, so they stay set when the
// path is empty, the file cannot be read or an exception ends the load with 0.
int32_t LoadTextListCodes(int32_t list, int32_t menuMode, int32_t& position) {
    TMainState& m = MainState;
    try {
        if (menuMode == 1) m.mnSelectTextList = true;
        if (menuMode == 2) m.mnWideTextList = m.pmWideTextList = true;
        if (list < 1 || list > 10) return 0;
        Settings.SelectMeigara = ListKindOfTextList(list);
        m.ListWorkList.Clear();
        const std::string path = TextFileListPath(list);
        if (path.empty()) return 0;
        std::vector<std::string> lines;
        if (!ReadTextLines(path, lines)) {
            m.ListWorkList.Clear();
            return 0;
        }
        std::string shown;
        if (MeigaraList && m.MeigaraIndex >= 1 && m.MeigaraIndex <= MaxMeigaraCount)
            shown = NumToText(static_cast<float>(MeigaraList->Rec[m.MeigaraIndex].Code));
        bool placed = false;
        for (const std::string& text : lines) {
            const std::string_view line = TrimBlanks(text);
            if (line.size() < 4) continue;
            const std::string code(line.substr(0, 4));
            // The place counts codes, not file lines, so that short lines before it do
            // not shift the walk.
            const int32_t at = m.ListWorkList.Add(code);
            // The codes are compared as text, and the first one not below the shown code sets the
            // place. Without a shown issue the text is empty and the first code qualifies; when no
            // code qualifies, position keeps the caller's value.
            if (!placed && code >= shown) {
                position = at - 1;
                placed = true;
            }
        }
        return m.ListWorkList.Count();
    } catch (...) {
        return 0;
    }
}
