/*
 * Prepares a macro's source text for a run, rewriting it in place. CheckMacroSource first makes
 * sure that a BEGIN line exists, then tries each line against the refusals, the shorthand, the
 * comments and the FUNCTION lines before looking it up in ConditionRows. A matching row supplies
 * an effect function, which receives the value read by GetConditionValue and changes the run
 * state, settings or windows; a text returned by it ends the check. TCheck carries what one line
 * must tell the later ones. Effects apply in line order, so a later line can override an earlier
 * one.
 */
#include "macro/macro_checker.h"

#include "chart/chart_surfaces.h"
#include "chart/main_layout.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/comp_series.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/recent_period.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "indicators/sisu_kinds.h"
#include "macro/sim_macro_runner.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_state.h"

#include <cstdlib>
#include <exception>
#include <vector>

namespace {

// Where a check is.
struct TCheck {
    // CheckMacroSource fills this struct by position, so the order of the fields must match its
    // initializer.
    int32_t PanePos;
    bool AllowUserCanvas;
    bool CheckOnly;
    bool SelNoSeen;       // a SisuSelNo line was handled
    bool SaveSelection;   // ... and changed the pane selection
    std::string Line;     // the line as written, trimmed
};

// A format error of the value: the check stops with it, or goes on with an empty value
// (its message standing unless a later line replaces it).
enum class TOnFormatError { Stops, GoesOn };
// SisuDispPos reads its line, not a value; three conditions belong to user indicators
// and follow their pane choice.
enum class TRowUse { AnyKind, NoValue, UserSisuSelect, UserSisuAfterSelect };

// The effect of a condition with its value; a non-empty result stops the check.
using TEffect = std::string (*)(TCheck& c, const std::string& value);

// Ties a header keyword to the function that applies it. Keyword is compared with the start of the
// upper-cased line, so a lower-case letter in it would never match.
struct TConditionRow {
    const char* Keyword;  // upper case
    TRowUse Use;
    TOnFormatError OnFormatError;
    TEffect Effect;
};

TMacroRunState& Run() { return MainState.MacroRunState; }
bool IsOn(const std::string& v) { return v == "ON" || v == "TRUE"; }
bool IsOff(const std::string& v) { return v == "OFF" || v == "FALSE"; }
bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }
// rfind with position 0 can match only at the start, so the rest of the text is not searched.
bool Begins(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The fields are views into value, so value must outlive the returned vector.
std::vector<std::string_view> Fields(const std::string& value) {
    std::vector<std::string_view> fields;
    SplitFieldViews(',', value, fields);
    return fields;
}

// Gives 0 for a number outside 1..5. Callers take 0 as "no user indicator" and skip their
// per-indicator arrays, which keeps the index in range.
int32_t UserSisuNo() {
    const int32_t u = MainState.UserSisuNo;
    return u >= 1 && u <= 5 ? u : 0;
}

std::string SisuDispPos(TCheck& c, const std::string&) {
    const std::string upper = Cp932Upper(c.Line);
    // DEKIDAKA is tested first, so a line that also names a chart still gives 2. A line with none
    // of the words gives 0.
    Run().SisuDispPos = Has(upper, "DEKIDAKA") ? 2 : Has(upper, "SISUCHART") || Has(upper, "KABUKACHART") ? 1 : 0;
    return {};
}

// Only ON or TRUE sets the field; any other value, an empty one included, clears it.
template <bool TMacroRunState::*Field>
std::string SetWhenOn(TCheck&, const std::string& v) {
    Run().*Field = IsOn(v);
    return {};
}

// The opposite default of SetWhenOn: an empty or unknown value sets the field, and only OFF or
// FALSE clears it.
template <bool TMacroRunState::*Field>
std::string SetUnlessOff(TCheck&, const std::string& v) {
    Run().*Field = !IsOff(v);
    return {};
}

// Can only switch the field off. ON or an unknown value leaves it as it was, so such a line does
// not undo an earlier OFF.
template <bool TMacroRunState::*Field>
std::string ClearWhenOff(TCheck&, const std::string& v) {
    if (IsOff(v)) Run().*Field = false;
    return {};
}

std::string ClearChumoku(TCheck& c, const std::string& v) {
    if (v.empty()) return "ClearChumoku関数の注目銘柄指定がありません。";
    // A value other than one letter A to J is passed over without a message.
    if (v.size() != 1 || v[0] < 'A' || v[0] > 'J' || c.CheckOnly || MeigaraList == nullptr) return {};
    // The letter becomes a list number from 1 to 10, for example C gives 'C' - 'A' + 1 = 3.
    // Entries with code 0 are skipped below.
    const int32_t list = v[0] - 'A' + 1;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code != 0) ClearChumokuFlag(i, list);
    return {};
}

