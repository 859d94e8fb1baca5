/*
 * Checks the lookups from a code text to an entry of the issue list, by scan and through
 * TMeigaraCodeIndex, which must agree. How a text is read depends on Settings.DataKind: kind 3
 * takes stock codes with an optional market prefix, reported in the global SijoPrefix, and kind 6
 * takes commodity codes with a contract month. The fixture resets settings and list; each test
 * then sets the kind and fills entries with Put before it looks anything up.
 */
#include "data/issue_lookup.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class IssueLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
        AllocateListBlocks();
        ClearMeigaraTables();
    }
    void TearDown() override {
        ClearMeigaraTables();
        Settings = *savedSettings_;
    }
    // MeigaraCodeToIndex, checked against the lookup through a code index of the same list.
    static bool Find(const std::string& text, int32_t& index) {
        // Both lookups start from the same index value, so that a text which leaves the index
        // alone compares equal too.
        int32_t indexed = index;
        const bool viaIndex = TMeigaraCodeIndex().Find(text, indexed);
        // The scan below sets SijoPrefix as well, so the value from the first lookup has to be
        // saved in between.
        const int32_t indexedPrefix = SijoPrefix;
        const bool found = MeigaraCodeToIndex(text, index);
        EXPECT_EQ(found, viaIndex) << text;
        EXPECT_EQ(index, indexed) << text;
        EXPECT_EQ(SijoPrefix, indexedPrefix) << text;
        return found;
    }
    static void Put(int32_t index, int16_t code, int8_t sijo) {
        MeigaraList->Rec[index].Code = code;
        MeigaraInfo->Rec[index].Sijo = sijo;
    }

private:
    std::unique_ptr<TSettingsRec> savedSettings_;
};

}  // namespace

