#pragma once
// Queries on the program and the system it runs on.
#include <cstdint>
#include <string>

// The program's version text "major.minor.patch" of the build. Mode 0 keeps the text
// before its second "."; mode 1 deletes the second "." and the character after it; other
// modes keep the whole text. Empty when the build carries no version.
void GetVersionText(int32_t mode, std::string& text);

// The file's modification time as a day count from 30 December 1899 (local time, the
// fraction the time of day); 0 when the file is missing or cannot be opened.
double GetFileDateTime(const std::string& fileName);
// The file's modification date as "YYYYMMDD" (local time); empty when it is missing.
std::string GetFileDateText(const std::string& fileName);

// The Windows system folder and Windows folder: there are none here, so both are empty.
void GetSystemDir(std::string& folder);
void GetWindowsDir(std::string& folder);

// Called by the downloads before they fetch; there is no system-wide off-line switch to
// clear here, so it does nothing.
void SetInternetOnline();

// Whether the program runs as a 32-bit process on a 64-bit Windows. There is no such
// layer here: always false, with text "IsWow64Process not present in kernel32.dll".
bool CheckWow64(std::string& text);
