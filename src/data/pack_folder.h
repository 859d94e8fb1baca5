#pragma once
// The folder of the price files of a data kind.
#include <cstdint>
#include <string>

// Kind 0 Settings.UsaDir, 3 Settings.QpacDir, 5 Settings.DpacDir; empty for the others.
void GetPackFolder(uint8_t kind, std::string& folder);

// The pack kind the pack-file tools work on: DPAC (5) in data kind 5, else QPAC (3).
uint8_t CurrentPackKind();
// The pack file name in the folder of CurrentPackKind.
std::string CurrentPackFilePath(const std::string& name);
