/*
 * Turns the shown issue into a one-line list entry, and turns a clicked entry back into a chart. A
 * bookmark list lives in two menus, PopupMenuBook and pmBookMark, which are changed together at
 * the same position; the settings file is then rewritten from PopupMenuBook alone. The click
 * handlers go the other way: they parse the caption to an index, store it in
 * MainState.MeigaraIndex, call ResetForIssueChange and finish with ShowMeigaraChart. The index
 * must be in place before the reset, and the reset before the drawing.
 */
#include "lists/bookmarks.h"

#include "chart/chart_surfaces.h"
#include "chart/show_meigara_chart.h"
#include "data/data_kind_switch.h"
#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_shape.h"
#include "data/bookmark_text.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/kind_letters.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "data/chumoku_members.h"
#include "lists/parse_list_caption.h"
#include "platform/ini_file.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <memory>

namespace {

// Zero-based position of the entry that begins the second menu column: with 40 entries, 21 stand
// in the first column and 19 in the second.
constexpr int32_t BookMarkColumnItem = 21;

// Writes the index even when it returns false, so a caller must test the result before using it on
// Rec, whose issues are counted from 1.
bool ShownEntry(int32_t& index) {
    index = MainState.MeigaraIndex;
    return MeigaraList && index >= 1 && index <= MaxMeigaraCount;
}

// Puts the entry at the top of one menu of a bookmark list.
void PushEntry(TMenuModel& menu, const std::string& entry, const TMenuClick& click) {
    // Cuts from position 39 on before the insertion, so a full list of 40 drops to 39 and ends at
    // 40 again.
    if (menu.Count() >= BookMarkCapacity)
        menu.Items.erase(menu.Items.begin() + (BookMarkCapacity - 1), menu.Items.end());
    menu.Items.insert(menu.Items.begin(), TMenuItemModel{entry, click, TMenuBreak::None, false});
    // The insertion moved the earlier items down by one, and the old column break with them.
    // Clearing every break first keeps a single one, at its fixed position.
    for (TMenuItemModel& item : menu.Items) item.Break = TMenuBreak::None;
    if (menu.Count() > BookMarkColumnItem)
        menu.Items[BookMarkColumnItem].Break = TMenuBreak::Column;
}

// The parts of a list entry "P/name [dK code]" that name its issue.
struct TEntryKey {
    std::string Name;
    char Letter = 0;
    std::string Code;
};

// Traced on "P/ABC [5U12]": the name is what lies between position 2 and the bracket, trimmed to
// "ABC"; the digit 5 is skipped, "U" becomes the letter and "12" the code. On false the key may be
// partly filled.
bool SplitEntry(const std::string& entry, TEntryKey& key) {
    const size_t open = entry.find('[');
    const size_t close = entry.find(']', open == std::string::npos ? 0 : open);
    // With the bracket before position 2 there is no room for the period letter and slash, and
    // open - 2 would wrap around to a huge length.
    if (open == std::string::npos || close == std::string::npos || open < 2) return false;
    key.Name = std::string(TrimBlanks(std::string_view(entry).substr(2, open - 2)));
    // At most two digits are skipped before the letter; a third one would itself be taken as the
    // letter.
    size_t at = open + 1;
    while (at < close && at < open + 3 && entry[at] >= '0' && entry[at] <= '9') ++at;
    if (at >= close) return false;
    key.Letter = entry[at];
    key.Code = entry.substr(at + 1, close - at - 1);
    return true;
}

// The two settings are assigned again after the switch, so kind and period are the requested ones
// whatever ChangeDataKind left there. The index is then looked up for that same kind.
void BackToLastIssue(uint8_t kind, uint8_t ashi) {
    if (Settings.DataKind != kind || Settings.AshiKind != ashi) ChangeDataKind(kind, ashi);
    Settings.DataKind = kind;
    Settings.AshiKind = ashi;
    MainState.MeigaraIndex = LastShownIssueOfKind(kind);
}

}  // namespace

std::string BookMarkEntry() {
    int32_t index = 0;
    if (!ShownEntry(index)) return std::string();
    const int kind = Settings.DataKind;
    if (kind == 0) {
        const TMeigaraRec& rec = MeigaraList->Rec[index];
        // The name is put in upper case here, and DeleteBookMark builds its comparison name the
        // same way for kind 0; change both together or entries stop matching.
        return std::string(1, AshiToChar(Settings.AshiKind)) + "/" + UpperShortStr(rec.Name.View()) +
               " [" + NumToText(static_cast<float>(Settings.AshiDot)) + "U" +
               NumToText(static_cast<float>(rec.Code)) + "]";
    }
    if ((kind < 3 || kind > 5) && kind != 7) return std::string();
    std::string text;
    MakeBookmarkText(text);
    return text;
}

