#pragma once
// File and folder choices go through a replaceable chooser: the file dialogs in the
// program, scripted answers in tests, so that nothing ever blocks on a window no one
// can answer.
#include <QString>

#include <functional>
#include <string>

struct TFileRequest {
    bool Save = false;        // a file to write (else one to read)
    bool PickFolder = false;  // a folder, not a file (Save and Filter unused)
    QString Caption;
    QString Folder;           // starting folder, or a file to start on
    QString Filter;           // Qt's filter form: "Text (*.sis)"
    QString DefaultSuffix;    // added to a typed name without one: "txt"
};
// The chosen file or folder as a full path in CP932, or "" when the choice was cancelled.
using TFileChooser = std::function<std::string(const TFileRequest&)>;
std::string ChooseFile(const TFileRequest& request);
// An empty chooser restores the file dialogs.
void SetFileChooser(TFileChooser chooser);
// The chooser in place now (empty while the file dialogs serve).
const TFileChooser& CurrentFileChooser();
