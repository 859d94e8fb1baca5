#pragma once
// Adding the pending new issues: into the issue master list, with empty company and margin
// records, and into a pack file with a slot and an empty block each.
#include <cstdint>

// "実行" of the new-issue page: the whole add into DpacFileState.AddFname with the sizes
// AddNumP/AddNumQ/AddNumW. keepOpen is false only when the pack file was rewritten.
void AddNewMeigaraToPac(bool& keepOpen);

// Applies the pending entries (add, delete, change) to the master list; false when the list
// is full, after its message.
bool ApplyNewMeigaraRows();
// Gives pending entries 1..count without record numbers empty company and margin records,
// and stores the numbers in the list entry of the same code and market as well.
void AddNewMeigaraSideRecords(int32_t count);
// Rewrites the target pack file with a slot and an empty block for every pending issue not
// yet in it (whose pending code then becomes 0). False after its message; the file is then
// as it was.
bool AppendNewMeigaraToPack();

// The target name was edited: with three characters, read the file's header into the page.
void AddFnameChange();
