#pragma once
// Earnings text files: the layout the earnings import reads, and the conversions that make
// such files from an exported earnings list, from the lists of the earnings-data site and
// from the forecasts typed on the company window's forecast page.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The name of the earnings-data site, as its page and messages show it.
inline constexpr char EarningsSiteName[] = "決算データサイト";

// The header line of an earnings text file; siteTitle gives the kind column "決算種別(0)"
// that the site conversion writes.
std::string KessanTextHeader(bool siteTitle = false);

// Converts an exported earnings list ("業績*.CSV") into an earnings text file in the
// program's temp folder, named like the input with its last three characters "DAT"; gives
// that file's path, or the empty text when it could not be written. A CSV whose name has
// no "業績" gives the header line alone.
std::string ConvertGyosekiCsv(const std::string& inputFile);

// The results and forecast files that ConvertSiteEarningsCsv wrote (empty when none).
struct TSiteConvertResult {
    std::string ResultsFile;   // "KT" + yymm + ".dat", for earnings file No 1
    std::string ForecastFile;  // "YT" + yymm + ".dat", for earnings file No 2
};

// Converts a results-announcement list ("決算発表" in its name) or a revision list
// ("業績修正") of the earnings-data site into the results and forecast files of the results
// folder, appending to files that exist. A missing input does nothing and succeeds.
// progress (when given and not quiet) sees each line's company text. False when an error
// interrupted the conversion.
bool ConvertSiteEarningsCsv(const std::string& inputFile, bool quiet, TSiteConvertResult& result,
                            const std::function<void(const std::string&)>& progress = {});

// Writes the forecast memo lines ("code,period,sales(100 million),ordinary,net,EPS,dividend")
// as an earnings file named outFName in the results folder, replacing it whole. Gives the
// file's full name; the empty text when outFName is empty (after saying so) or the file
// could not be written.
std::string WriteForecastCsv(const std::vector<std::string>& memo, const std::string& outFName);
