/*
 * Carries the settings record over into the menu state in MainState: check marks, captions,
 * visibility and enabling. SyncMenusToSettings makes the full pass through the small helpers, and
 * ApplyDisplayConditions runs it after settling the pane mode and the area rates. The traffic is
 * not one-way, because several helpers correct a setting and write it back, so Settings may differ
 * after a pass. Order matters within the pass: some helpers read or override checks that earlier
 * lines have just set.
 */
#include "chart/settings_menu_sync.h"

#include "chart/display_commands.h"
#include "chart/main_layout.h"
#include "chart/menu_captions.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace {

TMenuItemStates& Items() { return MainState.MenuItemStates; }

// A whole number as the menus write it (rounded).
std::string Whole(double x) { return std::to_string(static_cast<long long>(RoundHalfEven(x))); }

// The margin folder holds "sinyo.dat" in any letter case.
bool HasSinyoFile(const std::string& folder) {
    // With the error code a folder that cannot be opened gives an empty walk, so the answer is
    // false and no exception leaves the constructor.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(SysPath(folder), ec)) {
        std::string name = entry.path().filename().string();
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which the bytes of Japanese file names can be where char is signed.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "sinyo.dat") return true;
    }
    return false;
}

void CommodityItems() {
    // Only the switched-off case acts. With the flag on, the items keep whatever visibility they
    // already had.
    if (Settings.UseShohinFlag) return;
    MainState.mnUseShohin = false;
    for (const char* item : {"mnShohinMenu", "mnObihiroKion", "mnObihiroNisho", "pmShohinList", "pmWideshohin",
                             "mnWideShohinMeigara", "pmWideShohinMeigara"})
        Items().SetVisible(item, false);
    Items().SetVisible("mnWideShohin", true);
    Items().SetVisible("mnSelectShohin", true);
}

// Each check is assigned from a comparison, so the old mark is cleared in the same pass and at
// most one item ends up checked. A kind without an item here, such as 4, leaves them all clear.
// The parameter captions are rewritten whichever kind is chosen.
void ChartKindChecks() {
    const TSettingsRec& s = Settings;
    TMainState& m = MainState;
    const uint8_t k = s.ChartKind;
    m.mnRosokuAshi = k == 0;
    m.mnKamakubiAshi = k == 1;
    m.mnItimekinko = k == 11;
    m.mnHeikinAshi = k == 12;
    m.mnRosokuAndHeikinAshi = k == 13;
    m.mnKagiAshi = k == 8;
    m.mnNeriAshi = k == 9;
    m.mnOresen = k == 3;
    m.mnBAR = k == 5;
    m.mnSinneAshi = k == 6;
    m.mnSinneAshiRosoku = k == 7;
    m.mnPandF = k == 10;
    m.mnARMS = k == 2;
    Items().Caption("mnKagiAshiNehaba") = "  〃   値幅設定( " + Whole(s.KagiAshiNehaba) + "円)";
    Items().Caption("mnKagiAshiRitu") = "  〃   率値幅設定( " + FloatToFixedText(3, 1, s.KagiAshiRitu) + "％)";
    Items().Caption("mnNeriAshiNehaba") = "  〃   値幅設定( " + Whole(s.NeriAshiNehaba) + "円)";
    Items().Caption("mnNeriAshiRitu") = "  〃   率設定( " + FloatToFixedText(3, 1, s.NeriAshiRitu) + "％)";
    Items().Caption("mnSinneAshiNum") = "  〃   本数設定( " + Whole(s.SinneAshiNum) + "本)";
}

// Must run after mnSinyoZan and mnDekidakaIdo were copied from Settings, since it reads the first
// and overrides the second. A missing data file only brings the message; the margin display stays
// on.
void MarginChart() {
    TSettingsRec& s = Settings;
    if (!MainState.mnSinyoZan) return;
    if (!HasSinyoFile(s.SinyoDir.Str()))
        ShowMessage("信用データの表示フラグがONなっていますが、\r\n信用フォルダー(" + s.SinyoDir.Str() +
                    ")に信用データがありません。" + "\r\n" + "メニューの設定、基本パラメータの設定で信用フォルダーの設定が、" +
                    "\r\n" + "Sinyo*.datのあるフォルダーになっているか確認してください。" + "\r\n" +
                    "あるいは、信用データ表示をOFFに設定してください。");
    // The margin display and DekidakaIdoFlag exclude each other, and the margin display wins.
    // Setting and check are cleared together so that they cannot disagree.
    s.DekidakaIdoFlag = false;
    MainState.mnDekidakaIdo = false;
}

