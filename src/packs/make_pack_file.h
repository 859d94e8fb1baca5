#pragma once
// Creating a new, empty pack file (QPAC, UPAC or DPAC) from the first page of the
// price-file management window.
#include <cstdint>
#include <functional>
#include <string>

// The fields of the "ﾌｧｲﾙ作成(QPAC)" page.
struct TMakePackPage {
    std::string MakeDrive;   // folder in which the file is made
    std::string MakeFname;   // file name, such as Q35
    std::string MakeNumP = "5500";
    std::string MakeNumQ = "100";
    std::string MakeNumW = "2000";
    std::string MakePrompt;  // progress text
    std::function<void()> RepaintPrompt;  // shows MakePrompt at once; may be empty
};

// Free bytes of the file system holding the folder; tests replace it. nullptr restores
// the real query.
using TFreeSpaceQuery = std::function<std::uintmax_t(const std::string& folder)>;
void SetFreeSpaceQuery(TFreeSpaceQuery query);
std::uintmax_t FreeSpaceOf(const std::string& folder);

// Bytes of an empty pack file of the kind and sizes.
std::uintmax_t PackFileSize(uint8_t kind, int32_t numP, int32_t numQ, int32_t numW);

// Checks the page, creates the file and reports. keepOpen is true when the run stopped
// on bad input or the empty file could not be made (the user corrects the fields); false
// when a confirmation was declined or the issue data was reached.
void MakePackFile(TMakePackPage& page, bool& keepOpen);
