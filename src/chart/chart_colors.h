#pragma once
// Colour-table indexes of the chart surfaces (read through GetSettingColor).
#include <cstdint>

constexpr uint8_t ciChartBkData = 1;       // bkdata: data panel, first column
constexpr uint8_t ciChartBk = 2;           // bkchart: chart image and graph area
constexpr uint8_t ciChartBkSisu = 3;       // bksisu: indicator panes
constexpr uint8_t ciChartBkComment = 4;    // bkcomment: comment panel
constexpr uint8_t ciChartDataWaku = 5;     // cldatawaku: ruled lines of the data panel
constexpr uint8_t ciChartWaku = 6;         // clchartwaku: frame of the chart image
constexpr uint8_t ciChartSisuWaku = 7;     // clsisuwaku: frame of the indicator panes
constexpr uint8_t ciChartDataStr = 9;      // cldatastr
constexpr uint8_t ciChartStr = 10;         // clchartstr: texts on the chart
constexpr uint8_t ciChartSisuStr = 11;     // clsisustr
constexpr uint8_t ciChartVolume = 15;      // cldeki: volume lines
constexpr uint8_t ciChartMemoriStr = 36;   // clmemoristr: texts of the scale strips
constexpr uint8_t ciChartBkDataBox2 = 82;  // bkdatabox2
constexpr uint8_t ciChartDataBox2Str = 87; // cldatabox2str
constexpr uint8_t ciChartBkMemori = 89;    // bkmemori: scale and date strips
constexpr uint8_t ciChartBkTab = 90;       // bktab: the chart page
constexpr uint8_t ciChartMemoStr = 96;     // clmemostr: the issue memo
