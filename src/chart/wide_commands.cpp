/*
 * Switches the main window between the single chart (DispMode 8) and the grid of small charts
 * (DispMode 4), and runs the commodity, utility and newest-data commands. Handlers change Settings
 * and MainState first and then have the window paint or lay itself out from them. The single chart
 * counts issues from 1 while the remembered list position is one lower, so WideOn subtracts 1 and
 * WideOff adds it back. Commands bound to commodities go through CommodityKind first and stop when
 * the data kind cannot be switched.
 */
#include "chart/wide_commands.h"

#include "chart/chart_menu_sync.h"
#include "chart/chart_surfaces.h"
#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "chart/paint_entry.h"
#include "chart/show_meigara_chart.h"
#include "core/field_split.h"
#include "core/message_box.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "platform/message_handler.h"

#include <algorithm>

bool mnwidenumXy1Checked = false;

namespace {

using namespace command_steps;

// The chart kinds that cannot be drawn small: ARMS, kagi and point and figure.
bool RefusesWideDisplay(uint8_t chartKind) { return chartKind == 2 || chartKind == 8 || chartKind == 10; }

// X is the number of columns and Y the number of rows. The member pointer lets WideNumClick set
// the menu checks in one loop.
struct TGridItem {
    const char* Name;
    int32_t X;
    int32_t Y;
    bool TMainState::*Check;  // null: the free size
};

const TGridItem kGridItems[] = {
    {"mnwidenum221", 2, 2, &TMainState::mnwidenum221}, {"mnwidenum231", 2, 3, &TMainState::mnwidenum231},
    {"mnwidenum331", 3, 3, &TMainState::mnwidenum331}, {"mnwidenum341", 3, 4, &TMainState::mnwidenum341},
    {"mnwidenum441", 4, 4, &TMainState::mnwidenum441}, {"mnwidenum551", 5, 5, &TMainState::mnwidenum551},
    {"mnwidenumXy1", 0, 0, nullptr},
};

// Numbers outside 1 to 10 fall back to 3: "5" gives 5, while "0" and "12" give 3.
int32_t GridCount(std::string_view text) {
    const int32_t n = TextToInt(text);
    return n >= 1 && n <= 10 ? n : 3;
}

// The commodity commands need data kind 6; false when the switch fails.
bool CommodityKind() {
    if (Settings.DataKind == 6) return true;
    return ChangeDataKind(6, Settings.AshiKind);
}

// Sets the index before Layout runs and drops the comparison issue and the start bar, so the
// single chart begins without them.
void WideOff() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    m.sbWideDown = false;
    s.DispMode = 8;
    // A remembered 4 brings back issue 5. A data kind without a remembered position keeps the
    // present index.
    if (const int32_t* remembered = RememberedListPosition(s.DataKind)) m.MeigaraIndex = *remembered + 1;
    s.RangeStartDno = 0;
    s.CompSeriesMeigaraNo = 0;
    NowMeigaraNo = 0;
    Layout();
}

void WideOn() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    m.mnDispRuisekiDekidaka = false;
    s.DispRuisekiDekidakaFlag = false;
    m.sbWideDown = true;
    s.DispMode = 4;
    // The first issue is remembered too: left stale, the way back showed another issue.
    if (m.MeigaraIndex >= 1)
        if (int32_t* remembered = RememberedListPosition(s.DataKind)) *remembered = m.MeigaraIndex - 1;
    Layout();
    ClearMainFormCanvas(2);
    HideChartControls();
    m.ChartDblClicked = false;
    // Has to follow the remembering above, which needs the index not yet lowered: issue 5 is
    // remembered as 4 and the index becomes 4. An index of 0 stays 0.
    m.MeigaraIndex = std::max(0, m.MeigaraIndex - 1);
    m.CommentPanel.Text = std::string(80, ' ');
    Window().SyncChartMenus();
    // Takes the index already lowered, so the list position and MeigaraIndex start out equal.
    m.ListMeigaraIndex = m.MeigaraIndex;
}

}  // namespace

