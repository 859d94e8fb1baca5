#pragma once
// Which pages of the data book the window shows: the company pages (parent-only and
// consolidated results) are hidden while virtual trading, when the first page shows the
// virtual-trade panel instead.
struct TDataBookPages {
    bool CompanyPagesShown = true;
};
extern TDataBookPages DataBookPages;
