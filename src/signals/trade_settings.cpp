/*
 * Moves the trade settings between the text and switches of a form record (TTradeFormValues) and
 * the global Settings, SisuPeriodTable and shown issue, and moves the six charge slots to and from
 * a small text file. The Fill functions turn stored numbers into text, and the Store functions
 * parse that text back, with comma-separated fields holding several numbers. Indicator choices are
 * 0-based in the form, with -1 for none, and 1-based in the records, with 0 for none, so the code
 * adds or subtracts 1 at each crossing. The Default functions load preset values, and two of them
 * also change Settings at once.
 */
#include "signals/trade_settings.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <vector>

namespace {

constexpr uint8_t CommodityKind = 6;
constexpr int SumSisuMarkIndex = 24;
const char* const DefaultKizamiText = "1/650";

// Integers are cast to float before they come here, so whole numbers beyond 16,777,216 may be
// rounded in the text.
std::string Num(float v) { return NumToText(v); }

// The returned views point into text, so the string must outlive them. Callers here pass strings
// that stay alive while the fields are read; a temporary would leave the views dangling.
std::vector<std::string_view> Fields(const std::string& text) {
    std::vector<std::string_view> f;
    SplitFieldViews(',', text, f);
    return f;
}
// A missing field reads as 0, so "8,3" gives the periods 8, 3 and 0, and 0 is what PeriodText
// takes as "not used".
int32_t IntField(const std::vector<std::string_view>& f, size_t k) { return k < f.size() ? TextToInt(f[k]) : 0; }
float FloatField(const std::vector<std::string_view>& f, size_t k) { return k < f.size() ? TextToFloat(f[k]) : 0.0f; }

// "p1", "p1,p2", "p1,p2,p3" with the periods after the first only when not 0.
std::string PeriodText(int32_t p1, int32_t p2, int32_t p3) {
    // The first period is written even when it is 0, so FillPullback and FillChargeSlots test it
    // beforehand and leave the text blank instead.
    std::string t = Num(static_cast<float>(p1));
    if (p2 != 0) t += "," + Num(static_cast<float>(p2));
    if (p3 != 0) t += "," + Num(static_cast<float>(p3));
    return t;
}

// Picks the six live records of the current data kind, buy 1 to 3 and then sell 1 to 3. The
// pointers lead straight into Settings, so writing through them changes the settings at once.
std::array<TThreeChargRec*, 6> ChargeSet() {
    TSettingsRec& s = Settings;
    if (CommoditySet())
        return {&s.ThreeChargShohin1, &s.ThreeChargShohin2, &s.ThreeChargShohin3,
                &s.ThreeChargShohinSell1, &s.ThreeChargShohinSell2, &s.ThreeChargShohinSell3};
    return {&s.ThreeCharg1, &s.ThreeCharg2, &s.ThreeCharg3, &s.ThreeChargSell1, &s.ThreeChargSell2,
            &s.ThreeChargSell3};
}

// Maps 0..2 to Buy and 3..5 to Sell, the order in which ChargeSet returns its records; the two
// must change together. Being a template, it serves both const and writable values.
template <class V>
auto& SlotAt(V& v, int k) { return k < 3 ? v.Buy[k] : v.Sell[k - 3]; }

// The issue index is 1-based. Without a list or with an index outside 1..MeigaraCount the result
// is null, so callers test it before touching the tick text.
TMeigaraRec* ShownIssue() {
    const int32_t i = MainState.MeigaraIndex;
    if (MeigaraList == nullptr || i < 1 || i > MeigaraCount) return nullptr;
    return &MeigaraList->Rec[i];
}

// Layout of OshimeModori: [1] the Ido number, [2] the 1-based indicator, [3] to [5] its periods,
// [6] and [7] the alarm pair. StorePullback writes the same places. An indicator above
// TradeIndexCount leaves Sisu, SisuP and Alarm as they were, and SisuFilled stays false to tell
// the caller so.
void FillPullback(TTradeFormValues& v) {
    const auto& o = Settings.OshimeModori;
    v.Ido = Num(static_cast<float>(o[1]));
    v.SisuFilled = false;
    if (o[2] < 1) {
        v.Sisu = -1;
        v.SisuP.clear();
        v.SisuFilled = true;
    } else if (o[2] <= TradeIndexCount) {
        v.Alarm = Num(static_cast<float>(o[6])) + "," + Num(static_cast<float>(o[7]));
        v.Sisu = o[2] - 1;
        v.SisuP = o[3] == 0 ? std::string() : PeriodText(o[3], o[4], o[5]);
        v.SisuFilled = true;
    }
}

void StorePages(const TTradeFormValues& v) {
    TSettingsRec& s = Settings;
    TSisuPeriodTable& t = SisuPeriodTable;
    auto env = Fields(v.isEnvelopePara);
    t.InpulseEnvelopeW = IntField(env, 0);
    t.InpulseEnvelopeRate[0] = FloatField(env, 1);
    t.InpulseEnvelopeRate[1] = FloatField(env, 2);
    t.InpulseEnvelopeAddW = TextToInt(v.isEnvelopeAddPara);
    auto macd = Fields(v.isMACD);
    for (int k = 0; k < 3; ++k) t.MacdHistPeriods[k] = IntField(macd, k);
    s.RangeStartDno = 0;
    s.InpulseBarChartFlag = v.isBarChart;
    auto hl = Fields(v.HLBandW);
    // The number of fields decides what changes: "20" replaces the first period and keeps the
    // second, "20,40" replaces both, and three fields change neither. Since FillTradeValues shows
    // just the first period, storing an unedited value keeps the second one.
    if (hl.size() == 1) {
        t.HlBandPeriods[0] = IntField(hl, 0);
    } else if (hl.size() == 2) {
        t.HlBandPeriods[0] = IntField(hl, 0);
        t.HlBandPeriods[1] = IntField(hl, 1);
    }
    s.HLBandDataFlag = v.DispHLBand;
    if (TMeigaraRec* issue = ShownIssue()) issue->Kizami = ShortText(TrimBlanks(v.Kizami), 8);
    (s.AshiKind == 0 ? s.SimMaxDispSumSisu : s.SimShuashiMaxDispSumSisu) = TextToInt(v.SumSisuNum);
    t.SumSisuHeikatu = TextToInt(v.SumSisuHeikatu);
    s.DispSumSisuMarkFlag = v.SumSisuMark;
    // The alarm levels are kept as floats but parsed as integers, so what is stored is a whole
    // number.
    s.SisuMarkPara1[SumSisuMarkIndex] = static_cast<float>(TextToInt(v.SumSisuAlarmHigh));
    s.SisuMarkPara2[SumSisuMarkIndex] = static_cast<float>(TextToInt(v.SumSisuAlarmLow));
    s.TripleMomentum[1] = TextToInt(v.TripleW1);
    s.TripleMomentum[2] = TextToInt(v.TripleW2);
    s.TripleMomentum[3] = TextToInt(v.TripleW3);
    s.TripleMomentum[4] = TextToInt(v.BaseLine);
    s.TripleMomentumCrossMarkFlag = v.TripleMark;
    t.RiskSisuPeriods[0] = TextToInt(v.RiskPara1);
    t.RiskSisuPeriods[1] = TextToInt(v.RiskPara2);
    t.RiskSisuPeriods[2] = TextToInt(v.RiskPara3);
    auto cross = Fields(v.CrossidoHeikinPara);
    for (int k = 0; k < 3; ++k) s.CrossIdoHeikin[k + 1] = IntField(cross, k);
    t.PatternPeriods[0] = TextToInt(v.PatternPara1);
    t.PatternPeriods[1] = TextToInt(v.PatternPara2);
    t.KingKeltnerPeriods[0] = TextToInt(v.KingPara1);
    t.KingKeltnerPeriods[1] = TextToInt(v.KingPara2);
    s.KingKeltnerBarChartFlag = v.isKingKeltnerBarChart;
    auto mode = Fields(v.ThemoStatMode);
    t.ThemostatPeriods[0] = IntField(mode, 0);
    t.ThemostatPeriods[1] = IntField(mode, 1);
    auto boll = Fields(v.ThemoStatBollinger);
    t.ThemostatPeriods[2] = IntField(boll, 0);
    t.ThemostatBollinger = FloatField(boll, 1);
    // The switches become one string of '1' and '0' in box order, the form that FillTradeValues
    // and DefaultUnify read back.
    std::string unify;
    for (bool on : v.Unify) unify += on ? '1' : '0';
    s.UnifySign = unify;
    s.ChartVolaSignPara1 = TextToInt(v.VolaPara1);
    s.ChartVolaSignPara2 = static_cast<float>(TextToInt(v.VolaPara2));
    s.ChartTrendSmaPara1 = TextToInt(v.TrendSMApara1);
    s.ChartTrendSmaPara2 = TextToInt(v.TrendSMApara2);
    // Comes after the table has taken the form's values. A fault in any line above skips this
    // call, as StoreTradeValues runs the whole function as one step.
    WriteSisuPeriods("", s.DataKind, s.AshiKind);
}

// Example: Item 6, Period "8,3" and Level "20" become A=7, B=8, C=3, D=0, E=20. An empty slot with
// Item -1 becomes A=0, which FillChargeSlots reads as cleared.
void StoreCharge(const TTradeFormValues& v) {
    const auto set = ChargeSet();
    for (int k = 0; k < 6; ++k) {
        const TChargeSlot& slot = SlotAt(v, k);
        TThreeChargRec& r = *set[k];
        auto p = Fields(slot.Period);
        r.A = slot.Item + 1;
        r.B = IntField(p, 0);
        r.C = IntField(p, 1);
        r.D = IntField(p, 2);
        r.E = TextToInt(slot.Level);
    }
}

void StorePullback(const TTradeFormValues& v) {
    auto& o = Settings.OshimeModori;
    o[1] = TextToInt(v.Ido);
    auto alarm = Fields(v.Alarm);
    o[6] = IntField(alarm, 0);
    o[7] = IntField(alarm, 1);
    // Sisu -1, no indicator, is stored as 0, which FillPullback turns back into -1.
    o[2] = v.Sisu + 1;
    auto p = Fields(v.SisuP);
    o[3] = IntField(p, 0);
    o[4] = IntField(p, 1);
    o[5] = IntField(p, 2);
}

// Runs one closing step; a fault ends that step only.
template <class F>
void Step(F&& f) {
    // Any exception is swallowed without a message, and nothing is rolled back: values assigned
    // before the fault stay.
    try {
        f();
    } catch (...) {
    }
}

const char* const ChgKeys[18] = {
    "SisuBuy1=",   "SisuBuy2=",   "SisuBuy3=",   "SisuBuy1P=",  "SisuBuy2P=",  "SisuBuy3P=",
    "SisuBuy1L=",  "SisuBuy2L=",  "SisuBuy3L=",  "SisuSell1=",  "SisuSell2=",  "SisuSell3=",
    "SisuSell1P=", "SisuSell2P=", "SisuSell3P=", "SisuSell1L=", "SisuSell2L=", "SisuSell3L=",
};

// Line n (0..17) of a *.CHG file: its slot and field (0 index, 1 period, 2 level).
template <class V>
auto& ChgSlot(V& v, int n) { return SlotAt(v, n / 9 * 3 + n % 3); }
// Example: n=13 lies in the second block of nine, so ChgSlot gives 1*3+1=4, the second sell slot,
// and this gives 4/3=1, the period. That matches key 13, "SisuSell2P=".
int ChgField(int n) { return n % 9 / 3; }

}  // namespace

