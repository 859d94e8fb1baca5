#pragma once
// The shared settings record of the whole program and its one global instance, Settings.
// It holds the user's settings together with the main window's display state; every part
// of the program reads and writes its fields by name. The main settings file fills it at
// start and takes it back at exit (the keys and defaults are in settings_keys.h).
//
// The record lives in memory only; no file depends on its layout. It is a trivial type:
// Settings starts zeroed, `TSettingsRec s{};` gives a zeroed local, and `Settings =
// TSettingsRec{};` (or memset) clears it the way the start-up reading does. The record is
// about 18 KB: keep copies on the heap, not the stack.
//
// Arrays: every array field is a TRangeArray that takes exactly the index range the field
// is declared with, and raises ERangeError for any other index. Arrays with a stated lower
// bound start there (SignNames 0..25, SelectGyoshuFlags 1..41); plain counted arrays are
// numbered from 1 (ReitCode 1..6, DotButtons 1..8, SisuKinds 1..6 for panes 1..6), except
// the mark levels SisuMarkPara1/2 (mark index 0..32) and the colour slots ColorSettings
// (0..97), which their users number from 0.
#include "state/short_string.h"
#include "platform/canvas_types.h"
#include "platform/faults.h"

#include <cstdint>
#include <type_traits>

// A fixed array indexed Low..High. Indexes usually come from files or dialogs, so every
// access is checked.
template <typename T, int Low, int High>
struct TRangeArray {
    static_assert(Low <= High, "an array holds at least one element");
    static constexpr int LowIndex = Low;
    static constexpr int HighIndex = High;
    static constexpr int Count = High - Low + 1;

    T Items[Count];

    T& operator[](int index) { return Items[CheckedIndex(index, Low, High) - Low]; }
    const T& operator[](int index) const { return Items[CheckedIndex(index, Low, High) - Low]; }
    T* begin() { return Items; }
    T* end() { return Items + Count; }
    const T* begin() const { return Items; }
    const T* end() const { return Items + Count; }
};

// The key bound to one main-window command.
struct TKeyAssignRec {
    ShortString<10> Modifier;  // "A" Alt, "C" Ctrl, "S" Shift (first character), empty none
    ShortString<10> Key;       // "SP", "PU", "PD", "HOME", "F1".."F12", a letter or digit ...
};

// One three-point charge condition. The settings text holds it as "A,B:C:D,E" (C and D
// only when not zero).
struct TThreeChargRec {
    int32_t A;
    int32_t B;
    int32_t C;
    int32_t D;
    int32_t E;
};

// Scale levels of one indicator pane kind: [1] upper, [2] middle, [3] lower.
using TSisuMemLevels = TRangeArray<float, 1, 3>;

// Index of the 26 signs shared by SignNames, SignFlags, SignPara1 and SignPara2: 0..3 are
// the program's own four signs, 4..25 the short-term signals 1..22.
constexpr int SignCount = 26;
constexpr int FirstTankiSignIndex = 4;

struct TSettingsRec {
    // Display state and layout.
    uint8_t DataKind;                       // current data kind
    // bar period of the chart: 0 day, 1 week, 2 month, 3 year (the file holds only these four)
    uint8_t AshiKind;
    // display mode of the main window; 5, 6, 7 or 8 after reading (8 = normal chart)
    uint8_t DispMode;
    // 0 candles only, 1 indicators only, 2 candles and indicator panes
    uint8_t SisuPaneMode;
    uint8_t ChartKind;                      // chart kind of the main chart
    int32_t PlusCursorPenWidth;             // pen width of the cross cursor, 1..5
    int32_t ChartAreaPercent;               // height share of the price chart in percent
    int32_t GraphAreaPercent;               // height share of the graph area in percent
    int32_t DataArea;                       // width of the data area beside the chart, pixels
    int32_t MemoriArea;                     // width of the price scale strip, pixels

    // Folders.
    ShortString<100> KensakuOutFName;       // output file of the screening
    ShortString<100> DeflatePos;
    ShortString<100> KabukaJohoDir;         // folder of a price-information source
    ShortString<100> DataDotComDir;         // folder of the data vendor's files
    ShortString<100> ChumokuSubDir;         // folder of the watch-list files
    ShortString<100> ChokanDir;             // folder of the downloaded day files
    ShortString<100> UsaDir;                // folder of US share data
    ShortString<100> QpacDir;               // folder of the QPAC pack files
    ShortString<100> SinyoDir;              // folder of the margin data
    ShortString<100> ToshoSinyoDir;         // folder of the exchange margin data
    ShortString<100> DpacDir;               // folder of the DPAC pack files
    ShortString<100> TextDir;               // folder of the text price series
    ShortString<100> MacroDir;              // folder of the macro files
    ShortString<100> DataDir;               // data folder
    ShortString<100> ShohinDir;             // folder of the commodity data
    ShortString<100> GyosekiDir;            // folder of the company results data
    ShortString<100> TempDir;               // work folder

