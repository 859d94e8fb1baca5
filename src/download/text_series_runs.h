#pragma once
// The text tab's runs of the acquisition window: "実行(全)" (the text-series history, the
// exchange rates and the market indicators), "Tfx(為替)のみ", the developer's futures
// button, the history tab's "実行", and their places in the window's run slots.
#include <string>

// "実行(全)" of the text tab, also the unattended text run. Today is "YYYYMMDD".
void AddTextDataBtnClick(const std::string& todayYYYYMMDD);
// "Tfx(為替)のみ": the exchange rates since the start date.
void TfxBtnClick(const std::string& todayYYYYMMDD);
// "先物データの取得" and "test" (developer switch): asks which futures histories to fetch.
void TestBtnClick(const std::string& todayYYYYMMDD);
// "実行" of the "ﾃｷｽﾄ(ﾋｽﾄﾘｶﾙ)" tab: the text-series history from its start date.
void AddKawaseSakimonoBtnClick();

// Today of the clock as "YYYYMMDD", the form the runs take.
std::string ClockToday();

// Puts these runs, the exchange-rate and futures fetches and the futures date grid into
// the acquisition window's run slots (today read from the clock when a slot runs).
void RegisterTextSeriesRuns();
