// The main window's user toolbar and the keys that run commands.
#include "mainwin/main_form.h"

#include "commands/key_commands.h"
#include "commands/user_toolbar.h"
#include "state/settings_record.h"
#include "mainwin/list_menus.h"
#include "mainwin/user_toolbar_view.h"
#include "platform/text_codec.h"
#include "platform/virtual_keys.h"
#include "state/main_state.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

void TMainForm::CreateUserToolBar() {
    // The popup and the menu bar are used here without a null test, so both must be built before
    // this call.
    ToolBarView = new TUserToolBarView(Controls[TMainControl::ToolBar1]);
    QMenu* popup = ListMenus->PopUpMenu1;
    popup->addSeparator();
    struct TItem {
        const char* Name;
        const char* Caption;
        void (*Click)();
    };
    const TItem items[] = {
        {"pmAddToUserToolBar", "表示銘柄をユーザー・ツール・バーへ追加", &pmAddToUserToolBarClick},
        {"pmDeleteFromUserToolBar", "表示銘柄をユーザー・ツール・バーから削除",
         &pmDeleteFromUserToolBarClick},
    };
    for (const TItem& item : items) {
        QAction* action = popup->addAction(ToQt(std::string(item.Caption)));
        action->setObjectName(QString::fromLatin1(item.Name));
        connect(action, &QAction::triggered, this, [click = item.Click] { click(); });
    }
    // The item's own toggle already flipped the flag; the command flips it itself.
    connect(MenuBar.Action(QStringLiteral("mnToolBarFlat")), &QAction::triggered, this,
            [this](bool on) {
                // Switching on from off: the toggle has made the flag true, this puts it back to
                // false and the command makes it true again. ShowState then sets the mark without
                // firing triggered, so this handler does not start itself.
                MainState.mnToolBarFlat = !on;
                mnToolBarFlatClick();
                MenuBar.ShowState();
            });
}

// The leading :: picks the free function; without it the method would call itself without end.
void TMainForm::LoadUserToolBar() { ::LoadUserToolBar(); }

void TMainForm::UpdateUserToolButtons() {
    if (ToolBarView != nullptr) ToolBarView->Show();
}

void TMainForm::ReleaseToolButtons(int32_t count) {
    if (ToolBarView != nullptr) ToolBarView->Release(count);
}

void TMainForm::MarkUserToolButton(int32_t n) {
    if (ToolBarView == nullptr) return;
    // A failure in Mark ends here, so the caller goes on as if the button had been marked.
    try {
        ToolBarView->Mark(n);
    } catch (...) {
    }
}

TRect TMainForm::ToolButtonBounds(int32_t n) {
    return ToolBarView != nullptr ? ToolBarView->Bounds(n, Client) : TRect();
}

void TMainForm::PreviewKey(QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        FormKeyUp();
        return;
    }
    // Anything but a release is read as a key event, so the caller must pass key events only.
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    TKeyPress press;
    // Qt gives a keypad digit and a top-row digit the same key code; the keypad modifier is what
    // tells them apart.
    press.Key = QtKeyToVirtualKey(key->key(), mods.testFlag(Qt::KeypadModifier));
    // The Shift key's own press may come without the Shift modifier set.
    press.Shift = mods.testFlag(Qt::ShiftModifier) || key->key() == Qt::Key_Shift;
    press.Ctrl = mods.testFlag(Qt::ControlModifier) || key->key() == Qt::Key_Control;
    FormKeyDown(std::string(), press, FromQt(Controls.sbSearchCode->text()), false);
}