// Tests the refusals first, then leaves a composite or three-chart display, and only then looks at
// DispMode to decide the direction.
void WideClick() {
    Guarded([] {
        TMainState& m = MainState;
        TSettingsRec& s = Settings;
        if (FullCanvasRefused()) return;
        // Refused before anything is hidden, so the chart page stays as it was.
        if (RefusesWideDisplay(s.ChartKind)) {
            WarningBeep();
            ShowMessage("このチャートは複数表示に対応していません。");
            // The button is put back up, since the grid does not come on.
            m.sbWideDown = false;
            return;
        }
        if (m.SlideShowOn) {
            m.sbWideDown = false;
            WarningBeep();
            return;
        }
        if (IsCompositeDisplay() || m.mnThreeChart2 || m.mnThreeChart3 || m.mnThreeChart4) {
            // With mode 8 set here the test at the end takes WideOn, so one click leads from these
            // displays straight to the grid.
            s.DispMode = 8;
            m.mnThreeChart2 = m.mnThreeChart3 = m.mnThreeChart4 = false;
        }
        Window().EndLineEdit();
        m.PageControlVisible = false;
        // Page starts kept from an earlier grid would lead back into another list. The paint pass
        // advances the position before it writes, so its first start goes into entry 2.
        std::fill(std::begin(m.BackHistory), std::end(m.BackHistory), 0);
        m.BackHistoryPos = 1;
        m.GoingBack = false;
        if (s.DispMode == 4)
            WideOff();
        else
            WideOn();
    });
}

void WideNumClick(const std::string& sender) {
    Guarded([&sender] {
        const TGridItem* clicked = nullptr;
        for (const TGridItem& item : kGridItems)
            if (sender == item.Name) clicked = &item;
        // An unknown item name changes nothing, not even the page position.
        if (clicked == nullptr) return;
        RewindWidePage();
        // For the free size the clicked pointer is null, which no fixed item matches, so the six
        // fixed checks all go off.
        for (const TGridItem& item : kGridItems)
            if (item.Check != nullptr) MainState.*(item.Check) = item.Check == clicked->Check;
        mnwidenumXy1Checked = clicked->Check == nullptr;
        if (clicked->Check != nullptr) {
            Settings.WideMeigaraX = clicked->X;
            Settings.WideMeigaraY = clicked->Y;
        } else {
            const std::string text = InputBox("複数銘柄の縦、横銘柄数の設定",
                                              "カンマ区切(例 1,2 or 2,3 or 5,5)  Max 10,10", std::string());
            std::vector<std::string_view> fields;
            // The fields are views into text, which must therefore outlive both reads below.
            SplitFieldViews(',', text, fields);
            // "4,2" gives 4 columns and 2 rows; "12,2" gives 3 and 2. A missing field is passed on
            // as empty text.
            Settings.WideMeigaraX = GridCount(fields.size() > 0 ? fields[0] : std::string_view());
            Settings.WideMeigaraY = GridCount(fields.size() > 1 ? fields[1] : std::string_view());
        }
        Window().FormPaint();
    });
}

void ShohinWideClick(const std::string& sender) {
    Guarded([&sender] {
        TMainState& m = MainState;
        TSettingsRec& s = Settings;
        if (!CommodityKind()) return;
        // Read after the data kind switch, so it is an index of kind 6, and kept because painting
        // the grid moves MeigaraIndex.
        m.ShohinWideIndex = m.MeigaraIndex;
        if (s.DispMode == 4) {
            s.DispMode = 8;
            // With no issue selected the single chart falls back to the index kept in CNoBefore.
            m.MeigaraIndex = m.ShohinWideIndex > 0 ? m.ShohinWideIndex : s.CNoBefore;
            m.sbWideDown = false;
        } else {
            s.DispMode = 4;
            s.SelectMeigara = 11;
            m.sbWideDown = true;
        }
        // The months share one scale here, in place of a fixed scale per issue.
        if (sender == "mnShohinWideFix") m.mnFixMemori = false;
        Window().FormPaint();
        // Puts the selected issue back after the paint; an index of 0 is not written over
        // CNoBefore.
        if (m.ShohinWideIndex > 0) m.MeigaraIndex = s.CNoBefore = m.ShohinWideIndex;
    });
}

