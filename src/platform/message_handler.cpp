/*
 * Every box and beep asks MessageHandler() for the handler at the moment of the call: the calling
 * thread's own, else the global one, else the built-in recorder. The free functions build a
 * request and pass it on, and the recorder logs it and answers from its queues. The two scope
 * classes save the pointer they replace and put it back, so scopes must end in reverse order of
 * their start. Handlers are held by bare pointer and must outlive their installation.
 */
#include "platform/message_handler.h"
#include "platform/thread_message_handler.h"

namespace {
TMessageHandler* g_handler = nullptr;
thread_local TMessageHandler* t_handler = nullptr;  // the calling thread's own
}

void TRecordingMessageHandler::Beep() { Events.push_back(Event{true, {}}); }

TMsgAnswer TRecordingMessageHandler::Show(const TMsgRequest& request) {
    Events.push_back(Event{false, request});
    if (!Answers.empty()) {
        // A queued answer is given as it is, without a check against the request's buttons: a
        // queued No makes AskOkCancel return false.
        TMsgAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    return request.Buttons == TMsgButtons::Ok || request.Buttons == TMsgButtons::OkCancel
               ? TMsgAnswer::Ok
               : TMsgAnswer::Yes;
}

int TRecordingMessageHandler::ShowButtons(const TMsgRequest& request) {
    Events.push_back(Event{false, request});
    if (!ButtonAnswers.empty()) {
        const int answer = ButtonAnswers.front();
        ButtonAnswers.pop_front();
        return answer;
    }
    // With no queued number the base class answers: buttons {1, 0} give 1, and an empty list gives
    // 2.
    return TMessageHandler::ShowButtons(request);
}

bool TRecordingMessageHandler::Input(const TInputRequest& request, std::string& text) {
    // The request is logged even when it ends up cancelled; text changes only on a confirmed
    // answer.
    Inputs.push_back(request);
    if (InputAnswers.empty()) return false;
    const InputAnswer answer = InputAnswers.front();
    InputAnswers.pop_front();
    if (answer.Cancelled) return false;
    text = answer.Text;
    return true;
}

std::vector<std::string> TRecordingMessageHandler::Texts() const {
    std::vector<std::string> texts;
    for (const Event& e : Events)
        if (!e.IsBeep) texts.push_back(e.Request.Text);
    return texts;
}

int TRecordingMessageHandler::BeepCount() const {
    int n = 0;
    for (const Event& e : Events) n += e.IsBeep ? 1 : 0;
    return n;
}

TRecordingMessageHandler& DefaultMessageRecorder() {
    static TRecordingMessageHandler recorder;
    return recorder;
}

TMessageHandler& MessageHandler() {
    if (t_handler) return *t_handler;
    return g_handler ? *g_handler : DefaultMessageRecorder();
}

// previous_ is set before the body overwrites t_handler. A null handler makes this thread use the
// global one while the scope lasts.
TThreadMessageScope::TThreadMessageScope(TMessageHandler* handler) : previous_(t_handler) { t_handler = handler; }

TThreadMessageScope::~TThreadMessageScope() { t_handler = previous_; }

// Events must not be the list of the recorder that is answering now, since that recorder would
// append to the vector while it is being looped over. Answers are dropped, and input boxes are not
// replayed because they are kept in Inputs.
void ReplayMessages(const std::vector<TRecordingMessageHandler::Event>& events) {
    for (const TRecordingMessageHandler::Event& e : events) {
        if (e.IsBeep) MessageHandler().Beep();
        else if (!e.Request.ButtonNumbers.empty()) ShowButtonsRequest(e.Request);
        else ShowMessageRequest(e.Request);
    }
}

void SetMessageHandler(TMessageHandler* handler) { g_handler = handler; }

TMsgAnswer ShowMessageRequest(const TMsgRequest& request) { return MessageHandler().Show(request); }
int ShowButtonsRequest(const TMsgRequest& request) { return MessageHandler().ShowButtons(request); }

void ShowMessage(const std::string& text) {
    TMsgRequest request;
    request.Text = text;
    ShowMessageRequest(request);
}

bool AskOkCancel(const std::string& text) {
    TMsgRequest request;
    request.Text = text;
    request.Buttons = TMsgButtons::OkCancel;
    request.Icon = TMsgIcon::Information;
    return ShowMessageRequest(request) == TMsgAnswer::Ok;
}

std::string InputBox(const std::string& title, const std::string& prompt, const std::string& defaultText,
                     bool* confirmed) {
    std::string text = defaultText;
    const bool ok = MessageHandler().Input(TInputRequest{title, prompt, defaultText}, text);
    // Puts the default back even if the handler changed text before it reported a cancel.
    if (!ok) text = defaultText;
    if (confirmed != nullptr) *confirmed = ok;
    return text;
}

// Swaps only the global handler; a thread inside its own TThreadMessageScope keeps using that one.
TScopedMessageHandler::TScopedMessageHandler(TMessageHandler* handler) : previous_(g_handler) {
    g_handler = handler;
}

TScopedMessageHandler::~TScopedMessageHandler() { g_handler = previous_; }
