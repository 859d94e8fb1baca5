#pragma once
// The folder of the price files of a data kind.
#include <cstdint>
#include <string>

// Kind 0 Settings.UsaDir, 3 Settings.QpacDir, 5 Settings.DpacDir; empty for the others.
void GetPackFolder(uint8_t kind, std::string& folder);
