#pragma once
// Current prices of all issues or of the watched issues, fetched by a worker thread while
// the window stays usable. The worker's start and end steps run on the window thread; the
// worker itself reads only what the start step copied for it, and the import and the
// redraw happen in the end step.
#include <string>

// The items "Yahoo株価取得 (全銘柄、現在値、株式のみ)" (mnAutoYahooKabukaData) and
// "Yahoo株価取得 (注目銘柄、現在値、株式のみ)" (mnAutoYahooChumokuKabukaData); any other
// sender (command 100) keeps the mode and source of the last use. A start while a worker
// runs only beeps.
void AddYahooClick(const std::string& sender);

// Whether a worker is between its start and the end of its end step.
bool BackgroundPricesRunning();

// Stops the worker before its next page and waits for it, serving the steps it asks of
// the window thread meanwhile; the end step then only marks the fetch as over. The window
// calls this before its tables are freed. Call on the window thread.
void StopBackgroundPrices();
