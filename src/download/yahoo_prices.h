#pragma once
// Current prices of every issue (source 5) or of the watched issues (source 6) from the
// quote site's search pages, written as a day file of the program's own that the day
// import reads: "Y" + yymmdd + ".csv" (layout 1) or "T" + yymmdd + ".csv" (layout 2, the
// line layout of source 2). The four prices of a line are the one current price.
#include <cstdint>
#include <string>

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
