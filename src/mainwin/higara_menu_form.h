#pragma once
// The day-count tool window: floats over the chart while day-count editing is on, with
// the buttons that start a new set of list 1, 2 or 3, delete the sets, open the parameter
// window, undo, redraw and end the editing.
#include "mainwin/floating_tool_form.h"

class THigaraMenuForm : public TFloatingToolForm {
    Q_OBJECT

public:
    explicit THigaraMenuForm(QWidget* mainWindow);
    ~THigaraMenuForm() override;

    QToolButton* CloseBtn = nullptr;

protected:
    void Activated() override;
};

// The window of the run (created at start-up); nullptr before and after.
extern THigaraMenuForm* HigaraMenuForm;
