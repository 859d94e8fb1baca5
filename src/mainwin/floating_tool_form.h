#pragma once
// A small frameless tool window floating over the main window: a press anywhere on it
// (outside its buttons) drags it, and its place is kept in a section of the main settings
// file. On showing and on every activation the saved place is restored; one at the
// screen's edge opens in the middle of the main window instead. Deactivation and hiding
// save the place.
#include <QWidget>

#include <cstddef>
#include <string>

class QToolButton;

// One button of a tool window: its name, caption and hint (CP932; no hint when null) and
// the command it runs.
struct TToolButtonRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
    void (*Command)();
};

class TFloatingToolForm : public QWidget {
    Q_OBJECT

public:
    TFloatingToolForm(QWidget* mainWindow, const std::string& section);

    // Puts the window at its saved place (or the fallback place).
    void RestorePlace();
    // Saves the window's place.
    void SavePlace() const;

protected:
    // Adds the buttons in a row, each bound to its command: the main window's menus and
    // buttons follow the state afterwards, and a fault of a command ends it quietly.
    template <std::size_t N>
    void AddButtons(const TToolButtonRow (&rows)[N]) {
        for (const TToolButtonRow& row : rows) AddButton(row);
        adjustSize();
    }
    // The button of that name.
    QToolButton* Button(const char* name) const;
    // Runs on every activation, after the place was restored.
    virtual void Activated() {}

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void AddButton(const TToolButtonRow& row);
    std::string section_;
};
