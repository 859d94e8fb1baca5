#pragma once
// Every message box and warning beep of the system goes through one replaceable handler:
// Qt message boxes in the program, a recorder in tests and batch runs (the default, so
// nothing ever blocks on a dialog that no one can answer).
#include <deque>
#include <string>
#include <vector>

enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TMsgIcon { None, Warning, Information, Question, Error };
enum class TMsgAnswer { Ok, Cancel, Yes, No };

struct TMsgRequest {
    std::string Text;     // CP932
    std::string Caption;  // CP932
    TMsgButtons Buttons = TMsgButtons::Ok;
    TMsgIcon Icon = TMsgIcon::None;
    // A macro's own set of buttons, by their numbers: 0 Yes, 1 No, 2 OK, 3 Cancel, 4 Abort,
    // 5 Retry, 6 Ignore, 7 All, 8 No to all, 9 Yes to all, 10 Help. Buttons is then unused.
    std::vector<int> ButtonNumbers;
};

// An input box: a title, a prompt and the text it starts with.
struct TInputRequest {
    std::string Title;   // CP932
    std::string Prompt;  // CP932
    std::string Text;    // CP932, the default
};

class TMessageHandler {
public:
    virtual ~TMessageHandler() = default;
    virtual void Beep() = 0;
    virtual TMsgAnswer Show(const TMsgRequest& request) = 0;
    // Asks for a text; false when cancelled (text is then left alone). A handler that
    // cannot ask answers as if cancelled.
    virtual bool Input(const TInputRequest&, std::string&) { return false; }
    // Shows a request with ButtonNumbers; the number of the button pressed. A handler
    // that cannot ask answers with the first button.
    virtual int ShowButtons(const TMsgRequest& request) {
        return request.ButtonNumbers.empty() ? 2 : request.ButtonNumbers.front();
    }
};

// Records every call; answers from a queue, or the first button when the queue is empty.
class TRecordingMessageHandler : public TMessageHandler {
public:
    struct Event {
        bool IsBeep = false;
        TMsgRequest Request;  // empty for a beep
    };
    std::vector<Event> Events;
    std::deque<TMsgAnswer> Answers;
    // Input boxes asked, and their answers in order (an answer with Cancelled set cancels;
    // an empty queue cancels too).
    struct InputAnswer {
        std::string Text;
        bool Cancelled = false;
    };
    std::vector<TInputRequest> Inputs;
    std::deque<InputAnswer> InputAnswers;
    // Answers of ShowButtons (button numbers); the first button when empty.
    std::deque<int> ButtonAnswers;

    void Beep() override;
    TMsgAnswer Show(const TMsgRequest& request) override;
    bool Input(const TInputRequest& request, std::string& text) override;
    int ShowButtons(const TMsgRequest& request) override;

    std::vector<std::string> Texts() const;  // the texts of the boxes shown, in order
    int BeepCount() const;
    void Clear() {
        Events.clear();
        Answers.clear();
        Inputs.clear();
        InputAnswers.clear();
        ButtonAnswers.clear();
    }
};

TMessageHandler& MessageHandler();
// Installs a handler (not owned); nullptr restores the built-in recorder.
void SetMessageHandler(TMessageHandler* handler);
// The built-in recorder that serves while no other handler is installed.
TRecordingMessageHandler& DefaultMessageRecorder();

TMsgAnswer ShowMessageRequest(const TMsgRequest& request);
int ShowButtonsRequest(const TMsgRequest& request);
// A plain box with the text and OK.
void ShowMessage(const std::string& text);
// An information box with OK and Cancel: true for OK.
bool AskOkCancel(const std::string& text);

// The input box: the answer, or the default text when cancelled; *confirmed (when given)
// tells which.
std::string InputBox(const std::string& title, const std::string& prompt, const std::string& defaultText,
                     bool* confirmed = nullptr);

// Installs a handler for the scope of a test or batch run and restores the previous one.
class TScopedMessageHandler {
public:
    explicit TScopedMessageHandler(TMessageHandler* handler);
    ~TScopedMessageHandler();
    TScopedMessageHandler(const TScopedMessageHandler&) = delete;
    TScopedMessageHandler& operator=(const TScopedMessageHandler&) = delete;

private:
    TMessageHandler* previous_;
};