TEST_F(IssueLookupTest, StockCodesWithAndWithoutMarketPrefix) {
    Settings.DataKind = 3;
    Put(1, 7203, 0);
    Put(2, 7203, 8);
    Put(3, 1301, 2);
    Put(4, 6758, 10);
    struct Case {
        std::string text;
        bool found;
        int32_t index;
        int32_t prefix;
    };
    // A valid prefix must fit the entry's market, and a failed match is not retried as a plain
    // code: 37203 is a miss with prefix 3 and index 0, though 7203 is listed on markets 0 and 8.
    const std::vector<Case> cases = {
        {"7203", true, 1, 0},
        {"27203", true, 2, 2},    // prefix 2 also takes market 8
        {"87203", true, 2, 8},
        {"07203", true, 1, 0},    // prefix 0 is no prefix
        {"21301", true, 3, 2},
        {"106758", true, 4, 10},
        {"116758", true, 4, 0},   // 11 is no market: plain code
        {"37203", false, 0, 3},
        {"9999", false, 0, 0},
        {"0000", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t index = -1;
        EXPECT_EQ(c.found, Find(c.text, index));
        EXPECT_EQ(c.index, index);
        EXPECT_EQ(c.prefix, SijoPrefix);
    }

    // A text that does not come down to four characters leaves the index alone.
    for (const std::string text : {"", "720", "720303x", "2 720", "10 72 "}) {
        SCOPED_TRACE(text);
        int32_t index = 77;
        EXPECT_FALSE(Find(text, index));
        EXPECT_EQ(77, index);
    }
}

TEST_F(IssueLookupTest, CommodityCodesWithContractMonths) {
    Settings.DataKind = 6;
    for (int32_t i = 10; i <= 21; ++i) Put(i, 123, 0);  // contract months of commodity 123
    Put(30, 456, 0);
    struct Case {
        std::string text;
        bool found;
        int32_t index;
    };
    // The fourth character is an offset from the first entry of the commodity: 1232 gives 10 + 2 =
    // 12. The entry reached must hold the same code, so 123C fails at 10 + 12 = 22, and a miss
    // leaves the bare code, 123, in the index.
    const std::vector<Case> cases = {
        {"0123", true, 10},   // no month: the first entry
        {"1232", true, 12},
        {"123A", true, 20},   // A = offset 10
        {"123B", true, 21},
        {"123C", false, 123}, // entry 22 is another commodity
        {"4561", false, 456},
        {"0456", true, 30},
        {"0789", false, 789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t index = -1;
        EXPECT_EQ(c.found, Find(c.text, index));
        EXPECT_EQ(c.index, index);
    }

    // A month offset past the end of the table is a miss, not a read beyond it.
    Put(MaxMeigaraCount, 999, 0);
    int32_t index = 0;
    EXPECT_FALSE(Find("999Z", index));
    EXPECT_EQ(999, index);
}

TEST_F(IssueLookupTest, OtherKindsFindNothing) {
    Put(1, 7203, 0);
    for (uint8_t kind : {0, 1, 2, 7}) {
        Settings.DataKind = kind;
        int32_t index = 0;
        EXPECT_FALSE(Find("7203", index));
        // Even for a kind without a lookup rule the index takes the number in the text.
        EXPECT_EQ(7203, index);
    }
}

// A full list with codes repeated on several markets, empty entries and codes out of range:
// the index finds what the scan finds for every code, with and without market prefixes.
TEST_F(IssueLookupTest, CodeIndexFindsWhatTheScanFinds) {
    // The fixed seed builds the same list on each run, so a mismatch can be repeated.
    std::mt19937 rng(46);
    for (int32_t j = 1; j <= MaxMeigaraCount; ++j) {
        const int32_t pick = static_cast<int32_t>(rng() % 100);
        const int16_t code = pick < 5 ? 0 : pick < 7 ? -5 : static_cast<int16_t>(1000 + rng() % 3000);
        Put(j, code, static_cast<int8_t>(rng() % 11));
    }
    for (const uint8_t kind : {3, 4, 6}) {
        Settings.DataKind = kind;
        const TMeigaraCodeIndex codes;
        // The codes run from below 1000 to above 3999, the range of the valid entries, so misses
        // are compared as well as hits.
        for (int32_t code = 990; code <= 4010; code += 7) {
            const std::string plain = std::to_string(code);
            for (const std::string& text :
                 {plain, "2" + plain, "8" + plain, "10" + plain, std::to_string(code / 10) + "C"}) {
                int32_t want = -1;
                int32_t got = -1;
                const bool found = MeigaraCodeToIndex(text, want);
                const int32_t prefix = SijoPrefix;
                ASSERT_EQ(found, codes.Find(text, got)) << text;
                ASSERT_EQ(want, got) << text;
                ASSERT_EQ(prefix, SijoPrefix) << text;
            }
        }
    }
}

TEST_F(IssueLookupTest, FindsUpToFiveEntriesOfOneCode) {
    Settings.DataKind = 5;
    // 4321 stands in six places, one more than the result can hold; indexes come in ascending
    // order, so 8000 is the one left out.
    const int32_t places[] = {3, 9, 100, 2000, 7999, 8000};
    for (int32_t i : places) Put(i, 4321, 0);
    Put(5, 1111, 0);
    std::array<int32_t, 5> indexes{};
    EXPECT_EQ(5, FindMeigaraIndexes(4321, indexes));
    EXPECT_EQ((std::array<int32_t, 5>{3, 9, 100, 2000, 7999}), indexes);
    EXPECT_EQ(1, FindMeigaraIndexes(1111, indexes));
    EXPECT_EQ((std::array<int32_t, 5>{5, 0, 0, 0, 0}), indexes);

    for (int32_t code : {0, 10000, -1, 2222}) {
        // The 9s show that a miss clears all five places and leaves no old index behind.
        indexes.fill(9);
        EXPECT_EQ(0, FindMeigaraIndexes(code, indexes)) << code;
        EXPECT_EQ((std::array<int32_t, 5>{}), indexes);
    }
    // The code is still in the list; the change of kind alone makes the search give nothing.
    Settings.DataKind = 6;
    EXPECT_EQ(0, FindMeigaraIndexes(4321, indexes));
}
