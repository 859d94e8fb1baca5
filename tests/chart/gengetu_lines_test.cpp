#include "chart/gengetu_lines.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"

#include <gtest/gtest.h>

TEST(GengetuLines, ColoursAndMarksByContract) {
    const TColor savedBk = GetSettingColor(ciChartBk);
    SetSettingColor(ciChartBk, clWhite);
    EXPECT_EQ(GengetuColor(3), 0x00FFFF);
    EXPECT_EQ(GengetuColor(-1), 0x0000FF);
    EXPECT_EQ(GengetuColor(-2), 0x0000FF);
    EXPECT_EQ(GengetuColor(11), 0xFF00FF);
    EXPECT_EQ(GengetuColor(12), clBlack);
    EXPECT_EQ(GengetuColor(1), clBlack);
    SetSettingColor(ciChartBk, clBlack);
    EXPECT_EQ(GengetuColor(12), clWhite);  // still seen on a black chart
    EXPECT_EQ(GengetuColor(2), 0x008000);
    SetSettingColor(ciChartBk, savedBk);

    EXPECT_EQ(GengetuMark(1), "①");
    EXPECT_EQ(GengetuMark(12), "⑫");
    EXPECT_EQ(GengetuMark(0), "");
    EXPECT_EQ(GengetuMark(13), "");
}
