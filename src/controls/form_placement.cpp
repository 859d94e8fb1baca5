/*
 * Converts a Qt window's geometry and state to a storable placement and back. Saving captures the
 * current placement and writes it under a section name; restoring starts from the current
 * placement, lets the stored one overwrite it, then applies the result. A null form is ignored in
 * both directions.
 */
#include "controls/form_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <exception>

TWindowPlacement CurrentWindowPlacement(const QWidget* form) {
    TWindowPlacement p;
    const Qt::WindowStates state = form->windowState();
    if (state & Qt::WindowMinimized) p.ShowCmd = PlaceShowMinimized;
    else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) p.ShowCmd = PlaceShowMaximized;
    // A maximized window must store its unmaximized rectangle, or restoring it down later would
    // keep the full size.
    const QRect normal = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
    // Right and bottom are exclusive: left 100 and width 800 give 900, where QRect::right() would
    // give 899.
    p.NormalPos = {normal.left(), normal.top(), normal.left() + normal.width(),
                   normal.top() + normal.height()};
    return p;
}

void ApplyWindowPlacement(QWidget* form, const TWindowPlacement& p) {
    const TRect& r = p.NormalPos;
    // An empty rectangle leaves the geometry alone, but the state below is still applied.
    if (r.Width() > 0 && r.Height() > 0) form->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    Qt::WindowStates state = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (p.ShowCmd == PlaceShowMinimized) state |= Qt::WindowMinimized;
    else if (p.ShowCmd == PlaceShowMaximized) state |= Qt::WindowMaximized;
    form->setWindowState(state);
}

void RestoreWindowPlacement(QWidget* form, const std::string& section, bool keepSize) {
    if (!form) return;
    try {
        TWindowPlacement p = CurrentWindowPlacement(form);
        const bool found = ReadWindowPlacement(section, p);
        // Without keepSize, fitting and applying go ahead even when nothing was stored.
        if (!keepSize) {
            const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
            if (!screen) return;
            const QRect size = screen->geometry();
            FitPlacementToScreen(p, size.width(), size.height());
        } else if (!found) {
            return;
        }
        ApplyWindowPlacement(form, p);
    } catch (const std::exception&) {
        // The form keeps its placement.
    }
}

void SaveWindowPlacement(const QWidget* form, const std::string& section) {
    if (!form) return;
    WriteWindowPlacement(section, CurrentWindowPlacement(form));
}
