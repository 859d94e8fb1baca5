#pragma once
// The digit files (".ket") of the local price sources in the program folder: one line per
// issue, the code followed by "-n", n the number of price digits beyond six.
#include <cstdint>
#include <string>

// Appends code + "-1" .. "-4" to the program folder's file fileName when that file exists
// and the price, written as a whole number, has 7 .. 10 characters; otherwise nothing.
void AppendKetEntry(const std::string& fileName, int32_t code, float price);
