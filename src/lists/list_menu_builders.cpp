/*
 * Fills the main window's run-time menus from ini sections, text files, a folder listing and the
 * master list. An item's click closure holds a position or list number, or hands on the caption
 * from which the handler finds the entry again, so item order and caption form are part of the
 * contract with those handlers. BuildListMenus runs its builders in three guarded groups, and a
 * fault in one group leaves the others to run. The text-list and watched-sector builders work from
 * the master list as it stands and have to run again after it changes.
 */
#include "lists/list_menu_builders.h"

#include "lists/text_list_files.h"
#include "chart/chart_history.h"
#include "chart/display_conditions.h"
#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/sector_names.h"
#include "data/text_lines.h"
#include "lists/bookmarks.h"
#include "data/chumoku_members.h"
#include "lists/chumoku_menus.h"
#include "lists/list_menu_handlers.h"
#include "lists/list_page_choose.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>

const char* const SijoMenuNames[10] = {"東証1部", "大証1部", "名証1部", "ＪＱＳ",   "マザーズ",
                                       "指数等 ", "東証2部", "大証2部", "名証2部", "外国   "};

namespace {

constexpr int32_t TextSeriesColumn = 15;
constexpr int32_t ListEntryColumnKey = 21;  // history and bookmark item that starts column 2

std::string ListLabel(int32_t list) {
    const std::string name = Settings.ChumokuName[list].Str();
    return name.empty() ? std::string(ChumokuLetters[list]) : name;
}

std::string ListPrefix(int32_t list) { return list == 1 ? "注目銘柄の" : "     〃      "; }

// In both popups the numbers 1 to 10 are the watch lists. In the set popup 11 to 13 are the extra
// commands, while in the other 11 removes all, so the numbers have to stay in step with the two
// handlers.
void BuildChumokuSetMenus() {
    TMainState& m = MainState;
    // The list page's commands go by the item's position, 1 first.
    auto byPosition = [](void (*command)(int32_t), int32_t item) -> TMenuClick {
        return [command, item](const TMenuItemModel&) { command(item); };
    };
    m.PopupMenuSetChumoku.Clear();
    for (int32_t list = 1; list <= 10; ++list)
        m.PopupMenuSetChumoku.Add(ListPrefix(list) + ListLabel(list) + "に設定", byPosition(ListPopupSetClick, list));
    int32_t item = 10;
    for (const char* caption : {"注目銘柄の解除", "Yahoo Finaceへジャンプ", "リスト背景色の設定"})
        m.PopupMenuSetChumoku.Add(caption, byPosition(ListPopupSetClick, ++item));
    m.PopupMenuDelChumoku.Clear();
    for (int32_t list = 1; list <= 10; ++list)
        m.PopupMenuDelChumoku.Add(ListPrefix(list) + ListLabel(list) + "の解除", byPosition(ListPopupUnsetClick, list));
    m.PopupMenuDelChumoku.Add("     〃      の全解除", byPosition(ListPopupUnsetClick, 11));
}

// Both menus get the same items. The file is read before they are cleared, so a failed read keeps
// the items of the last build.
void BuildTextSeriesMenus() {
    TMainState& m = MainState;
    std::vector<std::string> lines;
    if (!ReadTextLines(JoinPath(ProgramFolder(), "textfile.lst"), lines)) return;
    m.PopupMenuText.Clear();
    m.pmTextFileList.Clear();
    std::string code;
    if (MeigaraList && m.MeigaraIndex >= 1 && m.MeigaraIndex <= MaxMeigaraCount)
        code = NumToText(static_cast<float>(MeigaraList->Rec[m.MeigaraIndex].Code));
    // The tail is fixed at build time: captions follow a change of AshiDot or of the shown issue
    // only after a rebuild.
    const std::string tail =
        " [" + NumToText(static_cast<float>(Settings.AshiDot)) + "T" + code + "]";
    auto fields = std::make_unique<TFieldTable>();
    const TMenuClick click = [](const TMenuItemModel& item) { ShowTextSeriesEntry(item.Caption); };
    int32_t n = 0;
    for (const std::string& raw : lines) {
        // The loop below trims blanks and control characters. Its cast matters where char is
        // signed: bytes of 0x80 and up, as in Japanese text, would compare as negative and be cut
        // off.
        std::string line = raw;
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
        if (line.empty()) continue;
        SplitFields(',', line, *fields);
        const std::string caption = "D/" + std::string((*fields)[1]) + tail;
        // The item with the break opens the new column and n counts from 1, so breaks fall on
        // items 15, 30 and so on: the first column holds 14 items, later ones up to 15.
        const TMenuBreak brk = ++n % TextSeriesColumn == 0 ? TMenuBreak::BarColumn : TMenuBreak::None;
        m.PopupMenuText.Add(caption, click, brk);
        m.pmTextFileList.Add(caption, click, brk);
    }
}

void BuildUsaMenus() {
    TMainState& m = MainState;
    m.PopupMenuUSA.Clear();
    m.pmUSAList.Clear();
    const int32_t count = m.UsaList.Count();
    // Up to 150 entries take columns of 25, up to 180 columns of 30, and longer lists go by the
    // screen. With ScreenHeight 1080 and UsaTextHeight 12 a line is 18 and a column 1080 / 18 - 1
    // = 59 items. Column 0 means no breaks.
    int32_t column = 25;
    if (count > 180) {
        const int32_t line = static_cast<int32_t>(std::lround(1.5 * m.UsaTextHeight));
        column = line > 0 ? m.ScreenHeight / line - 1 : 0;
    } else if (count > 150) {
        column = 30;
    }
    const TMenuClick click = [](const TMenuItemModel& item) { ShowUsaEntry(item.Caption); };
    for (int32_t k = 0; k < count; ++k) {
        const TMenuBreak brk =
            k > 0 && column > 0 && k % column == 0 ? TMenuBreak::BarColumn : TMenuBreak::None;
        m.PopupMenuUSA.Add(m.UsaList.Get(k), click, brk);
        m.pmUSAList.Add(m.UsaList.Get(k), click, brk);
    }
}

// The click handlers take an item's place in its popup as the market or sector number, so both
// menus must keep their order without gaps.
void BuildSijoAndGyoshuMenus() {
    TMainState& m = MainState;
    m.PopupMenuSijo.Clear();
    for (const char* name : SijoMenuNames) m.PopupMenuSijo.Add(name, SijoPopupItemClick);
    m.PopupMenuGyoshu.Clear();
    for (int32_t g = 1; g <= MaxGyoshuCode; ++g)
        m.PopupMenuGyoshu.Add(GyoshuNames[g].Str(), GyoshuPopupItemClick,
                              g % 10 == 0 ? TMenuBreak::BarColumn : TMenuBreak::None);
}

// Entries of one ini section into a popup and its submenu; keys first..last, the item of
// key 21 starting the second column.
void LoadEntries(const TMemIniFile& ini, const std::string& section, const std::string& key,
                 int32_t first, int32_t last, TMenuModel& popup, TMenuModel& sub,
                 const TMenuClick& click) {
    popup.Clear();
    sub.Clear();
    for (int32_t i = first; i <= last; ++i) {
        const std::string value(TrimBlanks(ini.ReadString(section, key + std::to_string(i), "")));
        if (value.empty()) continue;
        // The break belongs to the key, not to the place: when key 21 is blank, no second column
        // starts.
        const TMenuBreak brk = i == ListEntryColumnKey ? TMenuBreak::BarColumn : TMenuBreak::None;
        popup.Add(value, click, brk);
        sub.Add(value, click, brk);
    }
}

// Popup and submenu share this click, so the place is looked up in PopupMenuBook by caption at
// click time. Of equal captions the first wins; -1 reports a caption that is no longer there.
TMenuClick BookMarkClick(int32_t list) {
    return [list](const TMenuItemModel& item) {
        const auto& items = MainState.PopupMenuBook[list].Items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Caption == item.Caption) return ShowBookMark(list, static_cast<int32_t>(i));
        ShowBookMark(list, -1);
    };
}

}  // namespace

