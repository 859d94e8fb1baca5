/*
 * Lets a macro start programs, open files and pause. exec finds the file, asks the user unless a
 * TScopedMacroRunByUser is alive, and then starts or opens it without waiting for it to end. sleep
 * waits in short steps while the program goes on handling its events, so the window still reacts
 * and the run can be stopped.
 */
#include "macro/extlib/program_builtins.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>
#include <thread>

#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_exec.h"
#include "macro/macro_variables.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

namespace {

// Shared by the whole program and changed only by TScopedMacroRunByUser. While it is true, exec
// does not ask.
bool RunByUser = false;

// What exec answers, as the shell's codes read.
constexpr int ExecStarted = 42;
constexpr int ExecFileNotFound = 2;
constexpr int ExecNoAssociation = 31;

bool ConfirmExec(const std::string& file, const std::string& parameters) {
    if (RunByUser) return true;
    TMsgRequest request;
    request.Text = "マクロが次のプログラムを起動しようとしています。起動しますか？\n" + file +
                   (parameters.empty() ? std::string() : " " + parameters);
    request.Buttons = TMsgButtons::YesNo;
    request.Icon = TMsgIcon::Question;
    return ShowMessageRequest(request) == TMsgAnswer::Yes;
}

// Never through a shell: a program starts with its parameters split as a command line
// splits them, any other file or folder opens with the desktop's application for it.
void BuiltinExec(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("Sss", true);
    const std::string file = ExtTextArg(args, 0);
    const std::string parameters = ExtTextArg(args, 1);
    const std::string folder = ExtTextArg(args, 2);
    QString program;
    // A bare name is looked for on the search path first; a name with a slash or backslash, or one
    // not found there, is taken as a path.
    if (file.find_first_of("\\/") == std::string::npos) program = QStandardPaths::findExecutable(ToQt(file));
    if (program.isEmpty()) program = QString::fromStdString(SysPath(file).string());
    const QFileInfo info(program);
    // Tested before the question, so the user is not asked about a file that does not exist. The
    // answer 0 below stands for a refusal.
    if (file.empty() || !info.exists()) {
        result->SetNumber(ExecFileNotFound);
        return;
    }
    if (!ConfirmExec(file, parameters)) {
        result->SetNumber(0);
        return;
    }
    bool started = false;
    // isFile is needed because folders can count as executable too; they belong in the branch that
    // opens them.
    if (info.isFile() && info.isExecutable()) {
        const QString workingFolder = folder.empty() ? QString() : QString::fromStdString(SysPath(folder).string());
        // The parameters go over as a list, with quoted parts kept together: a "b c" makes two. An
        // empty working folder means the program inherits the current one.
        started = QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(ToQt(parameters)),
                                          workingFolder);
    } else {
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    result->SetNumber(started ? ExecStarted : ExecNoAssociation);
}

void BuiltinSleep(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("I", true);
    const double seconds = ExtNumberArg(args, 0);
    const auto start = std::chrono::steady_clock::now();
    // Negative values, NaN and anything from 1e7 seconds up wait for no time. The upper bound also
    // keeps the conversion to clock ticks from overflowing.
    const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(seconds > 0 && seconds < 1e7 ? seconds : 0));
    TExecOwner& owner = BuiltinHost(sender).HostExecOwner();
    while (std::chrono::steady_clock::now() < end) {
        // Handlers of other events can run here, in the middle of the macro's call.
        QCoreApplication::processEvents();
        // A stop request ends the wait; the run then stops at its next step.
        if (owner.ExecRunRequest() == TExec::rqAbort) return;
        // Gives the processor up between checks; without it the loop would keep one core busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

const TChartBuiltin ProgramBuiltins[] = {
    {"exec", BuiltinExec},
    {"sleep", BuiltinSleep},
};

}  // namespace

TBuiltinHandler FindProgramBuiltin(const std::string& name) { return FindChartBuiltin(ProgramBuiltins, name); }

// The earlier value is kept and put back, so when scopes are nested the end of the inner one
// leaves the flag set for the outer. Scopes must end in reverse order of their start.
TScopedMacroRunByUser::TScopedMacroRunByUser() : previous_(RunByUser) { RunByUser = true; }
TScopedMacroRunByUser::~TScopedMacroRunByUser() { RunByUser = previous_; }
