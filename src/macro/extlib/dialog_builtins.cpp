/*
 * Puts a macro's questions to the user and returns the answers: a file or folder path, a line of
 * text, or a pressed button. FindDialogBuiltin gives the handler for a name; the handler checks
 * its arguments, fills a request from those present and passes it to the file chooser or the
 * message handler. Both path dialogs end in AskForPath, which also records the choice in the
 * sender's UserPickedPaths, the list the file functions hand over when they resolve a macro's file
 * name. A cancelled path or text dialog gives 0 and leaves the macro's variable as it was.
 */
#include "macro/extlib/dialog_builtins.h"

#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

namespace {

// "Text files|*.txt;*.csv|All|*.*" in Qt's form: "Text files (*.txt *.csv);;All (*.*)".
QString QtFilter(const std::string& filter) {
    // The parts are taken in pairs of label and patterns. A label left over at the end is dropped:
    // "All|*.*|Rest" gives just "All (*.*)", and an empty filter gives an empty text.
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

// The macro's name as the dialogs take it: "\" read as "/".
QString DialogPath(const std::string& name) {
    return name.empty() ? QString() : QString::fromStdString(SysPath(name).string());
}

// Result 1 with the variable set to the choice, which stays reachable for the rest of the
// run; 0 with the variable unchanged when the choice was cancelled.
void AskForPath(TBaseBiML* sender, const TFileRequest& request, TVariable* target, TValue* result) {
    const std::string chosen = ChooseFile(request);
    if (chosen.empty()) {
        result->SetNumber(0);
        return;
    }
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist yet, as when a new file is
    // named for saving. If it fails, the path is not recorded, but the macro still gets its text
    // and the result 1.
    const std::filesystem::path path = std::filesystem::weakly_canonical(SysPath(chosen), error);
    if (sender && !error) sender->UserPickedPaths.push_back(path);
    if (target) target->SetString(chosen);
    result->SetNumber(1);
}

void BuiltinFileDlg(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("Vssss", true);
    TVariable* target = BuiltinArg(args, 0);
    TFileRequest request;
    // The variable serves both ways here: its old text is the folder the dialog starts in, and the
    // choice replaces it. In dirdlg the starting folder is the third argument instead.
    request.Folder = DialogPath(target ? target->AsString() : std::string());
    if (ExtHasArg(args, 1)) request.Caption = ToQt(ExtTextArg(args, 1));
    if (ExtHasArg(args, 2)) request.Filter = QtFilter(ExtTextArg(args, 2));
    if (ExtHasArg(args, 3)) {
        // Leading dots are cut, so ".csv" and "csv" ask for the same suffix.
        QString suffix = ToQt(ExtTextArg(args, 3));
        while (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
        request.DefaultSuffix = suffix;
    }
    // Of the option letters only S (save) changes what is asked: the dialogs here ask
    // for existing files when opening and confirm overwriting when saving anyway.
    if (ExtHasArg(args, 4)) request.Save = ToQt(ExtTextArg(args, 4)).contains(QLatin1Char('S'), Qt::CaseInsensitive);
    AskForPath(sender, request, target, result);
}

void BuiltinDirDlg(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("Vss", true);
    TVariable* target = BuiltinArg(args, 0);
    TFileRequest request;
    request.PickFolder = true;
    if (ExtHasArg(args, 1)) request.Caption = ToQt(ExtTextArg(args, 1));
    if (ExtHasArg(args, 2)) request.Folder = DialogPath(ExtTextArg(args, 2));
    AskForPath(sender, request, target, result);
}

void BuiltinInput(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VSS", true);
    TVariable* target = BuiltinArg(args, 0);
    TInputRequest request;
    request.Title = ExtTextArg(args, 1);
    request.Prompt = ExtTextArg(args, 2);
    request.Text = target ? target->AsString() : std::string();
    std::string text = request.Text;
    const bool ok = MessageHandler().Input(request, text);
    if (ok && target) target->SetString(text);
    result->SetNumber(ok ? 1 : 0);
}

// The message kinds MT_WARNING .. MT_CUSTOM.
TMsgIcon IconOfKind(int32_t kind) {
    switch (kind) {
        case 0: return TMsgIcon::Warning;
        case 1: return TMsgIcon::Error;
        case 2: return TMsgIcon::Information;
        case 3: return TMsgIcon::Question;
        default: return TMsgIcon::None;
    }
}

// On bars other than the last, a per-bar run returns before the arguments are checked, so the
// result is left untouched there.
void BuiltinMessage(TBaseBiML* sender, TArgs* args, TValue* result) {
    // A macro run once per bar shows its message once, at the last bar.
    if (MainState.MacroRunState.DnoLoop && GetMacroDno(sender) != KabukaCount) return;
    args->CheckArgs("Sii*", true);
    TMsgRequest request;
    request.Text = ExtTextArg(args, 0);
    request.Icon = IconOfKind(ExtHasArg(args, 1) ? ExtIntArg(args, 1) : 4);
    // The third argument and those after it are button numbers, 0 to 10 as in the MB_YES ..
    // MB_HELP constants; with none given the message gets button 2, MB_OK. So message("Go on?", 3,
    // 0, 1) shows the question icon with Yes and No.
    for (int64_t i = 2; i < BuiltinArgCount(args); ++i) {
        const int32_t number = ExtIntArg(args, i);
        if (number < 0 || number > 10) RaiseMacroRangeError("message");
        request.ButtonNumbers.push_back(number);
    }
    if (request.ButtonNumbers.empty()) request.ButtonNumbers.push_back(2);
    result->SetNumber(ShowButtonsRequest(request));
}

const TChartBuiltin DialogBuiltins[] = {
    {"filedlg", BuiltinFileDlg},
    {"dirdlg", BuiltinDirDlg},
    {"input", BuiltinInput},
    {"message", BuiltinMessage},
};

}  // namespace

TBuiltinHandler FindDialogBuiltin(const std::string& name) { return FindChartBuiltin(DialogBuiltins, name); }