    // Files and lists.
    TRangeArray<int32_t, 1, 6> ReitCode;    // issue codes of the REIT list
    // number (from 1) of the selected entry of the pack list (PackTable); not in the file
    int32_t PackNo;
    ShortString<10> DateOfKigyoFile;        // date of the company data file
    ShortString<10> DateOfSinyoFile;        // date of the margin data file
    ShortString<100> EditorName;            // outside editor program
    // version text kept in the registry key only (not in the main settings file)
    ShortString<10> VersionText;
    ShortString<100> TermName;              // outside program name
    ShortString<100> OtherName;             // outside program name
    int32_t OptionPageNo;
    int32_t OptionDot;
    int32_t TextFileNo;                     // text list number
    ShortString<255> TextFileList1;         // paths of the ten text lists
    ShortString<255> TextFileList2;
    ShortString<255> TextFileList3;
    ShortString<255> TextFileList4;
    ShortString<255> TextFileList5;
    ShortString<255> TextFileList6;
    ShortString<255> TextFileList7;
    ShortString<255> TextFileList8;
    ShortString<255> TextFileList9;
    ShortString<255> TextFileList10;

    // Day-count lines and form look.
    int32_t FormColorNo;                    // colour scheme number of the forms
    ShortString<255> HigaraDate1;           // day-count line set 1 (numbers of days)
    ShortString<255> HigaraDate2;           // day-count line set 2
    ShortString<255> HigaraDate3;           // day-count line set 3
    TColor HigaraColor1;                    // colour of set 1
    TColor HigaraColor2;                    // colour of set 2
    TColor HigaraColor3;                    // colour of set 3
    int32_t HigaraLineLength;               // length of the day-count lines
    bool DispHigaraArc;                     // day-count arcs shown
    bool HigaraRedraw;                      // day-count lines redrawn
    bool CalcHigaraDateOfStartEnd;          // day counts taken from start and end
    bool TomeikaOfForm;                     // forms drawn translucent
    int32_t TomeikaRate;                    // translucency of the forms

    // Network, lists, sources and chart odds.
    bool UseProxy;                          // downloads go through a proxy
    ShortString<255> ProxyName;             // proxy host
    ShortString<10> ProxyPort;              // proxy port (text)
    ShortString<50> TaicomUserId;           // user name at a data vendor
    ShortString<50> TaicomPassword;         // password at that vendor
    ShortString<50> DataDotComUserId;       // user name at the paid data vendor
    // password at the paid data vendor (kept protected in the file)
    ShortString<50> DataDotComPassword;
    TRangeArray<ShortString<40>, 1, 10> ChumokuName;  // names of the watch lists A..J
    bool DispMeigaraItiranFlag;             // issue list shown
    int32_t SinyoDataSourceNo;              // margin data source
    int32_t MeigaraListNowNo;               // last chosen issue list (-1 none)
    int32_t SijoListNowNo;                  // last chosen market list
    int32_t MaxToolButtonNum;               // number of user tool-bar buttons
    int32_t DragModeNo;                     // drag mode of the lists
    ShortString<100> KabukaJoho1Ads;        // address of a price-information page
    ShortString<100> DataDotComAds;         // data address of the paid data vendor
    // page address of a free price-data site; a built-in value set at every read
    ShortString<100> MujinzoAds;
    ShortString<100> MujinzoDataAds1;       // first data address of that site; built-in
    ShortString<100> MujinzoDataAds2;       // second data address of that site; built-in
    ShortString<100> KabukaJoho2Ads;        // page address of a second price-information site
    ShortString<100> KabukaJoho2DataAds;    // data address of that site
    ShortString<100> ToshoSinyoAds;         // address of the exchange margin data
    ShortString<255> HpAdrs;                // address of the maker's home page
    ShortString<10> ToshiKanriDate;         // date of the investment management data
    ShortString<10> OverwriteTextNo1;       // text series laid over the chart, set 1
    ShortString<10> OverwriteTextNo2;       // text series laid over the chart, set 2
    bool OverwriteText1Flag;                // set 1 laid over
    bool OverwriteText2Flag;                // set 2 laid over
    ShortString<80> SihyoColor;
    ShortString<80> QpacDayFile;            // last QPAC day file
    ShortString<80> DpacDayFile;            // last DPAC day file
    // day-file names of a broker-format price source
    TRangeArray<ShortString<20>, 1, 5> DaiwaFName;
    bool TanikabuDekidakaFlag;              // volume counted in trading units
    int32_t YahooFormatNo;                  // format number of a web price source
    ShortString<100> YahooSiteAds;          // scheme and host of the quote site
    // chosen watch lists, bit k = list k+1 (A..J in bits 0..9)
    uint16_t ChumokuSelFlags;
    int32_t ChartDispYobiLine;              // weekday lines shown (mode)
    int32_t StartThisPointNo;               // start-from-this-point number (0 none)
    ShortString<10> StartThisPointDate;     // start-from-this-point date
    ShortString<10> EndThisPointDate;       // end date of the same
    int32_t AutoDataSourceNo;               // source of the automatic download
    // upper, middle and lower scale level of indicator pane kind 1..31
    TRangeArray<TSisuMemLevels, 1, 31> SisuMem;
    int32_t KabukaSourceNo;                 // price source number
    int32_t UNoBefore;                      // last list position, data kind U (0)
    int32_t DNoBefore;                      // last list position, data kind D (5)
    int32_t QNoBefore;                      // last list position, data kind Q (3)
    int32_t ANoBefore;                      // last list position, letter A
    int32_t CNoBefore;                      // last list position, data kind C (6)
    int32_t TNoBefore;                      // last list position, data kind T (7)
    int32_t SinneAshiNum;                   // number of lines of the new-price chart
    float KagiAshiRitu;                     // reversal rate of the kagi chart
    float KagiAshiNehaba;                   // reversal width of the kagi chart
    float NeriAshiRitu;                     // reversal rate of the neriashi chart
    float NeriAshiNehaba;                   // reversal width of the neriashi chart
    float GapRate;                          // share of the previous close that counts as a gap in the read-out
    bool NotAddTaishoMeishoGaikokuFlag;     // Osaka, Nagoya and foreign issues are not added
    bool SpeedBtnFlatFlag;                  // flat speed buttons
    bool UseToolBarFlag;                    // tool bar shown
    bool ToolBarFlatFlag;                   // flat tool-bar buttons
    bool SarFlag;                           // parabolic SAR shown
    int32_t ChartSarNum;                    // parameter of the parabolic SAR
    bool PLDotFlag;                         // PLdot (point and line) shown
    int32_t ChartPLDotNum;                  // parameter of the PLdot
    // key of each main-window command; filled from the [keytable] section by the main window
    TRangeArray<TKeyAssignRec, 1, 279> KeyTable;

