#pragma once
// The shown issue's pages on the web: the ten page items of the main menu and of the
// chart's popup menu, the intraday chart page and the maker's two pages. Every address is
// a host from the settings and a fixed path; the issue goes in as its number or as its
// formal name percent-encoded, so nothing stored can change the host or the path.
#include "pages/page_steps.h"

#include <cstdint>
#include <string>
#include <vector>

struct TMeigaraRec;
struct TMeigaraInfoRec;

constexpr int32_t UserInternetItemCount = 10;

// The caption of page item n (1..10).
const char* UserInternetCaption(int32_t n);

// The template number 1..10 of an item "mnUserInternetN" or "pmUserInternetN"; 0 for
// another name.
int32_t UserInternetItemNo(const std::string& sender);

// The scheme and host of a setting, without the trailing "/"; empty unless it is an http
// or https address.
std::string WebHost(const std::string& setting);

// The formal name as the search pages take it: UTF-8, every byte as "%XX".
std::string EncodedFormalName(const TMeigaraRec& rec);

// The page of template n for the issue; empty when its host is not set.
std::string UserInternetAddress(int32_t n, const TMeigaraRec& rec);
// The intraday chart page of the issue; empty for an issue without one.
std::string IntradayChartAddress(const TMeigaraRec& rec, const TMeigaraInfoRec& info);

// The quote page of a US issue (data kind 0, by its ticker) or of one of five foreign
// index series (data kind 7) on the US portal; empty for another series or when the
// portal's host (setting "usquotesiteads") is not set.
std::string UsaQuoteAddress(uint8_t dataKind, const TMeigaraRec& rec);

// Marks the connection online, opens the page and hangs up when the settings ask for it.
void OpenIssuePage(const std::string& address);

void mnUserInternet1Click(const std::string& sender);
void mnNicchuAshiClick();
void QuelbaHP1Click();
void N99Click();
void mnUSAnichuAshiClick();

const std::vector<TSenderCommand>& IssueWebPageCommands();
