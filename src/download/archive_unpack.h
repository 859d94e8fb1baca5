#pragma once
// Unpacking downloaded day-file archives (ZIP, LZH, RAR, 7z) into a folder.
//
// Entry names come from outside: every entry is checked before anything is written, and an
// archive can never write outside its target folder. Names that are absolute (a leading
// "/" or "\", a drive letter) or hold a ".." component ("/" and "\" both separate), and
// link, device and other special entries, end the extraction with an error naming the
// entry. Each file is written whole through a temporary file, so a failed entry leaves
// no partial file behind.
#include <string>
#include <string_view>

// True when an entry name may become a path below the target folder.
bool IsSafeArchiveEntryName(std::string_view name);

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
