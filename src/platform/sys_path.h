#pragma once
// File-system paths: the program's texts are CP932, names on disk are UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

// A CP932 path text as a file-system path. "\" separators of old settings become "/".
// When the exact name does not exist, an existing file or folder whose name differs only
// in ASCII letter case is taken (the system's own names vary in case: Kabu.lst / kabu.lst).
std::filesystem::path SysPath(std::string_view cp932Path);

// The path as written, converted but with no look at the disk: for a caller that tries
// the exact name first (an open that succeeds needs no case search) and falls back to
// SysPath when it is missing.
std::filesystem::path ExactSysPath(std::string_view cp932Path);

// SysPath for a caller that has just found the exact name missing (an open that failed
// with ENOENT): the same path, with one look at the disk fewer when no other letter case
// of the name is there either.
std::filesystem::path SysPathOfMissing(std::string_view cp932Path);

// The other way: a file-system path as CP932 text with "/" separators.
std::string PathText(const std::filesystem::path& path);
