#pragma once
// Price series to plain comma-separated text files: the stock export (bars of the pack
// kinds, one file per issue, for one issue, a market, a watch list or every issue) and the
// text-series export (the shown text series in one of two layouts). The window fills the
// options; the export reads nothing of it, so tests run it directly.
#include <cstdint>
#include <functional>
#include <string>

struct TKabukaRec;

// The stop flag of the window and its prompt line. The export clears Stop at its start and
// looks at it before each issue; Prompt (when set) shows the issue being written.
struct TDataUtilRun {
    bool Stop = false;
    std::function<void(const std::string&)> Prompt;
};

struct TKabukaExportOptions {
    std::string ToTextMeigaraCode;  // empty: every issue the selection takes
    std::string StartDate;          // YYMMDD: only bars from that day on, appended
    int32_t SelSijo = 0;            // selection, 0..17 (SelSijoItems)
    std::string OutFolder;
    bool MakeSubFolder = false;     // one sub-folder per thousand codes
    bool AddSijoCode = false;       // market number in front of the file name
    int32_t Format = 0;             // 0 six fields, 1 eight (market and name added)
    bool doExcelDateFormat = false; // YYYY/MM/DD
    bool DoDate6keta = false;       // YYMMDD
    bool DoDeki1000 = false;        // volume in thousands
    int32_t DataShubetu = 0;        // 0 daily, 1 weekly, 2 monthly bars
};

// The items of the selection box, in their order.
extern const char* const SelSijoItems[18];
// Whether the selection takes issue index (market from MeigaraInfo, watch lists from
// MeigaraList); any other selection takes none.
bool SelSijoTakes(int32_t selSijo, int32_t index);

// The folder and path of an issue's file; a doubled separator of the joined folder is
// reduced once.
std::string ExportFolderOf(const TKabukaExportOptions& options, int32_t code);
std::string ExportPathOf(const TKabukaExportOptions& options, int32_t code, int32_t sijo);

// One line of the stock export with its CR LF, appended to out.
void AppendExportLine(std::string& out, const TKabukaRec& bar, const TKabukaExportOptions& options,
                      int32_t sijo, const std::string& name);

// The export over the bars of the current bar period (Settings.AshiKind). With a code that
// names no issue nothing happens; with one it asks first. Messages for files that cannot be
// written and faults end it. Returns the number of files written.
int32_t ExportKabukaToText(const TKabukaExportOptions& options, TDataUtilRun& run);

// The checks of the "実行" button, then the export with the chosen bar period (the
// setting comes back afterwards). True when the export ran: the window then closes.
bool RunKabukaExport(const TKabukaExportOptions& options, TDataUtilRun& run);

struct TTextSeriesExportOptions {
    std::string TextMeigaraName;  // the series file; gives the output name
    std::string OutFormat;        // "1" or "2" (any other text counts as 1)
    bool Date4Keta = false;       // four-digit years
};

// The output path of the text-series export: the name's first ".csv" (else ".CSV")
// removed, ".tmp" added.
std::string TextSeriesOutputPath(const std::string& textMeigaraName);

// The text-series export of the bars in KabukaData, with its data-kind check; prompt (when
// set) shows its progress texts. Its messages are shown; the window closes afterwards
// whatever happened.
void ExportTextSeries(const TTextSeriesExportOptions& options,
                      const std::function<void(const std::string&)>& prompt);