void BuildListMenus() {
    TMainState& m = MainState;
    Guarded(BuildChumokuSetMenus);
    Guarded(BuildTextSeriesMenus);
    Guarded([&] {
        const TMemIniFile ini(MainIniFileName());
        BuildUsaMenus();
        BuildChtFileMenu();
        BuildSijoAndGyoshuMenus();
        const TMenuClick rireki = [](const TMenuItemModel& item) { ShowRirekiEntry(item.Caption); };
        LoadEntries(ini, "meigara_rireki", "rireki", 1, 40, m.PopupMenuRireki, m.pmRireki, rireki);
        // Entries the redraw adds later open the same way.
        SetRirekiClick(rireki);
        for (int32_t n = 1; n <= 3; ++n)
            LoadEntries(ini, "book_mark" + std::to_string(n), "book", 0, BookMarkCapacity - 1,
                        m.PopupMenuBook[n], m.pmBookMark[n], BookMarkClick(n));
    });
}

void BuildChtFileMenu() {
    TMenuModel& menu = MainState.PopupMenuChangeParameter;
    menu.Clear();
    const TMenuClick click = [](const TMenuItemModel& item) { ChangeParameterItemClick(item.Caption); };
    menu.Add("現在の表示条件に名前を付けて保存。", click);
    Guarded([&] {
        std::error_code ec;
        // The error code turns a folder that cannot be opened into an empty loop; a failure while
        // stepping on still throws and ends in Guarded.
        for (const auto& entry : std::filesystem::directory_iterator(SysPath(ProgramFolder()), ec)) {
            const std::filesystem::path& p = entry.path();
            std::string ext = p.extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (ext == ".cht") menu.Add(PathText(p.filename()), click);
        }
    });
}

