/*
 * Collects daily exchange-rate rows and futures prices from two web sources and files them as
 * date-led CSV rows in the text folder. The exchange-rate side walks forward day by day, downloads
 * one CSV per weekday into a temporary file and turns its accepted lines into rows for a file per
 * currency pair. The futures side downloads one history page per kind, finds where the series file
 * ends, and walks backward from today through the page text. That text is consumed as it is read,
 * so days and values must be taken in page order. Exceptions inside a fetch are swallowed, which
 * lets the remaining days or kinds still run.
 */
#include "download/fx_futures_history.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_code_conversion.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/date_weekday.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "download/acquisition_sites.h"
#include "download/kabuka_data_state.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr TColor kBlack = 0x000000;
// Counts calendar days, so weekends use up part of the 30 although nothing is fetched for them.
constexpr int32_t kMaxFxDays = 30;
// Total of labels not found over one whole page walk; a day that is found does not reset it.
constexpr int32_t kMaxMisses = 30;
// A page with this many characters or fewer left before a row is cut ends the walk.
constexpr std::size_t kMinRowPage = 999;
constexpr std::size_t kMinPage = 100;

struct TFuturesPage {
    const char* Path;
    const char* File;
};
// Kinds 1..3 at [0..2].
constexpr TFuturesPage kFuturesPages[] = {
    {"/indices/japan-225-futures-historical-data", "日経先物.csv"},
    {"/indices/topix-futures-historical-data?cid=961129", "東証先物.csv"},
    {"/commodities/crude-oil-historical-data", "WTI先物.csv"},
};

std::string TextFolder() { return Settings.TextDir.Str(); }

// The error code overload keeps a missing file from raising, so callers can delete without
// checking first.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(SysPath(path), ec);
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// "AAA/BBB": the only pairs that may name a file.
bool IsCurrencyPair(std::string_view pair) {
    if (pair.size() != 7 || pair[3] != '/') return false;
    for (std::size_t i : {0, 1, 2, 4, 5, 6})
        if (!IsCapital(pair[i])) return false;
    return true;
}

// A date "YYMMDD" or "YYYYMMDD" as "YYYYMMDD".
std::string Text8Of(const std::string& today) {
    std::string t = today;
    // Two-digit years are taken as 20xx: "240315" becomes "20240315". Text of any other length
    // passes through unchanged.
    if (t.size() == 6) t = "20" + t;
    return t;
}

// The label of a date "YYYYMMDD" on the portal's history page.
std::string DateLabel(const std::string& date8) {
    return date8.substr(0, 4) + "年" + date8.substr(4, 2) + "月" + date8.substr(6, 2) + "日";
}

// The first six characters of the last row that begins with a digit; empty when none.
std::string LastRowDate(const std::vector<std::string>& lines) {
    // Searching from the end skips trailing blank lines, and the digit test passes over the name
    // and column lines, so a freshly created file gives an empty result.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string_view line = TrimBlanks(*it);
        if (!line.empty() && line[0] >= '0' && line[0] <= '9')
            return std::string(TrimBlanks(line.substr(0, 6)));
    }
    return std::string();
}

// The series file with its name and column lines when it does not exist yet.
bool EnsureFuturesFile(const std::string& path, const std::string& fileName) {
    std::error_code ec;
    if (fs::exists(SysPath(path), ec)) return true;
    const std::string name = fileName.substr(0, fileName.find('.'));
    return WriteFileAtomically(SysPath(path), name + "," + name + "\r\nF:DSHLEKW\r\n");
}

// The next value of the page after the marker l-value=" up to its end marker; what stands
// up to a ">" inside it is dropped.
bool CutFuturesValue(const std::string& end, std::string& page, std::string& value) {
    if (!CutBetweenMarkers("", "l-value=\"", value, end, page)) return false;
    // With "a>b" between the markers the value becomes "b"; without a ">" it stays whole.
    const std::size_t close = value.find('>');
    if (close != std::string::npos) value.erase(0, close + 1);
    return true;
}