std::string ChartMemori(TCheck&, const std::string& v) {
    Run().ChartMemori = IsOff(v) ? 0 : 1;
    return {};
}

std::string SisuMemoriRate(TCheck&, const std::string& v) {
    const float rate = TextToFloat(v);
    // A zero or negative rate falls back to 1.
    Run().SisuMemoriRate = rate > 0 ? rate : 1.0f;
    return {};
}

std::string SisuMemori(TCheck&, const std::string& v) {
    const std::vector<std::string_view> f = Fields(v);
    // The three scale values are taken together or not at all; another count leaves the old ones
    // standing without a message.
    if (f.size() != 3) return {};
    for (int i = 0; i < 3; ++i) Run().SisuMemori[i] = TextToFloat(f[static_cast<size_t>(i)]);
    return {};
}

std::string UseGraphCanvas(TCheck& c, const std::string& v) {
    if (c.CheckOnly) return {};
    TMainState& m = MainState;
    if (!IsOn(v)) {
        m.UseGraphCanvas = false;
        return {};
    }
    m.UseGraphCanvas = true;
    // The indicator panes are laid out and cleared only when the company graph cannot be shown and
    // the simulation test is off; the graph box is cleared in either case.
    if (!CanShowKigyoGraph(m.MeigaraIndex) && !IsDevSimTestOn()) {
        LayoutSisuPanes(m.MeigaraIndex);
        ClearSisuBox(true);
    }
    ClearGraphBox(true);
    return {};
}

std::string UserCanvas(TCheck& c, const std::string& v) {
    if (!IsOn(v)) return {};
    // The request is noted before the tests below, so it is set even when the canvas is not
    // opened, as in a syntax check.
    UserChartState.UserCanvasRequested = true;
    if (c.CheckOnly || !c.AllowUserCanvas || MainState.MacroKind == 0) return {};
    Run().UseUserCanvas = 1;
    Run().OrgAllChart = false;
    MainWindowServices().ShowUserCanvas();
    return {};
}

std::string SisuMarkNo(TCheck&, const std::string& v) {
    const int32_t n = TextToInt(v);
    if (n >= 1 && n <= 5)
        Run().SisuMarkNo = n;
    else
        Run().SisuMarkNoSet = 1;
    return {};
}

// OFF keeps the stored levels and an empty value changes nothing. Otherwise a missing level
// becomes 0: "70,30" stores 70 and 30, while "70" stores 70 and 0.
std::string SisuMark(TCheck&, const std::string& v) {
    TMacroRunState& r = Run();
    if (IsOff(v)) {
        r.SisuMark = false;
    } else if (!v.empty()) {
        const std::vector<std::string_view> f = Fields(v);
        r.SisuMarkLevel1 = f.size() > 0 ? TextToFloat(f[0]) : 0;
        r.SisuMarkLevel2 = f.size() > 1 ? TextToFloat(f[1]) : 0;
        r.SisuMark = true;
    }
    return {};
}

// Sets the same run field as SetLeftDataNum, with the sign dropped, but keeps no copy for the user
// indicator. When both lines occur, the later one decides the run field.
std::string SetStartDno(TCheck&, const std::string& v) {
    Run().LeftDataNum = std::abs(TextToInt(v));
    return {};
}

std::string SetLeftDataNum(TCheck&, const std::string& v) {
    const int32_t n = std::abs(TextToInt(v));
    Run().LeftDataNum = n;
    if (const int32_t u = UserSisuNo()) MainState.UserChartLeftDataNum[u] = n;
    return {};
}

std::string SisuName(TCheck&, const std::string& v) {
    // Cut to 30 bytes without splitting a double-byte character.
    Run().SisuName = std::string(CutAtCharBoundary(TrimBlanks(v), 30));
    return {};
}

std::string SisuSelNo(TCheck& c, const std::string& v) {
    const int32_t n = TextToInt(v);
    if (n < 1 || n > 5) return "SisuSelNoの指定は、1-5です。";
    // Set before the checkOnly test so that a syntax check also recognizes the SisuCalcPara and
    // SisuAlarmLevel lines that follow.
    c.SelNoSeen = true;
    if (c.CheckOnly) return {};
    if (const int32_t u = UserSisuNo()) {
        // User indicator 1 maps to FirstUserSisuKind itself, and indicator 3 to FirstUserSisuKind
        // + 2.
        Settings.SisuKinds[n] = FirstUserSisuKind - 1 + u;
        c.SaveSelection = true;
    }
    return {};
}

