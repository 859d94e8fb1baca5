#pragma once
// Creating new, empty company files: one labelled record per issue code of the list, the
// periods built from each company's settlement month in a reference file.
#include <string>

// Builds "kigyo.DAT", "kigyo2.DAT" and "kigyo3.DAT" in makeKigyoDir from the reference
// file sanshoKigyoFile (".DAT" appended when it has no such ending): one line per company,
// the code in characters 1 to 4, the month March when character 6 is a comma, else the
// number in characters 8 and 9. Asks before replacing any of the three files. The new files
// are written beside the old ones and installed only when all three are complete, so a
// failure or a Cancel leaves the old files as they were. On success the list gets the new
// record numbers and is saved, and the company files of the results folder are opened
// again. keepOpen is false only after success.
void MakeKigyoFiles(const std::string& makeKigyoDir, const std::string& sanshoKigyoFile, bool& keepOpen);
