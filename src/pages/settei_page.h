#pragma once
// The settings page "設定": radio items, check boxes and "P" labels offering the chart
// choices of the main menus. Every control acts when pressed and works on the settings
// and the menu checks; the checks the controls show are kept here (SetteiChecks), which
// the page's widgets mirror after each press.
#include <array>
#include <cstdint>

// The page's radio items and check boxes in the order of their groups.
enum class TSetteiCtl : int32_t {
    chRosokuAshi, chBar, chOresen, chARMS, chSinneAshi, chKagiAshi, chNeriAshi, chHeikinAshi, chPandF,
    chKokonoe1, chKokonoe2, chThreeChart2, chThreeChart3, chThreeChart4,
    crKabukaIdo, crItimoku, crBollinger, crEnvelope, crHLBand1, crSAR, crParabolic, crPLDot, crNValue,
    dkDekidaka, dkDekidakaIdo, dkTorakuRatio1, dkTorakuRatio2, dkSaiteizan, dkSinyozan, dkRiskSisu,
    op3tencharge, opOshimeModori, opChugensen, opSinohara, opYosoChart, opTotalSumSisu,
    DispChartOfClick1,
};
constexpr int32_t SetteiCtlCount = static_cast<int32_t>(TSetteiCtl::DispChartOfClick1) + 1;

// The page's clickable labels.
enum class TSetteiLabel : int32_t {
    prSinneAshi, prKagiAshiP, prKagiAshiR, prNeriAshiP, prNeriAshiR, prHeikinAshi, prPandF,
    prItimoku, prBollinger, prEnvelope, prHLBand, prSAR, prParabolic, prPLDot, prNValue1, prNValue2,
    prTorakuRatio, prRiskSisu, prSaiteizan,
    pr3tenCharge, prOshimeModori, prChugensen, prSinoharaRatio,
};
constexpr int32_t SetteiLabelCount = static_cast<int32_t>(TSetteiLabel::prSinoharaRatio) + 1;

// The four group boxes; the jump box stands below them.
constexpr int32_t SetteiGroupCount = 4;
constexpr int32_t SetteiNoGroup = -1;
const char* SetteiGroupCaption(int32_t group);

struct TSetteiCtlRow {
    const char* Name;
    const char* Caption;
    int32_t Group;
    bool Radio;  // radio items of one group exclude each other
};
const TSetteiCtlRow& SetteiCtlRow(TSetteiCtl c);

struct TSetteiLabelRow {
    const char* Name;
    const char* Caption;
    TSetteiCtl Beside;    // the control the label stands after
    const char* Command;  // the main-menu handler it runs; null: none
    const char* Sender;   // the sender the handler gets
};
const TSetteiLabelRow& SetteiLabelRow(TSetteiLabel label);

// What the page's controls show.
extern std::array<bool, SetteiCtlCount> SetteiChecks;
inline bool SetteiChecked(TSetteiCtl c) { return SetteiChecks[static_cast<int32_t>(c)]; }

// Brings the controls in line with the settings and the menu checks.
void ShowSetteiPage();
// The press of any radio item or check box of the page: runs the handler of its group.
void SetteiControlMouseDown(TSetteiCtl c);
// The handlers by group (chart kinds and composite charts, price overlays, volume pane,
// other signs).
void chRosokuAshiMouseDown(TSetteiCtl c);
void crKabukaIdoMouseDown(TSetteiCtl c);
void dkTorakuRatio1MouseDown(TSetteiCtl c);
void opSignMouseDown(TSetteiCtl c);
// Switches the volume pane's content, kind 1 to 7.
void SetDekidakaPaneKind(int32_t kind);
void prSinneAshiClick(TSetteiLabel label);
void DispChartOfClick1Click(bool checked);

// Where the groups stand in the scroll box.
struct TSetteiLayoutInput {
    int32_t ClientWidth = 0;    // of the scroll box
    int32_t WindowHeight = 0;   // of the main window
    int32_t GroupWidth[SetteiGroupCount] = {};
    int32_t GroupHeight[SetteiGroupCount] = {};
};
struct TSetteiLayout {
    int32_t GroupLeft = 0;
    int32_t GroupTop[SetteiGroupCount] = {};
    int32_t JumpBoxLeft = 0, JumpBoxTop = 0;
    int32_t RangeWidth = 0, RangeHeight = 0;  // scroll ranges
};
TSetteiLayout SetteiScrollBoxResize(const TSetteiLayoutInput& in);
