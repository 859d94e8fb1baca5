#pragma once
// Small window-system services called from everywhere.
#include <string>
#include <string_view>
#include <vector>

// The system's warning sound (through the message handler, so tests can see it).
void WarningBeep();
// Lets the event loop deliver pending events n times, at least once, so that long loops
// keep the window responsive. Does nothing when there is no application object.
void PumpMessages(int n);
// Blocks until events arrive and delivers them; false at once when there is no
// application object to wait on.
bool WaitMessages();

// The command-line parameters after the program name, as CP932 texts.
void SetCommandLine(int argc, const char* const* argv);
void SetCommandLineParams(std::vector<std::string> params);
const std::vector<std::string>& CommandLineParams();
// True when any parameter equals the text, both upper-cased and cut to 255 bytes.
bool HasCmdLineSwitch(std::string_view text);
