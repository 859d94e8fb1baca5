#include "mainwin/dpac_file_window.h"

#include "controls/dialog_runner.h"
#include "controls/dpac_file_form.h"
#include "state/main_window_services.h"

#include <memory>

void RegisterDpacFileForm(QWidget* owner) {
    RegisterModalForm("TDpacFileForm", [owner] {
        TDpacFileForm* kept = DpacFileForm;
        auto form = std::make_unique<TDpacFileForm>(owner);
        DpacFileForm = form.get();
        RunModal(*form);
        form.reset();
        DpacFileForm = kept;
    });
}
