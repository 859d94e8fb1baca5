/*
 * Fetches one search page per issue from the quote site, picks current prices out of the result
 * blocks and writes them as one day file. Work starts from a job, a copy of the settings and list
 * entries, which GatherPrices turns into undated lines and WriteDayFile dates and saves. Two entry
 * points share that path: RunYahooPriceJob takes a ready job and can be stopped, while
 * DownloadYahooPricesOn takes its own job and reports progress.
 */
#include "download/yahoo_prices.h"

#include "core/text_code_conversion.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "download/quote_page_parse.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"

#include <cstdio>
#include <functional>
#include <filesystem>
#include <set>
#include <vector>

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Without this exit a text of blanks only would reach substr with npos as its start, which
    // throws.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsIndexQuoteCode(const std::string& code) { return code == "998407" || code == "998405"; }

// The second code of a query, so that every page answers with two result blocks.
const char* PairedCode(const std::string& code) {
    return code == "998407" ? "998405" : "998407";
}

// The code as the day file writes it: the index issues under their own codes.
std::string FileCode(const std::string& quoteCode, int32_t layout) {
    // The same file code means different things by layout: "1001" stands for 998407 in layout 2
    // but for 998405 in layout 1.
    if (quoteCode == "998407") return layout == 2 ? "1001" : "1010";
    if (quoteCode == "998405") return layout == 2 ? "1002" : "1001";
    return quoteCode;
}

// Written only when the program was started with a parameter, to the temporary folder.
class TYahooLog {
public:
    explicit TYahooLog(const std::string& folder) {
        if (folder.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(SysPath(folder), ec);
        // Opening with "wb" starts the log anew on each run. When the file cannot be opened file_
        // stays null, and Line then writes nothing, so a missing log does not disturb the
        // download.
        file_ = std::fopen((SysPath(folder) / "Yahoo.txt").c_str(), "wb");
    }
    ~TYahooLog() { Close(); }
    TYahooLog(const TYahooLog&) = delete;
    TYahooLog& operator=(const TYahooLog&) = delete;
    void Line(const std::string& text) {
        if (file_ == nullptr) return;
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fwrite("\r\n", 1, 2, file_);
    }
    void Close() {
        if (file_ != nullptr) std::fclose(file_);
        // Cleared so that the destructor does not close the file a second time after an explicit
        // Close.
        file_ = nullptr;
    }

private:
    std::FILE* file_ = nullptr;
};

// The quote code of a result block: the detail link's code with a point and the
// character after it removed ("7203.T" gives "7203").
std::string BlockCode(const std::string& block) {
    std::string text = block;
    std::string raw;
    CutField(QuotePage::DetailPath, QuotePage::ResultCodeEnd, text, raw);
    std::string code;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '.') {
            ++i;
            continue;
        }
        code += raw[i];
    }
    return code;
}

// The text of an element after its opening tag's closing bracket, up to the end marker.
std::string BlockField(const std::string& block, const char* start, const char* end) {
    std::string text = block;
    std::string value;
    CutField(start, end, text, value);
    const std::size_t bracket = value.find('>');
    return bracket == std::string::npos ? "" : value.substr(bracket + 1);
}

}  // namespace

void YahooMarketOfCode(const std::string& code, int32_t mode, int32_t& market) {
    const std::string trimmed = Trimmed(code);
    if (IsIndexQuoteCode(trimmed)) {
        market = 11;
        return;
    }
    // Index 0 means that no issue has the code; the market is then 0 in both modes, and entry 0 of
    // the list is not read.
    const int32_t index = QuoteIssueIndex(TextToInt(trimmed));
    const int32_t sijo = index == 0 || MeigaraInfo == nullptr ? 0 : MeigaraInfo->Rec[index].Sijo;
    market = index == 0 ? 0 : mode == 2 ? SijoToExchCode(sijo) : sijo;
}

bool DownloadYahooPrices(int32_t mode, int32_t source, const std::string& folder,
                         std::string& dateText, int32_t layout, int32_t /*spare*/) {
    return DownloadYahooPricesOn(TodayYYYYMMDD(), mode, source, folder, dateText, layout);
}

