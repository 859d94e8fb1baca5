#pragma once
// Addresses built from the host settings of the web sources. A setting comes from the
// user's settings file, so it is taken only when it is plainly an http or https address
// of a host: anything else gives no address, and no request is made.
#include <string>
#include <string_view>

// hostSetting (scheme, host, an optional port and path; no user, query or fragment;
// a trailing "/" dropped) followed by path; empty when the setting is not such an address.
std::string SiteUrl(std::string_view hostSetting, std::string_view path);

// True for an address that begins with "https://" (any case).
bool IsHttpsAddress(std::string_view url);
