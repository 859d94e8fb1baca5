#pragma once
// Unpacking downloaded day-file archives (ZIP, LZH, RAR, 7z) into a folder; the entry
// checks are those of data/archive_extract.h.
#include "data/archive_extract.h"

#include <cstdint>
#include <string>

// Shows archiveName + " - 解凍中..." on the run status line, then unpacks the archive
// KabukaDataState.DayFolder + archiveName into KabukaDataState.DayFolder, the kind told by
// its contents. False for an empty folder argument and on any error (the row is skipped).
bool UnpackDayArchive(const std::string& folder, const std::string& archiveName);

// Writes every entry of a ZIP archive below the folder (created with its parents when
// missing; nothing is done when it still does not exist). Entry folders are kept ("/" and
// "\" both separate); a folder entry only creates its folder; each file is written as its
// content followed by CR LF. Any error (a damaged entry or CRC mismatch, an unsafe entry, a
// file that cannot be written) raises EInOutError naming the entry; entries before it stay
// written.
void ExtractZipToFolder(const std::string& archivePath, const std::string& folder);
// The same for one entry only: the entry named member (ASCII case ignored) is written,
// every other entry is skipped unread; an entry that unpacks to more than maxBytes raises
// EInOutError and leaves no file.
void ExtractZipToFolder(const std::string& archivePath, const std::string& folder,
                        const std::string& member, uint64_t maxBytes);
