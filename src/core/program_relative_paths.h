#pragma once
// Folder and list-file settings may name a place relative to the program folder, so that a
// program folder copied or moved elsewhere reads and writes only itself. The settings
// record holds the resolved path; the file keeps the text it had.
#include "core/settings_keys.h"

#include <string>

// Whether the key names a folder or a file of the program folder.
bool IsProgramRelativeKey(const TSettingKey& key);
// The text as read from the file: an absolute path stays as it is, a relative one is
// joined to the program folder and remembered for writing back.
std::string ResolveProgramRelative(const TSettingKey& key, const std::string& text);
// The text to write for the key's value: the relative text it was read as while the value
// is still what that text resolved to, the key's default file name while the value is that
// file in the program folder, otherwise the value.
std::string ProgramRelativeText(const TSettingKey& key, const std::string& value);
