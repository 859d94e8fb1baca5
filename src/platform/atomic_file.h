#pragma once
// Replacing a file whole: the new contents go to a temporary file beside the target,
// which is flushed, synced and renamed over the target. On any failure the old file is
// untouched and the temporary file is removed.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents,
                         std::string* error = nullptr);

// Streams the contents through `write`, which returns false to give up.
bool WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<bool(std::FILE*)>& write,
                         std::string* error = nullptr);

// As above through the temporary file tempName beside the target (a fixed name some file
// kinds use; a leftover is overwritten). beforeRename, when given, sees the complete
// temporary file and may refuse the replace (test seams).
bool WriteFileAtomicallyVia(const std::filesystem::path& target, const std::string& tempName,
                            std::string_view contents, std::string* error = nullptr,
                            const std::function<bool(const std::filesystem::path&)>& beforeRename = {});

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& contents);