// One page is hidden from everybody and six are for developers. Any other number is shown if it
// lies in 0..TradePageCount-1, so a negative or too large page is refused.
bool TradePageShown(int page, bool developer) {
    switch (page) {
    case tpInstantProfit: return false;
    case tpPattern: case tpKingKeltner: case tpVerification: case tpThermostat: case tpVolatility:
    case tpTrendSma: return developer;
    default: return page >= 0 && page < TradePageCount;
    }
}

// The first flag that is set wins, so the order of the tests is the priority when several displays
// are on. For a developer, the four flags tested here come before the whole common list.
int TradeStartPage(bool developer) {
    const TSettingsRec& s = Settings;
    if (developer) {
        if (s.KingKeltnerFlag) return tpKingKeltner;
        if (s.ThermostatFlag) return tpThermostat;
        if (s.DispTripleMomentumFlag) return tpTripleMomentum;
        if (s.PatternFlag) return tpPattern;
    }
    const std::pair<bool, int> order[] = {
        {s.ThreeChargFlag, tpThreeCharge}, {s.DispCrossIdoHeikinFlag, tpCrossIdo},
        {s.InpulseSystemFlag, tpImpulse},  {s.ChugensenFlag, tpChugensen},
        {s.HLBandFlag, tpHLBand},          {s.DispUnifySignFlag, tpUnify},
        {s.DispSumSisuFlag, tpSumSisu},    {s.RiskSisuFlag, tpRisk}};
    // With no flag set the loop falls through to the examples page, so there is always a start
    // page.
    for (const auto& [on, page] : order)
        if (on) return page;
    return tpScreenExamples;
}

