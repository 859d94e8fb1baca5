/*
 * Builds requests from the settings' proxy and a time-out, sends them, and cuts values out of the
 * returned page text. Request is the common start of the fetch routines, which then differ in
 * time-out, proxy mode and how a failure is reported. The cutting routines rest on FindMarker and
 * shorten the caller's text as they go, so the order of calls decides what later calls can still
 * find. Progress and status texts are stored in KabukaDataState first and then shown through
 * KabukaDataServices.
 */
#include "download/web_fetch.h"

#include "state/settings_record.h"
#include "core/text_code_conversion.h"
#include "download/kabuka_data_handlers.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "platform/http_client.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr int32_t kHttpsTextTimeoutMs = 50000;
constexpr int32_t kHttpsFileTimeoutMs = 10000;
constexpr int32_t kDefaultTimeoutMs = 120000;
constexpr std::uintmax_t kInetGetMinSize = 3000;
constexpr std::size_t kMaxValueSpan = 300;

void ReportProgress(int64_t received, int64_t expected) {
    KabukaDataState.ProgressReceived = received;
    KabukaDataState.ProgressExpected = expected;
    KabukaDataServices().ShowProgress(received, expected);
}

// Zero or a negative setting counts as unset and gives 120,000 ms.
int32_t SettingsTimeout() {
    return Settings.TimeoutMiliSec > 0 ? Settings.TimeoutMiliSec : kDefaultTimeoutMs;
}

// A request through the proxy of the settings, when one is set.
THttpRequest Request(const std::string& url, int32_t timeoutMs) {
    THttpRequest request;
    request.Url = url;
    request.ConnectTimeoutMs = timeoutMs;
    request.ReadTimeoutMs = timeoutMs;
    ApplyProxySettings(request);
    request.OnProgress = ReportProgress;
    return request;
}

}  // namespace

// With no proxy set, the request's own mode is left alone. The port is stored as text, and atoi
// turns one without leading digits into 0.
void ApplyProxySettings(THttpRequest& request) {
    if (Settings.UseProxy && !Settings.ProxyName.Str().empty()) {
        request.ProxyMode = THttpProxyMode::Given;
        request.ProxyHost = Settings.ProxyName.Str();
        request.ProxyPort = std::atoi(Settings.ProxyPort.Str().c_str());
    }
}

THttpRequest KabukaRequest(const std::string& url) { return Request(url, SettingsTimeout()); }

bool HttpGetText(const std::string& url, std::string& text) {
    return HttpGetToString(Request(url, SettingsTimeout()), text).Ok;
}

bool HttpGetUtf8Text(const std::string& url, std::string& text) {
    if (!HttpGetText(url, text)) return false;
    text = Utf8BomToAnsi(text);
    return true;
}

bool HttpGetFile(const std::string& url, const std::string& path) {
    // HttpsGetFile and InetGet make neither this call nor the failure call below; they just return
    // the result.
    KabukaHttpConnect();
    if (HttpGetToFile(Request(url, SettingsTimeout()), path).Ok) return true;
    KabukaHttpFailure(path);
    return false;
}

void HttpsGetText(const std::string& url, std::string& text) {
    HttpGetToString(Request(url, kHttpsTextTimeoutMs), text);
}

bool HttpsGetFile(const std::string& url, const std::string& path) {
    return HttpGetToFile(Request(url, kHttpsFileTimeoutMs), path).Ok;
}

void HttpsGetFileAuth(const std::string& url, const std::string& path, const std::string& user,
                      std::string& text, const std::string& password) {
    text.clear();
    THttpRequest request = Request(url, SettingsTimeout());
    request.User = user;
    request.Password = password;
    if (!HttpGetToFile(request, path).Ok) {
        text.clear();
        std::error_code ec;
        std::filesystem::remove(SysPath(path), ec);
    }
}