    // Indicator and chart options.
    bool DispRealTimeDataFlag;              // real-time data shown
    bool MinKijunSakuzuFlag;
    int32_t MinNumOfKabu;                   // at most 10 after reading
    ShortString<6> SisuLineWidth;           // six digits, the pen widths of indicator panes 1 to 6
    // six digits, the pen widths of the moving-average lines
    ShortString<6> IdoLineWidth;
    bool FullCanvas1Flag;                   // user chart A..E draws on the full canvas
    bool FullCanvas2Flag;
    bool FullCanvas3Flag;
    bool FullCanvas4Flag;
    bool FullCanvas5Flag;
    // sell turn level per mark index 0..32 of the indicator kinds
    TRangeArray<float, 0, 32> SisuMarkPara1;
    TRangeArray<float, 0, 32> SisuMarkPara2;  // buy turn level per mark index 0..32
    int32_t MaxSisu;                        // number of indicator panes, daily bars (at least 1)
    int32_t ShuashiMaxSisu;                 // number of indicator panes, weekly and longer bars
    TRangeArray<int32_t, 1, 6> SisuKinds;   // indicator kind shown in each of the six panes
    bool HeikatuKenriFlag;                  // prices adjusted across rights-off dates
    bool HeikatuKenriDekiFlag;              // volumes adjusted across rights-off dates
    bool SinoharaFlag;                      // Shinohara ratio shown
    int32_t ChartSinohara;                  // period of the Shinohara ratio
    float LossCutRate;                      // loss-cut rate in percent
    bool SaiteiZanFlag;                     // arbitrage balance shown
    bool ThreeSijoZanFlag;                  // three-market margin balance shown
    bool TorakuRatioFlag;                   // advance-decline ratio shown
    bool UseTorakuRatioFlag;                // advance-decline ratio used
    int32_t ChartTorakuRatioHeikatuNum;     // smoothing count of the advance-decline ratio
    int32_t ChartTorakuKindNo;              // kind of advance-decline ratio
    bool ReadDataWithinChartFlag;           // only the shown range of bars is loaded
    bool NValueFlag;                        // N-value shown
    bool LastNValueFlag;                    // last N-value shown
    float NValueSongiriLevel;               // loss-cut level of the N-value
    bool ParabolicFlag;                     // parabolic shown
    TRangeArray<float, 1, 3> ChartParabolic;  // parabolic start, step and limit factors
    bool PandFTenkanDateFlag;               // reversal dates of the point-and-figure chart shown
    int32_t PandFDNum;                      // point-and-figure: number of days
    int32_t PandFTenkanPoint;               // point-and-figure: reversal boxes
    int32_t PandFRate;                      // point-and-figure: box rate
    float PandFPrice;                       // point-and-figure: box price
    bool ListSelectMeigaraWithSglClickFlag; // an issue is chosen in the lists by a single click
    int32_t ListGyoshuNo;                   // sector chosen in the lists
    int32_t KigyoGraphKind;                 // kind of company graph
    int32_t CompMeigaraNo;                  // code of the comparison issue
    bool UpAllwayRateFlag;                  // sector indices always show the top six sectors
    bool DnAllwayRateFlag;                  // sector indices always show the bottom six sectors
    TRangeArray<int32_t, 1, 4> MaxOtherDataNumSet;  // the four offered numbers of other-data rows
    int32_t MaxOtherDataNum;                // chosen number of other-data rows
    TRangeArray<bool, 1, 41> SelectGyoshuFlags;  // chosen sectors 1..41
    int32_t DataPageNo;                     // page of the data box
    int32_t OtherDataPageNo;                // page of the other-data box
    // first data number of the shown range (set by the chart)
    int32_t RangeStartDno;
    int32_t RangeEndDno;                    // last data number of the shown range

