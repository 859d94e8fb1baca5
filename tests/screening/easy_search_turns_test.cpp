/*
 * Checks the tests that screening conditions are built from: whether an indicator line has just
 * turned, whether it stands beyond a level, and how a close compares with the reference close. The
 * bar tested is the bar count less the days back, so the cases steer it through W->KabukaCount and
 * the offset. Bars count from 1, and a bar at or before 0 gives no result.
 */
#include "screening/easy_search_turns.h"

#include "easy_search_env.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A level that shuts out no value on the buy side, where the value must be at or below it, so
// those rows test the turn alone.
constexpr float kNoBound = std::numeric_limits<float>::infinity();

class EasySearchTurns : public EasySearchEnv {};

// The last step must be strict, and so must the one before it once equal values are passed over.
// In the first row 13 is above 11, the three 11s are skipped, and 15 is above 11, so the line fell
// and then rose.
TEST_F(EasySearchTurns, TurnsWalkBackOverEqualValuesToAStrictChange) {
    struct Case {
        std::vector<float> Values;
        int32_t Side;
        float Level;
        bool Expected;
    } cases[] = {
        {{10, 12, 15, 11, 11, 11, 13}, EasySearchBuy, kNoBound, true},  // 15 -> 11, flat, rise
        {{10, 12, 15, 11, 12, 13}, EasySearchBuy, kNoBound, false},     // the rise goes on
        {{5, 5, 5, 5, 6}, EasySearchBuy, kNoBound, false},              // flat from bar 1
        {{5, 4, 6}, EasySearchBuy, kNoBound, false},                    // bar 3 never turns
        {{60, 65, 75, 72}, EasySearchSell, 70, true},                   // turned down at 72 >= 70
        {{60, 65, 75, 72}, EasySearchSell, 75, false},                  // below the level
        {{60, 65, 75, 72}, EasySearchBuy, kNoBound, false},
        {{40, 30, 28, 29}, EasySearchBuy, 29, true},                    // at the level counts
        {{40, 30, 28, 29}, 2, kNoBound, false},                         // no such side
    };
    for (const Case& c : cases) {
        const auto s = SeriesOf(c.Values);
        const auto zero = SeriesOf({});
        const int32_t n = static_cast<int32_t>(c.Values.size());
        W->KabukaCount = n;
        // Every line by the same rule.
        EXPECT_EQ(c.Expected, IsSisuTurn(*W, c.Side, 1, 0, c.Level, *s, *zero, *zero)) << n;
        // Only the chosen line carries the values. Reading another one would find a flat series
        // and fail the rows that expect a turn.
        EXPECT_EQ(c.Expected, IsSisuTurn(*W, c.Side, 2, 0, c.Level, *zero, *s, *zero)) << n;
        EXPECT_EQ(c.Expected, IsSisuTurn(*W, c.Side, 3, 0, c.Level, *zero, *zero, *s)) << n;
        EXPECT_FALSE(IsSisuTurn(*W, c.Side, 4, 0, c.Level, *s, *s, *s));
        // One day back the test bar is the one before.
        W->KabukaCount = n + 1;
        // One bar more and one day back cancel out, so the same bar is tested and the result must
        // not change.
        EXPECT_EQ(c.Expected, IsSisuTurn(*W, c.Side, 1, 1, c.Level, *s, *zero, *zero)) << n;
    }
    const auto s = SeriesOf({10, 12, 15, 11, 13});
    W->KabukaCount = 5;
    EXPECT_FALSE(IsSisuTurn(*W, EasySearchBuy, 1, 5, kNoBound, *s, *s, *s));  // bar 0
    EXPECT_FALSE(IsSisuTurn(*W, EasySearchBuy, 1, 9, kNoBound, *s, *s, *s));  // before the bars
}

TEST_F(EasySearchTurns, ReversedTurnsAndLevels) {
    const auto up = SeriesOf({50, 40, 45});
    const auto downLow = SeriesOf({-10, -5, -15, -20, -18, -25});
    W->KabukaCount = 6;
    EXPECT_TRUE(IsSisuTurnRev(*W, 0, 1, 0, -20, *downLow, *up, *up));   // down at -25 <= -20
    EXPECT_FALSE(IsSisuTurnRev(*W, 1, 1, 0, -30, *downLow, *up, *up));  // 以下 wants a turn up
    EXPECT_FALSE(IsSisuTurnRev(*W, 2, 1, 0, 0, *downLow, *up, *up));

    // With three bars, one day back reads 30.5 and two days back 29.5. The last bar equals the
    // level and passes in both directions; direction 2 does not exist and fails.
    const auto level = SeriesOf({29.5f, 30.5f, 30});
    W->KabukaCount = 3;
    struct Case {
        int32_t Back;
        int32_t Direction;
        bool Expected;
    } cases[] = {{1, 0, true}, {2, 0, false}, {0, 0, true}, {0, 1, true},
                 {1, 1, false}, {2, 1, true}, {0, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.Expected, IsSisuLevel(*W, c.Direction, 2, c.Back, 30, *up, *level, *up))
            << c.Back << " " << c.Direction;
    EXPECT_FALSE(IsSisuLevel(*W, 0, 4, 1, 30, *level, *level, *level));
}

TEST_F(EasySearchTurns, RatiocatorAgainstTheReferenceCloses) {
    Bars({100, 200, 300, 400});
    auto ref = std::make_unique<TKabukaDataBlock>();
    ClearBlock(*ref);
    ref->Rec[2].Close = 400;
    ref->Rec[3].Close = 0;
    ref->Rec[4].Close = 800;
    C.RatiocatorDate = "3";
    EXPECT_EQ(0, GetRatiocatorValue(C, *W, 4));  // no reference bars yet
    W->RefBars = ref.get();
    // 400 against a reference of 800, as a percentage. Bar 3's zero reference does not disturb it,
    // so only bar 4 itself is used.
    EXPECT_FLOAT_EQ(50, GetRatiocatorValue(C, *W, 4));
    EXPECT_EQ(0, GetRatiocatorValue(C, *W, 3));  // reference close 0
    EXPECT_EQ(0, GetRatiocatorValue(C, *W, 2));  // before bar 3
    C.RatiocatorDate = "";
    // An empty date sets no first bar, so bar 2 now counts: 200 against 400.
    EXPECT_FLOAT_EQ(50, GetRatiocatorValue(C, *W, 2));
    EXPECT_EQ(0, GetRatiocatorValue(C, *W, 0));
    EXPECT_EQ(0, GetRatiocatorValue(C, *W, 12001));
}

}  // namespace