bool InetGet(const std::string& url, const std::string& path) {
    THttpRequest request = Request(url, SettingsTimeout());
    // Set after Request, because Request may already have chosen the proxy of the settings.
    request.ProxyMode = THttpProxyMode::System;
    if (!HttpGetToFile(request, path).Ok) return false;
    std::error_code ec;
    const auto target = SysPath(path);
    const std::uintmax_t size = std::filesystem::file_size(target, ec);
    // A size that cannot be read leaves the file in place, since ec is then set.
    if (!ec && size < kInetGetMinSize) std::filesystem::remove(target, ec);
    return true;
}

std::size_t FindMarker(const std::string& text, const std::string& marker) {
    if (marker.empty() || marker.size() > text.size()) return std::string::npos;
    const std::size_t last = text.size() - marker.size();
    for (std::size_t i = 0; i <= last;) {
        if (text.compare(i, marker.size(), marker) == 0) return i;
        // A double-byte character is stepped over whole: in the bytes 83 5C, a search for a
        // backslash (5C) compares at 83, moves on by 2 and never tests the 5C.
        i += IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return std::string::npos;
}

// Skips first, then second, and takes what lies before end. A failure leaves text in one of two
// states: restored when first is missing or the end test fails, but still cut when second is
// missing. The caller's full input is in backup either way.
bool CutBetweenMarkers(const std::string& first, const std::string& second, std::string& value,
                       const std::string& end, std::string& text, std::string& backup) {
    backup = text;
    value.clear();
    if (!first.empty()) {
        const std::size_t p1 = FindMarker(text, first);
        if (p1 == std::string::npos) {
            text = backup;
            return false;
        }
        text.erase(0, p1 + first.size());
    }
    std::size_t p2 = 0;  // 1-based, 0 = no second marker
    if (!second.empty()) {
        const std::size_t found = FindMarker(text, second);
        if (found == std::string::npos) return false;  // T stays cut after the first marker
        p2 = found + 1;
        value = text.substr(found + second.size());
    } else {
        value = text;
    }
    const std::size_t found3 = FindMarker(value, end);
    const std::size_t p3 = found3 == std::string::npos ? 0 : found3 + 1;
    // Without a second marker p2 is 0, so an end marker at p3 = 300 gives a value of 299 bytes and
    // passes, while 301 is refused. An end marker far down the page is thus not taken as the
    // value's own.
    if ((p2 == 0 && p3 == 0) || (p3 > p2 && p3 - p2 > kMaxValueSpan)) {
        text = backup;
        value.clear();
        return false;
    }
    // With no end marker after a second marker the value is empty and T what follows the
    // first length(end) - 1 bytes of the value.
    const std::size_t from = std::max<std::size_t>(p3 + end.size(), 1) - 1;
    // For value "12;x" and end ";", p3 is 3 and from is 3 + 1 - 1 = 3: text becomes "x" and value
    // "12". The rest has to be copied out before value is shortened.
    text = from < value.size() ? value.substr(from) : std::string();
    value.resize(p3 > 0 ? p3 - 1 : 0);
    return true;
}

bool CutBetweenMarkers(const std::string& first, const std::string& second, std::string& value,
                       const std::string& end, std::string& text) {
    std::string backup;
    return CutBetweenMarkers(first, second, value, end, text, backup);
}

bool CutAfterMarker(const std::string& marker, std::string& text) {
    const std::size_t p = FindMarker(text, marker);
    if (p == std::string::npos) return false;
    text.erase(0, p + marker.size());
    return true;
}

void CutField(const std::string& start, const std::string& end, std::string& text,
              std::string& value) {
    value.clear();
    if (!start.empty() && !CutAfterMarker(start, text)) return;
    const std::size_t p = FindMarker(text, end);
    // Without the end marker value is empty, but text has already lost everything through start.
    if (p == std::string::npos) return;
    value = text.substr(0, p);
    text.erase(0, p + end.size());
}

void ShowRunStatus(TColor color, const std::string& text) {
    KabukaDataState.PromptColor = color;
    KabukaDataState.Prompt = text;
    KabukaDataServices().RepaintRunStatus();
}

void ShowConnectStatus(TColor color, const std::string& text) {
    KabukaDataState.ConectPromptColor = color;
    KabukaDataState.ConectPrompt = text;
    KabukaDataServices().RepaintConnectStatus();
}
