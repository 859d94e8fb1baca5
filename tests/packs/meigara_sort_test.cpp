/*
 * Checks the market order and the sort built on it: ParseSijoOrder reads the order text, SijoRank
 * gives a market's place in it, and SortMeigaraEntries sorts by that place and then by code.
 */
#include "packs/meigara_sort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(MeigaraSortTest, OrderTextGivesRanks) {
    const std::vector<int32_t> order = ParseSijoOrder(DefaultSijojun);
    struct Case { int32_t sijo; int32_t rank; };
    for (const Case c : {Case{5, 1}, Case{0, 2}, Case{9, 10}, Case{10, 20}, Case{11, 20}})
        EXPECT_EQ(SijoRank(order, c.sijo), c.rank) << c.sijo;
    // The first occurrence of a repeated market decides its rank.
    EXPECT_EQ(SijoRank(ParseSijoOrder("3,,3"), 3), 1);
    EXPECT_EQ(SijoRank(ParseSijoOrder("3,,3"), 0), 2);  // an empty piece is market 0
    std::string many;
    for (int i = 1; i <= 25; ++i) many += std::to_string(i) + ",";
    // Pieces after the twentieth are dropped, so market 21 ranks as unlisted, which is also 20.
    const std::vector<int32_t> cut = ParseSijoOrder(many);
    EXPECT_EQ(cut.size(), 20u);
    EXPECT_EQ(SijoRank(cut, 21), 20);
}

TEST(MeigaraSortTest, EntriesSortByMarketOrderThenCodeWithTheirDetails) {
    const int16_t codes[] = {7203, 1010, 3000, 6758, 1301, 4755};
    const int8_t markets[] = {0, 5, 10, 6, 0, 4};
    // Entries count from 1; entry 7 stays zero to show that the sort keeps to its six.
    std::vector<TMeigaraRec> recs(8);
    std::vector<TMeigaraInfoRec> infos(8);
    std::memset(recs.data(), 0, recs.size() * sizeof(TMeigaraRec));
    std::memset(infos.data(), 0, infos.size() * sizeof(TMeigaraInfoRec));
    for (int i = 0; i < 6; ++i) {
        recs[i + 1].Code = codes[i];
        infos[i + 1].Sijo = markets[i];
        infos[i + 1].KigyoRecNo = codes[i] * 10;  // travels with its entry
    }
    SortMeigaraEntries(recs.data(), infos.data(), 6, ParseSijoOrder(DefaultSijojun));
    // 1301 and 7203 share market 0 and are ordered by code. Market 10 is unlisted and comes last.
    const int16_t want[] = {1010, 1301, 7203, 6758, 4755, 3000};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(+recs[i + 1].Code, want[i]) << i;
        EXPECT_EQ(+infos[i + 1].KigyoRecNo, want[i] * 10) << i;
    }
    EXPECT_EQ(+recs[7].Code, 0);
}

}  // namespace
