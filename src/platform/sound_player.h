#pragma once
// Playing a sound file without waiting, as the window system's simple sound service did: a
// later call cuts the running sound off. A player program installed on the system (found
// on the search path) is started with the file as its one argument, never through a shell;
// without one nothing is played and nothing is reported.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Stops the sound this program started last, then starts the file.
void PlaySoundAsync(const std::filesystem::path& file);

// What starts a player: the program's path and its arguments. Replaced in tests, which
// record the starts; an empty function restores the real start. A start stops the sound
// of the previous one.
using TSoundStarter = std::function<void(const std::string& program, const std::vector<std::string>& arguments)>;
void SetSoundStarter(TSoundStarter starter);

// The player programs tried in order, by name on the search path.
const std::vector<std::string>& SoundPlayerNames();
