#pragma once
// Modal dialogs go through a replaceable runner: the real modal loop in the program,
// scripted answers in tests, so that nothing ever blocks on a window no one can answer.
// File choices have their own chooser (platform/file_chooser.h); the scope below sets both.
#include "platform/file_chooser.h"

#include <functional>
#include <string>

class QDialog;

// Runs a dialog modally and gives its result code (QDialog::Accepted or Rejected).
using TModalRunner = std::function<int(QDialog&)>;
int RunModal(QDialog& dialog);
// An empty runner restores the modal loop.
void SetModalRunner(TModalRunner runner);

// Installs a modal runner and a file chooser for a scope and restores the previous ones.
class TScopedDialogRunners {
public:
    TScopedDialogRunners(TModalRunner runner, TFileChooser chooser);
    ~TScopedDialogRunners();
    TScopedDialogRunners(const TScopedDialogRunners&) = delete;
    TScopedDialogRunners& operator=(const TScopedDialogRunners&) = delete;

private:
    TModalRunner runner_;
    TFileChooser chooser_;
};
