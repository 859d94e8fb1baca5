#pragma once
// The sector list: list kind 17 of Settings.SelectMeigara steps through the issues of
// one sector.
#include <cstdint>

// The first entry 1..8000 of the master list whose issue belongs to the sector; 1 when
// none does.
int32_t FirstIssueOfSector(int32_t sector);
