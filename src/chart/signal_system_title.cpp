/*
 * Builds one line of text from the settings flags, each switched-on system adding its own piece
 * with its parameters, and sends it to the chart messages. ShowSignalSystemTitle is the entry: it
 * shows the echo of recognised start parameters first, when there is one, and then the title with
 * its outer blanks cut. Building the title is not free of side effects, because missing parameters
 * are replaced in the shared period table and issue list, where later readers find them.
 */
#include "chart/signal_system_title.h"

#include "chart/chart_colors.h"
#include "chart/chart_messages.h"
#include "chart/chart_titles.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "platform/faults.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"


namespace {

constexpr int32_t DefaultHlBandPeriod = 30;
// TColor keeps red in its lowest byte, so this is pure red.
constexpr TColor MessageRed = 0x0000FF;

// The parameters the program itself reads: the developer switch, the unattended update
// and its two kinds, the new-pack start, the alternative averages and the start without
// the splash.
const char* const KnownSwitches[] = {
    "qorvamp", "autodataget", "sinyodata", "usadata", "makenewqpac", "palrune", "/smallicon",
};

std::string Num(float v) { return NumToText(v); }

// The text argument is built before the call even when the flag is off, so a piece that must store
// a default first needs its own if block.
void AppendIf(std::string& t, bool on, const std::string& text) {
    if (on) t += text;
}

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool IsKnownStartSwitch(const std::string& param) {
    const std::string upper = Cp932Upper(param);
    for (const char* known : KnownSwitches)
        if (upper == Cp932Upper(known)) return true;
    return false;
}

// With two or more parameters each of the first two is judged alone: "foo" and "usadata" give
// "usadata". A third one is not looked at.
std::string CommandLineEcho(const std::vector<std::string>& params) {
    if (params.empty()) return std::string();
    if (params.size() == 1)
        return IsKnownStartSwitch(params[0]) ? "paramstr(1)=" + params[0] : std::string();
    std::string shown;
    for (size_t i = 0; i < 2; ++i) {
        if (!IsKnownStartSwitch(params[i])) continue;
        if (!shown.empty()) shown += ' ';
        shown += params[i];
    }
    return shown;
}

std::string SignalSystemTitleText() {
    TSettingsRec& s = Settings;
    TSisuPeriodTable& p = SisuPeriodTable;
    std::string t;
    // This piece is assigned, not appended, so it has to stay ahead of the others or it would wipe
    // them out.
    if (s.DispMode == 8 && (s.ChartKind == 0 || s.ChartKind == 3 || s.ChartKind == 5) &&
        !s.InpulseSystemFlag && !MainState.mnHigaraAndRate)
        t = KabukaIdoTitle();
    AppendIf(t, s.InpulseSystemFlag,
             " ｲﾝﾊﾟﾙｽ･ｼｽﾃﾑ(EMA1=" + Num(p.InpulseEnvelopeW) + "," + Num(p.InpulseEnvelopeRate[0]) +
                 "," + Num(p.InpulseEnvelopeRate[1]) + "  EMA2=" + Num(p.InpulseEnvelopeAddW) + ")");
    if (s.HLBandFlag) {
        // The default is written back into the table: a stored 0 becomes 30 and the title then
        // reads 30.
        if (p.HlBandPeriods[0] < 1) p.HlBandPeriods[0] = DefaultHlBandPeriod;
        t += " HLﾊﾞﾝﾄﾞ(" + Num(p.HlBandPeriods[0]) + ")";
    }
    AppendIf(t, s.DispCrossIdoHeikinFlag,
             " 移動平均のｸﾛｽ(" + Num(s.CrossIdoHeikin[1]) + "," + Num(s.CrossIdoHeikin[2]) + ")");
    if (s.ChugensenFlag) {
        const int32_t issue = MainState.MeigaraIndex;
        std::string step = "1/650";
        // Issue numbers start at 1. With an index outside the list the title still shows 1/650,
        // but nothing is stored.
        if (issue >= 1 && issue <= MaxMeigaraCount) {
            TMeigaraRec& rec = MeigaraList->Rec[issue];
            if (rec.Kizami.Empty()) rec.Kizami = "1/650";
            step = rec.Kizami.Str();
        }
        t += " 中源線(" + step + ")";
    }
    AppendIf(t, s.RiskSisuFlag,
             " ﾘｽｸ指数(" + Num(p.RiskSisuPeriods[0]) + "," + Num(p.RiskSisuPeriods[1]) + "," +
                 Num(p.RiskSisuPeriods[2]) + ")");
    if (s.DispUnifySignFlag)
        t += s.UnifySign.View() == "00000000" ? " 統合ｻｲﾝ(種別の指定なし)" : " 統合ｻｲﾝ";
    // The pieces below appear in a developer run only.
    if (!IsDeveloperRun()) return t;
    AppendIf(t, s.SwingIndexFlag, " Swing Index System");
    AppendIf(t, s.DispBollingerSignFlag, " ﾎﾞﾘﾝｼﾞｬｰ･ﾊﾞﾝﾄﾞ");
    AppendIf(t, s.DispDirectionalMovementFlag, " ﾃﾞｨﾚｸｼｮﾅﾙ･ﾑｰﾌﾞﾒﾝﾄ");
    AppendIf(t, s.VolaSignFlag, " ﾎﾞﾗﾃｨﾘﾃｨｰ･ｼｽﾃﾑ");
    AppendIf(t, s.ReactionTrendFlag, " ﾘｱｸｼｮﾝ･ﾄﾚﾝﾄﾞ･ｼｽﾃﾑ");
    AppendIf(t, s.DispTrendSmaFlag, " ﾄﾚﾝﾄﾞSMA(" + Num(s.ChartTrendSmaPara1) + ")");
    AppendIf(t, s.TFBreakoutFlag, " TFﾌﾞﾚｲｸｱｳﾄ");
    AppendIf(t, s.ThermostatFlag, " ｻｰﾓｽﾀｯﾄ");
    AppendIf(t, s.DispFibonatchFlag, " ﾌｨﾎﾞﾅｯﾁ･ﾓｰﾄﾞ");
    AppendIf(t, s.PatternFlag, " ﾊﾟﾀｰﾝ認識");
    AppendIf(t, s.KingKeltnerFlag,
             " ｷﾝｸﾞ･ｹﾙﾄﾅｰ(" + Num(p.KingKeltnerPeriods[0]) + "," + Num(p.KingKeltnerPeriods[1]) + ")");
    return t;
}

void ShowSignalSystemTitle() {
    try {
        const std::string echo = CommandLineEcho(CommandLineParams());
        if (!echo.empty()) ShowChartMessage(0, false, MessageRed, echo);
        // Each appended piece begins with a blank, so the finished title needs trimming at the
        // front.
        ShowChartMessage(0, false, GetSettingColor(ciChartStr), Trimmed(SignalSystemTitleText()));
    } catch (...) {
    }
}
