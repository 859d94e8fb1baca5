#pragma once
// The issue menu's attribute commands on the shown share issue: market, Nikkei 225/300
// membership, margin kind, delisting (and the purge of every delisted issue), trading unit,
// sector, rights-off records and the deletion of its old price data.
#include "pages/page_steps.h"

#include <cstdint>
#include <string>
#include <vector>

// One market item: its name, caption and the market code it stores.
struct TMarketItem {
    const char* Name;
    const char* Caption;
    int8_t Sijo;
};
extern const std::vector<TMarketItem> MarketItems;

// The market of the item named sender (MarketItems) into the shown issue.
void mnChgTosho1Click(const std::string& sender);
void N2253001Click();          // Nikkei 225/300 membership
void N2253002Click();          // margin kind
void mnJojohaishiShiteiClick();
void N83Click();               // trading unit
void N101Click();              // sector dialog
void N105Click();              // deletion of the issue's old data

// The largest trading unit the unit command takes.
constexpr int32_t MaxTradingUnit = 1000;

const std::vector<TSenderCommand>& IssueAttributeCommands();
