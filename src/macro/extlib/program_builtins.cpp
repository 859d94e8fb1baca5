#include "macro/extlib/program_builtins.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_exec.h"
#include "macro/macro_variables.h"

namespace {

void BuiltinSleep(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("I", true);
    const double seconds = ExtNumberArg(args, 0);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(seconds > 0 && seconds < 1e7 ? seconds : 0));
    TExecOwner& owner = BuiltinHost(sender).HostExecOwner();
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        // A stop request ends the wait; the run then stops at its next step.
        if (owner.ExecRunRequest() == TExec::rqAbort) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

const TChartBuiltin ProgramBuiltins[] = {
    {"sleep", BuiltinSleep},
};

}  // namespace

TBuiltinHandler FindProgramBuiltin(const std::string& name) { return FindChartBuiltin(ProgramBuiltins, name); }
