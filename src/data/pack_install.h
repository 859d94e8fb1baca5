#pragma once
// Installing the new contents of a pack file whole: written to "Qpac.Tmp" (QPAC files) or
// "Dpac.Tmp" (DPAC and K files) beside it, synced and renamed over it. On any failure the
// temporary file is removed and the pack stays byte for byte as it was: packs hold years of
// history, so no path may leave a half-written one.
#include <functional>
#include <string>
#include <string_view>

// The temporary file's name for the pack file's name ("Q03" -> "Qpac.Tmp").
std::string PackTempFileName(const std::string& packPath);

bool InstallPackFile(const std::string& path, std::string_view contents, std::string* error = nullptr);

// Test seams. An installer replaces the whole install (an empty function restores it); a
// hook sees the complete temporary file just before the rename and may refuse it.
using TPackInstaller = std::function<bool(const std::string& path, std::string_view contents)>;
void SetPackInstaller(TPackInstaller installer);
using TPackInstallHook = std::function<bool(const std::string& tempPath, const std::string& packPath)>;
void SetPackInstallHook(TPackInstallHook hook);
