#pragma once
// Adding up to five trading days from day files on disk into one QPAC (data kind 3) or
// DPAC (kind 5) pack file: the work of the add page of the data maintenance window, whose
// fields are DpacFormState. Local sources by letter: C the paid vendor (yyyymmdd.txt, ZIP),
// K one all-issues CSV per day (2012-10-01.csv), M the "T" + yymmdd + ".CSV" files (ZIP),
// J the "D" + yymmdd + ".CSV" files (LZH), U the US page (yymmddxxx.TXT, ZIP).
//
// The pack file is read whole under the day import's lock; each day is patched in memory
// and installed with an atomic replace once all its lines went through. A day that fails
// leaves the file as the day before left it, and days installed before stay.
#include "data/day_file_reader.h"
#include "data/day_pack_patch.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads the header of DpacOutdir/DpacOutName into the File* fields of DpacFormState. False,
// after a message box, when it cannot be read or holds no issue or day slots.
bool CheckLocalPackOpen();

// The unpacked bytes an archive of day files may hold.
constexpr uint64_t LocalArchiveMaxBytes = uint64_t{256} << 20;

// Unpacks folder/archiveName (any archive kind) into folder, with the entry checks of
// data/archive_extract.h and at most LocalArchiveMaxBytes. False for an empty folder and on
// any error. extracted, when given, receives the names of the files written.
bool ExtractArchiveToFolder(const std::string& folder, const std::string& archiveName,
                            std::vector<std::string>* extracted = nullptr);

// The day's date yymmdd in a day file's name by the letter's positions (C characters 3-8,
// K 3-4, 6-7 and 9-10, M, J and U 2-7); empty when the name is too short.
std::string LocalDayFileDate(char letter, const std::string& name);

// Writes one chosen line of the day into the pack: the writer of the downloaded day files
// with the rules of the local add (market of the line, codes up to 1010 without a close
// left out, error-list line with the line's market and name, the digit file of
// Settings.KabukaSourceNo, the local rankings). False only when the record could not be
// written. The day is made with LocalWriterPolicy.
bool WriteLocalIssueDay(TDayPackPatch& day, const TDayLine& line);
// The writer policy of a local day file; error-list lines are appended to errorList (when
// given) and counted in DpacNewIssueCount.
TDayWriterPolicy LocalWriterPolicy(const std::string& dayFileName, std::string* errorList);

// The run. failed is set at the start and cleared only when the run reached its end; unpack
// is false on the repeated runs after new issues were registered (archives are then not
// unpacked again, their names only changed to those of the files the first run extracted).
void AddLocalDayFiles(char letter, bool& failed, bool unpack);
