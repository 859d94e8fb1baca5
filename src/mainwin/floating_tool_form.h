#pragma once
// A small frameless tool window floating over the main window: a press anywhere on it
// (outside its buttons) drags it, and its place is kept in a section of the main settings
// file. On showing and on every activation the saved place is restored; one at the
// screen's edge opens in the middle of the main window instead. Deactivation and hiding
// save the place.
#include <QWidget>

#include <string>

class QToolButton;

class TFloatingToolForm : public QWidget {
    Q_OBJECT

public:
    TFloatingToolForm(QWidget* mainWindow, const std::string& section);

    // Puts the window at its saved place (or the fallback place).
    void RestorePlace();
    // Saves the window's place.
    void SavePlace() const;

protected:
    // Adds a button with its caption and hint (texts in CP932) to the row of buttons.
    QToolButton* AddButton(const char* name, const std::string& caption, const std::string& hint);
    // Connects the button to a command; the main window's menus and buttons follow the
    // state afterwards. Faults of the command end it quietly.
    void Bind(QToolButton* button, void (*command)());
    // Runs on every activation, after the place was restored.
    virtual void Activated() {}

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::string section_;
};
