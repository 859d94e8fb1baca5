#pragma once
// The logic of the indicator settings dialog: the period and turn-level texts of each pane
// kind, the texts of every control as one record that the dialog shows and reads back, the
// steps of opening, choosing a kind, applying and closing, and saving and loading
// indicator-set files (*.sis). The dialog window only moves texts between this record and
// its widgets.
#include "core/sisu_periods.h"

#include <cstdint>
#include <string>
#include <vector>

// The period text of a kind: its period elements joined by ","; empty for a kind without.
std::string GetSisuPeriodText(const TSisuPeriodTable& table, int32_t kind);
// Takes a period text into the kind's elements (missing numbers give 0, further numbers
// are ignored). Kind 15 also sets the caption of mnTenzokoRatio; kinds whose periods
// are only shown, and kinds without periods, take nothing.
void SetSisuPeriodText(TSisuPeriodTable& table, int32_t kind, const std::string& text);
// The turn-level text of a kind: buy level "," sell level; empty for a kind without.
std::string GetSisuLevelText(int32_t kind);
void SetSisuLevelText(int32_t kind, const std::string& text);

// Two-pixel lines in pane p (1..6) and on price moving-average line i (1..6).
bool IsSisuLineBold(int32_t p);
bool IsIdoLineBold(int32_t i);

// The pane lists' entries: "01:P/V･ﾚｼｵ" .. "29:MACDﾋｽﾄｸﾞﾗﾑ" (to 31 in a developer run).
std::vector<std::string> SisuKindListEntries();
// The moving-average kinds of the "移動平均種別" list.
extern const char* const IdoKindEntries[4];
// The file filter of indicator-set files, in Qt's form.
extern const char* const SisuSetFilter;

// Where the texts are edited: the dialog "指数条件の設定" or the main window's page "指数".
// The page names the US bar periods "USA/...", takes a chosen kind without first taking
// the other boxes, has no moving-average line boxes and never repaints the chart.
enum class TSisuHost { Dialog, Page };

// One pane row: the list (kind 0 = no entry shown), period box, level box, check box.
struct TSisuRowTexts {
    int32_t Kind = 0;
    std::string Calc;
    std::string Tenkan;
    bool Bold = false;
};

// The texts and states of the dialog's controls.
struct TSisuFormTexts {
    TSisuRowTexts Rows[7];  // rows 1..6; element 0 unused
    std::string SisuNum, SumSisuNum, TenkanTotalSign, SumSisuHeikatu;
    std::string KabukaIdo, DekidakaIdo, Itime1, Itime2, KairiIdoHeikatu, IdoRateHeikatu;
    int32_t KindIndex = 0;  // entry of the moving-average kind list (IdoKind - 1)
    bool IdoLW[7] = {};     // lines 1..6; element 0 unused
    std::string AshiName;
    bool IdoRateHeikatuEnabled = false;
    bool KairiIdoHeikatuEnabled = false;
    TSisuHost Host = TSisuHost::Dialog;
};

// Which data kind and bar period the settings belong to; other data kinds keep current.
std::string SisuAshiName(int32_t dataKind, int32_t ashiKind, const std::string& current,
                         TSisuHost host = TSisuHost::Dialog);

// Opening (after the colour marks): the smoothing box, the bar-period name, the
// moving-average kind, FillSisuForm and EnableHeikatuEdits.
void ActivateSisuForm(TSisuFormTexts& f);
// Puts every stored value into the texts.
void FillSisuForm(TSisuFormTexts& f);
void EnableHeikatuEdits(TSisuFormTexts& f);
// A kind chosen in row (1..6): the row shows the kind's texts and the kind is stored. The
// dialog first takes every other value typed so far and refills the form from the stored
// values afterwards; the page leaves the other boxes as they are.
void ChooseSisuKind(TSisuFormTexts& f, int32_t row, int32_t kind);
// The moving-average boxes take effect at once; rows showing the price averages (kind 9)
// follow the price periods.
void KabukaIdoChange(TSisuFormTexts& f, const std::string& text);
void DekidakaIdoChange(const std::string& text);
// Takes every control's value into the stored values (rows beyond the pane count are not
// taken; the composite count is bounded to 0..6).
void ApplySisuForm(const TSisuFormTexts& f);
// The number lists the dialog takes as periods: the period boxes of the rows up to the
// pane count (kinds with periods of their own) and the price and volume moving-average
// boxes. Each comma field must be empty or a whole number of 0 or more (天底ﾚｼｵ: a
// number of 0 or more). Empty when all are; else the message naming the box and field.
std::string CheckSisuFormNumbers(const TSisuFormTexts& f);
// Closing: bounds the pane count to 6, applies, takes the composite levels, writes the
// pane choice and Priod.ini; the dialog also sets the user-indicator menu marks and
// repaints the window.
void StoreSisuForm(TSisuFormTexts& f);

// The chosen file's name with every ".sis" (any case) cut from its file part, twice over.
std::string CutSisExtension(const std::string& path);
// Saving to the chosen file (after the overwrite question when name.sis exists) and
// loading from it; false when nothing was done. An empty choice does nothing. A loaded set
// shows its composite smoothing too, so that applying keeps it.
bool SaveSisuSet(TSisuFormTexts& f, const std::string& chosen);
bool LoadSisuSet(TSisuFormTexts& f, const std::string& chosen);
