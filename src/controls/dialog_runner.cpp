#include "controls/dialog_runner.h"

#include "platform/text_codec.h"

#include <QDialog>
#include <QFileDialog>

#include <utility>

namespace {

TModalRunner& Runner() {
    static TModalRunner runner;
    return runner;
}

TFileChooser& Chooser() {
    static TFileChooser chooser;
    return chooser;
}

}  // namespace

int RunModal(QDialog& dialog) {
    if (Runner()) return Runner()(dialog);
    return dialog.exec();
}

void SetModalRunner(TModalRunner runner) { Runner() = std::move(runner); }

std::string ChooseFile(const TFileRequest& request) {
    if (Chooser()) return Chooser()(request);
    const QString file =
        request.Save
            ? QFileDialog::getSaveFileName(nullptr, request.Caption, request.Folder, request.Filter)
            : QFileDialog::getOpenFileName(nullptr, request.Caption, request.Folder, request.Filter);
    return FromQt(file);
}

void SetFileChooser(TFileChooser chooser) { Chooser() = std::move(chooser); }

TScopedDialogRunners::TScopedDialogRunners(TModalRunner runner, TFileChooser chooser)
    : runner_(Runner()), chooser_(Chooser()) {
    Runner() = std::move(runner);
    Chooser() = std::move(chooser);
}

TScopedDialogRunners::~TScopedDialogRunners() {
    Runner() = std::move(runner_);
    Chooser() = std::move(chooser_);
}
