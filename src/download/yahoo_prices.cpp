#include "download/yahoo_prices.h"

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
#include <filesystem>
#include <set>
#include <vector>

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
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
    if (quoteCode == "998407") return layout == 2 ? "1001" : "1010";
    if (quoteCode == "998405") return layout == 2 ? "1002" : "1001";
    return quoteCode;
}

// Written only when the program was started with a parameter, to the temporary folder.
class TYahooLog {
public:
    TYahooLog() {
        if (CommandLineParams().empty()) return;
        const std::filesystem::path folder = SysPath(JoinPath(ProgramFolder(), "temp"));
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        file_ = std::fopen((folder / "Yahoo.txt").c_str(), "wb");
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
    const int32_t index = QuoteIssueIndex(TextToInt(trimmed));
    const int32_t sijo = index == 0 || MeigaraInfo == nullptr ? 0 : MeigaraInfo->Rec[index].Sijo;
    market = index == 0 ? 0 : mode == 2 ? SijoToExchCode(sijo) : sijo;
}

bool DownloadYahooPrices(int32_t mode, int32_t source, const std::string& folder,
                         std::string& dateText, int32_t layout, int32_t /*spare*/) {
    return DownloadYahooPricesOn(TodayYYYYMMDD(), mode, source, folder, dateText, layout);
}

bool DownloadYahooPricesOn(const std::string& todayYYYYMMDD, int32_t mode, int32_t source,
                           const std::string& folder, std::string& dateText, int32_t layout) {
    if (todayYYYYMMDD.size() < 10) return true;
    // "yyyy/MM/dd": the two-digit year, month and day.
    const std::string yy = todayYYYYMMDD.substr(2, 2);
    const std::string todayText = yy + todayYYYYMMDD.substr(5, 2) + todayYYYYMMDD.substr(8, 2);
    dateText = todayText;
    try {
        if (MeigaraList == nullptr) return true;
        TYahooLog log;
        std::set<std::string> seen;
        std::vector<std::string> lines;
        const std::string site = QuoteSiteAddress();
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            const TMeigaraRec& rec = MeigaraList->Rec[i];
            if (rec.Code == 0 || rec.Haishi == 1 || !IsInChumokuSel(source, i)) continue;
            if (mode == 2 && i % 100 == 0)
                ShowRunStatus(0, std::string(source == 6 ? "DL中 Yahoo注目銘柄株価..."
                                                         : "DL中 Yahoo全銘柄株価...") +
                                     std::to_string(i) + "  ");
            const std::string code = QuoteCodeOfIssue(rec.Code);
            const std::string url = site + QuotePage::SearchPath + code +
                                    QuotePage::CodeSeparator + PairedCode(code) +
                                    QuotePage::SearchQueryTail;
            std::string page;
            if (!HttpGetUtf8Text(url, page)) {
                log.Line("NMHttp Error DLURL=" + url);
                page.clear();
            }
            log.Line("No=" + std::to_string(i) + " code=" + code + " URL=" + url);

            const std::string monthDay = QuotePageMonthDay(page);
            if (!monthDay.empty()) dateText = yy + monthDay;

            std::string rest = page;
            while (CutAfterMarker(QuotePage::ResultBlock, rest)) {
                const std::string block = rest.substr(0, FindMarker(rest, QuotePage::ResultBlock));
                const std::string quoteCode = BlockCode(block);
                const bool accepted = IsIndexQuoteCode(quoteCode) || quoteCode.size() == 4;
                if (!accepted || !seen.insert(quoteCode).second) break;
                const std::string name =
                    BlockField(block, QuotePage::ResultName, QuotePage::ResultNameEnd);
                const std::string price = std::to_string(TextToInt(
                    BlockField(block, QuotePage::ResultPrice, QuotePage::ResultPriceEnd)));
                int32_t market = 0;
                YahooMarketOfCode(quoteCode, layout == 2 ? 2 : 1, market);
                const std::string fileCode = FileCode(quoteCode, layout);
                std::string line = "," + fileCode + "," + std::to_string(market) + ",";
                if (layout == 2) line += fileCode + " " + name + ",";
                line += price + "," + price + "," + price + "," + price;
                // The date goes in front once the run is over: a later page may give it.
                lines.push_back(std::move(line));
            }
        }
        log.Close();
        std::string contents;
        for (const std::string& line : lines) contents += dateText + line + "\r\n";
        const std::string name = (layout == 2 ? "T" : "Y") + dateText + ".csv";
        WriteFileAtomically(SysPath(JoinPath(folder, name)), contents);
        // Mode 1 runs on the worker thread and leaves the window's status line alone.
        if (mode == 2) ShowRunStatus(0, "");
    } catch (const std::exception&) {
        // The run ends quietly; what was gathered is not saved.
    }
    return true;
}
