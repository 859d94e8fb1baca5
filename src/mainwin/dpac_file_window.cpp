/*
 * Registers three modal windows by name; each opening creates a new form, points the form's shared
 * pointer at it while it runs, and then puts the earlier pointer back.
 */
#include "mainwin/dpac_file_window.h"

#include "controls/dialog_runner.h"
#include "controls/dpac_file_form.h"
#include "controls/dpac_form.h"
#include "controls/make_qpac_form.h"
#include "state/main_window_services.h"

#include <memory>

namespace {

// Registers the opener of form class T under name; shown keeps the instance while shown.
template <typename T>
void RegisterOpener(const char* name, QWidget* owner, T*& shown) {
    // shown is held by reference, so the pointer variable must outlive the registration.
    RegisterModalForm(name, [owner, &shown] {
        T* kept = shown;
        auto form = std::make_unique<T>(owner);
        shown = form.get();
        RunModal(*form);
        // The form is destroyed before the pointer is put back, so code run by its destructor
        // still finds it there.
        form.reset();
        shown = kept;
    });
}

}  // namespace

void RegisterDpacFileForm(QWidget* owner) { RegisterOpener("TDpacFileForm", owner, DpacFileForm); }

void RegisterDpacForm(QWidget* owner) { RegisterOpener("TDpacForm", owner, DpacForm); }

void RegisterMakeQpacForm(QWidget* owner) { RegisterOpener("TMakeQpacForm", owner, MakeQpacForm); }
