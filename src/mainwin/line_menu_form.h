#pragma once
// The line tool window: floats over the chart while drawn-line editing is on and holds the
// commands on the selected line and on the whole line table.
#include "controls/color_picker_dialog.h"
#include "mainwin/floating_tool_form.h"

#include <cstdint>

class TLineMenuForm : public TFloatingToolForm {
    Q_OBJECT

public:
    explicit TLineMenuForm(QWidget* mainWindow);
    ~TLineMenuForm() override;

    // The style chosen in the picker: 1 dash, 2 dot, 3 solid; 0 until one is chosen.
    int32_t SelectedStyle = 0;

protected:
    void Activated() override;
};

// The colour picker of the main window, kept for the run with its custom colours.
TColorPickerDialog& MainColorDialog();

// The window of the run (created at start-up); nullptr before and after.
extern TLineMenuForm* LineMenuForm;