void AddBookMark(int32_t list) {
    if (list < 1 || list > 3) return;
    TMainState& m = MainState;
    const std::string entry = BookMarkEntry();
    // The position is looked up at click time, because later additions and deletions move the
    // items. Items of pmBookMark have other addresses than those of PopupMenuBook, so for them the
    // caption decides. If neither matches, -1 makes ShowBookMark fall back to the last issue.
    const TMenuClick click = [list](const TMenuItemModel& item) {
        const auto& items = MainState.PopupMenuBook[list].Items;
        for (size_t i = 0; i < items.size(); ++i)
            if (&items[i] == &item || items[i].Caption == item.Caption) {
                ShowBookMark(list, static_cast<int32_t>(i));
                return;
            }
        ShowBookMark(list, -1);
    };
    PushEntry(m.PopupMenuBook[list], entry, click);
    PushEntry(m.pmBookMark[list], entry, click);
    SaveBookMarks();
}

void DeleteBookMark(int32_t list) {
    if (list < 1 || list > 3) return;
    TMainState& m = MainState;
    int32_t index = 0;
    if (!ShownEntry(index)) return;
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    const int kind = Settings.DataKind;
    const char letter = DataKindToChar(static_cast<uint8_t>(kind));
    // Kinds 0 and 7 are matched by name, the others by code; the kind letter must agree in both
    // cases, so an equal code of another kind is left alone.
    const bool byName = kind == 0 || kind == 7;
    const std::string name = kind == 0 ? UpperShortStr(rec.Name.View()) : rec.Name.Str();
    const std::string code = NumToText(static_cast<float>(rec.Code));
    auto& items = m.PopupMenuBook[list].Items;
    for (size_t i = 0; i < items.size(); ++i) {
        TEntryKey key;
        if (!SplitEntry(items[i].Caption, key) || key.Letter != letter) continue;
        if (byName ? key.Name != name : key.Code != code) continue;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        auto& sub = m.pmBookMark[list].Items;
        // The twin entry is removed by position, not by caption, which relies on both menus having
        // the same order. The bound covers a submenu that is shorter than the popup.
        if (i < sub.size()) sub.erase(sub.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    SaveBookMarks();
}

void SaveBookMarks() {
    try {
        TIniFile ini(MainIniFileName());
        for (int32_t n = 1; n <= 3; ++n) {
            const std::string section = "book_mark" + std::to_string(n);
            // Without erasing first, a list that shrank from 5 to 4 entries would keep its old
            // "book4" key. An exception ends the loop and is swallowed; the menus are not touched.
            ini.EraseSection(section);
            const auto& items = MainState.PopupMenuBook[n].Items;
            for (size_t i = 0; i < items.size(); ++i)
                ini.WriteString(section, "book" + std::to_string(i),
                                TrimBlanks(items[i].Caption));
        }
    } catch (...) {
    }
}

void ShowBookMark(int32_t list, int32_t itemIndex) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    try {
        if (list < 1 || list > 3) return;
        ShowChartControls();
        Settings.DispMode = 8;
        // Kind and period are noted before the caption is parsed, so the fallback below can return
        // to what was on show at the click.
        const uint8_t kind = Settings.DataKind;
        const uint8_t ashi = Settings.AshiKind;
        window.ShowChartPage();
        m.SuppressPaint = 0;
        const auto& items = m.PopupMenuBook[list].Items;
        // A position outside the list is stored as -1, which also skips the parsing and leads to
        // the fallback.
        m.BookMarkPos = itemIndex >= 0 && itemIndex < static_cast<int32_t>(items.size()) ? itemIndex
                                                                                          : -1;
        std::string entry;
        bool shown = false;
        if (m.BookMarkPos >= 0) {
            entry = items[m.BookMarkPos].Caption;
            if (entry.empty()) {
                WarningBeep();
            } else {
                const int32_t r = ParseListCaption(entry);
                if (r > 0) {
                    m.MeigaraIndex = r;
                    LocateMeigaraInChumoku(r, GetChumokuNo(r), Settings.SelectMeigara,
                                           m.ChumokuPos);
                    shown = true;
                }
            }
        }
        // Reached with no valid position, an empty caption or a caption that names no known issue;
        // the chart then goes back to the last issue of the earlier kind and period.
        if (!shown) {
            BackToLastIssue(kind, ashi);
            m.mnShohinMenuVisible = false;
        }
        // For kind 3 the index must lie in range and its code must resolve through
        // MeigaraCodeToIndex; otherwise the user is told and QNoBefore takes over. The range test
        // comes first because the record is read right after it.
        if (Settings.DataKind == 3) {
            int32_t found = 0;
            const bool valid =
                m.MeigaraIndex >= 1 && m.MeigaraIndex <= MaxMeigaraCount &&
                MeigaraCodeToIndex(NumToText(static_cast<float>(MeigaraList->Rec[m.MeigaraIndex].Code)),
                                   found);
            if (!valid) {
                ShowMsgBox("BookMark" + std::to_string(list) + "の銘柄データが不正です。[" + entry +
                               "]",
                           "", 3);
                m.MeigaraIndex = Settings.QNoBefore;
            }
        }
        // Issues count from 1, so a fallback that found nothing ends on the first issue.
        if (m.MeigaraIndex == 0) m.MeigaraIndex = 1;
        ResetForIssueChange();
        if (list == 1 && m.PaintedDispMode == 4) ClearMainFormCanvas(0);
        // Lists 1..3 are stored as 7..9. This has to follow LocateMeigaraInChumoku, which is
        // handed the same setting.
        Settings.SelectMeigara = 6 + list;
        if (list == 1) window.MarkUserToolButton(0);
        ShowMeigaraChart();
    } catch (...) {
        m.MeigaraIndex = 1;
        ResetForIssueChange();
    }
}

void ShowRirekiEntry(const std::string& entry) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    try {
        ShowChartControls();
        Settings.DispMode = 8;
        const uint8_t kind = Settings.DataKind;
        window.ShowChartPage();
        m.SuppressPaint = 0;
        // An empty entry leaves here with the chart page already showing and DispMode at 8, but
        // the issue is not changed or redrawn.
        if (entry.empty()) return;
        const int32_t r = ParseListCaption(entry);
        if (r <= 0) {
            m.MeigaraIndex = LastShownIssueOfKind(Settings.DataKind);
            if (Settings.DataKind != kind) ChangeDataKind(kind, Settings.AshiKind);
        } else {
            m.MeigaraIndex = r;
        }
        // SelectMeigara values 10 and 11 survive for kind 6 alone. Kinds 3..5 replace them by 0
        // after locating the issue in its watch list, kind 6 turns other values into 0, and the
        // remaining kinds get 0 outright.
        const int dk = Settings.DataKind;
        if (dk >= 3 && dk <= 5) {
            LocateMeigaraInChumoku(m.MeigaraIndex, GetChumokuNo(m.MeigaraIndex),
                                   Settings.SelectMeigara, m.ChumokuPos);
            if (Settings.SelectMeigara == 10 || Settings.SelectMeigara == 11)
                Settings.SelectMeigara = 0;
        } else if (dk == 6) {
            if (Settings.SelectMeigara != 10 && Settings.SelectMeigara != 11)
                Settings.SelectMeigara = 0;
        } else {
            Settings.SelectMeigara = 0;
        }
        window.SyncChartMenus();
        ResetForIssueChange();
        if (m.PaintedDispMode == 4) ClearMainFormCanvas(0);
        window.MarkUserToolButton(0);
        window.LayoutMainWindow(false, m.MeigaraIndex);
        ShowMeigaraChart();
    } catch (...) {
    }
}