    // Display flags.
    bool DispChartOfClickFlag;              // chart of the clicked issue shown
    bool ListFlatBtnFlag;                   // flat list buttons
    bool DataPageRightFlag;                 // data page on the right
    bool MemoriRightFlag;                   // price scale on the right
    bool NotDispJojoHaishiFlag;             // delisted issues hidden
    bool DispCompMeigaraChartFlag;          // comparison issue chart shown
    bool AlreadDispHankakuKanaMenuFlag;
    bool SaveTaiseiDataFlag;
    bool SaveKabukaJohoDataFlag;            // price-information data saved
    bool FixMemoriFlag;                     // fixed price scale
    bool FixMemoriAllFlag;                  // fixed price scale for all issues
    bool CutOffInternetFlag;                // line dropped after a download
    bool DispRuisekiDekidakaFlag;           // cumulative volume shown
    bool DispTejimaiLineFlag;               // close-out line shown
    bool RankFlag;                          // ranking shown
    bool DispDataFlag;                      // data box shown
    bool WeeklyFlag;
    bool BollingerFlag;                     // Bollinger bands shown
    bool EnvelopeFlag;                      // envelope shown
    bool ZigzagFlag;                        // zigzag shown
    bool SpTenzokoFlag;
    bool DispTenzokoDataFlag;               // tops and bottoms: values shown
    bool DispTenzokoMarkFlag;               // tops and bottoms: marks shown
    bool ReverseChartFlag;                  // chart drawn upside down
    bool SisuTenkanAlarmFlag;               // alarm on indicator turns
    bool SisuTenkanFlag;                    // indicator turns marked
    bool SinyoFlag;                         // margin data shown
    bool DLTextDataFlag;                    // text series downloaded
    bool DLUsaDataFlag;                     // US data downloaded
    bool AddMeigaraAfterDpacFlag;           // issues added after a DPAC update
    bool MonthFlag;
    bool WideStartFromOneFlag;              // multi-issue view starts at the first issue
    bool WideMeigaraFlag;                   // multi-issue view
    bool DekidakaIdoFlag;                   // volume moving averages shown
    bool DispFibonatchFlag;                 // Fibonacci lines shown
    bool DispDekidakaFlag;                  // volume shown
    bool KabukaIdoFlag;                     // price moving averages shown
    bool DispTatiaiFlag;                    // day-count lines shown
    bool DispLineFlag;                      // drawn lines shown
    bool MemoriYobineFlag;                  // price scale in tick steps
    bool DispCommentFlag;                   // comment shown
    bool KakugenFlag;                       // maxims shown
    bool UpFillAshiFlag;                    // rising candles filled
    bool DnFillAshiFlag;                    // falling candles filled
    bool CursorAtWideFlag;                  // cursor in the multi-issue view
    bool PlusCursorFlag;                    // cross cursor
    bool MotikabuHyokaFlag;                 // holdings valued
    bool SimSonekiZuFlag;                   // simulation profit chart
    bool KigyoDataFlag;                     // company data shown
    bool GraphFlag;                         // graph area shown
    bool FixStartDotFlag;                   // fixed start position
    bool ChartYokoLineFlag;                 // horizontal grid lines
    bool ChartTateLineFlag;                 // vertical grid lines
    bool DekidakaLineFlag;                  // volume drawn as lines
    bool DispLogChartFlag;                  // logarithmic chart
    bool SavedLogChartFlag;                 // the user's log-chart choice, kept by each redraw

