#pragma once
// The unattended daily update of the "autodataget" start, and the per-activation reset of
// the main window's state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an activation does about the unattended update.
struct TAutoDataGetChoice {
    uint8_t Mode = 0;             // MainState.AutoDataGetMode: 0 interactive, 1..5
    bool OpenAcquisition = false; // open the acquisition window, then close the program
    bool PostClose = false;       // close the program without fetching
};

// Whether the start asks for the update today: the first parameter is "autodataget"
// (any case), today ("YYYYMMDD") is Monday to Friday and not a holiday.
bool IsAutoDataGetDay(const std::vector<std::string>& params, std::string_view today,
                      bool todayIsHoliday);

// The mode of an update day from the second parameter and the dates ("YYYYMMDD", empty
// when the file is missing) of the last price pack file and of the text series file:
// "sinyodata" 3, "usadata" 5; both of today: nothing to fetch; only the prices of today:
// 4 (text series only); only the text series: 2 (prices only); otherwise 1.
TAutoDataGetChoice ChooseAutoDataGetMode(const std::vector<std::string>& params,
                                         std::string_view today, std::string_view priceDate,
                                         std::string_view textDate);

// The activation steps that do not touch widgets: the reset of the activation state, then
// the unattended update on an update day (switch to QPAC data, load the shown issue, read
// the two file dates, open the acquisition window through the window services and post
// the close). today is "YYYYMMDD".
void RunActivationSteps(std::string_view today);
