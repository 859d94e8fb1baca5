#pragma once
// The folder side of replacing files: a rename is durable only once the folder holding it
// is synced.
#include <filesystem>

// Opens folder (the current one when empty) for a sync or for calls relative to it; -1
// when it cannot be opened.
int OpenFolder(const std::filesystem::path& folder);
// Brings the names created, renamed or removed in folder to disk.
void SyncFolder(const std::filesystem::path& folder);