TYahooPriceJob TakeYahooPriceJob(int32_t source, const std::string& folder, int32_t layout) {
    TYahooPriceJob job;
    job.Source = source;
    job.Layout = layout;
    job.Folder = folder;
    job.Site = QuoteSiteAddress();
    if (!CommandLineParams().empty()) job.LogFolder = JoinPath(ProgramFolder(), "temp");
    job.Request = KabukaRequest("");
    // The job may run on a worker thread, so it carries no progress callback;
    // DownloadYahooPricesOn puts one back for its own run.
    job.Request.OnProgress = nullptr;
    if (MeigaraList == nullptr) return job;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        const int32_t code = rec.Code;  // a packed field: copied before use
        if (code == 0 || rec.Haishi == 1) continue;
        const int32_t market = MeigaraInfo == nullptr ? 0 : MeigaraInfo->Rec[i].Sijo;
        // Filled for each usable issue, watched or not. emplace leaves an existing entry alone, so
        // a code listed twice keeps the market of its first entry.
        job.Markets.emplace(code, market);
        if (IsInChumokuSel(source, i)) job.Issues.push_back({i, code});
    }
    return job;
}

namespace {

int32_t JobMarketOfCode(const TYahooPriceJob& job, const std::string& quoteCode) {
    if (IsIndexQuoteCode(quoteCode)) return 11;
    const auto found = job.Markets.find(TextToInt(quoteCode));
    // A code that the job does not hold gets market 0; its line is still written.
    if (found == job.Markets.end()) return 0;
    return job.Layout == 2 ? SijoToExchCode(found->second) : found->second;
}

// The lines of the day file without their date, which the last page may still change.
// False when stopped, or when onIssue (called before each issue's page) says so.
bool GatherPrices(const TYahooPriceJob& job, const std::string& yy, std::string& dateText,
                  std::vector<std::string>& lines, const std::atomic<bool>* stop,
                  const std::function<void(int32_t index)>& onIssue) {
    TYahooLog log(job.LogFolder);
    std::set<std::string> seen;
    for (const TYahooPriceJob::TIssue& issue : job.Issues) {
        // Checked once per issue, so a page already being fetched is finished first. The false
        // return makes RunYahooPriceJob drop the lines gathered so far.
        if (stop != nullptr && stop->load()) return false;
        if (onIssue) onIssue(issue.Index);
        const std::string code = QuoteCodeOfIssue(issue.Code);
        const std::string url = job.Site + QuotePage::SearchPath + code + QuotePage::CodeSeparator +
                                PairedCode(code) + QuotePage::SearchQueryTail;
        THttpRequest request = job.Request;
        request.Url = url;
        std::string page;
        if (HttpGetToString(request, page).Ok) {
            page = Utf8BomToAnsi(page);
        } else {
            log.Line("NMHttp Error DLURL=" + url);
            // Whatever arrived before the failure is dropped; the issue adds no line and the loop
            // goes on with the next one.
            page.clear();
        }
        log.Line("No=" + std::to_string(issue.Index) + " code=" + code + " URL=" + url);

        const std::string monthDay = QuotePageMonthDay(page);
        // The year comes from today's date and the rest from the page: "24" and "0105" give
        // "240105". A page without a date keeps the value from before, so the last dated page
        // decides for all lines.
        if (!monthDay.empty()) dateText = yy + monthDay;

        std::string rest = page;
        // Each pass cuts the text up to the next block marker; the block itself then reaches to
        // the marker after it.
        while (CutAfterMarker(QuotePage::ResultBlock, rest)) {
            const std::string block = rest.substr(0, FindMarker(rest, QuotePage::ResultBlock));
            const std::string quoteCode = BlockCode(block);
            const bool accepted = IsIndexQuoteCode(quoteCode) || quoteCode.size() == 4;
            // The set lasts for the whole run, so a paired index is written once however many
            // pages return it. A code that is not accepted or was already seen ends the reading of
            // this page; later blocks on it are not looked at.
            if (!accepted || !seen.insert(quoteCode).second) break;
            const std::string name = BlockField(block, QuotePage::ResultName, QuotePage::ResultNameEnd);
            const std::string price =
                std::to_string(TextToInt(BlockField(block, QuotePage::ResultPrice, QuotePage::ResultPriceEnd)));
            const std::string fileCode = FileCode(quoteCode, job.Layout);
            // The line begins with a comma because the date goes in front later. Code 7203 in
            // market 1 at 2500 gives ",7203,1,2500,2500,2500,2500"; layout 2 puts "7203", a blank
            // and the name after the market.
            std::string line = "," + fileCode + "," + std::to_string(JobMarketOfCode(job, quoteCode)) + ",";
            if (job.Layout == 2) line += fileCode + " " + name + ",";
            line += price + "," + price + "," + price + "," + price;
            lines.push_back(std::move(line));
        }
    }
    return true;
}

// "yyyy/MM/dd" gives its two-digit year and yymmdd.
bool SplitToday(const std::string& todayYYYYMMDD, std::string& yy, std::string& todayText) {
    // Only the length is checked; the digits are taken by position, so "2024/01/05" gives "24" and
    // "240105". A shorter text would make substr throw or return too little.
    if (todayYYYYMMDD.size() < 10) return false;
    yy = todayYYYYMMDD.substr(2, 2);
    todayText = yy + todayYYYYMMDD.substr(5, 2) + todayYYYYMMDD.substr(8, 2);
    return true;
}

bool WriteDayFile(const TYahooPriceJob& job, const std::string& dateText, const std::vector<std::string>& lines) {
    std::string contents;
    for (const std::string& line : lines) contents += dateText + line + "\r\n";
    // The name uses the same final date as the lines, so both follow the pages when these show
    // another day than today.
    const std::string name = (job.Layout == 2 ? "T" : "Y") + dateText + ".csv";
    return WriteFileAtomically(SysPath(JoinPath(job.Folder, name)), contents);
}

}  // namespace

