#pragma once
// kenri.ini of the program folder: the rights-off records, one line per issue
// ("code=date:kind:rate,date:kind:rate...").

// Clears MainState.KenriList and adds every trimmed, non-empty line of the file whose
// first four characters are an issue code 1001..9999; true when any line was added.
bool LoadKenriIni();