// The row of the day whose label starts the page: date, open, high, low, close, volume.
std::string FuturesRow(int32_t kind, const std::string& date8, std::string& page) {
    std::string values[5];
    for (int32_t i = 0; i < 5; ++i)
        CutFuturesValue(i == 0 ? "\" class=" : "\">", page, values[i]);
    const auto price = [&values](int32_t i) { return FloatToText2(TextToFloat(values[i])); };
    // The page gives the close first, the series wants it last: cut values 105, 100, 110, 95 are
    // written in the order 100, 110, 95, 105, followed by the volume.
    return date8.substr(2, 6) + "," + price(1) + "," + price(2) + "," + price(3) + "," + price(0) +
           "," + FloatToText2(static_cast<float>(FuturesVolume(kind, values[4])));
}

}  // namespace

std::string FuturesHistoryFileName(int32_t kind) {
    if (kind < 1 || kind > 3) return std::string();
    return kFuturesPages[kind - 1].File;
}

bool FxCsvRow(const std::string& line, std::string& fileName, std::string& row) {
    TFieldTable f;
    if (SplitFields(',', line, f) <= 9) return false;
    if (f[1] != "D01" || f[3] != "01") return false;
    const std::string_view pair = f[4];
    // Tests the first currency alone: "TRY/JPY" is dropped here, "EUR/TRY" is not.
    for (const char* skipped : {"TRY", "SEK", "MXN"})
        if (pair.substr(0, 3) == skipped) return false;
    if (!IsCurrencyPair(pair) || f[2].size() < 8) return false;
    // The slash cannot stay in a file name, so "USD/JPY" gives "USD_JPY.csv". The row's date drops
    // the century: "20240315" becomes "240315".
    fileName = std::string(pair.substr(0, 3)) + "_" + std::string(pair.substr(4)) + ".csv";
    row = std::string(f[2].substr(2, 6)) + "," + std::string(f[7]) + "," + std::string(f[9]) + "," +
          std::string(f[11]) + "," + std::string(f[13]) + "," + std::string(f[18]);
    return true;
}

void FetchFxDayCsv(const std::string& date8) {
    try {
        const std::string temp = JoinPath(TextFolder(), "fct_temp.csv");
        // Clears the previous day's file before the download, whose result is not checked;
        // otherwise a failed fetch would file old rows again. It also removes a file left behind
        // when an exception skipped the delete at the end.
        RemoveFile(temp);
        const std::string url = SiteUrl(SiteSetting(kFuturesExchangeKey),
                                        "/kawase/document/PRT-010-CSV-003-" + date8 + ".CSV");
        if (!url.empty()) HttpsGetFile(url, temp);
        std::vector<std::string> lines;
        if (ReadTextLines(temp, lines)) {
            for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
                std::string fileName, row;
                if (!FxCsvRow(*it, fileName, row)) continue;
                ShowRunStatus(kBlack, fileName.substr(0, 7) + " : " + row.substr(0, 6));
                InsertTextDataRow(TextFolder(), fileName, row);
            }
        }
        RemoveFile(temp);
    } catch (...) {
    }
}

void FetchFxSince(const std::string& todayYYYYMMDD) {
    try {
        std::string date(TrimBlanks(KabukaDataView.TextStartDate));
        if (date.size() == 6) date = "20" + date;
        if (date.size() != 8) return;
        // Starts two days before the entered date, so those days are fetched again. From
        // "20240315" the walk covers 20240313 to 20240411 at most, and today is included if
        // reached.
        PrevDateStr(date);
        PrevDateStr(date);
        const std::string today = Text8Of(todayYYYYMMDD);
        for (int32_t n = 0; n < kMaxFxDays; ++n) {
            const int cmp = CompareDateStr(date, today);
            // A comparison result of -99 stops the walk just as a date past today does.
            if (cmp == -99 || cmp > 0) break;
            if (IsWeekdayDate(date)) FetchFxDayCsv(date);
            NextDateStr(date);
        }
    } catch (...) {
    }
}

