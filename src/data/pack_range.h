#pragma once
// The range of QPAC pack files present ("Q01-Q24"), stored in Settings.QpacDayFile.
#include <string>
#include <vector>

// The names of the QPAC folder (Settings.QpacDir) that match "Q??", sorted by name so the
// result does not depend on the order the file system lists them.
std::vector<std::string> ListQpacPackNames();

// Over the names in the given order: the first name sets the lowest number whatever its
// value, later ones lower it only with a number above 0; the highest is the largest; a
// lowest of 0 counts as 1. Stores "Qnn" or "Qnn-Qmm" in Settings.QpacDayFile when it
// differs; no names leave it as it was.
void DetectPackFileRange(const std::vector<std::string>& names);
// The same over the QPAC folder.
void DetectPackFileRange();
