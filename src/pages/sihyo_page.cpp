/*
 * Links the page's buttons and view numbers to what they show and open. A button name becomes a
 * view number, which SijoZanBtnClick runs on a freshly cleared image; the same numbers select the
 * note under the image and the data file. SihyoDataFile answers with either a fixed path or a
 * dialog filter, and the path finally chosen goes to OpenSihyoDataFile.
 */
#include "pages/sihyo_page.h"

#include "chart/page_handlers.h"
#include "core/message_box.h"
#include "data/data_paths.h"
#include "data/sector_names.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_page_state.h"
#include "platform/shell_launch.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <filesystem>
#include <system_error>

namespace {

struct TViewButton {
    const char* Name;
    int32_t View;
};
constexpr TViewButton kViewButtons[] = {
    {"TorakuRatioBtn", 6}, {"KawaseBtn", 10},     {"Gyoshubtn", 12},  {"SelectGyoshuBtn", 12},
    {"kabukaSisuBtn", 13}, {"MeigaraHikakuBtn", 14}, {"SinyoZanBtn", 15}, {"ReitBtn", 16},
};

struct TViewFile {
    int32_t View;
    const char* File;
};
constexpr TViewFile kViewFiles[] = {
    {1, "三市場残.csv"}, {2, "三市場残.csv"}, {7, "裁定残.csv"}, {8, "外国証券.csv"},
    {9, "WTI原油.csv"},  {10, "円ドル.csv"},  {11, "円ﾕｰﾛ.csv"},
};

constexpr int32_t kSectorView = 12;

// The first three chosen sectors' series files, separated by blanks.
std::string SectorFiles() {
    std::string files;
    int32_t taken = 0;
    for (int32_t g = 1; g <= 41 && taken < 3; ++g) {
        if (!Settings.SelectGyoshuFlags[g]) continue;
        if (taken++ > 0) files += " ";
        files += GyoshuNames[g].Str() + ".csv";
    }
    return files;
}

}  // namespace

int32_t SihyoViewOfButton(const std::string& button) {
    for (const TViewButton& b : kViewButtons)
        if (button == b.Name) return b.View;
    return 0;
}

std::string SihyoCommentText(int32_t view, bool& bold) {
    bold = view == kSectorView;
    if (bold) return "業種別指数は、日々の株価データを追加する(手動・自動とも)たびに更新されます。";
    return "上記のデータの内容は保障されていません。　ユーザー自身で確認の上お使いください。";
}

void SijoZanBtnClick(const std::string& button) {
    try {
        SihyoPageState.RedViewButton.clear();
        TBitmap& image = MainState.OtherDataImage;
        // Clearing comes before the lookup, so a button without a view leaves an empty image.
        ClearSihyoImage(image.Canvas(), image.Width(), image.Height());
        const int32_t view = SihyoViewOfButton(button);
        if (view != 0) RunSihyoView(view);
    } catch (const std::exception&) {
    }
}

std::string SihyoDataFile(int32_t view, std::string& filter) {
    // Path and filter are never both filled: a path leaves the filter empty, and both empty means
    // that the view has no data file, as with view 14.
    filter.clear();
    for (const TViewFile& f : kViewFiles)
        if (f.View == view) return JoinPath(Settings.TextDir.View(), f.File);
    if (view == 3 || view == 5 || view == 6)
        filter = "騰落銘柄ﾌｧｲﾙ(値上り/値下り/新高値/新安値) (騰落東１.csv 騰落店頭.csv 騰落ﾍﾗ.csv)";
    else if (view == 4)
        filter = "大型･中型･小型ﾌｧｲﾙ (東証大型.csv 東証中型.csv 東証小型.csv)";
    else if (view == kSectorView)
        filter = "業種ﾌｧｲﾙ (" + SectorFiles() + ")";
    return std::string();
}

void OpenSihyoDataFile(const std::string& path) {
    try {
        // With the error code a failed check counts as a missing file instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(SysPath(path), ec)) {
            const std::size_t cut = path.find_last_of("/\\");
            ShowMsgBox("指定のファイルがありません(" + (cut == std::string::npos ? path : path.substr(cut + 1)) + ")。",
                       "", 1);
        }
        TShellLaunch launch;
        launch.Program = InstalledProgramPath(Settings.EditorName.Str());
        launch.File = SysPath(path).u8string();
        launch.WorkDir = SysPath(path).parent_path().u8string();
        ShellLaunch(launch);
    } catch (const std::exception&) {
    }
}
