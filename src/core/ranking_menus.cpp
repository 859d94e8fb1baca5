/*
 * Moves menu captions between popup menus and numbered keys of an ini section. The four functions
 * at the end bind one general loader and saver to the two ranking menus. Loading appends without
 * clearing, so loading twice into the same menu doubles its items.
 */
#include "core/ranking_menus.h"

#include "core/kensaku_ini.h"
#include "core/sjis_text.h"
#include "platform/ini_file.h"

#include <exception>

void LoadRankingMenu(const std::string& fileName, const char* section,
                     TMenuModel& menu) {
    try {
        const TMemIniFile ini(fileName);
        for (int k = 1; k <= RankingMenuKeyCount; ++k) {
            const std::string caption = ini.ReadString(section, std::to_string(k), "");
            // Blank keys are skipped, so items close up and a later save numbers them without the
            // gap.
            if (TrimBlanks(caption).empty()) continue;
            // Breaks follow the item's position, so a gap in the keys still gives full
            // columns of 20.
            const bool brk = !menu.Empty() && menu.Count() % RankingMenuColumnLength == 0;
            menu.Add(caption, {}, brk ? TMenuBreak::BarColumn : TMenuBreak::None);
        }
    } catch (const std::exception&) {
    }
}

void SaveRankingMenu(const std::string& fileName, const char* section,
                     const TMenuModel& menu) {
    try {
        // Opening the file first brings in its other sections and keys, which UpdateFile then
        // writes back along with the captions; until that call the changes exist only in memory.
        TMemIniFile ini(fileName);
        for (size_t i = 0; i < menu.Items.size(); ++i)
            ini.WriteString(section, std::to_string(i + 1), menu.Items[i].Caption);
        ini.UpdateFile();
    } catch (const std::exception&) {
    }
}

void LoadRankingUpMenu() {
    LoadRankingMenu(KensakuIniFileName(), "rankingup", MainState.PopupMenuRankUp);
}
void LoadRankingDnMenu() {
    LoadRankingMenu(KensakuIniFileName(), "rankingdn", MainState.PopupMenuRankDn);
}
void SaveRankingUpMenu() {
    SaveRankingMenu(KensakuIniFileName(), "rankingup", MainState.PopupMenuRankUp);
}
void SaveRankingDnMenu() {
    SaveRankingMenu(KensakuIniFileName(), "rankingdn", MainState.PopupMenuRankDn);
}
