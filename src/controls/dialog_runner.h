#pragma once
// Modal dialogs and file choices go through replaceable runners: the real modal loop and
// file dialogs in the program, scripted answers in tests, so that nothing ever blocks on
// a window no one can answer.
#include <QString>

#include <functional>
#include <string>

class QDialog;

// Runs a dialog modally and gives its result code (QDialog::Accepted or Rejected).
using TModalRunner = std::function<int(QDialog&)>;
int RunModal(QDialog& dialog);
// An empty runner restores the modal loop.
void SetModalRunner(TModalRunner runner);

struct TFileRequest {
    bool Save = false;     // a file to write (else one to read)
    QString Caption;
    QString Folder;        // starting folder
    QString Filter;        // Qt's filter form: "Text (*.sis)"
};
// The chosen file as a full path in CP932, or "" when the choice was cancelled.
using TFileChooser = std::function<std::string(const TFileRequest&)>;
std::string ChooseFile(const TFileRequest& request);
// An empty chooser restores the file dialogs.
void SetFileChooser(TFileChooser chooser);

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
