/*
 * Moves the short-term signals' names, parameters and switches between the global settings and the
 * copy that a window edits. LoadTankiSignEdits fills the copy, the reset and rename functions
 * change only that copy after a confirmation, and StoreTankiSignEdits writes it back, refreshes
 * the menu state and saves the ini file. Until that store runs, the settings keep their old
 * values.
 */
#include "signals/sign_settings.h"

#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

// TankiSignMenuItem picks a row by position while the settings are indexed by FlagIndex, so each
// row's FlagIndex must equal its position. Tag must match the caption's bracket text, because a
// store rebuilds the caption from the name and Tag.
const std::array<TSignMenuItem, SignCount> SignMenuItems = {{
    {0, "mnSGNQuelba", "F1", "Quelba売買サイン(週足) [F1]"},
    {1, "mnSGNSineTrend", "F2", "サイン・トレンドによる売買サイン [F2]"},
    {2, "mnSGNiguana", "F2", "ｲｸﾞｱﾅ (週足) [F2]"},
    {3, "mnSGNReverseBand", "F3", "ﾘﾊﾞｰｽﾊﾞﾝﾄﾞ(週足) [F3]"},
    {4, "mnSGNTurtleSoupPlusOne", "T1", "ﾀｰﾄﾙ・ｽｰﾌﾟ・ﾌﾟﾗｽ・ﾜﾝ [T1]"},
    {5, "mnSGNmagBreakOut", "T2", "拡大ﾌﾞﾚｲｸｱｵｳﾄ [T2]"},
    {6, "mnSGN1234", "T3", "1234's [T3]"},
    {7, "mnSGNEpivot", "T4", "拡大ﾋﾟﾎﾞｯﾄ [T4]"},
    {8, "mnSGN180", "T5", "180 [T5]"},
    {9, "mnSGNnonADX1234", "T6", "ﾉﾝADX1234's [T6]"},
    {10, "mnSGNjackIntheBox", "T7", "ｼﾞｬｯｸ･ｲﾝ・ｻﾞ・ﾎﾞｯｸｽ [T7]"},
    {11, "mnSGNBoomer", "T8", "ﾌﾞｰﾏｰ [T8]"},
    {12, "mnSGNSlingShot", "T9", "ｽﾘﾝｸﾞ･ｼｮｯﾄ [T9]"},
    {13, "mnSGNvthrust", "T10", "Vｽﾗｽﾄ [T10]"},
    {14, "mnSGNreversalNewHighMethod", "T11", "ﾘﾊﾞｰｻﾙ･ﾆｭｰ･ﾊｲ･ﾒｻｯﾄﾞ [T11]"},
    {15, "mnSGNELB", "T12", "ELB(拡大ﾚﾍﾞﾙ･ﾌﾞｰﾏｰ) [T12]"},
    {16, "mnSGNexpTurtleSoup", "T13", "拡大ﾀｰﾄﾙ･ｽｰﾌﾟ [T13]"},
    {17, "mnSGNwhoops", "T14", "ﾌｯﾌﾟｽ [T14]"},
    {18, "mnSGNgilliganIsland", "T15", "ｷﾞﾘｶﾞﾝ･ｱｲﾗﾝﾄﾞ [T15]"},
    {19, "mnSGNlizards", "T16", "ﾘｻﾞｰｽﾞ [T16]"},
    {20, "mnSGNBoomerang", "T17", "ﾌﾞｰﾒﾗﾝ [T17]"},
    {21, "mnSGNexpDoubleStick", "T18", "値幅拡大ﾀﾞﾌﾞﾙ･ｽﾃｯｸ [T18]"},
    {22, "mnSGNADXGapper", "T19", "ＡＤＸｷﾞｬｯﾊﾟｰ [T19]"},
    {23, "mnSGNSmashDay", "T20", "ｽﾏｯｼｭ・ﾃﾞｲ [T20]"},
    {24, "mnSGNhotIPOpullback", "T21", "ﾎｯﾄIPOﾌﾟﾙﾊﾞｯｸ [T21]"},
    {25, "mnSGNSeihai", "T22", "聖杯[T22]"},
}};

