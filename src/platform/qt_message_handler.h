#pragma once
// The program's message handler: real Qt message boxes and the desktop's beep.
#include "platform/message_handler.h"

class TQtMessageHandler : public TMessageHandler {
public:
    void Beep() override;
    TMsgAnswer Show(const TMsgRequest& request) override;
    bool Input(const TInputRequest& request, std::string& text) override;
    int ShowButtons(const TMsgRequest& request) override;
};