    // Further options.
    ShortString<10> DefaultKizami;          // default price step
    ShortString<10> FixMemoriAll;           // fixed scale bounds
    int32_t TimeoutMiliSec;                 // download time-out in milliseconds
    int32_t ShohinSourceNo;                 // commodity price source
    bool DLKaigaiShohinMeigaraFlag;         // overseas commodities downloaded
    bool UseShohinFlag;                     // commodities used
    bool ObihiroKionFlag;                   // Obihiro temperature shown (azuki beans)
    bool ObihiroNishoFlag;                  // Obihiro sunshine shown (azuki beans)
    bool AllGengetuFlag;                    // all contract months
    bool SayaFlag;                          // spread shown
    bool SayaGraphFlag;                     // spread graph shown
    int32_t OresenDataNum;                  // line chart: number of data
    int32_t OresenDot;                      // line chart: candle width
    TRangeArray<int32_t, 1, 8> DotButtons;  // candle widths of the eight dot buttons
    int32_t AshiDot;                        // current candle width in dots
    int32_t KagiAshiDot;                    // width step of the kagi chart
    int32_t KasanariRate;                   // overlap of candles in percent
    int32_t SelectMeigara;
    int32_t WideMeigaraX;                   // columns of the multi-issue view
    int32_t WideMeigaraY;                   // rows of the multi-issue view
    bool BoardDLAutoFlag;                   // board data downloaded automatically
    int32_t BoardDispKindNo;                // board display kind
    int32_t BoardSelectNo;                  // board selection
    int32_t JikanChartTimer;                // interval of the intraday chart
    int32_t BoardTimerInterval;             // interval of the board refresh
    int32_t TimerInterval;                  // interval of the refresh timer
    ShortString<40> KigyoFormat;            // column order of the company data
    ShortString<40> KessanFormat;           // column order of the results data
    bool MemoSamePosFlag;                   // memo box kept at the same place
    bool MemoInChartFlag;                   // memo box inside the chart
    int32_t MemoPosX;                       // memo box x
    int32_t MemoPosY;                       // memo box y
    TRangeArray<int32_t, 1, 3> DispPriceJoken;  // price display conditions
    bool DispPriceAndDateInChartFlag;       // price and date shown in the chart
    bool DispEndPriceFlag;                  // close price shown
    bool DataSamePosFlag;                   // data box kept at the same place
    bool DataInChartFlag;                   // data box inside the chart
    bool SisuInChartFlag;                   // indicators inside the chart
    int32_t DataPosX;                       // data box x
    int32_t DataPosY;                       // data box y
    TRangeArray<TColor, 0, 97> ColorSettings;  // screen colours, slots 0..97
    int32_t MeigaraListBkColor;             // background of the issue list
    int32_t ChartMemoriFontSize;            // font size of the chart scale
    int32_t SisuMemoriFontSize;             // font size of the indicator scale
    int32_t FontSize;                       // font size
    TColor FontColor;                       // font colour
    TFontStyles FontStyle;                  // bold and italic bits
    int32_t MemoFontSize;                   // font size of the memo
    ShortString<10> RankingDate;            // date of the ranking data
    int32_t TraderParameter;                // smoothing parameter of the TRIN
    bool UseBuyLossCutFlag;                 // loss cut on buys
    bool UseSellLossCutFlag;                // loss cut on sells
    // screening entry per indicator kind 1..31 (entry 0 is not filled from the file)
    TRangeArray<ShortString<10>, 0, 31> KensakuSisu;
    int32_t KensakuKind1;                   // screening kind 1 (1 or 2)
    int32_t KensakuKind2;                   // screening kind 2 (1 or 2)
    TRangeArray<int32_t, 1, 5> UserSgn;     // user sign parameters
    // the program's signs shown as a time series (Nikkei weekly bars)
    bool TotalQuelbaSignFlag;
    bool SelectUserJokenFlag;               // user conditions chosen
    int32_t KensakuSignKindNo;              // sign kind of the screening, 0..2
    int32_t DispSgnOnNDot;                  // signs are shown from this candle width in dots upward
    bool DispTankiSignFlag;                 // short-term signals shown
    bool WeeklySignOnFlag;                  // set on reading: any of the four weekly signs is on
    bool ReactionTrendFlag;                 // reaction trend shown
    bool TFBreakoutFlag;                    // TF breakout shown
    bool SwingIndexFlag;                    // swing index shown
    bool ExecAfterMacroEditFlag;            // macro run after editing
    bool InpulseSystemFlag;                 // impulse system colours
    bool InpulseBarChartFlag;               // impulse system on bar charts
    bool DispUnifySignFlag;                 // unified sign shown
    ShortString<10> UnifySign;              // one digit per sign taking part in the unified sign
    bool DispDirectionalMovementFlag;       // directional movement shown
    bool DispTrendSmaFlag;                  // trend moving average shown
    int32_t ChartTrendSmaPara1;             // its first period
    int32_t ChartTrendSmaPara2;             // its second period
    bool DispBollingerSignFlag;             // Bollinger sign shown
    bool HLBandFlag;                        // high-low band shown
    bool HLBandDataFlag;                    // high-low band values shown
    bool KingKeltnerFlag;                   // King Keltner shown
    bool KingKeltnerBarChartFlag;           // King Keltner on bar charts
    bool ThermostatFlag;                    // thermostat shown
    bool PatternFlag;                       // patterns shown
    bool DispCrossIdoHeikinFlag;            // moving-average crossings shown
    TRangeArray<int32_t, 1, 3> CrossIdoHeikin;  // their three periods
    bool DispCrossIdoHeikinWithStopFlag;    // crossings with stop shown
    bool DispTripleMomentumFlag;            // triple momentum shown
    TRangeArray<int32_t, 1, 4> TripleMomentum;  // its four parameters
    bool TripleMomentumCrossMarkFlag;       // its crossing marks shown
    TRangeArray<int32_t, 1, 7> OshimeModori;  // pull-back parameters
    bool OshimeModoriFlag;                  // pull-back sign shown
    bool UserSgnFlag;                       // user sign shown
    bool ThreeChargFlag;                    // three-point charge shown
    TThreeChargRec ThreeCharg1;             // buy conditions 1..3, shares
    TThreeChargRec ThreeCharg2;
    TThreeChargRec ThreeCharg3;
    TThreeChargRec ThreeChargSell1;         // sell conditions 1..3, shares
    TThreeChargRec ThreeChargSell2;
    TThreeChargRec ThreeChargSell3;
    TThreeChargRec ThreeChargShohin1;       // buy conditions 1..3, commodities
    TThreeChargRec ThreeChargShohin2;
    TThreeChargRec ThreeChargShohin3;
    TThreeChargRec ThreeChargShohinSell1;   // sell conditions 1..3, commodities
    TThreeChargRec ThreeChargShohinSell2;
    TThreeChargRec ThreeChargShohinSell3;
    float SimLarryRate;
    bool VolaSignFlag;                      // volatility sign shown
    int32_t ChartVolaSignPara1;             // volatility sign period
    float ChartVolaSignPara2;               // volatility sign factor
    bool TrendLineFlag;                     // trend lines shown
    bool ChugensenFlag;                     // mid-term lines shown
    bool DispSumSisuFlag;                   // summed indicator shown
    bool DispSumSisuMarkFlag;               // its marks shown
    int32_t SimMaxDispSumSisu;              // panes of the summed indicator, daily
    int32_t SimShuashiMaxDispSumSisu;       // the same, weekly and longer
    bool RiskSisuFlag;                      // risk indicator shown

