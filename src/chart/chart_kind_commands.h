#pragma once
// The commands that choose the chart kind, the inputs of the kagi, neri-ashi, new-price and
// heikin-ashi parameters, and the price pane's display options. Each works on Settings and
// MainState, reaches the window through its services and asks through the message handler;
// a refused command only beeps.
#include <cstdint>

void RosokuAshiClick();         // candlesticks
void BarChartClick();
void OresenClick();             // line chart
void ItimeClick();              // ichimoku
void KagiAshiClick();
void KamakubiAshiClick();
void ArmsClick();
void SinneAshiClick();          // N-bar new-price chart
void SinneAshiRosokuClick();    // the same with candlesticks
void NeriAshiClick();
void HeikinAshiClick();
void RosokuAndHeikinAshiClick();
void Kokonoe1Click();
void Kokonoe2Click();

// The step inputs: amount (yen) or rate (percent) of the kagi or the neri-ashi chart.
void KagiAshiNehabaClick(bool neriAshi);
void KagiAshiRituClick(bool neriAshi);
void SinneAshiNumClick();
void SetHeikinAshiClick();

// Display options. Scale lines: 0 horizontal, 1 vertical, 2 volume pane.
void ChugensenClick();
void ChartYokoLineClick(int32_t which);
void KakugenClick();
void CommentClick();
void MemoriYobineClick();
void DispKigyoGraphClick();
void DispKigyoDataClick();
void HeikatuKenriClick();
void HeikatuKenriDekiClick();
void pcHeikatuKenriClick();
void ReverseChartClick();
