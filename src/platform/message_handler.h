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
};

class TMessageHandler {
public:
    virtual ~TMessageHandler() = default;
    virtual void Beep() = 0;
    virtual TMsgAnswer Show(const TMsgRequest& request) = 0;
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

    void Beep() override;
    TMsgAnswer Show(const TMsgRequest& request) override;

    std::vector<std::string> Texts() const;  // the texts of the boxes shown, in order
    int BeepCount() const;
    void Clear() { Events.clear(); Answers.clear(); }
};

TMessageHandler& MessageHandler();
// Installs a handler (not owned); nullptr restores the built-in recorder.
void SetMessageHandler(TMessageHandler* handler);
// The built-in recorder that serves while no other handler is installed.
TRecordingMessageHandler& DefaultMessageRecorder();

TMsgAnswer ShowMessageRequest(const TMsgRequest& request);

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
