/*
 * Web addresses and program starts are checked here first, then handed to an installed replacement
 * function or, when none is set, to Qt. The two replacements sit in function statics that the
 * setters and the callers reach through the same accessors, so one setting serves the whole
 * process. A hang-up touches neither; it only raises an atomic counter.
 */
#include "platform/internet_link.h"

#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <filesystem>

namespace {

std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

using TStarter = std::function<bool(const std::string&, const std::vector<std::string>&,
                                    const std::string&)>;
TStarter& Starter() {
    static TStarter starter;
    return starter;
}

// Rejection is an empty QUrl, which is not valid, so callers need only isValid(). A bare host name
// without a scheme parses as relative and is refused; a mail link is refused because it has no
// host.
QUrl WebUrl(const std::string& url) {
    const QUrl parsed(ToQt(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) return QUrl();
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return QUrl();
    return parsed;
}

}  // namespace

namespace {
std::atomic<int> HangUps{0};
}  // namespace

bool HangUpDialUp() {
    ++HangUps;
    return true;
}

int HangUpDialUpCount() { return HangUps.load(); }

bool IsWebAddress(const std::string& url) { return !url.empty() && WebUrl(url).isValid(); }

bool OpenWebAddress(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    // The replacement gets the caller's own CP932 text, not the parsed QUrl.
    if (Opener()) return Opener()(url);
    return QDesktopServices::openUrl(WebUrl(url));
}

bool StartProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& workFolder) {
    if (path.empty()) return false;
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception.
    if (!std::filesystem::is_regular_file(SysPath(path), ec)) return false;
    if (Starter()) return Starter()(path, args, workFolder);
    QStringList arguments;
    for (const std::string& arg : args) arguments << ToQt(arg);
    const QString program = QString::fromStdString(SysPath(path).u8string());
    // An empty folder lets the program start in this process's current folder.
    const QString folder =
        workFolder.empty() ? QString() : QString::fromStdString(SysPath(workFolder).u8string());
    return QProcess::startDetached(program, arguments, folder);
}

void SetWebAddressOpener(std::function<bool(const std::string&)> opener) {
    Opener() = std::move(opener);
}

void SetProgramStarter(TStarter starter) { Starter() = std::move(starter); }