std::string SisuCalcPara(TCheck& c, const std::string& v) {
    const std::vector<std::string_view> f = Fields(v);
    if (f.size() != 3) return "SisuCalcParaのパラメータは３つ必要です。";
    // The period table counts user indicators from 0, hence u - 1. The number of fields is tested
    // before this, so a syntax check still reports a wrong count.
    if (const int32_t u = UserSisuNo(); u != 0 && !c.CheckOnly)
        for (int j = 0; j < 3; ++j) SisuPeriodTable.UserSisuPeriods[u - 1][j] = TextToInt(f[static_cast<size_t>(j)]);
    return {};
}

std::string SisuAlarmLevel(TCheck& c, const std::string& v) {
    const std::vector<std::string_view> f = Fields(v);
    if (f.size() != 2) return "SisuAlarmLevelのパラメータは２つ必要です。";
    const int32_t u = UserSisuNo();
    if (u == 0 || c.CheckOnly) return {};
    // The user indicator's turn levels: the buy level first, the sell level second.
    const int32_t level = SisuKindInfo(FirstUserSisuKind - 1 + u).LevelIndex;
    // An indicator kind without a valid level index has no place in the level arrays and is passed
    // over.
    if (level < 0 || level >= SisuMarkCount) return {};
    // The first field goes to SisuMarkPara2 and the second to SisuMarkPara1: "30,70" puts 30 in
    // Para2 and 70 in Para1.
    Settings.SisuMarkPara2[level] = static_cast<float>(TextToInt(f[0]));
    Settings.SisuMarkPara1[level] = static_cast<float>(TextToInt(f[1]));
    return {};
}

std::string ReadOtherDataE(TCheck& c, const std::string& v) {
    if (c.CheckOnly) return {};
    int32_t index = 0;
    // An unknown code is ignored without a message, and the series loaded before stays in use.
    if (!MeigaraCodeToIndex(v, index) || index < 1) return {};
    // The series is loaded again only when the issue changes, so repeated checks of the same macro
    // do not reload it.
    if (index != Settings.OtherDataMeigaraNo || Settings.OtherDataMeigaraNo == 0) {
        Settings.OtherDataMeigaraNo = index;
        LoadCompMeigaraSeries(index);
    }
    return {};
}

std::string CalcPriod(TCheck& c, const std::string& v) {
    Run().CalcPriod = TextToInt(v);
    const std::size_t eq = c.Line.find('=');
    if (c.CheckOnly || eq == std::string::npos) return {};
    const std::string after = c.Line.substr(eq + 1);
    // Takes the text after "=" without its last character, normally the closing semicolon:
    // "CalcPriod:=250;" leaves "250". The period found sets the calculation range in MainState.
    Settings.SimCalcPriod = TextToInt(std::string_view(after).substr(0, after.empty() ? 0 : after.size() - 1));
    std::string period;
    GetRecentPeriodRange(Settings.SimCalcPriod, MainState.CalcStartDno, MainState.CalcEndDno, period);
    return {};
}

template <int K>
std::string SisuColor(TCheck& c, const std::string& v) {
    TColor colour = 0;
    int32_t width = 1;
    std::string message;
    // On an unknown colour name the function returns before storing, so the earlier colour and
    // width of this slot stay.
    if (!ParseColorSpec(c.PanePos, colour, width, v, message)) return message;
    Run().SisuColor[K] = colour;
    Run().SisuWidth[K] = width;
    return {};
}

// For a keyword that is accepted and blanked but has no effect; a format error in its line still
// stops the check.
std::string Ignored(TCheck&, const std::string&) { return {}; }

std::string BackTest(TCheck&, const std::string& v) {
    Run().BackTest = !IsOff(v);
    // Clears DnoLoop whatever the value is, so a DnoLoop line counts only when it comes after the
    // BackTest line.
    Run().DnoLoop = false;
    return {};
}

using U = TRowUse;
using F = TOnFormatError;
using R = TMacroRunState;

