/*
 * Checks the bookmark text made for the issue now shown. MakeBookmarkText reads the global
 * Settings, MainState.MeigaraIndex and the issue list, so the fixture saves the first two, selects
 * entry 5 and clears the tables around each test. The text joins a period letter, the name and, in
 * brackets, the dot width, a letter for the data kind and the code.
 */
#include "data/bookmark_text.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class BookmarkText : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
        Settings.AshiKind = 1;
        Settings.AshiDot = 6;
        AllocateListBlocks();
        ClearMeigaraTables();
        savedIndex_ = MainState.MeigaraIndex;
        MainState.MeigaraIndex = 5;
    }
    void TearDown() override {
        ClearMeigaraTables();
        MainState.MeigaraIndex = savedIndex_;
        Settings = *saved_;
    }

    static TMeigaraRec& Shown() { return MeigaraList->Rec[5]; }

    static std::string Make(uint8_t kind) {
        Settings.DataKind = kind;
        // The starting word tells text left alone from text made empty; unknown kinds do the
        // latter, a missing issue the former.
        std::string text = "unchanged";
        MakeBookmarkText(text);
        return text;
    }

    std::unique_ptr<TSettingsRec> saved_;
    int32_t savedIndex_ = 0;
};

TEST_F(BookmarkText, EachDataKindNamesTheIssueItsOwnWay) {
    Shown().Code = 7203;
    Shown().Name = "トヨタ";
    EXPECT_EQ("W/トヨタ [6Q7203]", Make(3));
    EXPECT_EQ("W/トヨタ [6K7203]", Make(4));
    EXPECT_EQ("W/トヨタ [6D7203]", Make(5));

    Shown().Code = 0;
    Shown().Name = "AAPL";
    EXPECT_EQ("W/AAPL [6U]", Make(0));
    // AshiKind 0 turns the leading W into D, and AshiDot 12 replaces the 6 in the brackets.
    Settings.AshiKind = 0;
    Settings.AshiDot = 12;
    EXPECT_EQ("D/AAPL [12T]", Make(7));

    EXPECT_EQ("", Make(1));
    EXPECT_EQ("", Make(8));
}

TEST_F(BookmarkText, CommoditiesCarryTheThreeDigitCodeAndZerosOrTheNumericName) {
    Shown().Code = 12;
    Shown().Name = "金";
    // Code 12 is padded to 012. A name that is no number adds 0000, while 2406 is appended as it
    // is.
    EXPECT_EQ("W/金 [6C0120000]", Make(6));
    Shown().Name = "2406";
    EXPECT_EQ("W/2406 [6C0122406]", Make(6));
}

TEST_F(BookmarkText, QpacIssueWithoutNameTakesSixBytesOfItsFormalNameWithoutSplittingACharacter) {
    Shown().Code = 6758;
    Shown().FormalName = "ｿﾆｰ株式会社";  // three single bytes, then double-byte characters
    // Three single bytes and one double-byte character make five bytes; the next character would
    // need bytes 6 and 7, so it is left out.
    EXPECT_EQ("W/ｿﾆｰ株 [6Q6758]", Make(3));
    EXPECT_EQ("ｿﾆｰ株", Shown().Name.Str());  // stored in the list

    // The previous call stored a name, which would be used again if it were not cleared.
    Shown().Name.Clear();
    Shown().FormalName = "トヨタ自動車";
    EXPECT_EQ("W/トヨタ [6Q6758]", Make(3));

    Shown().Name.Clear();
    EXPECT_EQ("W/ [6D6758]", Make(5));  // only the QPAC kind fills the name
    EXPECT_TRUE(Shown().Name.Empty());
}

TEST_F(BookmarkText, NoShownIssueLeavesTheTextAsItWas) {
    Shown().Name = "トヨタ";
    // Entries count from 1, so 0 and the index past the maximum are just outside the list.
    for (int32_t index : {0, -1, MaxMeigaraCount + 1}) {
        MainState.MeigaraIndex = index;
        EXPECT_EQ("unchanged", Make(3)) << index;
    }
}

}  // namespace
