/*
 * Wires a few switch commands and the side panel's events into the main window. A table of rows
 * becomes checkable menu actions; a trigger goes to the form's command registry, and the checks
 * are read back from the state afterwards. An event filter object turns show, close, deactivation,
 * mouse and focus events into calls of the page handlers. It does nothing once MainForm is no
 * longer the form it was made for.
 */
#include "mainwin/small_command_bindings.h"

#include "controls/dialog_runner.h"
#include "controls/sign_result_form.h"
#include "mainwin/main_form.h"
#include "pages/side_panel_mouse.h"
#include "pages/small_handlers.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>

#include <string>

namespace {

using C = TMainControl;

// Items whose check shows a setting or the switch itself rather than a MainState field.
struct TSwitchItem {
    const char* Menu;
    const char* Name;
    const char* Caption;
    const char* Handler;
    const char* Before;  // the item it stands above; null: at the end
    // A plain function, so the state is read at each call and not stored in the row.
    bool (*Checked)();
};

const TSwitchItem kSwitchItems[] = {
    {"mnSisuMenu", "mnTrin", "トレーダー指数(TRIN)", "mnTrinClick", "mnSetTrin", [] { return mnTrin; }},
    {"mnOptionMenuSign", "mnUserSGN", "ユーザー設定売買サイン", "mnUserSGNClick", "mnUserSGNParameter",
     [] { return Settings.UserSgnFlag; }},
    {"mnFlagMenu", "mnCursorAtWide", "複数銘柄表示時のカーソル表示", "mnCursorAtWideClick", nullptr,
     [] { return Settings.CursorAtWideFlag; }},
};

// Actions are looked up by object name, so a row whose menu was absent is passed over. setChecked
// does not emit triggered, so refreshing a check never runs the command again.
void ShowSwitchChecks(TMainForm* form) {
    for (const TSwitchItem& row : kSwitchItems)
        if (QAction* action = form->findChild<QAction*>(QString::fromLatin1(row.Name)))
            action->setChecked(row.Checked());
}

void AddSwitchItems(TMainForm* form) {
    for (const TSwitchItem& row : kSwitchItems) {
        QMenu* menu = form->MenuBar.Menu(QString::fromLatin1(row.Menu));
        if (menu == nullptr) continue;
        auto* action = new QAction(ToQt(std::string(row.Caption)), menu);
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setCheckable(true);
        QAction* before = row.Before != nullptr ? form->findChild<QAction*>(QString::fromLatin1(row.Before)) : nullptr;
        // A null position makes insertAction append. findChild searches the whole form, so the
        // item found may belong to another menu; the membership test sends that case to the end as
        // well.
        menu->insertAction(before != nullptr && menu->actions().contains(before) ? before : nullptr, action);
        // Qt has already flipped the check when triggered arrives. Reading the checks back after
        // the handler puts the item right again if the handler left the setting as it was. The row
        // is captured by value.
        QObject::connect(action, &QAction::triggered, form, [form, row] {
            form->CommandHandlerRegistry.Run(row.Handler, row.Name);
            ShowSwitchChecks(form);
        });
        // Refreshed at each opening too, because the settings can change by other ways than these
        // items.
        QObject::connect(menu, &QMenu::aboutToShow, action, [form] { ShowSwitchChecks(form); });
    }
    ShowSwitchChecks(form);
}

class TSidePanelEvents : public QObject {
public:
    // The form is the QObject parent and deletes this filter with itself. Either of the two boxes
    // may be null and is then not watched.
    explicit TSidePanelEvents(TMainForm* form)
        : QObject(form), form_(form), data_(form->Controls[C::DataBox1]), dates_(form->Controls[C::YYMMDateBox]) {
        form_->installEventFilter(this);
        for (QWidget* w : {data_, dates_}) {
            if (w == nullptr) continue;
            // Without tracking, Qt sends move events only while a button is held, and the splitter
            // cursor could not follow a hovering pointer.
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        connect(qApp, &QApplication::focusChanged, this, &TSidePanelEvents::FocusChanged);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Destroyed()) return QObject::eventFilter(watched, event);
        const QEvent::Type type = event->type();
        if (watched == form_) {
            // Closing hides the window, which deactivates it: the paint stays locked then.
            if (type == QEvent::Close) closing_ = true;
            if (type == QEvent::Show) closing_ = false;
            if (type == QEvent::WindowDeactivate && !closing_ && form_->isVisible()) FormDeactivate();
            return QObject::eventFilter(watched, event);
        }
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == dates_) {
            if (type == QEvent::MouseMove) YYMMDateBoxMouseMove();
        } else if (type == QEvent::MouseButtonPress) {
            // Away from the splitter the drag does nothing: the state ignores the capture.
            DataBox1MouseDown();
        } else {
            // Only data_ is left as the watched widget here, so it is not null. The second
            // argument tells a drag with the left button from mere hovering.
            DataBox1MouseMove(mouse->position().toPoint().x(), (mouse->buttons() & Qt::LeftButton) != 0);
            data_->setCursor(DataBoxShowsSplitter() ? Qt::SplitHCursor : Qt::ArrowCursor);
        }
        form_->UpdateChartImages();
        // The base filter returns false, so the widget still gets the event after the handlers
        // here.
        return QObject::eventFilter(watched, event);
    }

private:
    // The window's own part is gone while its widgets are taken down.
    bool Destroyed() const { return MainForm != form_; }

    bool InBook(QWidget* w) const {
        QTabWidget* book = form_->Controls.DataBook;
        return w != nullptr && book != nullptr && (w == book || book->isAncestorOf(w));
    }

    void FocusChanged(QWidget* old, QWidget* now) {
        if (Destroyed()) return;
        const bool was = InBook(old), is = InBook(now);
        // A move between two widgets of the book, or between two outside it, is neither an enter
        // nor an exit. A null widget, as when the focus leaves the application, counts as outside.
        if (was == is) return;
        if (was) {
            DataBookExit();
        } else {
            DataBookEnter();
            form_->ShowOverlayState();
        }
    }

    TMainForm* form_;
    QWidget* data_;
    QWidget* dates_;
    bool closing_ = false;
};

}  // namespace

void BindSmallCommands(TMainForm* form) {
    AddSwitchItems(form);
    new TSidePanelEvents(form);
    RegisterModalForm("TQuelbaSignResultForm", [] {
        // The global is read when the window is opened; while it is null the command does nothing.
        if (QuelbaSignResultForm != nullptr) RunModal(*QuelbaSignResultForm);
    });
}
