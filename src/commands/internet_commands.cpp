/*
 * Runs the data-download commands of a menu. A row of InternetMenuItems gives an item its handler
 * name, InternetCommandHandler turns that name into a function, and the function gets the item
 * name as sender. The acquisition window takes no arguments, so a handler stores the tab in
 * MainState.DataGetMode before opening it. Afterwards the reload markers are cleared, paint
 * suppression is lifted and the main window is asked to draw again. Commands that need another
 * data kind call ChangeDataKind first and stop if it fails.
 */
#include "commands/internet_commands.h"

#include "chart/background_prices.h"

#include "data/data_kind_switch.h"
#include "core/message_box.h"
#include "core/registry_settings.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "data/price_model.h"
#include "platform/atomic_file.h"
#include "platform/internet_link.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr uint8_t kQpacKind = 3;
constexpr uint8_t kTextKind = 7;
constexpr uint8_t kDailyBars = 0;

struct TItemMode {
    const char* Item;
    int32_t Mode;
};

const TItemMode kItemModes[] = {
    {"mnAutoKabukaData", 1}, {"mnAutoTextData", 2},  {"mnNikkei225HibiData", 6},
    {"mnInternetInfo1", 8},  {"mnInternetInfo2", 9}, {"mnInternetInfo3", 11},
    {"mnNikkei225sakimono", 1},
};

// Refused with a beep while a user chart covers the canvas or many issues are shown.
bool Refused() {
    if (IsFullCanvasUserChartOn() || Settings.DispMode == 4) {
        WarningBeep();
        return true;
    }
    return false;
}

// The next paint reads the shown issue from the files again.
void ResetReloadMarkers() {
    Settings.RangeStartDno = 0;
    Settings.CompSeriesMeigaraNo = 0;
    NowMeigaraNo = 0;
}

// Opens the acquisition window; afterwards the shown issue is read again and painting
// resumes.
void OpenAcquisition() {
    // An exception from the window is dropped here so that the two steps below run in either case;
    // otherwise SuppressPaint could stay at 1 and the chart would no longer be painted.
    try {
        MainWindowServices().OpenKabukaDataForm();
    } catch (...) {
    }
    ResetReloadMarkers();
    MainState.SuppressPaint = 0;
}

}  // namespace

// Several rows name mnAutoKabukaDataClick, which tells them apart by the sender it gets. A row
// with an empty handler name, such as mnAutoShohinData, matches nothing in InternetCommandHandler
// and yields null.
const TInternetMenuItem InternetMenuItems[] = {
    {"mnAutoKabukaData", "株価・日々データの自動追加", "mnAutoKabukaDataClick", false},
    {"mnAutoTextData", "テキスト・データの自動追加", "mnAutoKabukaDataClick", false},
    {"mnDLSinyoPDF", "信用残データの自動追加", "mnDLSinyoPDFClick", false},
    {"mnAutoKessanData", "決算データの自動追加", "mnAutoKessanDataClick", false},
    {"mnAutoUSAData", "米国他データの自動追加", "mnAutoUSADataClick", false},
    {"mnNikkei225HibiData", "日経225先物データ、日々データの自動取得", "mnAutoKabukaDataClick",
     false},
    {"mnAutoShohinData", "商品・日々データの自動追加", "", false},
    {"mnAutoYahooKabukaData", "Yahoo株価取得 (全銘柄、現在値、株式のみ)", "mnAddYahooClick", false},
    {"mnAutoYahooChumokuKabukaData", "Yahoo株価取得 (注目銘柄、現在値、株式のみ)", "mnAddYahooClick",
     false},
    {"mnSetAutoKabuData", "<株価自動取得の詳細設定>", "mnSetAutoKabuDataClick", false},
    {"mnDLDataFromHP", "Quelba HPからのデータ取得", "mnDLDataFromHPClick", false},
    {"mnVersionUp", "バージョンアップ", "mnVersionUpClick", false},
    {"mnKyoseiCutoffInternet", "インターネットの強制切断", "mnKyoseiCutoffInternetClick", false},
    {"mnInternetInfo1", "(n.b.t) 各種情報収集１", "mnAutoKabukaDataClick", true},
    {"mnInternetInfo2", "(n.b.t) 各種情報収集２", "mnAutoKabukaDataClick", true},
    {"mnInternetInfo3", "(n.b.t) 各種情報収集３", "mnAutoKabukaDataClick", true},
    {"mnNikkei225sakimono", "(n.b.t) 日経225先物過去データの自動取得", "mnAutoKabukaDataClick",
     true},
};
const int InternetMenuItemCount = static_cast<int>(std::size(InternetMenuItems));

// A linear search for an exact name. "mnInternetInfo2" gives 9, while a name without a row falls
// through to 1, the same mode as "mnAutoKabukaData".
int32_t DataGetModeOfItem(const std::string& item) {
    for (const TItemMode& row : kItemModes)
        if (item == row.Item) return row.Mode;
    return 1;
}

