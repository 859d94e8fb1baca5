/*
 * Fills and runs the pages of the pack file window, working on shared page structures instead of
 * widgets. DpacFileFormActivate resets them from the settings and, for an unattended add, calls
 * DpacFileOKBtnClick itself, which passes OK on to the make, correction, add or sort routines.
 * SanshoBtnClick and MeigaraCodeChange choose an issue for AnalyzePackFiles, which reads it from
 * one pack file after another through the global price block and table and then puts their former
 * contents back.
 */
#include "packs/dpac_file_actions.h"

#include "core/number_format.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_folder.h"
#include "data/pack_series.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "packs/meigara_sort.h"
#include "packs/new_meigara_add.h"
#include "packs/pack_correction.h"
#include "packs/pending_meigara.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

TMakePackPage MakePackPage;
std::string MakeFileLabel;
TPackAnalysisPage PackAnalysisPage;

namespace {

// The upper limit of the analysis loop, which ends earlier at the first missing file.
constexpr int32_t MaxAnalysisFiles = 100;

std::string LastPackName(const std::string& list) {
    int32_t count = 0;
    std::string last;
    ExpandPackList(list, 0, count, last);
    return last;
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned cast.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Returns 0 without a list or with an index outside 1 to MaxMeigaraCount; the activation turns 0
// into an empty field.
int32_t ShownIssueCode() {
    const int32_t i = MainState.MeigaraIndex;
    return MeigaraList && i >= 1 && i <= MaxMeigaraCount ? MeigaraList->Rec[i].Code : 0;
}

}  // namespace

void DpacFileFormActivate(bool& closeNow) {
    // Set before the try block, so that the early return and an exception both leave the window
    // open.
    closeNow = false;
    TDpacFileState& st = DpacFileState;
    try {
        st.Saved = false;
        // Filled only while empty, so a range from an earlier activation is kept. A last name
        // starting with "Q12" gives "Q00-Q12"; one shorter than three characters gives "Q00-Q00".
        if (st.DeleteQpacNo.empty()) {
            const std::string last = LastPackName(Settings.QpacDayFile.Str());
            st.DeleteQpacNo = "Q00-Q" + (last.size() >= 3 ? last.substr(1, 2) : std::string("00"));
        }
        const int32_t code = ShownIssueCode();
        st.DeleteMeigaraCode = code ? std::to_string(code) : std::string();
        st.DeleteMeigaraPrompt.clear();
        if (Settings.DataKind != 3 && Settings.DataKind != 5) return;
        if (Settings.DataKind == 3) {
            MakePackPage.MakeDrive = Settings.QpacDir.Str();
            MakeFileLabel = "ﾃﾞｰﾀﾌｧｲﾙ(QPAC)を作成します。";
            MakePackPage.MakeNumP = "5500";
        }
        MakePackPage.MakeFname.clear();
        MakePackPage.MakeNumQ = "100";
        MakePackPage.MakeNumW = "2000";
        MakePackPage.MakePrompt.clear();
        PackCorrectionPage.Prompt.clear();
        // The folder keeps its own case: only the file name is the system's.
        st.AddInTextFname = JoinPath(GetDataFolder(), "QPACERR.LST");
        // Set ahead of the unattended add and cleared again below when that add does not run.
        st.AddFname = LastPackName(Settings.QpacDayFile.Str());
        st.AutoRun = false;
        bool autoRan = false;
        // The order of the test matters: AddMissingMeigaraAuto does work of its own and must be
        // called only on the add page.
        if (MainState.DpacFilePage == DpacPageAdd && AddMissingMeigaraAuto()) {
            bool close = false;
            // The close result is dropped here; whether the window closes is decided at the end
            // from autoRan and the data kind.
            DpacFileOKBtnClick(DpacPageAdd, close);
            st.AutoRun = true;
            autoRan = true;
        } else {
            st.AddFname.clear();
            st.AddNumP.clear();
            st.AddNumQ.clear();
            st.AddNumW.clear();
        }
        PackCorrectionPage.ChangeFname.clear();
        PackCorrectionPage.TxtNewNumP.clear();
        PackCorrectionPage.TxtNewNumQ.clear();
        PackCorrectionPage.TxtNewNumW.clear();
        st.AddPrompt.clear();
        st.Sijojun = DefaultSijojun;
        st.SortPrompt.clear();
        st.AddGridCol = st.AddGridRow = 0;
        st.AddGridVisible = false;
        if (Settings.DataKind == 3) PackAnalysisPage.MeigaraCode = code ? std::to_string(code) : std::string();
        // Only kind 3 closes the window after an unattended add; with kind 5 it stays open.
        if (autoRan && Settings.DataKind == 3) {
            st.Saved = true;
            closeNow = true;
        }
    } catch (const std::exception&) {
    }
}

void DpacFileOKBtnClick(int32_t page, bool& close) {
    close = false;
    TDpacFileState& st = DpacFileState;
    // Only the make and add routines receive keepOpen and can clear it. The change and sort pages
    // therefore leave the window open, as does an exception thrown before the flag is cleared.
    bool keepOpen = true;
    try {
        switch (page) {
            case DpacPageMake:
                MakePackFile(MakePackPage, keepOpen);
                break;
            case DpacPageChange:
                // A cancelled question writes nothing, not even the market column.
                if (SaveChangedPackFile()) WriteGridSijoToPack();
                break;
            case DpacPageAdd:
                // With AutoRun off and cell [1][1] empty, AddHenshuBtnClick has to run before the
                // add.
                if (!st.AutoRun && st.AddMeigaraGrid[1][1].empty()) AddHenshuBtnClick();
                AddNewMeigaraToPac(keepOpen);
                // Sorting follows the add, so that the issues just added take part in it.
                SortPacMeigara(false);
                break;
            case DpacPageSort:
                SortPacMeigara(true);
                break;
            default:
                break;
        }
        if (page == DpacPageChange) {
            st.AddPrompt = Settings.DataKind == 5 ? "DPACﾌｧｲﾙ名入力..." : "QPACﾌｧｲﾙ名入力...";
            PackCorrectionPage.Prompt.clear();
        }
    } catch (const std::exception&) {
    }
    close = !keepOpen;
}

void AnalyzePackFiles() {
    TPackAnalysisPage& pg = PackAnalysisPage;
    // Cleared before the check below, so without loaded data the page shows no rows from an
    // earlier analysis.
    pg.Rows.clear();
    if (!KabukaData || !PackTable) return;
    // The chart's loaded issue stays as it was.
    const auto savedBars = std::make_unique<TKabukaDataBlock>(*KabukaData);
    // From here to the restoring lines at the end there must be no return: the loop overwrites
    // these globals, and the chart would be left with another file's bars.
    const int32_t savedCount = KabukaCount;
    const auto savedTable = std::make_unique<TPackTable>(*PackTable);
    const int32_t savedPackNo = Settings.PackNo;
    const int32_t savedIssue = NowMeigaraNo;
    std::memset(&PackTable->MarketBytes, 0, sizeof PackTable->MarketBytes);
    std::string folder;
    GetPackFolder(CurrentPackKind(), folder);
    // Index 0 means no issue has been chosen yet; the first one is taken.
    if (pg.AnalysisIndex == 0) pg.AnalysisIndex = 1;
    try {
        for (int32_t n = 1; n <= MaxAnalysisFiles; ++n) {
            const std::string name = GetPackFileName(n);
            const std::string path = JoinPath(folder, name);
            std::error_code ec;
            // The files are taken as an unbroken sequence, so the first empty name or missing file
            // ends the loop. A file whose header cannot be read is merely skipped.
            if (name.empty() || !std::filesystem::exists(SysPath(path), ec)) break;
            uint16_t p = 0, q = 0, w = 0;
            int32_t lastIssue = 0, usedDays = 0;
            if (!ReadQpacHeader(path, p, q, w, lastIssue, usedDays)) continue;
            std::array<std::string, 6> row;
            row[0] = "  " + name;
            row[1] = "  " + std::to_string(lastIssue);
            row[3] = "  " + std::to_string(usedDays);
            bool ok = false;
            // Cleared for each file, so that a market byte left by the previous file cannot turn
            // up in this row.
            PackTable->MarketBytes[1] = 0;
            const int32_t bars = ReadPackKabuka(0, path, pg.AnalysisIndex, ok);
            // Bars with neither open nor close count as empty. If 300 bars come back and only 5 to
            // 298 hold prices, the dates are those of bars 5 and 298, but row[4] still shows 300.
            // Without a priced bar it shows 0, and the dates and market stay blank.
            int32_t first = 0, last = 0;
            for (int32_t t = 1; t <= bars; ++t)
                if (KabukaData->Rec[t].Close != 0 || KabukaData->Rec[t].Open != 0) {
                    if (first == 0) first = t;
                    last = t;
                }
            row[4] = "  " + std::to_string(first ? bars : 0);
            if (first) {
                row[2] = " " + KabukaData->Rec[first].Date.Str() + "-" + KabukaData->Rec[last].Date.Str();
                row[5] = " " + GetSijoShortName(PackTable->MarketBytes[1]);
            }
            pg.Rows.push_back(row);
        }
    } catch (const std::exception&) {
    }
    // The number of rows, so the last file's row counted from 1, or 0 when there is none. This and
    // the restoring below also run after an exception, which the catch above swallows.
    pg.CurrentRow = static_cast<int32_t>(pg.Rows.size());
    *PackTable = *savedTable;
    *KabukaData = *savedBars;
    KabukaCount = savedCount;
    Settings.PackNo = savedPackNo;
    NowMeigaraNo = savedIssue;
}

void SanshoBtnClick() {
    TPackAnalysisPage& pg = PackAnalysisPage;
    const int32_t i = MainState.MeigaraIndex;
    // Without a valid issue the earlier analysis stays on the page.
    if (!MeigaraList || i < 1 || i > MaxMeigaraCount) return;
    pg.AnalysisIndex = i;
    pg.MeigaraCode = std::to_string(MeigaraList->Rec[i].Code);
    pg.MeigaraName = MeigaraList->Rec[i].Name.Str();
    AnalyzePackFiles();
}

void MeigaraCodeChange(bool pageShowing) {
    TPackAnalysisPage& pg = PackAnalysisPage;
    const std::string text = Upper(pg.MeigaraCode);
    // A code still being typed has another length and changes nothing.
    if (text.size() != 4 && text.size() != 5) return;
    // Cleared ahead of the lookup for four characters only; with five the prefix keeps its value.
    if (text.size() == 4) SijoPrefix = 0;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(text, index) || index < 1 || !MeigaraList) return;
    pg.AnalysisIndex = index;
    // The name follows the code even while the page is hidden; only the slower reading of the
    // files waits for the page.
    pg.MeigaraName = MeigaraList->Rec[index].Name.Str();
    if (pageShowing) AnalyzePackFiles();
}