void ComparisonIssue() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    Items().SetEnabled("mnDispCompMeigaraChart", true);
    Items().SetEnabled("mnCompMeigaraNo", true);
    m.mnDispCompMeigaraChart = s.DispCompMeigaraChartFlag && s.CompMeigaraNo != 0;
    // The caption routine doubles as the validity test. A code that the current list does not hold
    // is reset to 0 and the comparison is switched off, in the setting as well as in the menu.
    if (!CaptionCompMeigaraItem()) {
        s.CompMeigaraNo = 0;
        s.DispCompMeigaraChartFlag = false;
        m.mnDispCompMeigaraChart = false;
    }
    s.DispCompMeigaraChartFlag = m.mnDispCompMeigaraChart;
}

}  // namespace

bool CaptionCompMeigaraItem() {
    const int32_t code = Settings.CompMeigaraNo;
    int32_t index = 0;
    // The tests run from left to right: only a four-digit code is looked up, and the index is
    // checked against 1..MaxMeigaraCount before it is used to reach into the list. Code 0, meaning
    // no comparison issue, fails at the first test.
    if (code >= 1000 && code <= 9999 && MeigaraCodeToIndex(std::to_string(code), index) && index >= 1 &&
        index <= MaxMeigaraCount) {
        Items().Caption("mnCompMeigaraNo") = "　〃　銘柄の指定(" + MeigaraList->Rec[index].Name.Str() + ")";
        return true;
    }
    Items().Caption("mnCompMeigaraNo") = "　〃　銘柄の指定(なし)";
    return false;
}

namespace {

void WeekdayLine() {
    const int32_t d = Settings.ChartDispYobiLine;
    Items().Caption("mnDispYobiLine") = YobiLineCaption(d);
    // Values 1 to 5 count as a chosen line; 0 or anything else leaves the item unchecked.
    MainState.mnDispYobiLine = d >= 1 && d <= 5;
}

// Where the window cannot be translucent the setting is cleared, so it is saved as off.
void Translucency() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    if (!MainWindowServices().CanMakeWindowTranslucent()) {
        m.mnTomeikaOfForm = false;
        s.TomeikaOfForm = false;
        m.WindowAlpha = 255;
        return;
    }
    m.mnTomeikaOfForm = s.TomeikaOfForm;
    // Rates from 51 to 250 are kept and others become 150, so 50 and 251 both turn into 150. This
    // comes before the caption and WindowAlpha, which both use the corrected rate.
    if (s.TomeikaRate < 51 || s.TomeikaRate > 250) s.TomeikaRate = 150;
    Items().Caption("mnTomeikaRate") = "　　〃　　透明化率の設定(" + std::to_string(s.TomeikaRate) + ")";
    m.WindowAlpha = m.mnTomeikaOfForm ? s.TomeikaRate : 255;
}

void FixedScale() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    // Without a valid shown issue there is no record to take the scale limits from, and the whole
    // routine is skipped. SyncMenusToSettings sets mnFixMemori itself beforehand, so that check is
    // right in this case too.
    if (m.MeigaraIndex <= 0 || m.MeigaraIndex > MaxMeigaraCount) return;
    const TMeigaraRec& rec = MeigaraList->Rec[m.MeigaraIndex];
    m.mnFixMemori = s.FixMemoriFlag;
    Items().Caption("mnFixMemori") =
        "チャート固定目盛(個別銘柄毎 " + rec.MemoriLow.Str() + "," + rec.MemoriHigh.Str() + ") ";
    m.mnFixMemoriAll = s.FixMemoriAllFlag;
    // An empty text is replaced in the setting itself, so the caption below and later readers see
    // "L,H".
    if (s.FixMemoriAll.Empty()) s.FixMemoriAll = "L,H";
    Items().Caption("mnFixMemoriAll") = "チャート固定目盛(全銘柄 " + s.FixMemoriAll.Str() + ") ";
}

void WideGrid() {
    struct TGrid {
        int32_t X, Y;
        // A pointer to the MainState check that belongs to this grid size: X=3 and Y=4 lead to
        // mnwidenum341.
        bool TMainState::*Item;
    };
    static const TGrid grids[] = {{2, 2, &TMainState::mnwidenum221}, {2, 3, &TMainState::mnwidenum231},
                                  {3, 3, &TMainState::mnwidenum331}, {3, 4, &TMainState::mnwidenum341},
                                  {4, 4, &TMainState::mnwidenum441}, {5, 5, &TMainState::mnwidenum551}};
    for (const TGrid& g : grids)
        if (Settings.WideMeigaraX == g.X && Settings.WideMeigaraY == g.Y) MainState.*(g.Item) = true;
}

}  // namespace

void SyncChartKindChecks() { ChartKindChecks(); }

