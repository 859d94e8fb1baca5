#pragma once
// Current prices of every issue (source 5) or of the watched issues (source 6) from the
// quote site's search pages, written as a day file of the program's own that the day
// import reads: "Y" + yymmdd + ".csv" (layout 1) or "T" + yymmdd + ".csv" (layout 2, the
// line layout of source 2). The four prices of a line are the one current price.
#include "platform/http_client.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Mode 2 shows progress on the run status line every 100th issue and clears it at the end;
// mode 1 (the worker thread) leaves it alone. The date text receives the yymmdd of the
// prices (the pages' date, else today's). The spare argument is not read. Always true: an
// error ends the download without saving.
bool DownloadYahooPrices(int32_t mode, int32_t source, const std::string& folder,
                         std::string& dateText, int32_t layout, int32_t spare);
// The same with today given as "yyyy/MM/dd".
bool DownloadYahooPricesOn(const std::string& todayYYYYMMDD, int32_t mode, int32_t source,
                           const std::string& folder, std::string& dateText, int32_t layout);

// Market of a quote code: 11 for "998407" and "998405" (blanks trimmed), else the stored
// market of the issue with the code (mode 1) or its exchange code (mode 2); 0 when no
// issue has the code.
void YahooMarketOfCode(const std::string& code, int32_t mode, int32_t& market);

// Everything a download of current prices reads, copied on the window thread, so that a
// worker thread reads nothing the window may change meanwhile.
struct TYahooPriceJob {
    int32_t Source = 0;
    int32_t Layout = 1;
    std::string Folder;
    std::string Site;       // the quote site without a trailing "/"
    std::string LogFolder;  // where "Yahoo.txt" goes; empty: no log
    THttpRequest Request;   // proxy and time-outs of the settings; the address is set per page
    struct TIssue {
        int32_t Index = 0;  // in the master list
        int32_t Code = 0;
    };
    std::vector<TIssue> Issues;  // the issues to fetch, in list order
    // The stored market of the first usable issue of each code.
    std::unordered_map<int32_t, int32_t> Markets;
};

// The job of a source (5 all issues, 6 the watched issues) from the master list and the
// settings as they are now.
TYahooPriceJob TakeYahooPriceJob(int32_t source, const std::string& folder, int32_t layout);

// Fetches the job's pages and writes its day file into the job's folder; the date text
// receives the yymmdd of the prices (the pages' date, else that of today, "yyyy/MM/dd").
// Reads only the job, so it may run on any thread. Stops before the next page once stop is
// set (no file then). True when the file was written with at least one price.
bool RunYahooPriceJob(const TYahooPriceJob& job, const std::string& todayYYYYMMDD,
                      std::string& dateText, const std::atomic<bool>* stop = nullptr);