// In the order the lines are tested: a longer keyword before the shorter one it begins with.
const TConditionRow ConditionRows[] = {
    {"SISUDISPPOS", U::NoValue, F::GoesOn, SisuDispPos},
    {"DISPDEKIDAKABASELINE", U::AnyKind, F::GoesOn, SetWhenOn<&R::DispDekidakaBaseLine>},
    {"DISPDEKIDAKA", U::AnyKind, F::GoesOn, SetWhenOn<&R::DispDekidaka>},
    {"SISUERROR", U::AnyKind, F::GoesOn, SetUnlessOff<&R::SisuError>},
    {"CLEARCHUMOKU", U::AnyKind, F::GoesOn, ClearChumoku},
    {"CHARTMEMORI", U::AnyKind, F::GoesOn, ChartMemori},
    {"SISUMEMORIRATE", U::AnyKind, F::GoesOn, SisuMemoriRate},
    {"SISUMEMORI", U::AnyKind, F::Stops, SisuMemori},
    {"DNOLOOP", U::AnyKind, F::GoesOn, SetUnlessOff<&R::DnoLoop>},
    {"USEGRAPHCANVAS", U::AnyKind, F::GoesOn, UseGraphCanvas},
    {"FULLCANVAS", U::AnyKind, F::GoesOn, SetWhenOn<&R::FullCanvas>},
    {"USERCANVAS", U::AnyKind, F::GoesOn, UserCanvas},
    {"SISUMARKNO", U::AnyKind, F::GoesOn, SisuMarkNo},
    {"SISUMARK", U::AnyKind, F::GoesOn, SisuMark},
    {"TEJIMAIALL", U::AnyKind, F::GoesOn, SetWhenOn<&R::TejimaiAll>},
    {"SETSTARTDNO", U::AnyKind, F::GoesOn, SetStartDno},
    {"MASHIGYOKU", U::AnyKind, F::GoesOn, SetWhenOn<&R::MashiGyoku>},
    {"SETLEFTDATANUM", U::AnyKind, F::GoesOn, SetLeftDataNum},
    {"SISUNAME", U::AnyKind, F::Stops, SisuName},
    {"SISUSELNO", U::UserSisuSelect, F::Stops, SisuSelNo},
    {"SISUCALCPARA", U::UserSisuAfterSelect, F::Stops, SisuCalcPara},
    {"SISUALARMLEVEL", U::UserSisuAfterSelect, F::Stops, SisuAlarmLevel},
    {"READOTHERDATAE", U::AnyKind, F::GoesOn, ReadOtherDataE},
    {"CALCPRIOD", U::AnyKind, F::Stops, CalcPriod},
    {"SISUPRIOD", U::AnyKind, F::Stops, CalcPriod},
    {"ORGCHART", U::AnyKind, F::Stops, ClearWhenOff<&R::OrgChart>},
    {"DISPSISUDATA", U::AnyKind, F::Stops, SetWhenOn<&R::DispSisuData>},
    {"ORGIDOHEIKIN", U::AnyKind, F::Stops, ClearWhenOff<&R::OrgIdoHeikin>},
    {"ORGALLCHART", U::AnyKind, F::Stops, ClearWhenOff<&R::OrgAllChart>},
    {"SISUCOLOR1", U::AnyKind, F::Stops, SisuColor<1>},
    {"SISUCOLOR2", U::AnyKind, F::Stops, SisuColor<2>},
    {"SISUCOLOR3", U::AnyKind, F::Stops, SisuColor<3>},
    {"SISUCOLOR4", U::AnyKind, F::Stops, SisuColor<4>},
    {"SISUCOLOR5", U::AnyKind, F::Stops, SisuColor<5>},
    {"DOSISUNO", U::AnyKind, F::Stops, Ignored},
    {"BACKTEST", U::AnyKind, F::GoesOn, BackTest},
};

// The condition row of an upper-cased, trimmed line, or null when the line is none for
// this kind.
const TConditionRow* ConditionOf(const std::string& upper, int32_t kind, const TCheck& c) {
    // The first row whose keyword begins the line decides, which is why SISUMEMORIRATE must stand
    // before SISUMEMORI. A row barred by kind or by a missing SisuSelNo line ends the search with
    // null, and the line then stays in the macro text.
    for (const TConditionRow& row : ConditionRows) {
        if (!Begins(upper, row.Keyword)) continue;
        if (row.Use == U::UserSisuSelect && kind != 2) return nullptr;
        if (row.Use == U::UserSisuAfterSelect && (kind != 2 || !c.SelNoSeen)) return nullptr;
        return &row;
    }
    return nullptr;
}