void ApplyDisplayConditions() {
    Guarded([] {
        TMainState& m = MainState;
        m.Kensaku2OpenMode = 0;
        m.mnInstantP = false;
        Items().SetVisible("mnInstantP", false);
        // Pane mode 1 becomes 2 before the area rates are computed, and the rates come before the
        // menu pass, because the mnRateOfChart caption shows ChartAreaRate.
        if (Settings.SisuPaneMode == 1) Settings.SisuPaneMode = 2;
        ComputeAreaRates();
        SyncMenusToSettings();
    });
}

void SyncMenusToSettings() {
    Guarded([] {
        TSettingsRec& s = Settings;
        TMainState& m = MainState;
        CommodityItems();
        m.sbDispData = m.mnDispData = s.DispDataFlag;
        m.mnNotDispJojohaishi = s.NotDispJojoHaishiFlag;
        m.mnDekidakaIdo = s.DekidakaIdoFlag;
        m.mnKabukaido = s.KabukaIdoFlag;
        m.mnSinyoZan = s.SinyoFlag;
        m.mnDispLogChart = s.DispLogChartFlag;
        s.SavedLogChartFlag = s.DispLogChartFlag;
        RefreshParameterCaptions();
        MarginChart();
        m.mnEnvelope = s.EnvelopeFlag;
        m.mnMemoriRight = s.MemoriRightFlag;
        m.mnDataPageRight = s.DataPageRightFlag;
        // ChartAreaRate is a fraction, so 0.7 appears as 70.
        Items().Caption("mnRateOfChart") = "ﾁｬｰﾄ・指数画面の比率設定( " + Whole(m.ChartAreaRate * 100.0) + "％)";
        Items().Caption("mnDataAreaWidth") = "ﾃﾞｰﾀｴﾘｱ(画面左)の幅設定( " + std::to_string(s.DataArea) + " Dot)";
        Items().Caption("mnGraphAreaWidth") = "ｸﾞﾗﾌｴﾘｱ(決算)の幅設定( " + std::to_string(s.GraphAreaPercent) + "%)";
        m.mnSisuTenkan = s.SisuTenkanFlag;
        m.mnSisuTenkanAlarm = s.SisuTenkanAlarmFlag;
        m.mnBollinger = s.BollingerFlag;
        // mnSmallIcon keeps the start switch the start-up set.
        ChartKindChecks();
        ComparisonIssue();
        m.mnChartYokoLine = s.ChartYokoLineFlag;
        m.mnChartTateLine = s.ChartTateLineFlag;
        m.mnDekidakaLine = s.DekidakaLineFlag;
        m.SlideShowOn = false;
        WeekdayLine();
        m.mnFixMemori = s.FixMemoriFlag;
        Translucency();
        FixedScale();
        m.mnMonth = s.MonthFlag;
        m.mnReverse = s.ReverseChartFlag;
        m.mnMotikabuHyoka = s.MotikabuHyokaFlag;
        m.mnDispKigyoGraph = s.GraphFlag;
        m.mnDispKigyoData = s.KigyoDataFlag;
        // Only 2 selects this item. The next line folds every other value to 1, so a stored 0
        // comes out as 1 and the setting holds one of two values afterwards.
        m.mnUseRenketuGraph = s.KigyoGraphKind == 2;
        s.KigyoGraphKind = m.mnUseRenketuGraph ? 2 : 1;
        m.mnDispSayaInGraph = s.SayaGraphFlag;
        m.mnMemoriYobine = s.MemoriYobineFlag;
        m.mnComment = s.DispCommentFlag;
        m.mnKakugen = s.KakugenFlag;
        m.mnDispDekidaka = s.DispDekidakaFlag;
        m.mnPlusCursor = s.PlusCursorFlag;
        // The display-flag page shows this check and writes it back when left.
        m.mnDispTenzokoMark = s.DispTenzokoMarkFlag;
        m.mnFixStartDot = s.FixStartDotFlag;
        CaptionDotButtons();
        WideGrid();
        Items().Caption("mnSetTimer1") = "連続表示用タイマー設定(" + std::to_string(s.TimerInterval) + "秒)";
        m.mnLineDisp = s.DispLineFlag;
        m.mnMemoSamePos = s.MemoSamePosFlag;
        m.mnDispTatiai = s.DispTatiaiFlag;
        m.mnDispMemoInChart = s.MemoInChartFlag;
    });
}

void CaptionDotButtons() {
    Guarded([] {
        TMainState& m = MainState;
        // The old marks are released first because the loop only sets marks. Slots run from 1 to
        // 8, and if several hold the width in force, each of them is marked.
        ReleaseDotButtons();
        for (int n = 1; n <= 8; ++n) {
            const int32_t width = Settings.DotButtons[n];
            Items().Caption("mnDotBtn" + std::to_string(n)) = "DOT数=" + std::to_string(width);
            if (width == Settings.AshiDot) m.mnDotBtn[n] = m.DotBtnDown[n] = true;
        }
    });
}
