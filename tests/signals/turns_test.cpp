#include "signals/turns.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(Turns, UpAndDownAfterRunsOfEqualValues) {
    struct Case {
        std::vector<float> Values;  // bars 1..n; the test looks at bar n
        bool Up, Down;
    };
    const Case cases[] = {
        {{5, 4, 3, 4}, true, false},
        {{5, 4, 3, 3, 3, 4}, true, false},   // a flat bottom
        {{3, 4, 4, 4, 5}, false, false},     // flat after a rise: no turn up
        {{0, 0, 0, 12}, false, false},       // the run reaches bar 2
        {{3, 4, 5, 4}, false, true},
        {{3, 4, 5, 5, 4}, false, true},
        {{5, 4}, false, false},              // fewer than three bars
    };
    auto s = std::make_unique<TSisuSeries>();
    for (const Case& c : cases) {
        s->Clear();
        for (size_t k = 0; k < c.Values.size(); ++k) s->Value[k + 1] = c.Values[k];
        const int32_t i = static_cast<int32_t>(c.Values.size());
        EXPECT_EQ(IsTurnUp(i, *s), c.Up) << i;
        EXPECT_EQ(IsTurnDown(i, *s), c.Down) << i;
    }
    EXPECT_FALSE(IsTurnUp(SisuSeriesLast + 1, *s));
}

}  // namespace
