#pragma once
// The display-flag page "表示ﾌﾗｸﾞ": check boxes mirroring the on/off display switches of
// the main menus, "P" labels opening their parameter inputs and the three font sizes of
// the chart. The boxes are filled from the menu checks when the page is shown and written
// back to the menu checks and the settings when it is left (or at once with the jump
// option). What the controls show is kept here (FlagChecks); the widgets mirror it.
#include "state/main_state.h"
#include "state/settings_record.h"

#include <array>
#include <cstdint>
#include <string>

enum class TFlagBox : int32_t {
    pcDataPageRight, pcKakugen, pcDispYobiLine, pcMonth, pcTomeikaOfForm, pcToolbarflat, pcSpeedBtnflat,
    pcUseToolbar, pcMemo, pcLine, pcTatiai, pcDispSayaInGraph, pcComment,
    pcDispKigyoGraph, pcDispKigyoData, pcSWofTandoku_Renketu,
    pcReverse, pcDispLogChart, pcZigZag, pcFixMemori, pcDispRuisekidekidaka, pcDispTenzokoMark,
    pcPlusCursor, pcCursorAtWide, pcChartYokoLine, pcChartTateLine, pcDekidakaLine,
    pcDispDataInChart, pcDispSisuInChart, pcDataSamePos, pcDispTenzokoData, pcSisuTenkan, pcSisuTenkanAlarm,
    pcMotikabuHyoka, pcHeikatuKenri,
};
constexpr int32_t FlagBoxCount = static_cast<int32_t>(TFlagBox::pcHeikatuKenri) + 1;

// How a box reaches its setting beyond the plain flag. The window gives the toolbar and
// the speed buttons their flat look from the flags after each page action.
enum class TFlagRule { Plain, YobiLine, RenketuKind };

// The groups of boxes, and the font group that stands in the third column.
constexpr int32_t FlagGroupCount = 5;
constexpr int32_t FlagFontGroup = FlagGroupCount;
const char* FlagGroupCaption(int32_t group);  // FlagFontGroup: "表示フォントサイズ"

struct TFlagRow {
    const char* Name;
    const char* Caption;
    int32_t Group;
    bool TMainState::*Check;     // the main-menu item; null: none, the box shows the flag
    bool TSettingsRec::*Flag;    // null: the rule sets the setting
    TFlagRule Rule;
};
const TFlagRow& FlagRow(TFlagBox box);

// The clickable labels and the one edit of the page.
enum class TFlagLabel : int32_t {
    StaticText1, pcLineInput, pcMemoInput, prFixMemoriRate, prTomeikaOfForm, prToolbarParameter,
    prDispTenzokoData, prMotikabuHyoka, prPlusCursor, prChartAreaRate, prWidthOfDataBox,
};
constexpr int32_t FlagLabelCount = static_cast<int32_t>(TFlagLabel::prWidthOfDataBox) + 1;
struct TFlagLabelRow {
    const char* Name;
    const char* Hint;
    int32_t Beside;       // the box it stands after; -1: beside a value display
    const char* Command;  // the main-menu handler it runs; null: its own
};
const TFlagLabelRow& FlagLabelRow(TFlagLabel label);

// What the page's controls show.
struct TFlagChecks {
    std::array<bool, FlagBoxCount> Checked = {};
    bool SayaEnabled = false;        // pcDispSayaInGraph
    bool DispChartOfClick2 = false;  // the jump option
    std::string ChartShareText;      // ChartAreaRate x 100
    std::string KasanariText;        // pcKasanariRate
    std::string DataBoxWidthText;    // pcWidthOfDataBox
    bool& operator[](TFlagBox box) { return Checked[static_cast<int32_t>(box)]; }
};
extern TFlagChecks FlagChecks;

void ShowFlagPage();
// Writes every box into its menu check and setting.
void ApplyFlagPage();
// The press of a box (or the release on pcLineInput): with the jump option the box
// changes, everything applies and the chart shows; else the box only toggles.
void pcDispLogChartMouseDown(TFlagBox box);
void pcLineInputMouseUp();
// The flat speed buttons apply on their click. (The rights-off box's click, which has the
// series loaded anew, is pcHeikatuKenriClick of the chart commands.)
void pcSpeedBtnflatClick();
// The labels: parameter inputs, the weekday input, the memo window.
void FlagLabelClick(TFlagLabel label);
void prFixMemoriRateClick(TFlagLabel label);
void pcMemoInputClick();
void pcKasanariRateChange(const std::string& text);
void BaseParameterBtn1Click();
void DispChartOfClick2Click(bool checked);

// The three font sizes and the list page's font button.
enum class TFontButton { Data, ChartMemori, SisuMemori, ListPage };
int32_t FontButtonSize(TFontButton button);
// The size chosen in the font dialog: the settings, the canvases, the data and scale
// widths and the place of the in-chart data follow; then the chart shows again.
void FontSanshoBtnClick(TFontButton button, int32_t size);
// "ﾃﾞｰﾀ･ﾌｫﾝﾄ･ｻｲｽﾞ(n)" and the other two, for Data, ChartMemori and SisuMemori.
std::string FontSizeCaption(TFontButton button);

// Three columns of groups, 25 pixels apart.
struct TFlagLayoutInput {
    int32_t ClientWidth = 0;
    int32_t WindowHeight = 0;
    // Sizes of the groups (FlagFontGroup the font group), the font note and the button.
    int32_t GroupWidth[FlagGroupCount + 1] = {};
    int32_t GroupHeight[FlagGroupCount + 1] = {};
    int32_t NoteHeight = 0;
};
struct TFlagLayout {
    int32_t GroupLeft[FlagGroupCount + 1] = {};
    int32_t GroupTop[FlagGroupCount + 1] = {};
    int32_t NoteLeft = 0, NoteTop = 0;
    int32_t ButtonLeft = 0, ButtonTop = 0;      // BaseParameterBtn
    int32_t JumpBoxLeft = 0, JumpBoxTop = 0;    // DispChartOfClick2
    int32_t RangeWidth = 0, RangeHeight = 0;
};
TFlagLayout ChartFlagScrollBoxResize(const TFlagLayoutInput& in);
