#include "chart/gengetu_lines.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"

TColor GengetuColor(int32_t No) {
    switch (No) {
        case 2: return 0x008000;
        case 3: return 0x00FFFF;
        case 4:
        case -1:
        case -2: return 0x0000FF;
        case 5: return 0x000080;
        case 6: return 0x008080;
        case 7: return 0x800000;
        case 8: return 0x808000;
        case 9: return 0x00FF00;
        case 10: return 0xFFFF00;
        case 11: return 0xFF00FF;
        default: return GetSettingColor(ciChartBk) == clBlack ? clWhite : clBlack;
    }
}

std::string GengetuMark(int32_t No) {
    static const char* const Marks[12] = {"①", "②", "③", "④", "⑤", "⑥",
                                          "⑦", "⑧", "⑨", "⑩", "⑪", "⑫"};
    return No >= 1 && No <= 12 ? Marks[No - 1] : "";
}
