/*
 * Moves the detail settings between Settings and a plain view of the window. KabukaDataSubActivate
 * fills the view; check box clicks and folder edits are stored at once, while the time-out, format
 * and watch lists are written back by KabukaDataSubClose. The folder functions all go through
 * SubFormSourceItem, so they act on the price source chosen in the settings at that moment.
 */
#include "download/kabuka_data_sub_settings.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "download/kabuka_data_state.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <filesystem>

namespace {

// The display name of price source 2 in the format list.
constexpr const char* kSource2Name = "無料ﾃﾞｰﾀ１";

}  // namespace

// The row position is the check box index, used for TKabukaDataSubView::Checks and for clicks
// alike, so reordering rows means reordering the controls. Flag and MenuMark are member pointers,
// applied to Settings and MainState.
const TSubCheckBox SubCheckBoxes[SubCheckBoxCount] = {
    {"CutOffInternet", "ｲﾝﾀｰﾈｯﾄは終了後切断。", &TSettingsRec::CutOffInternetFlag, &TMainState::mnCutOffInterNet,
     true},
    {"SaveKabukaJohoData", "株価情報・ﾃﾞｰﾀを保存する。", &TSettingsRec::SaveKabukaJohoDataFlag, nullptr, true},
    {"CalcRankF", "株価のランキング計算", &TSettingsRec::RankFlag, nullptr, false},
    {"TorakuRatio", "東証1部騰落レシオ", &TSettingsRec::UseTorakuRatioFlag, nullptr, true},
    {"NotAddTaishoMeishoGaikoku", "大証、名証、外国銘柄は追加しない。",
     &TSettingsRec::NotAddTaishoMeishoGaikokuFlag, nullptr, true},
    {"AddMeigaraAfterDpac", "新規銘柄は銘柄追加画面を表示、追加。", &TSettingsRec::AddMeigaraAfterDpacFlag, nullptr,
     true},
    {"DLTextData", "各種テキスト・データのＤＬ。", &TSettingsRec::DLTextDataFlag, nullptr, true},
    {"DLUsaData", "米国株データのDL", &TSettingsRec::DLUsaDataFlag, nullptr, true},
    {"TanikabuDekidaka", "単位株出来高(ランキング計算時使用)", &TSettingsRec::TanikabuDekidakaFlag, nullptr, true},
};

int32_t SubFormSourceItem() {
    const int32_t source = Settings.AutoDataSourceNo;
    // Source 4 gives item 3; a number outside 1..7, such as 0, falls back to item 1 and so to
    // ChokanDir.
    return source >= 1 && source <= 7 ? source - 1 : 1;
}

std::string SourceDayFolder(int32_t item) {
    if (item == 0) return Settings.DataDotComDir.Str();
    if (item == 3) return Settings.KabukaJohoDir.Str();
    return Settings.ChokanDir.Str();
}

// Must choose the same field as SourceDayFolder, or the window would show one folder and change
// another. Items other than 0 and 3 share ChokanDir, so an edit for one of them holds for all of
// them.
void StoreSourceDayFolder(int32_t item, const std::string& folder) {
    if (item == 0) Settings.DataDotComDir = folder;
    else if (item == 3) Settings.KabukaJohoDir = folder;
    else Settings.ChokanDir = folder;
}

TKabukaDataSubView KabukaDataSubActivate() {
    TKabukaDataSubView v;
    for (int32_t i = 0; i < SubCheckBoxCount; ++i) v.Checks[i] = Settings.*SubCheckBoxes[i].Flag;
    v.FormatItems = {"Yahooのフォーマットで出力", std::string(kSource2Name) + "のフォーマットで出力", ""};
    // The setting counts from 1 and the list from 0; the clamp keeps the choice within the three
    // entries, so a stored 0 selects the first.
    v.FormatNo = std::clamp(Settings.YahooFormatNo - 1, 0, 2);
    v.TimeoutMiliSec = NumToText(static_cast<float>(Settings.TimeoutMiliSec));
    v.KabukaJohoDrive = SourceDayFolder(SubFormSourceItem());
    v.Drive = JoinPath(Settings.DataDir.View(), "ChgList.txt");
    const TKabukaDataState& st = KabukaDataState;
    v.PageMode = st.SubFormMode;
    if (st.SubFormMode == 2) {
        v.DateLabel = st.ChangeLogDate;
        v.MeigaraMemo = st.ChangeLog.Lines;
    }
    // Bit 0 is list A and bit 9 is J: flags of 5 tick A and C.
    for (int32_t k = 0; k < 10; ++k) v.WatchLists[k] = (Settings.ChumokuSelFlags & (1u << k)) != 0;
    return v;
}

void KabukaDataSubCheckClick(int32_t index, bool checked) {
    // The index is tested before the table is read. A row with StoredOnClick false, such as
    // "CalcRankF", ignores the click.
    if (index < 0 || index >= SubCheckBoxCount || !SubCheckBoxes[index].StoredOnClick) return;
    const TSubCheckBox& box = SubCheckBoxes[index];
    Settings.*box.Flag = checked;
    if (box.MenuMark != nullptr) MainState.*box.MenuMark = checked;
}

void KabukaJohoDriveChange(const std::string& text) {
    if (!text.empty()) StoreSourceDayFolder(SubFormSourceItem(), text);
}

bool KabukaDataSubFolderChosen(const std::string& folder) {
    if (folder.find(' ') != std::string::npos) {
        ShowMessage("フォルダー名に日本語とスペースは使用出来ません。");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(SysPath(folder), ec);
    // This test decides, not the result of create_directories, which also returns false when the
    // folder already exists. The error_code forms report failure without throwing.
    if (!std::filesystem::is_directory(SysPath(folder), ec)) {
        ShowMessage("DL株価保存用フォルダーを作成出来ません。");
        return false;
    }
    StoreSourceDayFolder(SubFormSourceItem(), folder);
    return true;
}

int32_t TimeoutOfText(const std::string& text) {
    const int32_t value = TextToInt(text);
    return value > 0 ? value : DefaultTimeoutMiliSec;
}

void KabukaDataSubStoreTimeout(const std::string& text) { Settings.TimeoutMiliSec = TimeoutOfText(text); }

void KabukaDataSubClose(const TKabukaDataSubView& view) {
    KabukaDataSubStoreTimeout(view.TimeoutMiliSec);
    // A negative FormatNo, meaning no selection, leaves the stored format alone.
    if (view.FormatNo >= 0) Settings.YahooFormatNo = view.FormatNo + 1;
    // Collects A..J in bits 0 to 9. A changed selection replaces the whole field: from 0xFFFF,
    // unticking A stores 0x03FE, while an unchanged selection leaves 0xFFFF.
    uint16_t bits = 0;
    for (int32_t k = 0; k < 10; ++k)
        if (view.WatchLists[k]) bits = static_cast<uint16_t>(bits | (1u << k));
    // Bits above J (the default has them set) stay while A..J are as they were.
    if (bits != (Settings.ChumokuSelFlags & 0x3FFu)) Settings.ChumokuSelFlags = bits;
}