// The same flag shows or hides the whole set of commodity menu items; the chart is not repainted.
void UseShohinClick() {
    const bool on = !Settings.UseShohinFlag;
    Settings.UseShohinFlag = on;
    MainState.mnUseShohin = on;
    for (const char* item : {"mnShohinMenu", "mnWideShohin", "mnWideShohinMeigara", "mnSelectShohin", "pmWideshohin",
                             "pmWideShohinMeigara", "pmShohinList"})
        MainState.MenuItemStates.SetVisible(item, on);
}

void DispSayaInGraphClick() {
    Guarded([] {
        if (!CommodityKind()) return;
        // The new setting comes from the menu check and is then copied back to it, so the two
        // agree even if they differed before.
        Settings.SayaGraphFlag = !MainState.mnDispSayaInGraph;
        MainState.mnDispSayaInGraph = Settings.SayaGraphFlag;
        Window().LayoutMainWindow(false, MainState.MeigaraIndex);
    });
}

void SonekiClick() {
    Guarded([] {
        if (!CommodityKind()) return;
        ShowModalForm("TSonekiForm");
        Window().FormPaint();
    });
}

void UtilClick() {
    Guarded([] {
        Window().EndLineEdit();
        // The whole series is read again afterwards.
        Settings.ReadDataWithinChartFlag = false;
        MainState.mnReadDataWithinChart = false;
        RewindWidePage();
        ShowModalForm("TDataUtilForm");
        Settings.CompSeriesMeigaraNo = 0;
        NowMeigaraNo = 0;
        // Painting is allowed again before the repaint that shows the data as the utility window
        // left it.
        MainState.SuppressPaint = 0;
        Window().FormPaint();
    });
}

void NewDataBtnClick() {
    Guarded([] {
        TMainState& m = MainState;
        if (FullCanvasRefused()) return;
        Settings.RangeStartDno = 0;
        Window().EndLineEdit();
        m.sbStartThisPointDown = false;
        m.mnHigaraAndRate = false;
        Window().EndHigaraEdit();
        if (std::any_of(std::begin(m.StartPointFlag), std::end(m.StartPointFlag), [](bool on) { return on; })) {
            ClearStartPosition();
            // Set to 0 a second time, so the chart starts there whatever ClearStartPosition left.
            Settings.RangeStartDno = 0;
        }
        // Must be set before ShowMeigaraChart, the call that redraws the chart.
        m.ShowLatest = true;
        Window().ShowMeigaraChart();
    });
}

// Only the setting and its check change; nothing is repainted here.
void FixStartDotClick() {
    Settings.FixStartDotFlag = !MainState.mnFixStartDot;
    MainState.mnFixStartDot = Settings.FixStartDotFlag;
}

// The data kind and then the name of its day file are checked before the switch. The controls
// appear and the page is rewound only when it succeeds, so a refusal leaves the display alone.
void ChumokuSelectChange() {
    Guarded([] {
        const TSettingsRec& s = Settings;
        const uint8_t kind = s.DataKind;
        if (kind != 3 && kind != 5) {
            ShowMessage("株価モードでしか使用できません。");
            return;
        }
        if (kind == 3 && s.QpacDayFile.Str().empty()) {
            ShowMessage("QPACの株価ファイルの指定がありません。");
            return;
        }
        if (kind == 5 && s.DpacDayFile.Str().empty()) {
            ShowMessage(
                "株価ファイルがDPACの設定になっています。\r\nDPACは現在サポートされていません。\r\n"
                "QPACを使用する場合は、画面左上のデータ種別で\r\nQPACを選らんで下さい。");
            return;
        }
        if (!ChangeDataKind(kind, s.AshiKind)) {
            ShowMessage("データモードの変換が出来ません。");
            return;
        }
        Window().ShowChartControls();
        RewindWidePage();
    });
}

// A grid pass that meets an issue twice also leaves this flag set, and the panel loop stops on it.
void FormClick() { MainState.ChartDblClicked = false; }