// The pages and the pullback values are filled in separate steps, so a fault in the first leaves
// its remaining fields as they were but still lets FillPullback run.
void FillTradeValues(TTradeFormValues& v) {
    Step([&] {
        const TSettingsRec& s = Settings;
        const TSisuPeriodTable& t = SisuPeriodTable;
        v.isEnvelopePara = Num(static_cast<float>(t.InpulseEnvelopeW)) + "," +
                           FloatToText1(t.InpulseEnvelopeRate[0]) + "," + FloatToText1(t.InpulseEnvelopeRate[1]);
        v.isEnvelopeAddPara = Num(static_cast<float>(t.InpulseEnvelopeAddW));
        v.isMACD = Num(static_cast<float>(t.MacdHistPeriods[0])) + "," +
                   Num(static_cast<float>(t.MacdHistPeriods[1])) + "," + Num(static_cast<float>(t.MacdHistPeriods[2]));
        v.isBarChart = s.InpulseBarChartFlag;
        v.HLBandW = Num(static_cast<float>(t.HlBandPeriods[0]));
        v.DispHLBand = s.HLBandDataFlag;
        if (TMeigaraRec* issue = ShownIssue()) {
            // A blank tick text is replaced in the issue record itself, not just in the form, so
            // filling the form can change the issue list.
            if (TrimBlanks(issue->Kizami.View()).empty()) issue->Kizami = DefaultKizamiText;
            v.Kizami = issue->Kizami.Str();
        }
        v.SumSisuNum = Num(static_cast<float>(s.AshiKind == 0 ? s.SimMaxDispSumSisu : s.SimShuashiMaxDispSumSisu));
        v.SumSisuHeikatu = Num(static_cast<float>(t.SumSisuHeikatu));
        v.SumSisuMark = s.DispSumSisuMarkFlag;
        v.SumSisuAlarmHigh = Num(s.SisuMarkPara1[SumSisuMarkIndex]);
        v.SumSisuAlarmLow = Num(s.SisuMarkPara2[SumSisuMarkIndex]);
        v.TripleW1 = Num(static_cast<float>(s.TripleMomentum[1]));
        v.TripleW2 = Num(static_cast<float>(s.TripleMomentum[2]));
        v.TripleW3 = Num(static_cast<float>(s.TripleMomentum[3]));
        v.BaseLine = Num(static_cast<float>(s.TripleMomentum[4]));
        v.TripleMark = s.TripleMomentumCrossMarkFlag;
        v.RiskPara1 = Num(static_cast<float>(t.RiskSisuPeriods[0]));
        v.RiskPara2 = Num(static_cast<float>(t.RiskSisuPeriods[1]));
        v.RiskPara3 = Num(static_cast<float>(t.RiskSisuPeriods[2]));
        v.CrossidoHeikinPara = Num(static_cast<float>(s.CrossIdoHeikin[1])) + "," +
                               Num(static_cast<float>(s.CrossIdoHeikin[2])) + "," +
                               Num(static_cast<float>(s.CrossIdoHeikin[3]));
        v.PatternPara1 = Num(static_cast<float>(t.PatternPeriods[0]));
        v.PatternPara2 = Num(static_cast<float>(t.PatternPeriods[1]));
        v.KingPara1 = Num(static_cast<float>(t.KingKeltnerPeriods[0]));
        v.KingPara2 = Num(static_cast<float>(t.KingKeltnerPeriods[1]));
        v.isKingKeltnerBarChart = s.KingKeltnerBarChartFlag;
        v.ThemoStatMode = Num(static_cast<float>(t.ThemostatPeriods[0])) + "," +
                          Num(static_cast<float>(t.ThemostatPeriods[1]));
        v.ThemoStatBollinger = Num(static_cast<float>(t.ThemostatPeriods[2])) + "," + FloatToText1(t.ThemostatBollinger);
        const std::string unify = s.UnifySign.Str();
        // A stored string shorter than the row of boxes turns the remaining boxes off.
        for (size_t k = 0; k < v.Unify.size(); ++k) v.Unify[k] = k < unify.size() && unify[k] == '1';
        v.VolaPara1 = Num(static_cast<float>(s.ChartVolaSignPara1));
        v.VolaPara2 = Num(s.ChartVolaSignPara2);
        v.TrendSMApara1 = Num(static_cast<float>(s.ChartTrendSmaPara1));
        v.TrendSMApara2 = Num(static_cast<float>(s.ChartTrendSmaPara2));
    });
    Step([&] { FillPullback(v); });
}

