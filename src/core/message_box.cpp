#include "core/message_box.h"

#include "platform/message_handler.h"
#include "platform/window_services.h"

namespace {

// A short text as the box shows it: at most 255 bytes, ending at a zero byte.
std::string BoxText(const std::string& s) {
    const std::string cut = s.substr(0, 255);
    return cut.substr(0, cut.find('\0'));
}

}  // namespace

void ShowMsgBox(const std::string& text, const std::string& caption, int kind) {
    TMsgRequest request{BoxText(text), BoxText(caption), TMsgButtons::Ok, TMsgIcon::Warning};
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
