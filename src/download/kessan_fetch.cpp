/*
 * Downloads one issue's pages from two sites and hands the text to the page readers, which fill
 * the TKessanIssue passed in. Every download goes through GetPage, where the Quiet flag picks the
 * route: the window's own fetch, or a request built here with its own timeouts.
 * FetchCompanyProfile fills the Zaimu half and the name, while FetchConsensus works independently
 * of it on the Kigyo half. Neither touches the issue list: the name gets there only through a
 * separate call of ApplyProfileName.
 */
#include "download/kessan_fetch.h"

#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_code_conversion.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "download/acquisition_sites.h"
#include "download/kessan_pages.h"
#include "download/site_address.h"
#include "download/web_fetch.h"
#include "platform/http_client.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int32_t kPortalTimeoutMs = 50000;
constexpr int32_t kConsensusTimeoutMs = 600000;
constexpr const char* kConsensusPath = "/index.php?id=100&action=tp1&sa=report&bcode=";

// A page as CP932 text, empty on any failure. Off the window thread nothing reports
// progress to the window.
std::string GetPage(const std::string& url, bool quiet, int32_t timeoutMs) {
    std::string text;
    if (url.empty()) return text;
    if (!quiet) {
        HttpsGetText(url, text);
    } else {
        // timeoutMs counts on this path only. The request is built by hand, so the proxy settings
        // must be applied before it is sent.
        THttpRequest request;
        request.Url = url;
        request.ConnectTimeoutMs = request.ReadTimeoutMs = timeoutMs;
        ApplyProxySettings(request);
        HttpGetToString(request, text);
    }
    return text.empty() ? text : Utf8BomToAnsi(text);
}

std::string PortalUrl(const std::string& path) { return SiteUrl(Settings.YahooSiteAds.View(), path); }

// One results page; false with the error text set when it could not be read.
bool FetchResults(const std::string& code, bool consolidated, TKessanIssue& issue) {
    const char* kind = consolidated ? "連結決算推移" : "単独決算推移";
    const std::string page =
        GetPage(PortalUrl((consolidated ? "/consolidate/" : "/independent/") + code), issue.Quiet, kPortalTimeoutMs);
    // A page that did not arrive and a page that could not be read leave different texts in
    // LastError, each ending in the kind of page.
    if (page.empty()) {
        issue.LastError = std::string("not get ") + kind;
        return false;
    }
    try {
        ReadResultsPage(page, consolidated, issue.Zaimu);
    } catch (const std::exception&) {
        issue.LastError = std::string("Error change ") + kind;
        return false;
    }
    return true;
}

}  // namespace

bool KessanFolderExists() {
    const std::string folder = Settings.GyosekiDir.Str();
    std::error_code ec;
    // With the error_code overload a folder that cannot be queried counts as missing instead of
    // throwing.
    return !folder.empty() && std::filesystem::is_directory(SysPath(folder), ec);
}

bool FetchCompanyProfile(const std::string& code, TKessanIssue& issue) {
    issue.LastError.clear();
    if (!KessanFolderExists()) {
        issue.LastError = "企業・財務データ・フォルダーが見つかりません。";
        if (!issue.Quiet) ShowMsgBox(issue.LastError, "", 1);
        return false;
    }
    const std::string profile = GetPage(PortalUrl("/fundamental/" + code), issue.Quiet, kPortalTimeoutMs);
    if (!profile.empty()) {
        try {
            issue.Name = ReadProfileName(profile);
            ReadProfileRows(profile, issue.Zaimu);
        } catch (const std::exception&) {
            issue.LastError = "Error change 会社概要";
            return false;
        }
    }
    // Parent-only first. When it fails, the consolidated page is not requested, so LastError names
    // the page that stopped the fetch.
    if (!FetchResults(code, false, issue) || !FetchResults(code, true, issue)) return false;
    if (IsDeveloperRun()) issue.Memo.push_back(KessanMemoLine(code, issue.Kigyo));
    return true;
}

void FetchConsensus(const std::string& code, TKessanIssue& issue) {
    const std::string url = SiteUrl(SiteSetting("consensussiteads"), kConsensusPath + code);
    const std::string page = GetPage(url, issue.Quiet, kConsensusTimeoutMs);
    if (page.empty()) return;
    ReadConsensusPage(page, issue.Kigyo);
    if (IsDeveloperRun()) issue.Memo.push_back(KessanMemoLine(code, issue.Kigyo));
}

void ApplyProfileName(int32_t index, const std::string& name) {
    // List entries count from 1, so index 0 is refused like one past the end.
    if (name.empty() || MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return;
    TMeigaraRec& rec = MeigaraList->Rec[index];
    if (rec.FormalName.Str() == name) return;
    AssignWholeChars(rec.FormalName, name);
    // The short name is cut from the formal name as stored, and trimmed after the cut because the
    // cut itself can leave a blank at the end.
    rec.Name.Assign(TrimBlanks(CutAtCharBoundary(rec.FormalName.View(), 12)));
}
