#pragma once
// The status line of the background price fetch, written onto the chart image.
#include "platform/canvas_types.h"

#include <string>

// Writes text centred near the top of MainState.ChartBox in colour. An empty text follows
// the fetch: "Yahoo全銘柄株価取得中.." for source 5, the watched-list line for source 6,
// nothing otherwise or while no fetch is set up (YahooThreadMode 3).
void ShowDownloadStatus(TColor colour, const std::string& text);
// The line ShowDownloadStatus writes for an empty text.
std::string DownloadStatusText();