// Read live from Settings on each call. If DataKind changes between FillChargeSlots and
// StoreTradeValues, the slots filled from one set are stored into the other.
bool CommoditySet() { return Settings.DataKind == CommodityKind; }

// Label of the set that ChargeSet picks; both ask CommoditySet, so name and records agree.
std::string ChargeSetName() { return CommoditySet() ? "商品専用" : "株･ﾃｷｽﾄ･USA"; }

void FillChargeSlots(TTradeFormValues& v) {
    const auto set = ChargeSet();
    for (int k = 0; k < 6; ++k) {
        const TThreeChargRec& r = *set[k];
        TChargeSlot& slot = SlotAt(v, k);
        // An indicator number beyond the known ones leaves the slot untouched rather than clearing
        // it.
        if (r.A > TradeIndexCount) continue;
        if (r.A < 1) {
            ClearChargeSlot(slot);
            continue;
        }
        slot.Item = r.A - 1;
        // A first period of 0 means no parameters were stored, so the level is blanked too,
        // whatever E holds.
        if (r.B != 0) {
            slot.Period = PeriodText(r.B, r.C, r.D);
            slot.Level = Num(static_cast<float>(r.E));
        } else {
            slot.Period.clear();
            slot.Level.clear();
        }
    }
}

// Each part is its own step, so a fault while storing the pages does not stop the charge slots or
// the pullback values from being stored. SuppressPaint is reset after all three, even when one of
// them faulted.
void StoreTradeValues(const TTradeFormValues& v) {
    Step([&] { StorePages(v); });
    Step([&] { StoreCharge(v); });
    Step([&] { StorePullback(v); });
    MainState.SuppressPaint = 0;
}

