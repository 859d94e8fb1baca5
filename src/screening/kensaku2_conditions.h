#pragma once
// The conditions of the easy screening window as plain values: one field per control that
// the condition panels, the run or the summary read, named after the control. The window
// fills it before a run; the evaluators read only this, never a widget.
//
// Check boxes are bools, edits CP932 texts, combo boxes and radio groups the item index
// (-1 = no choice), with the shown text where the summary prints it. The 28 average boxes,
// the 13 ranking boxes and the five indicator lines are arrays from 1.
#include "state/settings_record.h"

#include <cstdint>
#include <string>

constexpr int32_t EasySearchBuy = 0;   // BuySell "買い"
constexpr int32_t EasySearchSell = 1;  // BuySell "売り"
constexpr int32_t KabuIdoBoxCount = 28;
constexpr int32_t RankBoxCount = 13;
constexpr int32_t SisuLineCount = 5;

struct TKensaku2Conditions {
    int32_t BuySell = EasySearchBuy;
    bool SearchAtDataAdd = false;

    // 検索範囲 (pre-filters of the run)
    bool ChkSijo = false;
    int32_t SijoBox = -1;
    std::string SijoBoxText;
    TRangeArray<bool, 1, 4> ChkGyoshu{};
    TRangeArray<int32_t, 1, 4> GyoshuBox{{-1, -1, -1, -1}};
    TRangeArray<std::string, 1, 4> GyoshuBoxText{};
    TRangeArray<bool, 1, 6> ChkExGyoshu{};
    TRangeArray<int32_t, 1, 6> ExGyoshuBox{{-1, -1, -1, -1, -1, -1}};
    TRangeArray<std::string, 1, 6> ExGyoshuBoxText{};
    bool chk225 = false;
    bool chkJikasogaku = false;
    std::string Jikasogaku;
    bool ChkKabuka = false;
    std::string Kabuka;
    bool chkKijitu = false;
    std::string CalcKijitu;
    bool chkOutChumoku = false;
    std::string OutChumoku;
    bool chkKensho = false;
    std::string KenshoKijitu;

    // 株価と移動平均: ChkKabuIdo[k] is box k (ChkKabuIdo1, chkkabuido2, ... chkKabuIdo28)
    TRangeArray<bool, 1, KabuIdoBoxCount> ChkKabuIdo{};
    std::string KabuIdo7;
    std::string kabuIdo7Rate;
    std::string KabuIdo8;
    std::string KabuIdo8Rate;
    std::string KabuIdo9Rate;

    // 出来高
    bool chkDeki1 = false;
    std::string Deki1Ido;
    std::string Deki1Rate;
    bool chkDeki2 = false;
    std::string Deki2Rate;

    // 企業情報: chkKigyo[k] is box k; tandokurenketu 0 単独, 1 連結
    int32_t tandokurenketu = -1;
    TRangeArray<bool, 1, 9> chkKigyo{};
    std::string kigyo1Rate;
    std::string kigyo4Rate;
    std::string kigyo5Rate;
    std::string kigyo6Rate;
    std::string kigyo7Rate;

    // 信用データ
    bool chkSinyo1 = false;
    std::string sinyo1Rate;
    bool chkSinyo2 = false;
    std::string Sinyo2Rate;

    // 指数: line k is chkSisu[k], SisuBox[k] (item index, code - 1), SisuRate[k], SisuUpDn[k]
    TRangeArray<bool, 1, SisuLineCount> chkSisu{};
    TRangeArray<int32_t, 1, SisuLineCount> SisuBox{{-1, -1, -1, -1, -1}};
    TRangeArray<std::string, 1, SisuLineCount> SisuBoxText{};
    TRangeArray<std::string, 1, SisuLineCount> SisuRate{};
    TRangeArray<int32_t, 1, SisuLineCount> SisuUpDn{{-1, -1, -1, -1, -1}};
    int32_t SisuANDOR = -1;  // 0 AND, 1 OR

    // チャート・指標
    bool chkItimoku = false;
    bool chkHLBand = false;
    bool chkBollin = false;
    std::string BollinRate;
    bool chk3tencharge = false;
    bool ChkOshime = false;
    bool ChkModori = false;
    bool ChkRatiocator = false;
    std::string RatiocatorDate;
    std::string RatiocatorRate;
    int32_t RatiocatorUpDnNo = -1;
    bool chkNeriAshiUp = false;

    // ランキング: chkRank[k] is box k
    TRangeArray<bool, 1, RankBoxCount> chkRank{};
    std::string Rank1;
    std::string Rank3;
    std::string Rank4;

    // インスタント・プロフィット
    TRangeArray<bool, 1, 4> ipCheck{};
};