void ShowUsaEntry(const std::string& caption) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    window.ShowChartPage();
    m.SuppressPaint = 0;
    ShowChartControls();
    Settings.DispMode = 8;
    m.mnOverwriteText1 = m.mnOverWriteText2 = false;
    m.mnNikkeiTDN = m.mnNikkeiSML = false;
    if (!caption.empty()) {
        std::string wanted;
        GetFirstCsvField(caption, wanted);
        // Both sides of the comparison go through UpperShortStr, so upper and lower case in the
        // caption or the list line do not matter.
        wanted = UpperShortStr(wanted);
        auto fields = std::make_unique<TFieldTable>();
        for (int32_t k = 0; k < m.UsaList.Count(); ++k) {
            if (SplitFields(',', m.UsaList.Get(k), *fields) < 1) continue;
            if (UpperShortStr((*fields)[1]) != wanted) continue;
            if (ChangeDataKind(0, Settings.AshiKind)) {
                m.MeigaraIndex = k + 1;
                Settings.SelectMeigara = 0;
                window.SyncChartMenus();
                ResetForIssueChange();
                if (m.PaintedDispMode == 4) ClearMainFormCanvas(0);
            }
            break;
        }
    }
    // Runs in every case: for an empty caption, an unknown symbol or a refused kind switch, the
    // issue already set is drawn again.
    window.MarkUserToolButton(0);
    window.LayoutMainWindow(false, m.MeigaraIndex);
    ShowMeigaraChart();
}

void ShowTextSeriesEntry(const std::string& entry) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    try {
        ShowChartControls();
        Settings.DispMode = 8;
        // Taken before the parse and the kind switch, so that neither can alter the values to be
        // kept.
        const int32_t dot = Settings.AshiDot;
        const uint8_t ashi = Settings.AshiKind;
        if (TrimBlanks(entry).empty()) return;
        const int32_t r = ParseListCaption(entry);
        if (r == 0) return;
        // The series keeps the bar period and candle width shown, whatever the entry says.
        if (ChangeDataKind(7, ashi)) {
            // Put back after the switch, since ChangeDataKind is given the period but not the
            // candle width.
            Settings.AshiDot = dot;
            m.MeigaraIndex = r;
            ResetForIssueChange();
            if (m.PaintedDispMode == 4) ClearMainFormCanvas(0);
            window.MarkUserToolButton(0);
            window.LayoutMainWindow(false, r);
            ShowMeigaraChart();
        }
    } catch (...) {
        m.MeigaraIndex = Settings.TNoBefore;
    }
}
