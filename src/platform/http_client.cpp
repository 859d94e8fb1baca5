/*
 * Runs one blocking GET through libcurl and puts the body into a string or a file. Both entry
 * points set up a TTransfer with their destination and hand it to Perform, which checks the
 * address, configures a fresh handle and turns the outcome into a THttpResult. While curl runs,
 * WriteData stores the bytes and Progress reports them and watches for silence; each leaves a flag
 * in the TTransfer so that Perform can name the cause afterwards. The CA file is the one setting
 * shared between transfers, and a mutex guards it.
 */
#include "platform/http_client.h"

#include "platform/sys_path.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

std::mutex CaFileMutex;
std::string CaFile;

// Returns a copy made under the lock, so a transfer keeps the bundle it started with even if
// SetHttpCaFile runs on another thread meanwhile.
std::string CurrentCaFile() {
    std::lock_guard<std::mutex> lock(CaFileMutex);
    return CaFile;
}

// The global set-up must be finished before a handle is made; call_once makes other threads wait
// while the first one does it.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// What the callbacks of one transfer share.
struct TTransfer {
    const THttpRequest* Request = nullptr;
    std::string* Body = nullptr;  // text mode
    std::FILE* File = nullptr;    // file mode
    bool WriteFailed = false;
    bool TooLong = false;
    int64_t Received = 0;
    TClock::time_point LastByte = TClock::now();
    // Starts at -1, so that even a count of 0 differs from it and is reported.
    curl_off_t LastReported = -1;
    bool TimedOut = false;
};

// Returning a count other than the one received makes curl end the transfer with a write error.
size_t WriteData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<TTransfer*>(user);
    const size_t n = size * count;
    t->LastByte = TClock::now();
    t->Received += static_cast<int64_t>(n);
    // Tested before storing, so the destination never holds more than the cap. With a cap of 1000,
    // two pieces of 600 bytes stop at the second (1200), while exactly 1000 bytes pass.
    if (t->Request->MaxBytes > 0 && t->Received > t->Request->MaxBytes) {
        t->TooLong = true;
        return 0;
    }
    if (t->Body) {
        t->Body->append(data, n);
    } else if (t->File && std::fwrite(data, 1, n, t->File) != n) {
        t->WriteFailed = true;
        return 0;
    }
    return n;
}

// Curl also calls this while no data flows, which is what lets a silent server be noticed. Only a
// changed count reaches OnProgress.
int Progress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* t = static_cast<TTransfer*>(user);
    const auto now = TClock::now();
    if (dlNow != t->LastReported && t->Request->OnProgress) {
        t->LastReported = dlNow;
        t->Request->OnProgress(dlNow, dlTotal);
    }
    // LastByte moves only when body data arrives, so connecting and waiting for the answer count
    // as idle time too.
    const auto idle =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - t->LastByte).count();
    if (t->Request->ReadTimeoutMs > 0 && idle > t->Request->ReadTimeoutMs) {
        t->TimedOut = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

THttpResult Perform(const THttpRequest& request, TTransfer& transfer) {
    THttpResult result;
    const bool https = StartsWithNoCase(request.Url, "https://");
    if (!https && !StartsWithNoCase(request.Url, "http://")) {
        result.Error = "not an http or https address";
        return result;
    }
    // A user or a password alone is enough to make the request an authenticated one.
    const bool auth = !request.User.empty() || !request.Password.empty();
    if (auth && !https) {
        // Credentials never travel in the clear.
        result.Error = "authentication needs an https address";
        return result;
    }
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.Error = "curl_easy_init failed";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
    // Keeps curl from using signals for time-outs; they act on the whole process and do not suit
    // calls from several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // An authenticated request may only be redirected to https.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, auth ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caFile = CurrentCaFile();
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (request.ConnectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.ConnectTimeoutMs));
    switch (request.ProxyMode) {
    case THttpProxyMode::None:
        // An empty proxy name, unlike an unset option, also overrides the proxy environment
        // variables.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        break;
    case THttpProxyMode::Given:
        curl_easy_setopt(curl, CURLOPT_PROXY, request.ProxyHost.c_str());
        if (request.ProxyPort > 0)
            curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(request.ProxyPort));
        // Clears the exceptions of the no_proxy variable, so the given proxy serves every host.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
        break;
    case THttpProxyMode::System:
        break;  // curl reads the *_proxy environment variables
    }
    if (auth) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.User.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.Password.c_str());
    }
    transfer.Request = &request;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    // Restarts the idle clock here, so the time spent on set-up does not count.
    transfer.LastByte = TClock::now();
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
    if (code == CURLE_OK) {
        // Curl calls any complete answer a success, so a 404 gets here with CURLE_OK and must be
        // turned into a failure.
        if (result.Status >= 200 && result.Status <= 299) {
            result.Ok = true;
        } else {
            result.Error = "HTTP status " + std::to_string(result.Status);
        }
    } else if (transfer.TooLong) {
        result.Error = "the body is longer than its cap";
    } else if (transfer.TimedOut) {
        result.Error = "no data within the read time-out";
    } else {
        result.Error = errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(code);
    }
    // Progress may not have run after the last bytes; this adds a closing report with received
    // equal to expected, unless that count was already reported.
    if (result.Ok && request.OnProgress) {
        curl_off_t size = 0;
        curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &size);
        if (size != transfer.LastReported) request.OnProgress(size, size);
    }
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace

THttpResult HttpGetToString(const THttpRequest& request, std::string& body) {
    body.clear();
    TTransfer transfer;
    transfer.Body = &body;
    THttpResult result = Perform(request, transfer);
    // An error page or a partial body may have been stored by now.
    if (!result.Ok) body.clear();
    return result;
}

THttpResult HttpGetToFile(const THttpRequest& request, const std::string& cp932Path) {
    namespace fs = std::filesystem;
    const fs::path target = SysPath(cp932Path);
    std::error_code ec;
    fs::remove(target, ec);  // a failed get leaves no file, not the old one
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    // For "/a/b.txt" the pattern is "/a/.b.txt.XXXXXX"; mkstemp writes the real name into it,
    // which the later rename and remove use.
    std::string pattern = (target.parent_path().empty() ? fs::path(".") : target.parent_path())
                              .string() + "/." + target.filename().string() + ".XXXXXX";
    THttpResult result;
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        result.Error = "cannot create a file beside " + target.string();
        return result;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        fs::remove(pattern, ec);
        result.Error = "cannot open a temporary file";
        return result;
    }
    TTransfer transfer;
    transfer.File = file;
    result = Perform(request, transfer);
    // Closing flushes the last buffered bytes, so a full disk may show only here; the rename has
    // to wait for this result.
    const bool closed = std::fclose(file) == 0;
    if (result.Ok && (!closed || transfer.WriteFailed)) {
        result.Ok = false;
        result.Error = "cannot write " + target.string();
    }
    if (result.Ok) {
        fs::rename(pattern, target, ec);
        if (ec) {
            result.Ok = false;
            result.Error = "cannot rename onto " + target.string();
        }
    }
    if (!result.Ok) fs::remove(pattern, ec);
    return result;
}

void SetHttpCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(CaFileMutex);
    CaFile = path;
}
