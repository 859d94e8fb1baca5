#pragma once
// A message handler for the calling thread only, ahead of the program's: a worker thread
// of a scan collects the boxes and beeps of the routines it runs, and the window thread
// shows them when it takes the worker's results over.
#include "platform/message_handler.h"

class TThreadMessageScope {
public:
    explicit TThreadMessageScope(TMessageHandler* handler);
    ~TThreadMessageScope();
    TThreadMessageScope(const TThreadMessageScope&) = delete;
    TThreadMessageScope& operator=(const TThreadMessageScope&) = delete;

private:
    TMessageHandler* previous_;
};

// Shows recorded boxes and beeps again through the calling thread's handler, in order.
void ReplayMessages(const std::vector<TRecordingMessageHandler::Event>& events);
