#include "indicators/segment_layers.h"

#include "indicators/sisu_pass.h"
#include "sisu_pane_env.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

class SegmentLayers : public SisuPaneEnv {};

// Three random walks in three colours that cross and touch all the time, drawn a bar at a
// time (one segment per line per bar, the lines in turn) queued and one by one: the same
// pixels, at one- and wider pens, for bars one and several pixels wide, and with lines
// running off the image.
TEST_F(SegmentLayers, CrossingLinesGetThePixelsTheyGetDrawnOneByOne) {
    const TColor colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    const TSisuPaneArgs args = Args(SisuDrawChart, 1, 20);
    for (const char* widths : {"111111", "222222", "333333"}) {
        for (const int32_t step : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "pens " << widths << ", step " << step);
            Settings.SisuLineWidth = widths;
            QImage images[2];
            for (const bool queued : {true, false}) {
                SetSisuSegmentBatching(queued);
                TCanvas& c = MainState.SisuBox.Canvas();
                c.Brush.Color = RGB(0, 0, 0);
                c.FillRect(TRect{0, 0, 400, 400});
                std::mt19937 random(7);
                std::uniform_int_distribution<int> move(-12, 12);
                int32_t y[3] = {50, 60, 70};
                {
                    TSisuPass lines[3] = {{args, 0}, {args, 0}, {args, 0}};
                    for (TSisuPass& l : lines) l.BatchSegments();
                    TSegmentLayers layers(3, SisuLineWidth(args.PaneNo) + 1,
                                          [&lines](int32_t slot) { lines[slot].Flush(); });
                    for (int32_t x = 0; x + step < 420; x += step)
                        for (int32_t l = 0; l < 3; ++l) {
                            const int32_t next = std::clamp(y[l] + move(random), -10, 130);
                            layers.Reserve(l, {x, y[l]}, {x + step, next});
                            lines[l].Segment(colours[l], {x, y[l]}, {x + step, next});
                            y[l] = next;
                        }
                }
                images[queued ? 0 : 1] = MainState.SisuBox.Image().copy();
            }
            SetSisuSegmentBatching(true);
            const TImageComparison compared = CompareImages(images[0], images[1], 0);
            EXPECT_EQ(0, compared.Differ);
            EXPECT_GT(compared.Drawn, 1000);
        }
    }
}

// A slot is drawn early only when a segment of another slot may touch what it holds.
TEST_F(SegmentLayers, DrawsASlotEarlyOnlyWhenAnotherSlotsSegmentMayTouchIt) {
    std::vector<int32_t> drawn;
    {
        TSegmentLayers layers(2, 1, [&drawn](int32_t slot) { drawn.push_back(slot); });
        layers.Reserve(0, {0, 0}, {1, 5});
        layers.Reserve(0, {1, 5}, {2, 6});
        layers.Reserve(1, {0, 50}, {1, 55});  // far below: nothing drawn
        EXPECT_TRUE(drawn.empty());
        layers.Reserve(1, {1, 55}, {2, 7});  // reaches slot 0's last segment
        ASSERT_EQ(1u, drawn.size());
        EXPECT_EQ(0, drawn[0]);
        layers.Reserve(0, {2, 6}, {3, 6});  // meets slot 1's queued segment
        ASSERT_EQ(2u, drawn.size());
        EXPECT_EQ(1, drawn[1]);
    }
    ASSERT_EQ(3u, drawn.size());  // the end draws slot 0
    EXPECT_EQ(0, drawn[2]);
}

}  // namespace
