/*
 * Picks a progress line from the fetch mode and source and centres it on the chart image, leaving
 * the font at size 10, plain and blue.
 */
#include "chart/download_status.h"

#include "data/watch_lists.h"
#include "download/kabuka_data_state.h"
#include "state/main_state.h"

std::string DownloadStatusText() {
    const uint8_t mode = MainState.YahooThreadMode;
    if (mode != 0 && mode != 1) return "";
    switch (KabukaDataState.SourceNo) {
    case 5:
        return "Yahoo全銘柄株価取得中..";
    case 6: {
        std::string lists;
        GetChumokuSelText(lists);
        return "Yahoo注目銘柄株価取得中(" + lists + "、詳細で選択可)..";
    }
    default:
        return "";
    }
}

void ShowDownloadStatus(TColor colour, const std::string& text) {
    const std::string line = text.empty() ? DownloadStatusText() : text;
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Font.Size = 10;
    c.Font.Style = 0;
    c.Font.Color = colour;
    // Half the text width is taken off the middle: 200 pixels of text on a 600 pixel box start at
    // 200.
    if (!line.empty()) c.TextOut(MainState.ChartBox.Width() / 2 - c.TextWidth(line) / 2, 10, line);
    c.Font.Color = clBlue;
}
