#pragma once
// Chart commands that switch an overlay or a mode and ask for its parameters, and the ones
// that open the forecast chart, the simulation conditions and the issue search: the
// parabolic and Sinohara switches, the Fibonacci items of the chart menu and the memo
// switch. Refused commands only beep.

void ParabolicClick();
void ParabolicParameterClick();
void SinoharaClick();
void SinoharaParameterClick();
void YosoSimBtnClick();  // "予" button
void YosoSimClick();     // "予想データ・チャート"
// The check of the chart menu's Fibonacci item, a second item on DispFibonatchFlag.
bool& FibonatchChecked();
void FibonatchClick();
void FibonatchDelClick();
// The macro editor on the simulation conditions. The caller makes the speed buttons flat
// or not again afterwards.
void JokensikiClick();
void DispMemoInChartClick();
void MeigaraKensakuClick();