    // Macro, user charts, simulations and signs.
    int32_t MacroUserChartEditNo;           // user chart slot last edited
    int32_t MacroUserSisuEditNo;            // user indicator slot last edited
    int32_t MacroUserSimEditNo;             // simulation slot last edited
    int32_t MacroUserSearchEditNo;          // search slot last edited
    int32_t MacroDebugPanelWidth;           // width of the macro debug panel
    int32_t MacroArrayNum;                  // number of macro arrays
    TColor MacroKeywordColor;               // colour of macro keywords
    TColor MacroBackColor;                  // background of the macro editor
    int32_t MacroDebugOutHeight;            // height of the macro output
    int32_t MacroFontSize;                  // font size of the macro editor
    bool MacroDispHintFlag;                 // hints shown in the macro editor
    bool MacroDispCRFlag;                   // line ends shown in the macro editor
    // issue whose other data is loaded, 0 none (not in the file)
    int32_t OtherDataMeigaraNo;
    int32_t SimBackTestCalcPriod;           // back-test calculation period
    int32_t SimAshiKind;                    // bar period of the simulation
    int32_t SimCalcPriod;                   // simulation calculation period (at least 1)
    bool MultiUserChartFlag;                // several user charts at once
    float SimTesuryo;                       // commission of the simulation
    int32_t SimKabuNum;                     // share count of the simulation (at least 1)
    bool UserChart1Flag;                    // user charts A..E on
    bool UserChart2Flag;
    bool UserChart3Flag;
    bool UserChart4Flag;
    bool UserChart5Flag;
    ShortString<30> UserChart1Name;         // their names
    ShortString<30> UserChart2Name;
    ShortString<30> UserChart3Name;
    ShortString<30> UserChart4Name;
    ShortString<30> UserChart5Name;
    int32_t UserSisuNo1;                    // number kept for user indicators 1..5
    int32_t UserSisuNo2;
    int32_t UserSisuNo3;
    int32_t UserSisuNo4;
    int32_t UserSisuNo5;
    bool UserSisu1Flag;                     // user indicators 1..5 on
    bool UserSisu2Flag;
    bool UserSisu3Flag;
    bool UserSisu4Flag;
    bool UserSisu5Flag;
    ShortString<30> UserSisu1Name;          // their names
    ShortString<30> UserSisu2Name;
    ShortString<30> UserSisu3Name;
    ShortString<30> UserSisu4Name;
    ShortString<30> UserSisu5Name;
    bool SgnUser1Flag;                      // user signs 1..5 on
    bool SgnUser2Flag;
    bool SgnUser3Flag;
    bool SgnUser4Flag;
    bool SgnUser5Flag;
    ShortString<30> Sim1Name;               // names of the simulations 1..5
    ShortString<30> Sim2Name;
    ShortString<30> Sim3Name;
    ShortString<30> Sim4Name;
    ShortString<30> Sim5Name;
    bool Search1Flag;                       // user searches 1..5 on
    bool Search2Flag;
    bool Search3Flag;
    bool Search4Flag;
    bool Search5Flag;
    ShortString<30> Search1Name;            // their names
    ShortString<30> Search2Name;
    ShortString<30> Search3Name;
    ShortString<30> Search4Name;
    ShortString<30> Search5Name;
    bool TjimaiAllAtLastFlag;               // all positions closed at the end of a simulation
    bool BackTest1Flag;                     // back tests 1..5 on
    bool BackTest2Flag;
    bool BackTest3Flag;
    bool BackTest4Flag;
    bool BackTest5Flag;
    ShortString<30> BackTest1Name;          // their names
    ShortString<30> BackTest2Name;
    ShortString<30> BackTest3Name;
    ShortString<30> BackTest4Name;
    ShortString<30> BackTest5Name;
    TRangeArray<ShortString<30>, 0, 25> SignNames;  // display names of the 26 signs
    // set on reading: any of the 22 short-term signals is on
    bool TankiSignOnFlag;
    TRangeArray<bool, 0, 25> SignFlags;     // on/off flags of the 26 signs
    TRangeArray<int32_t, 0, 25> SignPara1;  // first parameter of each sign
    TRangeArray<int32_t, 0, 25> SignPara2;  // second parameter of each sign

