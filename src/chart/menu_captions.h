#pragma once
// Captions and check marks of the main window's menus rebuilt from the settings: the names
// of user charts, user indicators and simulations, the short-term signals, the indicator
// parameters and the switches. The same pass hides the features the program does not
// offer, forces their flags off and re-applies the exclusions and defaults between
// switches. Only Settings and the menu state of MainState change; nothing is drawn.
#include <cstdint>
#include <string>

// The heikin-ashi, envelope, Bollinger and top-and-bottom parameter captions; the two
// callers word the heikin-ashi and ratio items differently ("周期の設定(", "ﾚｼｵの設定( ").
void WriteParameterCaptions(const std::string& heikinAshiWord, const std::string& tenzokoWord);
void RefreshParameterCaptions();
// Runs at the start of every chart show, at start-up and after settings were replaced.
void RefreshMenuCaptions();
// The user-indicator entries mnUserSisu1..5: checked for the user indicators shown in the
// indicator panes, captioned "ﾕｰｻﾞｰ指数n" with the name of the slot each shows.
void RefreshUserSisuItems();
// text followed by the name part of the user-indicator item of macro 1..5 (from the 11th
// byte of its caption in slot 1), or by "(★)" when that caption names none.
std::string UserSisuLabel(const std::string& text, int32_t macro);

// "曜日ﾗｲﾝの表示(月)" .. "(金)" for 1..5, "(なし)" otherwise.
std::string YobiLineCaption(int32_t weekday);
// "   〃   損切ﾚﾍﾞﾙの設定(1.5N)".
std::string SongiriLevelCaption(float level);
