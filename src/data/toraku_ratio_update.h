#pragma once
// The day import's count of the first section's risers and fallers, kept in the text
// series "騰落ﾚｼｵ.csv".
#include <cstdint>
#include <string>

// Counts the risers and fallers of the first section on date (yyyymmdd) against the
// previous day file of the same year in folder, and inserts the row "yymmdd,risers,fallers"
// into 騰落ﾚｼｵ.csv in the text folder. Day files are named prefix + date + "." + extension,
// the date as yyyymmdd for kinds 1 and 5 and as yymmdd for kinds 2 to 4. A kind whose
// day-file layout is unknown, a missing or empty day file, or a day without any riser or
// faller writes nothing. Failures are not reported.
void UpdateTorakuRatioCsv(int32_t kind, const std::string& folder, const std::string& prefix,
                          const std::string& extension, const std::string& date);
