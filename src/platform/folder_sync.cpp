/*
 * Opens a folder as a read-only descriptor, syncs it and closes it; a folder that cannot be opened
 * is skipped.
 */
#include "platform/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

int OpenFolder(const std::filesystem::path& folder) {
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = OpenFolder(folder);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