// Colours are held with red in the lowest byte and blue in the highest, so RED is 0x0000FF and
// BLUE is 0xFF0000.
struct TNamedColor {
    const char* Name;
    TColor Color;
};
const TNamedColor NamedColors[] = {
    {"RED", 0x0000FF},     {"AQUA", 0xFFFF00},  {"BLACK", 0x000000},  {"BLUE", 0xFF0000},
    {"DKGRAY", 0x808080},  {"FUCHSIA", 0xFF00FF}, {"GRAY", 0x808080}, {"GREEN", 0x008000},
    {"LIME", 0x00FF00},    {"LTGRAY", 0xC0C0C0}, {"MAROON", 0x000080}, {"NAVY", 0x800000},
    {"OLIVE", 0x008080},   {"PURPLE", 0x800080}, {"SILVER", 0xC0C0C0}, {"TEAL", 0x808000},
    {"WHITE", 0xFFFFFF},   {"YELLOW", 0x00FFFF},
};

// The colour-table index of a colour setting's name; -1 when it is none.
int32_t SettingColorIndex(const std::string& name, int32_t panePos) {
    static const uint8_t lineColors[6] = {16, 17, 18, 40, 41, 42};
    // SISUCOLOR and HANYOCOLOR with the same number share an entry; number 4 gives index 40 for
    // both.
    for (int k = 1; k <= 6; ++k)
        if (name == "SISUCOLOR" + std::to_string(k) || name == "HANYOCOLOR" + std::to_string(k))
            return lineColors[k - 1];
    if (name == "BKCHART") return 2;
    if (name == "UPCOLOR") return 13;
    if (name == "DNCOLOR") return 14;
    static const char* const periods[3] = {"TANKICOLOR", "CHUKICOLOR", "CHOKICOLOR"};
    for (int j = 0; j < 3; ++j)
        if (name == periods[j]) return panePos >= 1 && panePos <= 6 ? 58 + 3 * (panePos - 1) + j : lineColors[j];
    return -1;
}

}  // namespace

// Finds the value by position in the blank-free text. The message is written only on an error and
// never cleared here, so the caller should pass it in empty.
void GetConditionValue(const std::string& keyword, const std::string& line, std::string& value,
                       std::string& message) {
    value.clear();
    const std::string text = RemoveSpaces(line);
    if (TrimBlanks(keyword).empty() || TrimBlanks(text).empty()) return;
    if (!Has(Cp932Upper(text), Cp932Upper(keyword).c_str())) return;
    const std::size_t assign = text.find(":=");
    if (assign == std::string::npos) {
        message = "実行条件設定" + text + "の使用方法が間違っているようです。";
        return;
    }
    const std::size_t end = text.find(';');
    if (end == std::string::npos) {
        message = text + "の最後に ; がないようです。";
        return;
    }
    // In "DnoLoop:=off;" the ":=" is at 7 and the ";" at 12, so three characters from 9 on give
    // "OFF". With nothing between the two marks the value stays empty and no message is set.
    if (end > assign + 2) value = Cp932Upper(std::string_view(text).substr(assign + 2, end - assign - 2));
}

