#pragma once
// What the logic of the price-data acquisition reads and writes of its window: a plain
// struct that the window shows, as the main window shows MainState.
#include "state/settings_record.h"
#include "state/string_list.h"
#include "platform/canvas_types.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct TKabukaDataState {
    // Price source 1..7: the position in the window's source list + 1 (1 the paid vendor,
    // 2..4 free day-file sites, 5 and 6 the current-price files of all or the watched
    // issues, 7 not read as day files); 0 = none chosen.
    int32_t SourceNo = 0;

    // The two status lines (the window's Prompt and ConectPrompt labels) and the progress
    // of the current transfer: bytes received and expected (0 when unknown).
    std::string Prompt;
    TColor PromptColor = 0;
    std::string ConectPrompt;
    TColor ConectPromptColor = 0;
    int64_t ProgressReceived = 0;
    int64_t ProgressExpected = 0;

    // The day import: the day files' folder, the current pack file (a name in the pack
    // folder of the data kind; empty = the last of the kind's pack list) and its header
    // words, the run's message, the open error list with its line count, and whether the
    // import took the last date slot.
    std::string DayFolder;
    std::string PackFileName;
    int32_t PackNumP = 0;
    int32_t PackNumQ = 0;
    int32_t PackNumW = 0;
    std::string RunMessage;
    std::FILE* ErrListFile = nullptr;
    std::string ErrListPath;
    int32_t NewIssueCount = 0;
    bool PackFullFlag = false;

    // The dates the add button works on (yyyymmdd, rows 1..32) and how many are filled.
    TRangeArray<std::string, 1, 32> DateRows;
    int32_t DateRowCount = 0;
    // The other date tables (the first eight characters a date yyyymmdd): text series,
    // US shares and futures minute data.
    TRangeArray<std::string, 1, 32> TextDateRows;
    int32_t TextDateCount = 0;
    TRangeArray<std::string, 1, 32> UsaDateRows;
    int32_t UsaDateCount = 0;
    TRangeArray<std::string, 1, 32> FuturesDateRows;
    int32_t FuturesDateCount = 0;

    // Day-slot capacity and used slots of the last QPAC pack file, read at activation.
    int32_t PackDaySlots = 0;
    int32_t PackDaysUsed = 0;
    // The last US symbol or margin file handled; the base name of the file being fetched;
    // the last pack file of the current pack kind.
    std::string LastFetchName;
    std::string CurrentFileBase;
    std::string LastPackFile;

    // One result record per date row of a run; the text-series step keeps in the first the
    // newest date (yymmdd) and six values of each market indicator 1..11.
    struct TRowResult {
        TRangeArray<std::string, 1, 11> IndicatorDates;
        TRangeArray<std::array<float, 6>, 1, 11> IndicatorValues{};
    };
    TRangeArray<TRowResult, 1, 32> RowResults;

    // The corporate-action checks: the result lines of the rights-off checks, the
    // "AutoErr.lst" lines of the new-listing checks, the running check's name, today as
    // yyyy/MM/dd, and the header words of the QPAC file that took the new listings.
    TStringList ResultList;
    TStringList NewListingList;
    std::string TaskName;
    std::string CheckDate;
    int32_t NewListingNumP = 0;
    int32_t NewListingNumQ = 0;
    int32_t NewListingNumW = 0;

    TStringList TextSeriesList;
    TStringList IpoList;
    TStringList SpareList;
    // The lines of "ChgList.txt" and the change lists of a run; OtherChanges is only
    // cleared by the run.
    TStringList ChangeLog;
    std::string ChangeLogDate;  // the date the detail-settings window shows over it
    TStringList IpoChanges;
    TStringList DelistChanges;
    TStringList UnitChanges;
    TStringList NameChanges;
    TStringList SplitChanges;
    TStringList OtherChanges;

    // The page the detail-settings window opens on: 1 settings, 2 the change list.
    int32_t SubFormMode = 1;
    bool UsaListSaved = false;
    bool UsaVolumeScale = false;  // always false: its button is hidden
};

