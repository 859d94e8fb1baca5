#pragma once
// Finding issues of the current master list by their code.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// Market prefix of the last five- or six-character code text given to MeigaraCodeToIndex;
// 0 when that text had none. Read it right after the call.
extern int32_t SijoPrefix;

// Index (1..8000) of the issue whose code the text gives, for the stock kinds 3..5 and the
// commodities (6). Stock texts: "7203", or with a market prefix "27203" / "107203" (prefix
// 2 also finds the issues of market 8). Commodity texts: "1234" (code 123, contract month
// 4) or "123A" (month offset 10 for A .. 35 for Z). A text that does not come down to four
// characters gives false and leaves index as it was; any other miss gives false with index
// set to 0 (stocks) or to the code (other kinds).
bool MeigaraCodeToIndex(std::string_view codeText, int32_t& index);

// MeigaraCodeToIndex for many texts against a master list that does not change meanwhile
// (a day file's lines): the entries are sorted by code once, so that each lookup searches
// the sorted entries in place of scanning the whole list. Same results, SijoPrefix included.
class TMeigaraCodeIndex {
public:
    // From the current master list.
    TMeigaraCodeIndex();
    bool Find(std::string_view codeText, int32_t& index) const;
    // The entries with the code in list order, as [first, last).
    std::pair<const int32_t*, const int32_t*> Entries(int32_t code) const;

private:
    std::vector<int32_t> codes_;    // the codes 1..9999 of the list, ascending
    std::vector<int32_t> entries_;  // the entry of each, in list order within a code
};

// Up to five indexes (in list order) of the stock entries with the code; the rest of the
// array is 0. Returns their number; 0 outside the stock kinds or codes 1..9999.
int32_t FindMeigaraIndexes(int32_t code, std::array<int32_t, 5>& indexes);
