/*
 * Finds which futures minute files exist in the text folder and works out which trading days they
 * still lack. The scan refreshes two shared tables, the first table picks the file to examine, and
 * its missing days go to both the shared date rows and the view's grid. The way back reads the
 * grid, as edited by the user, into the same date rows, replacing them.
 */
#include "download/futures_date_grid.h"

#include "core/sjis_text.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/text_series_files.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

TRangeArray<TFuturesMinuteFile, 1, 8> FuturesMinuteFiles = {};
TRangeArray<TFuturesMinuteFile, 1, 8> FuturesMiniFiles = {};

namespace {

// Entries 1..8 at [0..7].
constexpr const char* kMinuteFiles[8] = {"NKS60M.csv", "NKS30M.csv", "NKS20M.csv", "NKS15M.csv",
                                         "NKS10M.csv", "NKS5M.csv",  "NKS3M.csv",  "NKS1M.csv"};
constexpr const char* kMiniFiles[8] = {"NKS60Mm.csv", "NKS30Mm.csv", "NKS20Mm.csv", "NKS15Mm.csv",
                                      "NKS10Mm.csv", "NKS5Mm.csv",  "NKS3Mm.csv",  "NKS1Mm.csv"};
constexpr const char* kMinuteLabels[8] = {"60分", "30分", "20分", "15分", "10分", "5分", "3分", "1分"};

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(path), ec);
}

}  // namespace

namespace {

void ScanMinuteTable(TRangeArray<TFuturesMinuteFile, 1, 8>& table, const char* const (&names)[8]) {
    for (int32_t i = 1; i <= 8; ++i) {
        // Reset before the existence test, so a file deleted since the last scan leaves an empty
        // FileName, which is how an absent entry is recognised. The last value runs backwards: 8
        // for the 60-minute file, 1 for the 1-minute one.
        table[i] = TFuturesMinuteFile{};
        if (!FileExists(JoinPath(Settings.TextDir.View(), names[i - 1]))) continue;
        table[i] = TFuturesMinuteFile{names[i - 1], kMinuteLabels[i - 1], 9 - i};
    }
}

}  // namespace

void ScanFuturesMinuteFiles() {
    ScanMinuteTable(FuturesMinuteFiles, kMinuteFiles);
    // The mini series are found the same way, so the mini daily run has files to add to.
    ScanMinuteTable(FuturesMiniFiles, kMiniFiles);
}

void FillFuturesDateGrid(const std::string& todayYYYYMMDD) {
    TKabukaDataState& st = KabukaDataState;
    TKabukaDataView& v = KabukaDataView;
    try {
        ScanFuturesMinuteFiles();
        st.FuturesDateCount = 0;
        for (int32_t i = 1; i <= 32; ++i) st.FuturesDateRows[i].clear();
        // The first file present wins, which is the one with the longest interval. If none exists,
        // entry 8 fails the test below and the function returns with the rows cleared but the grid
        // unchanged.
        int32_t entry = 8;
        for (int32_t i = 1; i <= 8; ++i)
            if (!FuturesMinuteFiles[i].FileName.empty()) {
                entry = i;
                break;
            }
        const std::string path = JoinPath(Settings.TextDir.View(), kMinuteFiles[entry - 1]);
        if (!FileExists(path)) return;
        TMissingDays days;
        int32_t n = 0;
        const std::string& t = todayYYYYMMDD;
        // Turns "20240105" into "24/01/05". A text under six characters makes substr throw, and
        // the catch ends the fill with no rows.
        ListMissingTradingDaysUntil(path, 3, t.substr(2, 2) + "/" + t.substr(4, 2) + "/" + t.substr(6, 2),
                                    days, n);
        // At most 31 days are taken, so the last of the 32 rows stays empty.
        n = std::min<int32_t>(n, 31);
        for (int32_t i = 1; i <= n; ++i)
            st.FuturesDateRows[i] = days[i].size() == 6 ? ExpandShortDate(days[i]) : days[i];
        st.FuturesDateCount = n;
        v.AddSakimonoGrid.assign(KabukaDateGridRows, std::string());
        if (n >= 1)
            for (int32_t i = 1; i <= n; ++i) v.AddSakimonoGrid[i - 1] = st.FuturesDateRows[i];
        else
            v.AddSakimonoGrid[0] = "データは最新です。";
        KabukaDataServices().ShowView();
    } catch (...) {
    }
}

void AddFnameGridSetEditText() {
    TKabukaDataState& st = KabukaDataState;
    int32_t count = 0;
    for (const std::string& cell : KabukaDataView.AddSakimonoGrid) {
        const std::string_view text = TrimBlanks(cell);
        // The length test passes over empty cells and the up-to-date message. Of a 12-character
        // cell only the date part is kept: "202401050900" becomes "20240105".
        if (text.size() != 8 && text.size() != 12) continue;
        if (count >= 32) break;
        st.FuturesDateRows[++count] = std::string(text.substr(0, 8));
    }
    // Rows beyond the new count are emptied, so dates from a longer earlier list do not linger.
    for (int32_t i = count + 1; i <= 32; ++i) st.FuturesDateRows[i].clear();
    st.FuturesDateCount = count;
}