double FuturesVolume(int32_t kind, const std::string& text) {
    const double n = TextToFloat(text);
    // Kinds 1 and 2 are scaled by ten whatever suffix the text has: 12 gives 120. The K and M
    // suffixes count for kind 3 alone, where 230K gives 230,000.
    if (kind == 1 || kind == 2) return n * 10;
    if (text.find('K') != std::string::npos) return n * 1000;
    // Millions: a factor of 10,000 here would rank 1.5M below 230K.
    if (text.find('M') != std::string::npos) return n * 1000000;
    return n;
}

// Takes the page by value because the walk eats it from the front. Days are looked up from today
// backward, which relies on the page listing the newest first: text before a found label is
// discarded.
void ParseFuturesHistoryPage(int32_t kind, const std::string& fileName, const std::string& lastDate,
                             std::string page, int32_t daysBack, const std::string& todayYYYYMMDD) {
    std::string last = lastDate;
    // Moves the limit back so recent rows are taken again: last date 240315 with three days back
    // gives 240312, and that day is still included.
    for (int32_t i = 0; i < daysBack; ++i) PrevDateStr(last);
    std::string current = Text8Of(todayYYYYMMDD);
    int32_t misses = 0;
    const auto earlierThanLast = [&] { return CompareDateStr(current, last) == -1; };
    for (;;) {
        const std::size_t at = FindMarker(page, DateLabel(current));
        if (at == std::string::npos) {
            if (earlierThanLast()) return;
            PrevDateStr(current);
            // Weekends and holidays have no label and count as misses. Thirty are tolerated, the
            // next one ends the walk, so a page with no labels cannot loop on.
            if (misses + 1 <= kMaxMisses) {
                ++misses;
                continue;
            }
            PrevDateStr(current);
            return;
        }
        if (page.size() <= kMinRowPage) return;
        page.erase(0, at);
        const std::string row = FuturesRow(kind, current, page);
        ShowRunStatus(kBlack, fileName + "  " + current);
        InsertTextDataRow(TextFolder(), fileName, row);
        PrevDateStr(current);
        if (page.size() < kMinPage || misses > kMaxMisses || earlierThanLast()) return;
    }
}

// The year appears in the status text and does not select data. False means an unknown kind; a
// failed download or write still returns true.
bool FetchFuturesHistory(int32_t kind, const std::string& year, int32_t daysBack,
                         const std::string& todayYYYYMMDD) {
    if (kind < 1 || kind > 3) return false;
    const std::string today = Text8Of(todayYYYYMMDD);
    try {
        const std::string shownYear = year.empty() ? today.substr(0, 4) : year;
        const std::string fileName = kFuturesPages[kind - 1].File;
        ShowRunStatus(kBlack, "ＤＬ中 (" + shownYear + "年) " + fileName + "...");
        std::string page;
        const std::string url = SiteUrl(SiteSetting(kInvestingPortalKey), kFuturesPages[kind - 1].Path);
        if (!url.empty()) HttpsGetText(url, page);
        // Has to precede the parsing, which searches the converted text for the Japanese date
        // labels.
        page = Utf8BomToAnsi(page);
        const std::string path = JoinPath(TextFolder(), fileName);
        if (EnsureFuturesFile(path, fileName)) {
            std::vector<std::string> lines;
            ReadTextLines(path, lines);
            std::string last = LastRowDate(lines);
            // A new series has no last row, so today stands in and the walk reaches back just
            // daysBack days.
            if (last.empty()) last = today.substr(2, 6);
            ParseFuturesHistoryPage(kind, fileName, last, page, daysBack, today);
        }
    } catch (...) {
    }
    ShowRunStatus(kBlack, "終り");
    return true;
}

void FetchAllFuturesHistory(const std::string& todayYYYYMMDD) {
    const std::string year = Text8Of(todayYYYYMMDD).substr(0, 4);
    // Pairs of kind and days back: the third kind looks back five days, the others three.
    for (const auto& [kind, back] : {std::pair{1, 3}, std::pair{2, 3}, std::pair{3, 5}}) {
        try {
            FetchFuturesHistory(kind, year, back, todayYYYYMMDD);
        } catch (...) {
        }
    }
}
