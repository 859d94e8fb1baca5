#pragma once
// The end of a background fetch of current prices: its day file goes into the price pack.
#include <cstdint>
#include <string>

// Imports "Y" + date + ".csv" of folder, fetched for source (5 or 6), into the last pack
// file of Settings.QpacDayFile, without the "data table full" question (nobody waits for
// it). False with the reason in error.
bool ImportYahooDayFile(int32_t source, const std::string& folder, const std::string& date,
                        std::string& error);