    // The second settings file (Quelba2.ini, and the .SRH screening files of the same
    // layout): one field per key, named after the key (kensaku_ini.h).
    ShortString<100> dataindrive;
    ShortString<100> dataoutdrive;
    ShortString<100> datagetcomlistdrive;
    bool SearchAtDataAddF;
    int32_t simbuysellkind;
    int32_t simsijono;
    int32_t simgyoshuno1;
    int32_t simgyoshuno2;
    int32_t simgyoshuno3;
    int32_t simgyoshuno4;
    int32_t simexgyoshuno1;
    int32_t simexgyoshuno2;
    int32_t simexgyoshuno3;
    int32_t simexgyoshuno4;
    int32_t simexgyoshuno5;
    int32_t simexgyoshuno6;
    ShortString<10> simjikasogaku;
    ShortString<20> simkabuka;
    int32_t simkenshokijitu;
    ShortString<10> simcalckijitu;
    ShortString<255> outfile1;
    ShortString<255> outfile2;
    int32_t sisuandor;
    int32_t buysellkind;
    ShortString<100> datautilstartdate;
    ShortString<2> outchumoku;
    int32_t deki1ido;
    int32_t kabuido7;
    int32_t kabuido8;
    float kabuido7rate;
    float kabuido8rate;
    float kabuido9rate;
    float kabuido10rate;
    float deki1rate;
    float deki2rate;
    float sinyo1rate;
    float sinyo2rate;
    float kigyo1rate;
    float kigyo4rate;
    float kigyo5rate;
    float kigyo6rate;
    float kigyo7rate;
    float kigyo8rate;
    float kigyo9rate;
    float kigyo10rate;
    int32_t tandokurenketu;
    ShortString<10> bollinrate;
    int32_t ratiocatordate;
    int32_t ratiocatorrate;
    int32_t ratiocatorupdnno;
    int32_t sisu1no;
    int32_t sisu2no;
    int32_t sisu3no;
    int32_t sisu4no;
    int32_t sisu5no;
    float sisu1rate;
    float sisu2rate;
    float sisu3rate;
    float sisu4rate;
    float sisu5rate;
    int32_t rank1;
    int32_t rank2;
    int32_t rank3;
    int32_t rank4;
    int32_t rank5;
    int32_t rank6;
    char rankoutup;
    char rankoutdn;
    bool usesubfolder;
    bool dodate6keta;
    bool dodeki1000;
    bool doexceldateformat;
    bool chksijo;
    bool chkkibo;
    bool chk225;
    bool chkkabuka;
    bool chkcalckijitu;
    bool chkgyoshu1;
    bool chkgyoshu2;
    bool chkgyoshu3;
    bool chkgyoshu4;
    bool chkexgyoshu1;
    bool chkexgyoshu2;
    bool chkexgyoshu3;
    bool chkexgyoshu4;
    bool chkexgyoshu5;
    bool chkexgyoshu6;
    bool chkoutchumoku;
    bool chkkabukaido1;
    bool chkkabukaido2;
    bool chkkabukaido3;
    bool chkkabukaido4;
    bool chkkabukaido5;
    bool chkkabukaido6;
    bool chkkabukaido7;
    bool chkkabukaido8;
    bool chkkabukaido9;
    bool chkkabukaido10;
    bool chkkabukaido11;
    bool chkkabukaido12;
    bool chkkabukaido13;
    bool chkkabukaido14;
    bool chkkabukaido15;
    bool chkkabukaido16;
    bool chkkabukaido17;
    bool chkkabukaido18;
    bool chkkabukaido19;
    bool chkkabukaido20;
    bool chkkabukaido21;
    bool chkkabukaido22;
    bool chkkabukaido23;
    bool chkkabukaido24;
    bool chkkabukaido25;
    bool chkkabukaido26;
    bool chkkabukaido27;
    bool chkkabukaido28;
    bool chkdeki1;
    bool chkdeki2;
    bool chksinyo1;
    bool chksinyo2;
    bool chkkigyo1;
    bool chkkigyo2;
    bool chkkigyo3;
    bool chkkigyo4;
    bool chkkigyo5;
    bool chkkigyo6;
    bool chkkigyo7;
    bool chkkigyo8;
    bool chkkigyo9;
    bool chkkigyo10;
    bool chkitimoku;
    bool chkhlband;
    bool chkneriashiup;
    bool chkratiocator;
    bool chkoshime;
    bool chkmodori;
    bool chkbollin;
    bool chk3tencharge;
    bool chksisu1;
    bool chksisu2;
    bool chksisu3;
    bool chksisu4;
    bool chksisu5;
    int32_t sisuupdn1;
    int32_t sisuupdn2;
    int32_t sisuupdn3;
    int32_t sisuupdn4;
    int32_t sisuupdn5;
    bool chkrank1;
    bool chkrank2;
    bool chkrank3;
    bool chkrank4;
    bool chkrank5;
    bool chkrank6;
    bool chkrank7;
    bool chkrank8;
    bool chkrank9;
    bool chkrank10;
    bool chkrank11;
    bool chkrank12;
    bool chkrank13;
    bool chkrank14;
    bool chkrank15;
    ShortString<5> NKSYear;
    int32_t NKSDataKind;
    bool NKSchkCSV1;
    bool NKSchkCSV3;
    bool NKSchkCSV5;
    bool NKSchkCSV10;
    bool NKSchkCSV15;
    bool NKSchkCSV20;
    bool NKSchkCSV30;
    bool NKSchkCSV60;
    int32_t kindno;
    int32_t selectno;
    // Pages the acquisition window's links open (empty: the link opens nothing): the home
    // page of each price source (item 0..6 of the source list), the pages of the two
    // stopped margin sources, the exchange's margin statistics, the IPO page, the market
    // site's member page, the futures data page, the exchange's investor statistics and
    // the US portal (scheme and host).
    TRangeArray<ShortString<255>, 0, 6> DataSourceHpAds;
    TRangeArray<ShortString<255>, 0, 1> SinyoSourceHpAds;
    ShortString<255> ToshoSinyoStatsAds;
    ShortString<255> IpoPageAds;
    ShortString<255> MarketInfoMemberAds;
    ShortString<255> TfxPageAds;
    ShortString<255> InvestorStatsAds;
    ShortString<255> UsPortalAds;
    // Outside programs: the one started after a download hangs up (empty: none) and the
    // updater that the version-up command starts (empty: none).
    ShortString<255> InetOffProgram;
    ShortString<255> UpdaterProgram;
    // Run-time only (no ini key): master index of the issue last loaded as a comparison
    // series, 0 for none.
    int32_t CompSeriesMeigaraNo;
};

static_assert(std::is_trivial_v<TSettingsRec>, "the record is cleared and copied as bytes");

extern TSettingsRec Settings;

// The macro slot 1..5 that user indicator n (1..5) shows (UserSisuNo1..5); 0 for another n.
int32_t UserSisuSlotNo(int32_t n);