bool RunYahooPriceJob(const TYahooPriceJob& job, const std::string& todayYYYYMMDD,
                      std::string& dateText, const std::atomic<bool>* stop) {
    std::string yy;
    if (!SplitToday(todayYYYYMMDD, yy, dateText)) return false;
    try {
        std::vector<std::string> lines;
        // The date text already holds today's date here and is replaced only by a dated page. A
        // stopped run and a run without a single price both leave before the file is written.
        if (!GatherPrices(job, yy, dateText, lines, stop, nullptr) || lines.empty()) return false;
        return WriteDayFile(job, dateText, lines);
    } catch (const std::exception&) {
        // Standard exceptions end here as a plain failure, so they do not leave a worker thread's
        // function.
        return false;
    }
}

bool DownloadYahooPricesOn(const std::string& todayYYYYMMDD, int32_t mode, int32_t source,
                           const std::string& folder, std::string& dateText, int32_t layout) {
    std::string yy;
    if (!SplitToday(todayYYYYMMDD, yy, dateText)) return true;
    try {
        if (MeigaraList == nullptr) return true;
        TYahooPriceJob job = TakeYahooPriceJob(source, folder, layout);
        job.Request.OnProgress = KabukaRequest("").OnProgress;
        std::vector<std::string> lines;
        GatherPrices(job, yy, dateText, lines, nullptr, [mode, source](int32_t index) {
            // The index is the place in the master list, not a count of pages: an issue at 200
            // updates the status line and one at 201 does not. With watched issues only, the
            // updates can therefore be far apart.
            if (mode == 2 && index % 100 == 0)
                ShowRunStatus(0, std::string(source == 6 ? "DL中 Yahoo注目銘柄株価..." : "DL中 Yahoo全銘柄株価...") +
                                     std::to_string(index) + "  ");
        });
        WriteDayFile(job, dateText, lines);
        // Mode 1 runs on the worker thread and leaves the window's status line alone.
        if (mode == 2) ShowRunStatus(0, "");
    } catch (const std::exception&) {
        // The run ends quietly; what was gathered is not saved.
    }
    return true;
}