// Side 0 is buy and any other value sell; set 1 takes the first table and any other value the
// second. The rows hold 1-based indicators: for buy, set 1, outside commodities, the first row
// gives Item 1, Period "26" and Level "-15", while commodities get "-10" and the sell side "15".
void DefaultChargeSlots(TTradeFormValues& v, int side, int set) {
    struct TDefault {
        int Index;
        const char* Period;
        int Level;
    };
    const bool buy = side == 0;
    const int kairiLevel = buy ? (CommoditySet() ? -10 : -15) : 15;
    const TDefault one[3] = {{2, "26", kairiLevel}, {3, "25", 70}, {6, "14", 25}};
    const TDefault buyTwo[3] = {{7, "8,3", 20}, {6, "9", 25}, {8, "5", 50}};
    const TDefault sellTwo[3] = {{7, "8,3", 60}, {6, "9", 70}, {8, "5", 80}};
    const TDefault* rows = set == 1 ? one : (buy ? buyTwo : sellTwo);
    auto& target = buy ? v.Buy : v.Sell;
    for (int k = 0; k < 3; ++k) {
        target[k].Item = rows[k].Index - 1;
        target[k].Period = rows[k].Period;
        target[k].Level = Num(static_cast<float>(rows[k].Level));
    }
}

void ClearChargeSlot(TChargeSlot& slot) { slot = TChargeSlot{}; }

