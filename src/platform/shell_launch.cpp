/*
 * Starts a program detached with at most one argument, or opens a file through QDesktopServices
 * when no program is given. ShellLaunch hands the request to a replacement launcher when one is
 * set and to the real start otherwise.
 */
#include "platform/shell_launch.h"

#include "platform/text_codec.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

std::function<bool(const TShellLaunch&)>& Launcher() {
    static std::function<bool(const TShellLaunch&)> launcher;
    return launcher;
}

bool StartForReal(const TShellLaunch& launch) {
    if (launch.Program.empty())
        return !launch.File.empty() && QDesktopServices::openUrl(QUrl::fromLocalFile(Utf8(launch.File)));
    QStringList arguments;
    if (!launch.File.empty()) arguments << Utf8(launch.File);
    return QProcess::startDetached(Utf8(launch.Program), arguments, Utf8(launch.WorkDir));
}

}  // namespace

std::string InstalledProgramPath(const std::string& name) {
    if (name.empty()) return std::string();
    // The name arrives as CP932, while the returned path is UTF-8, the form that the launch's
    // Program field takes.
    const QString text = ToQt(name);
    QString found;
    // A slash selects a direct look at that file, with a relative path made absolute; a bare name
    // is searched for only on the search path.
    if (text.contains(QLatin1Char('/'))) {
        const QFileInfo info(text);
        if (info.isFile() && info.isExecutable()) found = info.absoluteFilePath();
    } else {
        found = QStandardPaths::findExecutable(text);
    }
    return found.toStdString();
}

bool ShellLaunch(const TShellLaunch& launch) {
    return Launcher() ? Launcher()(launch) : StartForReal(launch);
}

void SetShellLauncher(std::function<bool(const TShellLaunch&)> launcher) { Launcher() = std::move(launcher); }
