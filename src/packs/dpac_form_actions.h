#pragma once
// What the price and margin data maintenance window does, apart from the window: its
// activation and release, the rules of its pages and the execute buttons. The fields are
// DpacFormState; the window shows them.
#include <array>
#include <cstdint>
#include <string>

// The tabs of the window, in order.
enum TDpacFormTab : int32_t {
    DpacTabAdd = 0,
    DpacTabCorrect = 1,
    DpacTabUsaAdd = 2,
    DpacTabUsaList = 3,
    DpacTabTest = 4,
    DpacTabSinyo = 5,
    DpacTabLink = 6,
    DpacTabNewCode = 7,
};
// Tabs shown only in developer runs.
bool IsDeveloperTab(int32_t tab);

// One local price source (Settings.KabukaSourceNo 1..5).
struct TLocalSource {
    const char* Caption;
    const char* ExampleName;  // LocalSourceExampleNames
    char Letter;              // the source letter of AddLocalDayFiles
    const char* Filter;       // browse filter, "text|masks"
    const char* HomePath;     // path of its home page
};
extern const std::array<TLocalSource, 5> LocalSources;
extern const std::array<const char*, 5> LocalSourceExampleNames;
// The source of number no, nullptr outside 1..5.
const TLocalSource* LocalSource(int32_t no);
// Captions of the margin sources (Settings.SinyoDataSourceNo 1..4).
extern const std::array<const char*, 4> SinyoSourceCaptions;

// 1..5 stay, 10 -> 1, 11 -> 4, 12 -> 2, anything else 0.
int32_t NormalizeKabukaSourceNo(int32_t no);
// The setting that holds the input folder of local source no (1 DataDotComDir,
// 4 KabukaJohoDir, others ChokanDir).
std::string LocalSourceFolder(int32_t no);
// Stores folder (cut to 100 characters) into that setting.
void StoreLocalSourceFolder(int32_t no, const std::string& folder);
// The day file proposed for today (yymmdd) of source no when it exists in folder; empty
// otherwise.
std::string ProposedDayFileName(int32_t no, const std::string& yymmdd, const std::string& folder);
// Empties DpacFname1..5 and enters today's proposed file of the selected source.
void SetDefaultDayFileNames();
// The first five entries of folder matching mask, lower case, cut to 30 characters and
// without their first ".txt".
std::array<std::string, 5> ListFolderFiles(const std::string& folder, const std::string& mask);

// The local source list changed to entry index (-1 none).
void SelectLocalSource(int32_t index);
// The margin source list changed to entry index (-1 none).
void SelectSinyoSource(int32_t index);

// The developer group's file choice changed to entry fileNo (0..2): NewSinyoFile names
// that file of the margin folder.
void SelectNewSinyoFile(int32_t fileNo);

// Activation, both stages; DpacFormState.ActivePage tells the tab to show.
void DpacFormActivate();
// Release: puts back what activation saved.
void DpacFormDestroy();
// A page change is about to happen; false (after a message) when it is refused.
bool DpacFormPageChanging();

// Writes AutoErr.lst of the data folder from the data kind's error list; false when a file
// cannot be read or written.
bool WriteAutoErrList();

// What the window does after an execute button.
enum class TDpacExecuteResult { Close, Stay, StayWithError };
// The execute button of tab (add, margin, link or US add page).
TDpacExecuteResult DpacExecute(int32_t tab);

// The web pages of the window's buttons.
enum class TDpacWebPage { SourceHome, Ipo, ToshoMargin, VendorTop };
// The address of the page (for SourceHome that of the selected local source): the site
// setting's host and the page's fixed path. Empty with no source, and when the setting is
// not an http or https host.
std::string DpacWebPageUrl(TDpacWebPage page);