void DefaultPullback(TTradeFormValues& v) {
    constexpr int MacdSignalIndex = 14;
    v.Ido = "40";
    v.Sisu = MacdSignalIndex - 1;
    v.SisuP = "12,24,9";
    // The indicator number goes into Settings right away, while the Ido number and the periods
    // reach it only when the form is stored.
    Settings.OshimeModori[2] = MacdSignalIndex;
}

// Changes Settings at once as well as the boxes. Set 1 turns on the first seven positions; any
// other set turns on positions 0, 2, 3 and 6. The loop reads without a length check, so the string
// must cover every box.
void DefaultUnify(TTradeFormValues& v, int set) {
    Settings.UnifySign = set == 1 ? "11111110" : "10110010";
    const std::string unify = Settings.UnifySign.Str();
    for (size_t k = 0; k < v.Unify.size(); ++k) v.Unify[k] = unify[k] == '1';
}

// Cuts at the first '=', so "SisuBuy1=7" gives "7". A line without '=' is returned whole and
// counts as a bare value.
std::string ValueAfterEquals(const std::string& text) {
    const size_t at = text.find('=');
    return at == std::string::npos ? text : text.substr(at + 1);
}

// Removes up to two ".CHG" in any letter case and then adds one, so "a.chg.CHG" ends as "a.CHG".
// The position is found in the uppercased copy but erased from the original, so uppercasing must
// keep the byte length.
std::string ChgFileName(const std::string& chosen) {
    std::string name = chosen;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t at = Cp932Upper(name).find(".CHG");
        if (at != std::string::npos) name.erase(at, 4);
    }
    return name + ".CHG";
}

// Writes 18 lines in the order of ChgKeys, which ReadChgFile relies on. The indicator is written
// 1-based, so an empty slot gives 0, and periods and levels go out as the form's text.
bool WriteChgFile(const std::filesystem::path& path, const TTradeFormValues& v) {
    std::string text;
    for (int n = 0; n < 18; ++n) {
        const TChargeSlot& slot = ChgSlot(v, n);
        const int field = ChgField(n);
        const std::string value = field == 0 ? Num(static_cast<float>(slot.Item + 1))
                                  : field == 1 ? slot.Period : slot.Level;
        text += ChgKeys[n] + value + "\r\n";
    }
    if (WriteFileAtomically(path, text)) return true;
    ShowMessage("３点チャージデータのセーブでエラーがありました。");
    return false;
}

// Values are matched by line position and the key names are not checked, so reordered lines would
// land in the wrong slots. The slots are filled as the lines are read: on a false return from a
// bad sell indicator, the buy side already holds the file's values.
bool ReadChgFile(const std::filesystem::path& path, TTradeFormValues& v) {
    std::string text;
    bool ok = ReadWholeFile(path, text);
    std::vector<std::string> lines;
    size_t at = 0;
    while (ok && at < text.size() && lines.size() < 18) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // Dropping the '\r' lets files with either CRLF or plain LF line ends load alike.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    // A file with fewer than 18 lines is padded with empty ones, so the loop below can index all
    // 18 and the missing periods and levels become blank.
    lines.resize(18);
    for (int n = 0; ok && n < 18; ++n) {
        const std::string value = ValueAfterEquals(lines[n]);
        TChargeSlot& slot = ChgSlot(v, n);
        const int field = ChgField(n);
        if (field == 0) {
            const int32_t index = TextToInt(value);
            // An indicator beyond TradeIndexCount ends the load as an error, while one below 1 is
            // accepted and means an empty slot.
            if (index > TradeIndexCount) ok = false;
            else slot.Item = index < 1 ? -1 : index - 1;
        } else {
            (field == 1 ? slot.Period : slot.Level) = value;
        }
    }
    if (!ok) ShowMessage("３点チャージデータのロードでエラーがありました。");
    return ok;
}

// Uses the same places as OshimeModori for [1] to [5], with the indicator 1-based. Periods missing
// from the text are stored as 0, replacing older ones.
void StoreUserSgn(const std::string& ido, int sisuItem, const std::string& sisuP) {
    auto& u = Settings.UserSgn;
    u[1] = TextToInt(ido);
    u[2] = sisuItem + 1;
    auto p = Fields(sisuP);
    u[3] = IntField(p, 0);
    u[4] = IntField(p, 1);
    u[5] = IntField(p, 2);
}