void mnAutoKabukaDataClick(const std::string& sender) {
    if (Refused()) return;
    TMainState& m = MainState;
    try {
        MainWindowServices().EndLineEdit();
        // Only kinds 3 and 7 go on. This return comes before SuppressPaint is set, so a refusal
        // leaves painting as it was.
        if (Settings.DataKind != kQpacKind && Settings.DataKind != kTextKind) {
            WarningBeep();
            ShowMsgBox("株式銘柄を表示中（株式モード）に実行してください。", "", 1);
            return;
        }
        // Painting is held off while the window is open. Both ways out from here, normal and by
        // exception, must set it back to 0.
        m.SuppressPaint = 1;
        m.DataGetMode = DataGetModeOfItem(sender);
        // The index is kept across the window, so ShowMeigaraChart shows the same issue whatever
        // index the window left behind.
        const int32_t shown = m.MeigaraIndex;
        MainWindowServices().OpenKabukaDataForm();
        m.MeigaraIndex = shown;
        ResetReloadMarkers();
        m.SuppressPaint = 0;
        MainWindowServices().ShowMeigaraChart();
    } catch (...) {
        m.SuppressPaint = 0;
        ShowMsgBox("エラーがありましたので、Quelbaを再起動して下さい。", "", 1);
    }
}

// Works in kind 3 and then returns to the kind and period that were shown. For example, from kind
// 7 with period 2 it switches to (3, 0), opens tab 3 and switches back to (7, 2). When kind 3 is
// already shown, neither switch happens, the bar period stays and a repaint is enough.
void mnDLSinyoPDFClick(const std::string&) {
    if (Refused()) return;
    TMainState& m = MainState;
    // Both values are read before the first switch, because they are the arguments for switching
    // back.
    const uint8_t oldKind = Settings.DataKind;
    const uint8_t oldAshi = Settings.AshiKind;
    const bool switched = oldKind != kQpacKind;
    if (switched && !ChangeDataKind(kQpacKind, kDailyBars)) return;
    m.DataGetMode = 3;
    OpenAcquisition();
    if (!switched) {
        MainWindowServices().RepaintMainWindow();
        return;
    }
    // A new layout follows only when the switch back succeeded.
    if (ChangeDataKind(oldKind, oldAshi)) MainWindowServices().LayoutMainWindow(false, m.MeigaraIndex);
}

void mnAutoKessanDataClick(const std::string&) {
    if (Refused()) return;
    TMainState& m = MainState;
    // OpenAcquisition sets this back to 0, even when the window throws.
    m.SuppressPaint = 1;
    m.DataGetMode = 7;
    OpenAcquisition();
    MainWindowServices().RepaintMainWindow();
}

void mnAutoUSADataClick(const std::string&) {
    // Unlike mnDLSinyoPDFClick, this handler does not switch back, so the daily bars of kind 3
    // stay in force after the window closes.
    if (!ChangeDataKind(kQpacKind, kDailyBars)) return;
    TMainState& m = MainState;
    m.DataGetMode = 4;
    OpenAcquisition();
    MainWindowServices().RepaintMainWindow();
}

void mnSetAutoKabuDataClick(const std::string&) {
    // The registry is written only when the form reports success; a cancelled form leaves the
    // stored settings untouched.
    if (ShowModalForm("TKabukaDataSubForm")) WriteRegistrySettings();
}

void mnDLDataFromHPClick(const std::string&) {
    ShowModalForm("TDataDLForm");
    MainWindowServices().RepaintMainWindow();
}

void mnVersionUpClick(const std::string&) {
    try {
        MainState.DataGetMode = 6;
        // A window of its own; the kept one stays as the other commands left it.
        ShowModalForm("TKabukaDataForm");
        // Restart.sgn is written before the updater starts, and if it can't be written the updater
        // is not started at all. Both failures are thrown so that they end in the one message
        // below; the exception texts themselves are not shown.
        if (!WriteFileAtomically(ProgramFolderPath() / "Restart.sgn", std::string("1\r\n")))
            throw std::runtime_error("Restart.sgn");
        // Only the updater the user configured, never a file a download wrote.
        if (!StartProgram(Settings.UpdaterProgram.Str(), {}, ProgramFolder()))
            throw std::runtime_error("Verup.exe を起動できません。");
    } catch (...) {
        ShowMsgBox("QuelbaからVerup.exeを起動できませんでした。\r\nVerup.exeを単独実行してください。", "",
                   1);
    }
}

void mnKyoseiCutoffInternetClick(const std::string&) {
    HangUpDialUp();
    PumpMessages(6000);
}

// Compares the whole name, case included. An empty or unknown name gives null, so a caller must
// test the result before calling it.
TInternetCommand InternetCommandHandler(const std::string& name) {
    struct TRow {
        const char* Name;
        TInternetCommand Run;
    };
    static const TRow kHandlers[] = {
        {"mnAutoKabukaDataClick", mnAutoKabukaDataClick},
        {"mnDLSinyoPDFClick", mnDLSinyoPDFClick},
        {"mnAutoKessanDataClick", mnAutoKessanDataClick},
        {"mnAutoUSADataClick", mnAutoUSADataClick},
        {"mnSetAutoKabuDataClick", mnSetAutoKabuDataClick},
        {"mnDLDataFromHPClick", mnDLDataFromHPClick},
        {"mnVersionUpClick", mnVersionUpClick},
        {"mnKyoseiCutoffInternetClick", mnKyoseiCutoffInternetClick},
        {"mnAddYahooClick", AddYahooClick},
    };
    for (const TRow& row : kHandlers)
        if (name == row.Name) return row.Run;
    return nullptr;
}
