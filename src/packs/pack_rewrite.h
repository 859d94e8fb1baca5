#pragma once
// Rewriting a pack file with new sizes and a corrected issue table. The whole new file is
// built in memory from the old one and replaces it atomically: a failure leaves the old
// file byte for byte as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One issue slot of the new file. OldCode/OldSijo are what the slot held when the file was
// loaded, so that an issue whose market was corrected still finds its old block.
struct TPackSlotEntry {
    int32_t Code = 0;
    int32_t Sijo = 0;
    std::string Name;  // CP932, at most 12 bytes used
    int32_t OldCode = 0;
    int32_t OldSijo = 0;
};

// The header and tables of a pack file after checking them against the limits and the
// file's real size.
struct TPackLayoutInfo {
    int32_t NumP = 0, NumQ = 0, NumW = 0;
    std::size_t FirstBlock = 0;  // offset of block 1
};

// False with a reason when the header words exceed 8,000 issues or 12,000 days, or the
// file is shorter than its header and tables.
bool CheckPackLayout(std::string_view file, int32_t recSize, TPackLayoutInfo& info, std::string& error);

// Builds the new file: header, date table cut or padded, code table from the entries
// (entries.size() is the new P), correction area resized, and for every entry the block of
// the first old slot with the same (code, market) - or an empty one - with its day records
// cut or padded to newQ. Old blocks past the end of the file read as empty.
bool BuildRewrittenPack(std::string_view oldFile, int32_t recSize,
                        const std::vector<TPackSlotEntry>& entries, int32_t newQ, int32_t newW,
                        std::string& out, std::string& error);

// The highest slot of a checked file whose code is not 0 (0 when none).
int32_t HighestUsedPackSlot(std::string_view file, const TPackLayoutInfo& info);

// Builds the file the new-issue add writes: slots 1..H (the highest used) as they were, with
// their days cut or padded to newQ, then one slot per added entry with an empty block whose
// head carries its name; the slots above have code 0 and no block, so the file ends after
// the last added block. False when the old file does not hold blocks 1..H or the slots do
// not fit into newP.
bool BuildAppendedPack(std::string_view oldFile, int32_t recSize, const std::vector<TPackSlotEntry>& added,
                       int32_t newP, int32_t newQ, int32_t newW, std::string& out, std::string& error);

// Reads the file, rebuilds it and installs it. On failure shows the temporary-file message
// (or the read message when the old file cannot be read) and leaves the file unchanged.
bool RewritePackFile(const std::filesystem::path& path, int32_t recSize,
                     const std::vector<TPackSlotEntry>& entries, int32_t newQ, int32_t newW);

// Sets the market byte of each slot of the code table in place (atomically): markets[i]
// for slot i + 1; a negative value clears the slot's code and market.
bool WriteMarketsToPack(const std::filesystem::path& path, const std::vector<int32_t>& markets);

// Loads the issue table of a pack file into the master list: codes 1..9999, market bytes
// and the block heads' names (12 bytes, right-trimmed). lastIndex becomes the highest slot
// with a code (0 when none), also after a failure. Blocks past the end of the file read as
// empty. False after its message when the file cannot be read.
bool ReadPackMeigaraTable(const std::filesystem::path& path, uint8_t dataKind, int32_t& lastIndex);
