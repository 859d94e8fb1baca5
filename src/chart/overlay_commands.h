#pragma once
// The main window's commands that switch what is drawn over or beside the price chart:
// the price bands with their parameters, the trading signs, the market panels, tops and
// bottoms, the Fibonacci retracement, the fixed price scale, the composite charts and a
// few switches. They set flags, parameters and check marks and ask for a redraw; refused
// commands only beep.
#include <cstdint>
#include <functional>
#include <vector>

// Turns every trading-sign overlay off; the price moving averages become the opposite of
// averagesOff.
void ClearTradeSigns(bool averagesOff);

void InpulseSystemClick();
void TripleMomentumClick();
void CrossIdoHeikinClick();
void UnifySignClick();
void HLBand1Click();
void SumSisuClick();
void EnvelopeClick();
void BollingerClick();
void EnvelopeRateClick();
void BollingerRateClick();
void PLdotNumClick();
void SARNumClick();
void DispTenzokoDataClick();
void DispTenzokoMarkClick();
void SPTenzokoRateClick();
void TorakuRatio1Click();
void ThreeSijoZanClick();
void DispSaiteiZanClick();
void DispRuisekiDekidakaClick();
void SinyoZanClick();
void FibonacciReTracementClick();
void FibonacciProjectionClick();
void FixMemoriClick();
void FixMemoriAllClick();
void FixMemoriRateClick();
// The composite charts: 5 week and day, 6 month, week and day, 7 month and day.
void ThreeChartClick(uint8_t dispMode);
void PlusCursorClick();
void SisuTenkanClick();
void SisuTenkanAlarmClick();
void SmallIconClick();
void SetTradeClick();
void InstantPClick();

// The handlers by the names that menu items, speed buttons, the command catalog and the
// settings page use.
struct TOverlayCommand {
    const char* Name;
    std::function<void()> Run;
};
const std::vector<TOverlayCommand>& OverlayCommands();
