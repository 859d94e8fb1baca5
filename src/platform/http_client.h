#pragma once
// One blocking HTTP/HTTPS client over libcurl. Every call makes its own curl handle, so
// calls from different threads never share one. TLS is 1.2 or later with the peer and the
// host verified against the system's CA store; nothing turns that off.
#include <cstdint>
#include <functional>
#include <string>

enum class THttpProxyMode {
    None,    // a direct connection, whatever the environment says
    System,  // the system's proxy settings (the *_proxy environment variables)
    Given,   // THttpRequest::ProxyHost:ProxyPort
};

struct THttpRequest {
    std::string Url;
    // Basic authentication, sent over https only: an http address with a user fails
    // before any request is made.
    std::string User;
    std::string Password;
    THttpProxyMode ProxyMode = THttpProxyMode::None;
    std::string ProxyHost;
    int ProxyPort = 0;
    int32_t ConnectTimeoutMs = 30000;
    // The transfer ends when no byte arrived for this long.
    int32_t ReadTimeoutMs = 30000;
    // A body longer than this fails the transfer (0: no cap).
    int64_t MaxBytes = 0;
    // Bytes received so far and bytes expected (0 when the server did not say).
    std::function<void(int64_t received, int64_t expected)> OnProgress;
};

struct THttpResult {
    bool Ok = false;
    long Status = 0;    // the HTTP status, 0 when no answer came
    std::string Error;  // why it failed, for logs; never holds credentials
};

// GET into a text. Success needs a 2xx answer; on failure the body is empty.
THttpResult HttpGetToString(const THttpRequest& request, std::string& body);

// GET into a file. The data goes to a temporary file beside the target, renamed over it
// only when the transfer is complete; on any failure no file is left at the path.
THttpResult HttpGetToFile(const THttpRequest& request, const std::string& cp932Path);

// A CA bundle used in place of the system's store (tests trust their own certificate
// this way); empty restores the system's store.
void SetHttpCaFile(const std::string& path);
