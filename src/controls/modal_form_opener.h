#pragma once
// The opener of a window that is created for each showing: made over owner, named by its
// global pointer while shown, activated and run modally, then released.
#include "controls/dialog_runner.h"
#include "state/main_window_services.h"

#include <string>

class QWidget;

template <class TForm>
void RegisterActivatedModalForm(const std::string& name, QWidget* owner, TForm*& shown) {
    RegisterModalForm(name, [owner, &shown] {
        TForm form(owner);
        TForm* kept = shown;
        shown = &form;
        form.FormActivate();
        RunModal(form);
        shown = kept;
    });
}
