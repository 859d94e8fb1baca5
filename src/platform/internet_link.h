#pragma once
// The desktop's side of the web commands: opening a page in the browser, starting an
// outside program, and hanging up a dial-up line. This system keeps no dial-up line, so
// the hang-up is a no-op that reports success.
#include <functional>
#include <string>
#include <vector>

// Hangs up an automatic dial-up connection; nothing to do here but count the call.
bool HangUpDialUp();
// How many hang-ups were asked for so far (tests check that a run hung up).
int HangUpDialUpCount();

// True for an absolute http or https address that QUrl parses without error.
bool IsWebAddress(const std::string& url);
// Opens an http or https address (CP932 text) in the default browser. Any other text,
// the empty one included, opens nothing and gives false.
bool OpenWebAddress(const std::string& url);

// Starts the program at path (CP932) as a detached process with the arguments, never
// through a shell. False when the path is empty, is not a file, or the start failed.
bool StartProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& workFolder);

// Replace what opens a page and what starts a program (tests record the calls); an empty
// function restores the desktop's. The checks above run first either way.
void SetWebAddressOpener(std::function<bool(const std::string& url)> opener);
void SetProgramStarter(std::function<bool(const std::string& path,
                                          const std::vector<std::string>& args,
                                          const std::string& workFolder)>
                           starter);