// What the acquisition window shows in its boxes, tabs and labels, as texts; the window
// copies these into its widgets and reads the edits back.
struct TKabukaDataView {
    static constexpr int PageCount = 13;
    int32_t CurrentPage = 0;          // PageControl1
    bool PageVisible[PageCount] = {};
    int32_t PricePage = 0;            // PageControl2: 0 "ﾃﾞｰﾀ追加", 1 proxy, 2 vendor
    bool ProxyPageVisible = false;
    int32_t UsaPage = 1;              // PageControl3: 0 daily, 1 history, 2 symbol list
    bool UsaDailyPageVisible = false;
    bool UsaListPageVisible = false;

    bool TestButtonVisible = false;
    bool TestBtnVisible = false;
    bool K_DBBtnVisible = false;
    bool DoGetYosoVisible = false;
    bool GetSinyoFromToshoVisible = false;
    bool ToshoSinyoPanelVisible = false;
    bool Deki100Visible = false;
    bool EarningsDeveloperControlsVisible = false;  // YahooCheckBox, MSNCheckBox, ...

    bool MSNCheckBox = false;
    std::string TeiseiCode1;
    std::string TeiseiCode2;
    std::string ToshoSinyoFolder;
    std::string ReitMeigaraFile;
    std::string InFolder;
    std::string SelectYear;
    std::vector<std::string> SelectGyoshu;
    bool SaveNikkei225List = false;
    bool SaveSinyoList = false;
    std::string QpacFileSize;
    std::string TimeOut;
    std::string ErrorMeigara;
    int32_t SinyoSourceItem = 0;      // AddKabuSinyoDataSource
    std::string SaveFolderYahoo;
    std::string KawaseSakimonoStartDate;
    std::string UserID;
    std::string PassWord;
    std::string DataDotComDir;
    int32_t DataSourceItem = 0;       // DataSourceName
    std::string meigaraname;
    bool UseProxy = false;
    std::string ProxyName;
    std::string ProxyPort;
    std::string LastSinyoDate;
    std::string ToMakeFolder;
    std::string SinyoDate;
    std::string TextStartDate;
    std::string GetYear;    // a four-digit year for the reverse-split page's query
    std::string IPOYYMMDD;  // yyyymmdd: new listings of that date are taken
    // The tool tabs' boxes: the dates of the split and merger checks (yyyymmdd or empty),
    // the investor statistics' week (file-name part "yymmdd"), the JPX 400 member file and
    // the sector chosen in SelectGyoshu.
    std::string bunkatuYYMMDD;
    std::string HeigoYYMMDD;
    std::string BumonGetDate;
    std::string JpxIndexGetDate;
    int32_t SelectGyoshuItem = -1;
    std::string NewDate;
    std::string StartDate;
    TStringList UsaList;
    bool UsaListModified = false;
    // The price tab's date grid (column 0 of rows 0..34) and its current row.
    std::vector<std::string> AddFnameGrid;
    int32_t AddFnameGridRow = 0;
    // The futures daily tab's date grid (column 0 of rows 0..34).
    std::vector<std::string> AddSakimonoGrid;
    bool PromptsVisible = true;
    // The two notes under the source list, red while the current-price source is chosen.
    std::string Label54;
    std::string Label76;
    bool SourceNotesRed = false;

    // The futures-minute controls of page 7 (second settings file, "nikkei225").
    std::string NKSYear;
    int32_t NikkeiDataKind = 0;
    bool chkCSV[8] = {};              // 1, 3, 5, 10, 15, 20, 30, 60 minutes

    // The earnings run: its progress bar, the percentage it shows as the window's caption
    // (empty: the window's own caption) and the lines of the message memo Memo1.
    int32_t KessanProgressMax = 0;
    int32_t KessanProgressPos = 0;
    std::string KessanCaption;
    std::vector<std::string> Memo1;
};

// Rows of the date grids; the tables take 32 of them.
inline constexpr int32_t KabukaDateGridRows = 35;

extern TKabukaDataState KabukaDataState;
extern TKabukaDataView KabukaDataView;
