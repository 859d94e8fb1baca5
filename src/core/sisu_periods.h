#pragma once
// Calculation periods and turn levels of the indicators for the current data kind and bar
// period, with their files: the pane choice in section "指数" of the main settings file,
// the periods and turn levels in Priod.ini, and the indicator-set files (*.sis) that the
// user saves and loads. Data kind 8 means such an indicator-set file, named by the caller.
#include <cstddef>
#include <cstdint>
#include <string>

// The 111 four-byte elements that every indicator reads. Fields are laid out in element
// order; all are Int32 except those declared float (Single). Element numbers are in the
// comments; IntAt / SingleAt reach an element by its number.
struct TSisuPeriodTable {
    int32_t UserSisuPeriods[5][3];      // 0-14   user indicators A..E, three periods each
    int32_t InpulseEnvelopeW;           // 15     impulse envelope period
    int32_t InpulseEnvelopeAddW;        // 16     impulse envelope added period
    float InpulseEnvelopeRate[2];       // 17-18  impulse envelope rates
    int32_t ThemostatPeriods[3];        // 19-21  thermostat periods
    float ThemostatBollinger;           // 22     thermostat band width
    int32_t KingKeltnerPeriods[2];      // 23-24
    int32_t PatternPeriods[2];          // 25-26
    int32_t RiskSisuPeriods[3];         // 27-29  risk line periods
    int32_t SumSisuHeikatu;             // 30     smoothing of the summed indicator
    int32_t IdoRatePeriods[3];          // 31-33  average rate of change
    int32_t IdoRateHeikatu[3];          // 34-36  its smoothing
    int32_t KairiIdoHeikatu[3];         // 37-39  smoothing of the deviation
    int32_t VolaPeriod;                 // 40     volatility
    int32_t BollingerPeriod;            // 41     Bollinger base period
    int32_t EnvelopePeriod;             // 42     envelope base period
    int32_t TdreiPeriod;                // 43
    int32_t NValuePeriod;               // 44     N value
    int32_t TejimaiPeriod;              // 45     closing-out period
    int32_t HlBandPeriods[2];           // 46-47  HL band periods
    int32_t KabukaIdoPeriod1;           // 48-53  price moving averages (0 = not drawn)
    int32_t KabukaIdoPeriod2;
    int32_t KabukaIdoPeriod3;
    int32_t KabukaIdoPeriod4;
    int32_t KabukaIdoPeriod5;
    int32_t KabukaIdoPeriod6;
    int32_t DekidakaIdoPeriod1;         // 54-56  volume moving averages
    int32_t DekidakaIdoPeriod2;
    int32_t DekidakaIdoPeriod3;
    int32_t VrPeriods[3];               // 57-59  volume ratios
    int32_t KairiPeriods[3];            // 60-62  price deviation
    int32_t PvPeriods[3];               // 63-65  P/V ratio
    int32_t MomentumPeriods[3];         // 66-68
    int32_t Momentum2Periods[3];        // 69-71  momentum of moving averages
    int32_t IchimokuPeriods[5];         // 72-76  itime1 (2), itime2 (2), itime3 (1)
    int32_t SotaiIdoPeriod;             // 77     relative moving average
    int32_t CycoloPeriod;               // 78     psychological line
    int32_t RsiPeriods[3];              // 79-81
    int32_t StcPeriods[3];              // 82-84  stochastics
    int32_t RciPeriods[3];              // 85-87
    int32_t MacdHistPeriods[3];         // 88-90  MACD histogram
    int32_t ERocPeriods[2];             // 91-92
    int32_t MacdPeriods[3];             // 93-95  MACD and signal
    int32_t DmiPeriod;                  // 96
    int32_t WilliamsRPeriod;            // 97
    int32_t UoscPeriod;                 // 98     ultimate oscillator
    int32_t KalmanPeriod;               // 99
    int32_t IdoKind;                    // 100    moving-average kind (at least 1)
    int32_t HeikinAshiPeriods[2];       // 101-102
    float EnvelopeRates[3];             // 103-105 envelope deviations in %
    float BollingerWidths[3];           // 106-108 Bollinger band widths
    float SpTenzokoRatio;               // 109    top/bottom ratio in percent
    float SimSpTenzokoRatio;            // 110    top/bottom ratio of the simulation macros

    static constexpr int ElementCount = 111;

    // Element n (0..110) as Int32 or as Single; another n raises ERangeError. Reading a
    // Single element as Int32 gives its bit pattern, as the shared four-byte slot does.
    int32_t IntAt(int n) const;
    void SetIntAt(int n, int32_t value);
    float SingleAt(int n) const;
    void SetSingleAt(int n, float value);
    // Whether element n holds a Single.
    static bool IsSingleElement(int n);
};
static_assert(sizeof(TSisuPeriodTable) == TSisuPeriodTable::ElementCount * 4,
              "one four-byte slot per element");
static_assert(offsetof(TSisuPeriodTable, IdoKind) == 100 * 4, "IdoKind is element 100");

// The periods of the current data kind and bar period, kept for the whole run.
extern TSisuPeriodTable SisuPeriodTable;

// Number of turn-level mark indexes (0..32) of Settings.SisuMarkPara1 / SisuMarkPara2.
constexpr int SisuMarkCount = 33;

// The pseudo data kind of an indicator-set file.
constexpr int SisuSetFileKind = 8;

// Reads the pane choice into Settings.SisuKinds (for an indicator-set file also the pane
// counts and IdoKind). name matters only for kind 8: ".sis" is added to it.
void ReadSisuSelect(const std::string& name, int dataKind, int ashiKind);
void WriteSisuSelect(const std::string& name, int dataKind, int ashiKind);

// Reads the period section into SisuPeriodTable and the mark section into
// Settings.SisuMarkPara1 / SisuMarkPara2. Kind 8 reads the named .sis file; the others read
// Priod.ini in the program folder, else Quelba.ini, else Defalt.ini.
void ReadSisuPeriods(const std::string& name, int dataKind, int ashiKind);
// Writes the same; the other kinds always write Priod.ini.
void WriteSisuPeriods(const std::string& name, int dataKind, int ashiKind);

// Fields 1..6 of a comma list through TextToInt; a missing field gives 0.
void SplitInt6(const std::string& text, int32_t& v1, int32_t& v2, int32_t& v3, int32_t& v4,
               int32_t& v5, int32_t& v6);
// Four numbers through TextToFloat: the texts before the first comma, between the first and
// second, between the second and third, and all after the third (further commas included).
// Missing parts give 0.
void SplitFloat4(const std::string& text, float& v1, float& v2, float& v3, float& v4);

// The default parameter pair of sign kind n (taken modulo 128).
void GetSisuDefaultPair(uint8_t kind, int32_t& first, int32_t& second);
