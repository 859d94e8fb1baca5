#pragma once
// Shared pieces of the runs that build, link and repair the company files.
#include "data/kigyo_records.h"

#include <cstdio>
#include <string>

// Opens the company files of the results folder again and keeps the outcomes in
// MainState.KigyoDataOpen, Kigyo2DataOpen and Kigyo3DataOpen.
void ReopenKigyoFiles();

// Writes one record whole; false on a write error.
template <class TRec>
bool WriteKigyoRecord(std::FILE* file, const TRec& rec) {
    return std::fwrite(&rec, sizeof rec, 1, file) == 1;
}
