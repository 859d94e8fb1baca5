#pragma once
// Reading the figures of a downloaded intraday index page (EUC-JP HTML).
#include "state/short_string.h"

#include <array>
#include <string>

struct TNikkeiJikanRec {
    ShortString<10> Date;
    // Figures numbered as the page reader fills them: 99..104 and 111..116 from the first
    // table after "取組高" and "指数", 105..110 and 117..122 from the second. Value 99 is
    // the index's open, 100 its high, 101 its low, 102 its latest value.
    std::array<float, 123> Values{};
};

// When the file exists: record.Date = date and the figures are read from the page's first
// line. A cell is the text after `width="12%">` up to the next "<". The reading stops, with
// the figures read so far kept, where a marker or a cell is missing. False when the file
// does not exist or cannot be read (the record is then untouched).
bool ParseNikkeiJikanPage(const std::string& fileName, const std::string& date,
                          TNikkeiJikanRec& record);