// Signals 5, 19 and 22 show the pairs their reset sets.
const std::array<const char*, TankiSignCount> TankiSignDefaultLabels = {
    "(20)", "(40,9)", "(14,30)", "(50,9)",  "(50,10)", "(50)",    "(50,9)", "(14)",
    "(40)", "(40)",   "(40)",    "(40)",    "(20)",    "(50,10)", "(40)",   "(10)",
    "(50,14)", "(40,10)", "(28,12)", "(20)", "(40)",   "(14,20)",
};

namespace {

constexpr size_t ParamTextLength = 10;
constexpr size_t NameLength = 30;
// Signal k + 1 has kind 10 + k, so the 22 signals span kinds 10 to 31.
constexpr int32_t FirstTankiKind = 10;  // kind code of signal 1 for the default pairs

}  // namespace

std::string FormatSignParams(int32_t first, int32_t second) {
    std::string text = NumToText(static_cast<float>(first));
    // A second value of 0 is left out: 40 and 9 give "40,9", 20 and 0 give "20", which
    // ParseSignParams reads back as 20 and 0.
    if (second != 0) text += "," + NumToText(static_cast<float>(second));
    return text.substr(0, ParamTextLength);
}

void ParseSignParams(const std::string& text, int32_t& first, int32_t& second) {
    std::vector<std::string_view> fields;
    // The fields are views into this string, so it needs a name and must outlive their use; a
    // temporary would leave them dangling.
    const std::string head = text.substr(0, ParamTextLength);
    SplitFieldViews(',', head, fields);
    first = fields.size() >= 1 ? TextToInt(fields[0]) : 0;
    second = fields.size() >= 2 ? TextToInt(fields[1]) : 0;
}

TTankiSignEdits LoadTankiSignEdits() {
    const TSettingsRec& s = Settings;
    TTankiSignEdits e;
    for (int k = 0; k < TankiSignCount; ++k) {
        const int f = TankiSignMenuItem(k).FlagIndex;
        e.Names[k] = s.SignNames[f].Str();
        e.Params[k] = FormatSignParams(s.SignPara1[f], s.SignPara2[f]);
        e.Checks[k] = s.SignFlags[f];
    }
    return e;
}

void StoreTankiSignEdits(const TTankiSignEdits& edits) {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    for (int k = 0; k < TankiSignCount; ++k) {
        const TSignMenuItem& item = TankiSignMenuItem(k);
        const int f = item.FlagIndex;
        s.SignNames[f] = ShortText(edits.Names[k], NameLength);
        // Reads the name back from the settings, so the caption shows the name as cut, not as
        // typed.
        m.MenuItemStates.Caption(item.ItemName) = s.SignNames[f].Str() + " [" + item.Tag + "]";
        ParseSignParams(edits.Params[k], s.SignPara1[f], s.SignPara2[f]);
        s.SignFlags[f] = edits.Checks[k];
        // The menu checks count from 1, so k = 0 sets element 1.
        m.mnTankiSGN[k + 1] = edits.Checks[k];
    }
    WriteMainIni("");
}

bool ResetTankiSignParams(TTankiSignEdits& edits) {
    if (!AskOkCancel("ｻｲﾝのﾊﾟﾗﾒｰﾀｰを全て元に戻します。\r\nいいですか？")) return false;
    for (int k = 0; k < TankiSignCount; ++k) {
        int32_t first = 0, second = 0;
        GetSisuDefaultPair(static_cast<uint8_t>(FirstTankiKind + k), first, second);
        edits.Params[k] = FormatSignParams(first, second);
    }
    return true;
}

bool ChangeTankiSignNames(TTankiSignEdits& edits, TTankiSignNameFn nameOf) {
    const std::string answer = InputBox("短期ｻｲﾝの名前を変更します(2 or 3を入力)。",
                                        "２ : <Quelbaの初期値>に変更。\r\n３ : <短期売買ｻｲﾝ>の個別名称に変更。", "");
    const int32_t set = TextToInt(answer);
    const char* question = nullptr;
    if (set == 2) question = "短期サインの名前をQuelbaの初期値の\r\n名前にしますか？";
    else if (set == 3) question = "短期サインの名前を著書オリジナルの\r\n名前に変更しますか？";
    // An answer other than 2 or 3 leaves question null and ends here; the null test comes first so
    // that no null text reaches the dialog.
    if (question == nullptr || !AskOkCancel(question)) return false;
    // Kinds run from 10 to 31, as in ResetTankiSignParams.
    for (int k = 0; k < TankiSignCount; ++k) nameOf(set, 9 + (k + 1), edits.Names[k]);
    return true;
}
