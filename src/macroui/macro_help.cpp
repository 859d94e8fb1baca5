/*
 * Shows the help for a topic number, from the help file or from the built-in keyword table.
 * OpenMacroHelpTopic tries the file first; failing that, MacroHelpTopicText collects the text and
 * ShowTopicWindow puts it into one dialog, which TopicWindow remembers between calls.
 */
#include "macroui/macro_help.h"

#include "data/data_paths.h"
#include "macroui/macro_keywords.h"
#include "platform/html_help.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <filesystem>

std::string MacroHelpTopicText(int32_t topic) {
    std::string text;
    if (topic == KeywordListTopic) {
        text = "キーワードの全リスト\r\n\r\n";
        for (const std::string& name : MacroEditorKeywords()) text += name + "\r\n";
        return text;
    }
    // Several entries may share a number, so the loop runs through the whole table.
    for (const char* entry : MacroKeywordTable) {
        const TKeywordEntry e = ParseKeywordEntry(entry);
        if (e.Number != topic) continue;
        if (!text.empty()) text += "\r\n";
        text += e.Keyword + "\r\n\r\n";
        if (!e.Syntax.empty()) text += "使い方:\r\n" + e.Syntax + "\r\n\r\n";
        if (!e.Description.empty()) text += e.Description + "\r\n";
    }
    return text;
}

namespace {

// The QPointer turns null when the dialog is destroyed, by closing (WA_DeleteOnClose) or together
// with its parent, so the next call builds a new one instead of using a dangling pointer.
QPointer<QDialog>& TopicWindow() {
    static QPointer<QDialog> window;
    return window;
}

void ShowTopicWindow(QWidget* caller, const std::string& text) {
    QPointer<QDialog>& window = TopicWindow();
    if (window.isNull()) {
        window = new QDialog(caller);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("MacroHelpTopic"));
        window->setWindowTitle(ToQt(std::string("マクロのヘルプ")));
        auto* view = new QPlainTextEdit(window);
        view->setObjectName(QStringLiteral("TopicText"));
        view->setReadOnly(true);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(view);
        window->resize(480, 320);
    }
    // Only the dialog is remembered, so the view is found by its object name; it must match the
    // name set above, or findChild returns null.
    auto* view = window->findChild<QPlainTextEdit*>(QStringLiteral("TopicText"));
    std::string shown;
    for (char c : text)
        if (c != '\r') shown.push_back(c);
    view->setPlainText(ToQt(shown));
    window->show();
    window->raise();
}

}  // namespace

void OpenMacroHelpTopic(QWidget* caller, int32_t topic) {
    const std::string helpFile = GetHelpFileName('m');
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as a missing
    // file and leads to the topic window.
    if (std::filesystem::is_regular_file(SysPath(helpFile), ec)) {
        CallHtmlHelp(caller, helpFile, HH_HELP_CONTEXT, topic);
        return;
    }
    const std::string text = MacroHelpTopicText(topic);
    if (!text.empty()) ShowTopicWindow(caller, text);
}
