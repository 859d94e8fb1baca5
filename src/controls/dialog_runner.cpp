/*
 * Holds one program-wide modal runner that RunModal consults, falling back to the dialog's own
 * exec loop when the runner is empty.
 */
#include "controls/dialog_runner.h"

#include <QDialog>

#include <utility>

namespace {

TModalRunner& Runner() {
    // A function-local static, so it exists at first use, whatever the start-up order of other
    // statics.
    static TModalRunner runner;
    return runner;
}

}  // namespace

int RunModal(QDialog& dialog) {
    if (Runner()) return Runner()(dialog);
    return dialog.exec();
}

void SetModalRunner(TModalRunner runner) { Runner() = std::move(runner); }

TScopedDialogRunners::TScopedDialogRunners(TModalRunner runner, TFileChooser chooser)
    : runner_(Runner()), chooser_(CurrentFileChooser()) {
    Runner() = std::move(runner);
    SetFileChooser(std::move(chooser));
}

TScopedDialogRunners::~TScopedDialogRunners() {
    Runner() = std::move(runner_);
    SetFileChooser(std::move(chooser_));
}
