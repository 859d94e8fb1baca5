#pragma once
// The folder last chosen in any folder chooser of the program: every chooser starts there
// and stores its choice back.
#include <string>

extern std::string SelectedFolder;
