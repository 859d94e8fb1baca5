/*
 * Uses a timer for a positive delay and a queued invocation otherwise, so call runs later even
 * when posted from the window thread itself.
 */
#include "platform/window_thread_call.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

bool PostToWindowThread(std::function<void()> call, int delayMs) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    if (delayMs > 0)
        QTimer::singleShot(delayMs, app, std::move(call));
    else
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    return true;
}