bool ParseColorSpec(int32_t panePos, TColor& colour, int32_t& width, const std::string& value,
                    std::string& message) {
    try {
        std::string name = Cp932Upper(value);
        width = 1;
        const std::size_t comma = name.find(',');
        if (comma != std::string::npos) {
            // "RED,2" gives width 2, and "RED,9" falls back to 1. The comma part is then cut off
            // so that the name alone is compared.
            width = TextToInt(std::string_view(name).substr(comma + 1));
            if (width < 1 || width > 3) width = 1;
            name.erase(comma);
        }
        // Fixed names are tried before the setting names, which are read from the current colour
        // settings.
        for (const TNamedColor& c : NamedColors)
            if (name == c.Name) {
                colour = c.Color;
                return true;
            }
        const int32_t index = SettingColorIndex(name, panePos);
        if (index >= 0) {
            colour = GetSettingColor(static_cast<uint8_t>(index));
            return true;
        }
        message = "未定義の色指定です(" + name + ")。";
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

void CheckMacroSource(int32_t panePos, bool allowUserCanvas, int32_t kind, int32_t& lineIndex,
                      int32_t& textLength, std::string& message, bool checkOnly) {
    // Returns before the outputs are reset, so the caller's values stay as they were.
    if (!MacroEditorExists) return;
    TMainState& m = MainState;
    message.clear();
    textLength = 0;
    lineIndex = 0;
    m.FirstFunctionLine = 0;
    // Reset here so that a macro without a SetLeftDataNum line does not keep the count of an
    // earlier one.
    if (const int32_t u = UserSisuNo()) m.UserChartLeftDataNum[u] = 0;
    TCheck c{panePos, allowUserCanvas, checkOnly, false, false, std::string()};
    try {
        bool hasBegin = false;
        // This pass runs before any line is changed, so a macro refused for lack of BEGIN keeps
        // its text. The word must start the line; a "begin" after "then" does not count.
        for (const std::string& line : m.MacroText.Lines)
            if (Begins(Cp932Upper(TrimBlanks(line)), "BEGIN")) hasBegin = true;
        if (!hasBegin) {
            message = "マクロには、必ず、begin end; ブロックが必要です。";
            return;
        }
        for (int32_t i = 0; i < m.MacroText.Count(); ++i) {
            lineIndex = i;
            std::string& line = m.MacroText.Lines[static_cast<size_t>(i)];
            // Added before the line is rewritten, so the sum counts the text as it was on entry,
            // including the line where the check stops but no line ends.
            textLength += static_cast<int32_t>(line.size());
            c.Line = std::string(TrimBlanks(line));
            const std::string upper = Cp932Upper(c.Line);
            if (Has(upper, "NOWS[") || Has(upper, "NOWH[") || Has(upper, "NOWL[") || Has(upper, "NOWE[")) {
                message = "NowS/NowH/NowL/NowEは関数なので、[]は使用出来ません(ex NowE(Dno))。";
                return;
            }
            // The same words without "$" match none of the branches below, so without this test
            // the line would stay unexpanded and unreported.
            if (Begins(upper, "{DEFINIT}") || Begins(upper, "{DEFEND}") || Begins(upper, "{DEFRESULT}")) {
                message = "{$Definit}/{$Defresult}/{$Defend}の使い方に誤りがあります。";
                return;
            }
            // The opened block is closed by the {$DefEnd} line. Each shorthand is replaced by
            // exactly one line, which keeps the line numbers.
            if (Begins(upper, "{$DEFINIT}")) {
                line = "if (Dno=OffsetStartDno) then begin";
                continue;
            }
            if (Begins(upper, "{$DEFRESULT}")) {
                line = "if (Dno=EndDno) then begin";
                continue;
            }
            if (Begins(upper, "{$DEFEND}")) {
                line = "end;";
                continue;
            }
            if (Begins(c.Line, "/")) {
                // Inserted at the first slash of the untrimmed line, so the indentation stays. A
                // line already starting with "//" gets a third slash and is still a comment.
                line.insert(line.find('/'), 1, '/');
                continue;
            }
            if (Begins(upper, "FUNCTION")) {
                if (m.FirstFunctionLine == 0) m.FirstFunctionLine = i;
                continue;
            }
            // The whole text is searched, not just the part before BEGIN, so a body line that
            // starts with a keyword is taken as a condition too. Keep this in mind when adding a
            // keyword.
            const TConditionRow* row = ConditionOf(upper, kind, c);
            if (row == nullptr) continue;
            std::string value;
            if (row->Use != U::NoValue) {
                std::string formatMessage;
                GetConditionValue(row->Keyword, c.Line, value, formatMessage);
                if (!formatMessage.empty()) {
                    // Rows marked GoesOn still run their effect below with an empty value, so the
                    // default for an empty value in that effect decides the outcome.
                    message = formatMessage;
                    if (row->OnFormatError == F::Stops) return;
                }
            }
            const std::string failed = row->Effect(c, value);
            line.clear();
            if (!failed.empty()) {
                message = failed;
                return;
            }
        }
        // Written once after the last line, so a check that stops early saves nothing to the
        // stored selection.
        if (c.SaveSelection) {
            WriteSisuSelect("", Settings.DataKind, Settings.AshiKind);
            WriteSisuPeriods("Quelba", Settings.DataKind, Settings.AshiKind);
        }
    } catch (const std::exception&) {
        message = "指数定数の設定でエラーがあります。";
    }
}

void InstallMacroSourceChecker() {
    SetMacroSourceChecker([](int32_t kind) {
        TMacroCheckResult result;
        // Runs with pane 0 and no user canvas, and with checkOnly left false, so the conditions
        // take effect. Column receives the summed text length, not a position within the line.
        CheckMacroSource(0, false, kind, result.Line, result.Column, result.Error);
        return result;
    });
}

int32_t MacroLineShift(bool wrapped, int32_t functionLine, int32_t line) {
    if (!wrapped) return 0;
    return functionLine == 0 || line < functionLine ? 1 : 2;
}
