#pragma once
// kenri.ini of the program folder: the rights-off records, one line per issue
// ("code=date:kind:rate,date:kind:rate...").

// Refills MainState.KenriList with every trimmed, non-empty line of the file whose first
// four characters are an issue code 1001..9999; true when the list then holds a line. A
// file that cannot be opened leaves the list as it was and gives false.
bool LoadKenriIni();
