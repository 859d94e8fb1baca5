#pragma once
// The detail settings of the price-data acquisition ("株価データの取得と追加の詳細設定")
// without the window: what its controls show, the settings its check boxes write at once,
// the day-file folder of the chosen source, and what closing stores.
#include "state/settings_record.h"
#include "state/main_state.h"

#include <cstdint>
#include <string>
#include <vector>

// One check box of the settings page: its control name, caption and setting, the menu
// mark that follows it (or none), and whether a click stores it.
struct TSubCheckBox {
    const char* Name;
    const char* Caption;
    bool TSettingsRec::*Flag;
    bool TMainState::*MenuMark;
    bool StoredOnClick;
};
inline constexpr int32_t SubCheckBoxCount = 9;
extern const TSubCheckBox SubCheckBoxes[SubCheckBoxCount];

// The time-out the settings take by default, also for an empty, zero or negative entry.
inline constexpr int32_t DefaultTimeoutMiliSec = 120000;

// What the window shows.
struct TKabukaDataSubView {
    bool Checks[SubCheckBoxCount] = {};
    std::string TimeoutMiliSec;
    std::vector<std::string> FormatItems;
    int32_t FormatNo = 0;
    bool WatchLists[10] = {};      // CheckA .. CheckJ
    std::string KabukaJohoDrive;   // the day-file folder of the chosen source
    std::string Drive;             // the path of "ChgList.txt"
    // Pages: 1 only "詳細設定", 2 only "銘柄情報", else both.
    int32_t PageMode = 0;
    std::string DateLabel;
    std::vector<std::string> MeigaraMemo;
};

// The source list's item the folder belongs to (from the price source of the settings).
int32_t SubFormSourceItem();
// The folder setting of a source item: 0 DataDotComDir, 3 KabukaJohoDir, else ChokanDir.
std::string SourceDayFolder(int32_t item);
void StoreSourceDayFolder(int32_t item, const std::string& folder);

// FormActivate: the view from the settings and KabukaDataState (SubFormMode, ChangeLog,
// ChangeLogDate).
TKabukaDataSubView KabukaDataSubActivate();
// A click on check box index (0 .. SubCheckBoxCount - 1).
void KabukaDataSubCheckClick(int32_t index, bool checked);
// The user's own edit of the folder text: a non-empty text becomes the chosen source's
// folder.
void KabukaJohoDriveChange(const std::string& text);
// A folder chosen with "参照": refused with a message when it holds a space or cannot be
// created; otherwise stored as the chosen source's folder. True when stored.
bool KabukaDataSubFolderChosen(const std::string& folder);
// The time-out of an entry: DefaultTimeoutMiliSec unless it reads as a positive number.
int32_t TimeoutOfText(const std::string& text);
// "BitBtn1": the time-out entry into the settings.
void KabukaDataSubStoreTimeout(const std::string& text);
// FormClose: the time-out, the format and the watch lists A..J into the settings.
void KabukaDataSubClose(const TKabukaDataSubView& view);
