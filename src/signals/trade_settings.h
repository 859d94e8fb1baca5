#pragma once
// The trade-system settings window's values: every control as a text, a check or a list
// choice, filled from the settings when the window opens and stored back when it closes,
// its default buttons, and the 3-point charge set files (*.CHG).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

constexpr int TradeIndexCount = 15;  // index choices of the 3-point charge and the pullback sign

// Pages of the window in page order.
enum TTradePage : int {
    tpInstantProfit, tpThreeCharge, tpOshimeModori, tpImpulse, tpHLBand, tpChugensen,
    tpSumSisu, tpTripleMomentum, tpRisk, tpCrossIdo, tpPattern, tpScreenExamples,
    tpKingKeltner, tpVerification, tpThermostat, tpUnify, tpVolatility, tpTrendSma,
    tpFibonacci, TradePageCount
};
// Whether a page is shown, and the page the window opens on.
bool TradePageShown(int page, bool developer);
int TradeStartPage(bool developer);

// One 3-point charge condition as the window shows it: the list choice (index number - 1,
// -1 for none: "選択なし"), the period text and the level text.
struct TChargeSlot {
    int Item = -1;
    std::string Period;
    std::string Level;
};

struct TTradeFormValues {
    // ｲﾝﾊﾟﾙｽ･ｼｽﾃﾑ
    std::string isEnvelopePara, isEnvelopeAddPara, isMACD;
    bool isBarChart = false;
    // HLﾊﾞﾝﾄﾞ
    std::string HLBandW;
    bool DispHLBand = false;
    // 中源線
    std::string Kizami;
    // 総合指数ｻｲﾝ
    std::string SumSisuNum, SumSisuHeikatu, SumSisuAlarmHigh, SumSisuAlarmLow;
    bool SumSisuMark = false;
    // ﾄﾘﾌﾟﾙ･ﾓﾒﾝﾀﾑ
    std::string TripleW1, TripleW2, TripleW3, BaseLine;
    bool TripleMark = false;
    // ﾘｽｸ指数, 株価移動平均のｸﾛｽ, ﾊﾟﾀｰﾝ認識, ｷﾝｸﾞ･ｹﾙﾄﾅｰ, ｻｰﾓｽﾀｯﾄ
    std::string RiskPara1, RiskPara2, RiskPara3, CrossidoHeikinPara;
    std::string PatternPara1, PatternPara2, KingPara1, KingPara2;
    bool isKingKeltnerBarChart = false;
    std::string ThemoStatMode, ThemoStatBollinger;
    // 統合ｻｲﾝ
    std::array<bool, 8> Unify{};
    // ﾎﾞﾗﾃｨﾘﾃｨｰ･ｼｽﾃﾑ, ﾄﾚﾝﾄﾞSMA
    std::string VolaPara1, VolaPara2, TrendSMApara1, TrendSMApara2;
    // 押目買/戻売: Sisu as a list choice like a charge slot's; SisuFilled false leaves
    // Sisu, SisuP and Alarm as the window has them.
    std::string Ido, SisuP, Alarm;
    int Sisu = -1;
    bool SisuFilled = false;
    // ３点ﾁｬｰｼﾞ: buy 1..3, sell 1..3
    std::array<TChargeSlot, 3> Buy, Sell;
};

// Opening: every control of the pages from the settings (the shown issue's empty
// Chugen-sen step becomes "1/650" in its record first) and the pullback page.
void FillTradeValues(TTradeFormValues& v);
// Activation: the six charge slots from the set of the current data kind; an index above
// 15 leaves its slot as it is.
void FillChargeSlots(TTradeFormValues& v);
// Whether the current data kind uses the commodity set, and the name of the set shown.
bool CommoditySet();
std::string ChargeSetName();

// Closing, in three independent steps (a fault ends only its own step): the pages with
// the indicator periods written, the charge slots into the set of the current data kind,
// the pullback record.
void StoreTradeValues(const TTradeFormValues& v);

// The default buttons of the 3-point page: side 0 buy, 1 sell; set 1 or 2.
void DefaultChargeSlots(TTradeFormValues& v, int side, int set);
void ClearChargeSlot(TChargeSlot& slot);
// "デフォルトへ戻す" of the pullback page; stores the index number at once.
void DefaultPullback(TTradeFormValues& v);
// The unify defaults 1 and 2: stored at once and shown.
void DefaultUnify(TTradeFormValues& v, int set);

// The part after the first "=", or the whole text when it holds none.
std::string ValueAfterEquals(const std::string& text);
// The chosen name with ".CHG" (any case) taken out up to twice and ".CHG" appended.
std::string ChgFileName(const std::string& chosen);
// Writes the 18 lines of the charge slots, CR LF each, through an atomic replace; false
// (after the message) on a failure.
bool WriteChgFile(const std::filesystem::path& path, const TTradeFormValues& v);
// Reads the 18 lines into the charge slots in order, whatever their keys; missing lines
// read as empty. An index above 15 or a read failure shows the message and keeps the
// lines before it; false then.
bool ReadChgFile(const std::filesystem::path& path, TTradeFormValues& v);

// OK of the older pullback window: Ido, the list choice (-1 none) and the periods into
// Settings.UserSgn.
void StoreUserSgn(const std::string& ido, int sisuItem, const std::string& sisuP);
