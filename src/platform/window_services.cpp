/*
 * Offers the warning beep, event delivery and a process-wide list of command-line parameters. The
 * list is replaced as a whole by either setter and has no lock; the reference that
 * CommandLineParams returns shows later replacements too.
 */
#include "platform/window_services.h"

#include "platform/message_handler.h"
#include "platform/text_codec.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {
std::vector<std::string> g_params;

std::string SwitchKey(std::string_view text) {
    // The cut counts bytes and comes before the upper-casing, so texts that differ only after byte
    // 255 count as equal.
    return Cp932Upper(text.substr(0, 255));
}
}  // namespace

void WarningBeep() { MessageHandler().Beep(); }

void PumpMessages(int n) {
    if (!QCoreApplication::instance()) return;
    for (int i = 0; i < (n < 1 ? 1 : n); ++i) QCoreApplication::processEvents();
}

bool WaitMessages() {
    if (!QCoreApplication::instance()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

void SetCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i) params.push_back(Utf8ToCp932(argv[i] ? argv[i] : ""));
    g_params = std::move(params);
}

void SetCommandLineParams(std::vector<std::string> params) { g_params = std::move(params); }

const std::vector<std::string>& CommandLineParams() { return g_params; }

bool HasCmdLineSwitch(std::string_view text) {
    // A failure while the keys are built, such as lack of memory, counts as switch not found.
    try {
        std::string key = SwitchKey(text);
        for (const std::string& p : g_params)
            if (SwitchKey(p) == key) return true;
    } catch (...) {
    }
    return false;
}
