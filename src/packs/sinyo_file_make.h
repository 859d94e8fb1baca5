#pragma once
// The developer tool of the data maintenance window that builds an older margin file anew
// ("Sinyo1.dat" from "sinyo.dat", "Sinyo2.dat" from "sinyo1.dat") out of the stopped
// services' day files "S" + yymmdd + ".DAT" in DpacFormState.InFolder, walking back in
// time from the oldest entry of each issue's newer record.
#include <cstdint>
#include <string>

// The file the choice DpacFormState.SinyoFileNo (0 Sinyo.Dat, 1 Sinyo1.Dat, 2 Sinyo2.Dat)
// names in the margin folder, for DpacFormState.NewSinyoFile.
std::string NewSinyoFilePath(int32_t fileNo);

// Builds DpacFormState.NewSinyoFile after a question; the file is written whole through a
// temporary file beside it. Sinyo.Dat, the newest file, is refused: nothing is newer.
void MakeSinyoBtnClick();