void RebuildTextListMenus() {
    TMainState& m = MainState;
    m.SuppressPaint = 0;
    for (TMenuModel& menu : m.TextListMenus) menu.Clear();
    const int32_t lineHeight = 3 + m.MenuTextHeight;
    // With ClientHeight 700 and MenuTextHeight 17 a line takes 20, and the break falls on each
    // 35th item.
    const int32_t column = lineHeight > 0 ? m.ClientHeight / lineHeight : 0;
    int32_t counter[11] = {};
    for (int32_t n = 1; n <= 10; ++n) {
        Guarded([&] {
            std::vector<std::string> lines;
            const std::string path = TextFileListPath(n);
            if (path.empty() || !ReadTextLines(path, lines)) return;
            for (const std::string& line : lines) {
                int32_t index = 0;
                // Lines without a known code in their first four bytes are skipped before
                // counting, so k - 1 below is the item's place from 0 in the submenu, as
                // TextListItemClick expects.
                if (line.size() < 4 || !MeigaraCodeToIndex(std::string_view(line).substr(0, 4), index) ||
                    index < 1)
                    continue;
                const int32_t k = ++counter[n];
                const TMenuClick click = [n, k](const TMenuItemModel&) { TextListItemClick(n, k - 1); };
                m.TextListMenus[n].Add(ChumokuMemberCaption(index), click,
                                       column > 0 && k % column == 0 ? TMenuBreak::BarColumn
                                                                     : TMenuBreak::None);
            }
        });
        // Copied outside the guard, so a list whose read broke off still publishes the members
        // counted up to then.
        for (int32_t k = 1; k <= 10; ++k) m.TextListCount[k] = counter[k];
    }
}

void UpdateChumokuGyoshuMenu() {
    TMainState& m = MainState;
    m.SuppressPaint = 0;
    for (int32_t& count : m.ChumokuGyoshuSel) count = 0;
    if (MeigaraList) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            const TMeigaraRec& rec = MeigaraList->Rec[i];
            // An empty code up to entry 3000 is a gap to pass over; beyond it the first empty code
            // ends the list.
            if (i > 3000 && rec.Code == 0) break;
            if (rec.UserValue == 0) continue;
            // Bit g - 1 stands for group g: a UserValue of 5 has bits 0 and 2 set and counts for
            // groups 1 and 3.
            for (int32_t g = 1; g <= 30; ++g)
                if (rec.UserValue & (1u << (g - 1))) ++m.ChumokuGyoshuSel[g];
        }
    }
    for (std::string& caption : m.ChumokuGyoshuCaptions) caption.clear();
    Guarded([&] {
        const TMemIniFile ini(MainIniFileName());
        for (int32_t g = 1; g <= 30; ++g) {
            const std::string name = ini.ReadString("注目業種", std::to_string(g), "");
            if (!name.empty())
                m.ChumokuGyoshuCaptions[g - 1] =
                    name + "(" + std::to_string(m.ChumokuGyoshuSel[g]) + ")";
        }
    });
}

void ReloadTextSeriesList() {
    try {
        // The current kind's list is loaded by start-up itself.
        if (Settings.DataKind == 7) return;
        // Both counts are set only after the load has returned, so a load that throws leaves them
        // as they were.
        const int32_t count = LoadTextFileList("TextFile");
        MeigaraCount = count;
        MainState.TextFileCount = count;
    } catch (const std::exception&) {
    }
}
