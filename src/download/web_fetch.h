#pragma once
// The acquisition code's way to the web: fetching an address into a text or a file, cutting
// values out of page texts by their markers, and the two status lines of the acquisition
// window. No routine shows a message; callers decide what a failure means.
#include "platform/canvas_types.h"

#include <string>

struct THttpRequest;
// Points the request at the proxy of the settings when one is set.
void ApplyProxySettings(THttpRequest& request);

// A request for the address with Settings' proxy and TimeoutMiliSec, its progress shown on
// the acquisition window.
THttpRequest KabukaRequest(const std::string& url);

// Plain HTTP (https addresses work too) with Settings' proxy and TimeoutMiliSec.
bool HttpGetText(const std::string& url, std::string& text);      // the raw body
bool HttpGetUtf8Text(const std::string& url, std::string& text);  // through Utf8BomToAnsi
bool HttpGetFile(const std::string& url, const std::string& path);

// HTTPS with fixed time-outs: 50,000 ms for the text (empty on any error), 10,000 ms for a
// file.
void HttpsGetText(const std::string& url, std::string& text);
bool HttpsGetFile(const std::string& url, const std::string& path);
// Basic authentication over https only, with TimeoutMiliSec. The text is cleared; errors
// are swallowed (no file is left after one).
void HttpsGetFileAuth(const std::string& url, const std::string& path, const std::string& user,
                      std::string& text, const std::string& password);

// A file through the system's proxy settings. A file under 3,000 bytes is a site's "no such
// page" answer: it is deleted and the result stays true.
bool InetGet(const std::string& url, const std::string& path);

// Marker searches never match at the trail byte of a double-byte character. T is consumed
// up to and including the end marker on success, so repeated calls walk a table.
bool CutBetweenMarkers(const std::string& first, const std::string& second, std::string& value,
                       const std::string& end, std::string& text, std::string& backup);
bool CutBetweenMarkers(const std::string& first, const std::string& second, std::string& value,
                       const std::string& end, std::string& text);
// T becomes what follows the first occurrence of the marker; false, T unchanged, without it.
bool CutAfterMarker(const std::string& marker, std::string& text);
// The value between the start marker (skipped when empty) and the end marker.
void CutField(const std::string& start, const std::string& end, std::string& text,
              std::string& value);

// Position (0-based) of the marker in the text at a character boundary, or npos. An empty
// marker is never found.
std::size_t FindMarker(const std::string& text, const std::string& marker);

// The two status lines of the acquisition window, repainted at once.
void ShowRunStatus(TColor color, const std::string& text);
void ShowConnectStatus(TColor color, const std::string& text);
