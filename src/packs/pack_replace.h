#pragma once
// Replacing a pack file whole through "Qpac.Tmp" / "Dpac.Tmp" beside it, so that no path
// can leave a half-written pack: on any failure the temporary file is removed and the pack
// stays as it was.
#include <functional>
#include <string>
#include <string_view>

bool ReplacePackFile(const std::string& packPath, std::string_view contents,
                     std::string* error = nullptr);

// Test seam: called with the temporary and target paths just before the rename; returning
// false makes the install fail. Null (the default) installs normally.
void SetPackInstallHook(std::function<bool(const std::string&, const std::string&)> hook);
