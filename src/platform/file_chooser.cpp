/*
 * Sends each file choice to an installed chooser function, or to a Qt dialog while none is set.
 * The setter, the getter and ChooseFile all work on one function-local static.
 */
#include "platform/file_chooser.h"

#include "platform/text_codec.h"

#include <QFileDialog>

#include <utility>

namespace {

TFileChooser& Chooser() {
    static TFileChooser chooser;
    return chooser;
}

QString RunFileDialog(const TFileRequest& request) {
    if (request.PickFolder) return QFileDialog::getExistingDirectory(nullptr, request.Caption, request.Folder);
    QFileDialog dialog(nullptr, request.Caption, request.Folder, request.Filter);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.DefaultSuffix);
    // A cancelled dialog gives a null QString, which ChooseFile converts like a chosen path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

}  // namespace

std::string ChooseFile(const TFileRequest& request) {
    if (Chooser()) return Chooser()(request);
    return FromQt(RunFileDialog(request));
}

void SetFileChooser(TFileChooser chooser) { Chooser() = std::move(chooser); }

// The reference shows later SetFileChooser calls too, so a caller that means to restore this
// chooser must copy it first.
const TFileChooser& CurrentFileChooser() { return Chooser(); }
