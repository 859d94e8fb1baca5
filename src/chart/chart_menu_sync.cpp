/*
 * Brings menu items, button states and width-button labels into line with Settings. SyncChartMenus
 * acts only when MeigaraIndex is positive: it clears several mode flags, writes the parameter
 * captions, applies the data kind's column of a table, selects the button whose preset equals the
 * current candle width and refreshes the labels. The table describes changes rather than full
 * states, so an item marked Keep carries over whatever the previously shown kind left.
 */
#include "chart/chart_menu_sync.h"

#include "chart/display_commands.h"
#include "chart/menu_captions.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <string>

namespace {

// How an item changes for one group of data kinds: a blank leaves the item as it is.
enum : uint8_t { Keep = 0, On = 1, Off = 2, Shown = 4, Hidden = 8 };

// The four columns hold bits, so one entry can change enabling and visibility together, as Shown |
// On does. Keep is zero and therefore passes none of the tests in ApplyKindRows.
struct TKindRow {
    const char* Item;
    uint8_t Shares;     // kinds 3 to 5
    uint8_t Shohin;     // kind 6
    uint8_t Text;       // kind 7
    uint8_t Usa;        // kind 0
};

const TKindRow kKindRows[] = {
    {"pmShohinList", Off, On, Off, Keep},
    {"pmWideshohin", Off, On, Off, Off},
    {"pmWideShohinMeigara", Off, On, Off, Off},
    {"mnMeigaraMenu", On, Off, Off, Off},
    {"mnShohinMenu", Keep, Off | Hidden, Keep, Keep},
    {"mnDataMenu", Shown | On, Hidden, Shown | On, Shown | On},
    {"sbSearchCode", On, Keep, Keep, Keep},
    {"sbSearchName", On, Keep, Keep, Keep},
    {"mnChgKabuData", On, Keep, Off, Off},
    {"mnEditBookMark", On, Off, Off, Off},
    {"EditKigyoData", On, Keep, Off, Off},
    {"EditKabukaData", On, Off, Off, Off},
    {"EditDpacList", On, Keep, Off, Off},
    {"EditDpacData", On, Keep, Off, Off},
    {"EditShohinList", Keep, Off, Keep, Keep},
    {"mnEditUsaData", Off | Hidden, Keep, Keep, Keep},
    {"mnChgTextData", Off, Keep, On, Off},
    {"EditTextData", Off, Off, On, Off},
    {"mnUtil", On, Off, Keep, Keep},
    {"mnKigyoDataBase", On, Off, Off, Off},
    {"mnDispTankiSign", On, On, On, On},
    {"mnKyoseiCutoffInternet", On, Keep, Keep, Keep},
    {"mnDLDataFromHP", On, Off, Off, Off},
    {"mnAutoKabukaData", On, Keep, Keep, On},
    {"mnSetAutoKabuData", On, Keep, Keep, On},
    {"mnAutoShohinData", Keep, On, Keep, Keep},
    {"mnAutoUSAData", On, Keep, Keep, On},
    {"mnAutoTextData", On, Keep, Keep, On},
    {"mnInternetInfo1", On, Keep, On, On},
    {"mnInternetInfo2", On, Keep, On, On},
    {"mnNikkei225sakimono", On, Keep, Keep, On},
    {"mnNikkei225HibiData", On, Keep, Keep, On},
    {"mnDLSinyoPDF", On, Keep, Keep, Off},
    {"mnNikkeiJikanChart", On, Off, Off, Off},
    {"mnGetNikkeiJikanChart", On, Off, Off, Off},
    {"mnJikanChartTimer", On, Off, Off, Off},
    {"mnSetJikanChartTimerInterval", On, Off, Off, Off},
};

void ApplyKindRows(uint8_t kind) {
    TMenuItemStates& items = MainState.MenuItemStates;
    for (const TKindRow& row : kKindRows) {
        uint8_t change = Keep;
        if (kind >= 3 && kind <= 5) change = row.Shares;
        else if (kind == 6) change = row.Shohin;
        else if (kind == 7) change = row.Text;
        else if (kind == 0) change = row.Usa;
        else return;  // kinds 1, 2 and 8 and above change nothing
        // Each bit is tested by itself. For kind 6, mnDataMenu has only Hidden, so it disappears
        // with its enabled state untouched; for kind 3 it is both enabled and shown.
        if (change & On) items.SetEnabled(row.Item, true);
        if (change & Off) items.SetEnabled(row.Item, false);
        if (change & Shown) items.SetVisible(row.Item, true);
        if (change & Hidden) items.SetVisible(row.Item, false);
    }
    // For other kinds the check mark stays as it was.
    if (kind >= 3 && kind <= 5) MainState.mnDispTankiSign = Settings.DispTankiSignFlag;
}

}  // namespace

// Negative widths stand for fractions of a dot: -3 gives "1/3". Since -1 would read "1/1", it
// shows the same full-width one as width 1. Widths 0 to 9 use the full-width digits, 10 and above
// ordinary ones, and -12 appears as "-12".
std::string DotWidthLabel(int32_t width) {
    static const char* const fullWidth[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    if (width >= 10) return NumToText(static_cast<float>(width));
    if (width >= 0) return fullWidth[width];
    if (width == -1) return fullWidth[1];
    if (width >= -9) return "1/" + std::to_string(-width);
    // Narrower presets than a ninth of a dot still show what they are.
    return std::to_string(width);
}

void RefreshDotButtonLabels() {
    Guarded([] {
        TMainState& m = MainState;
        for (int n = 1; n <= 8; ++n) {
            const int32_t width = Settings.DotButtons[n];
            // A fraction such as "1/3" takes three characters instead of one, so its button gets
            // the small font.
            if (width < 0) m.DotBtnSmallFont[n] = true;
            m.DotBtnCaption[n] = DotWidthLabel(width);
        }
    });
}

void SyncChartMenus() {
    TMainState& m = MainState;
    if (m.MeigaraIndex <= 0) return;
    Guarded([&m] {
        const TSettingsRec& s = Settings;
        m.mnNikkeiJikanChart = false;
        m.sbMouseSpreadBtn = false;
        m.sbStartThisPointDown = false;
        m.LeftArrowPressed = m.RightArrowPressed = false;
        // This routine words the heikin-ashi item "計算周期", unlike the overlay refresh.
        WriteParameterCaptions("計算周期の設定(", "ﾚｼｵの設定(");
        // The table has no row for this item, so it is enabled here for every data kind.
        m.MenuItemStates.SetEnabled("mnSetHeikinAshi", true);
        // The screen-division and period buttons show Settings.SisuPaneMode and
        // Settings.AshiKind in the window itself.
        ApplyKindRows(s.DataKind);
        if (s.DispMode == 4) m.sbWideDown = true;
        // The search stops at the first match, so of two equal presets the lower-numbered button
        // is selected. If no preset equals the width, SelectDotButton is not called.
        for (int n = 1; n <= 8; ++n)
            if (s.AshiDot == s.DotButtons[n]) {
                SelectDotButton(n);
                break;
            }
        RefreshDotButtonLabels();
    });
}
