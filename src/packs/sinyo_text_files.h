#pragma once
// The margin balances of each issue as a text file of the margin folder: "<code>.txt", one
// line "date,buy,sell" per dated entry of the issue's record in Sinyo.Dat.
#include <string>

// The lines of the record in SinyoRec: entries whose date begins with a digit.
std::string SinyoTextOfRecord();

// Writes the margin text file of every listed issue with a margin record, each file whole;
// the progress shows in the main window's comment panel. Without Settings.SinyoDir the user
// is offered the parameter window first. False, after a message, when no margin folder is
// set or its Sinyo.Dat cannot be opened; a file that cannot be written is skipped.
bool WriteMeigaraSinyoFiles();
