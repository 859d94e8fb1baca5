#include "core/message_box.h"

#include "platform/message_handler.h"
#include "platform/window_services.h"

void ShowMsgBox(const std::string& text, const std::string& caption, int kind) {
    TMsgRequest request{text.substr(0, 255), caption.substr(0, 255), TMsgButtons::Ok,
                        TMsgIcon::Warning};
    switch (kind) {
    case 2: request.Icon = TMsgIcon::Information; break;
    case 3:
        WarningBeep();
        request.Icon = TMsgIcon::Question;
        break;
    case 4: request.Icon = TMsgIcon::None; break;
    case 5:
        request.Icon = TMsgIcon::None;
        request.Buttons = TMsgButtons::OkCancel;
        break;
    default: break;
    }
    ShowMessageRequest(request);
}
