/*
 * Unpacks downloaded archives through ExtractArchive: day files go into the shared DayFolder with
 * errors turned into false, while the two ZIP entry points fill a TExtractOptions, pass through
 * ExtractZip and let errors reach the caller.
 */
#include "download/archive_unpack.h"

#include "data/archive_extract.h"
#include "data/data_paths.h"
#include "download/kabuka_data_state.h"
#include "download/web_fetch.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool UnpackDayArchive(const std::string& folder, const std::string& archiveName) {
    ShowRunStatus(0, archiveName + " - 解凍中...");
    // The folder argument only gates the call; archive and output both lie in DayFolder.
    if (folder.empty()) return false;
    const std::string& dayFolder = KabukaDataState.DayFolder;
    if (dayFolder.empty()) return false;
    try {
        ExtractArchive(JoinPath(dayFolder, archiveName), dayFolder, {TArchiveKinds::Any});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

void ExtractZip(const std::string& archivePath, const std::string& folder, TExtractOptions options) {
    // The error code keeps create_directories from throwing; the directory test after it decides
    // whether to go on.
    std::error_code ec;
    const fs::path dir = SysPath(folder);
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return;
    options.Kinds = TArchiveKinds::ZipOnly;
    options.AppendCrLf = true;
    ExtractArchive(archivePath, folder, options);
}

}  // namespace

void ExtractZipToFolder(const std::string& archivePath, const std::string& folder) {
    ExtractZip(archivePath, folder, TExtractOptions{});
}

void ExtractZipToFolder(const std::string& archivePath, const std::string& folder,
                        const std::string& member, uint64_t maxBytes) {
    TExtractOptions options;
    options.OnlyEntry = member;
    options.MaxBytes = maxBytes;
    ExtractZip(archivePath, folder, options);
}
