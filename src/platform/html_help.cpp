/*
 * Turns a help request into the opening of a whole file: the CP932 name becomes a path, must be a
 * regular file, and goes as UTF-8 to the viewer set by SetHelpViewer or, without one, to the
 * desktop.
 */
#include "platform/html_help.h"

#include "platform/sys_path.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <filesystem>

namespace {

std::function<bool(const std::string&)>& Viewer() {
    static std::function<bool(const std::string&)> viewer;
    return viewer;
}

bool OpenWithDesktop(const std::string& utf8Path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(utf8Path.c_str())));
}

}  // namespace

int32_t CallHtmlHelp(QWidget*, const std::string& helpFile, int32_t, intptr_t) {
    if (helpFile.empty()) return 0;
    const std::filesystem::path path = SysPath(helpFile);
    std::error_code ec;
    // With ec, a failed look-up counts as no file instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    const std::string utf8 = path.u8string();
    const bool opened = Viewer() ? Viewer()(utf8) : OpenWithDesktop(utf8);
    return opened ? 1 : 0;
}

void SetHelpViewer(std::function<bool(const std::string&)> viewer) { Viewer() = std::move(viewer); }
