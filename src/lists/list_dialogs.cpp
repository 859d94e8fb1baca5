/*
 * Ties the list dialogs' class names to functions that build and run them, and carries out the
 * main-window commands that open some of them by name. RegisterListDialogs has to run before those
 * commands, since ShowModalForm finds a dialog only by its registered name. After the dialog, each
 * command brings the window up to date with a repaint or by showing the chart.
 */
#include "lists/list_dialogs.h"

#include "controls/dialog_runner.h"
#include "data/issue_change.h"
#include "data/kigyo_records.h"
#include "lists/bookmark_form.h"
#include "lists/chumoku_gyoshu_form.h"
#include "lists/chumoku_sub_form.h"
#include "lists/gyoshu_form.h"
#include "lists/meigara_form.h"
#include "lists/motikabu_form.h"
#include "lists/memo_forms.h"
#include "lists/print_form.h"
#include "lists/recommended_list_forms.h"
#include "lists/search_form.h"
#include "lists/sector_reit_forms.h"
#include "lists/set_joken_form.h"
#include "lists/shohin_list_form.h"
#include "lists/text_list_form.h"
#include "lists/zosi_form.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QPointer>

namespace {

// Registers a function that builds a new form at each opening and destroys it on return, so
// members of the form carry nothing over to the next one.
template <class TForm>
void RegisterOpener(const char* formClass, QWidget* parent) {
    // The pointer turns null when the parent is destroyed, so a later opening gets no parent
    // instead of a dangling one.
    QPointer<QWidget> owner(parent);
    RegisterModalForm(formClass, [owner] {
        TForm form(owner.data());
        RunModal(form);
    });
}

}  // namespace

void RegisterListDialogs(QWidget* parent) {
    // The name is plain text that the compiler does not check against the type: it must equal the
    // string given to ShowModalForm.
    RegisterOpener<TSearchForm>("TSearchForm", parent);
    RegisterOpener<TSetJokenForm>("TSetJokenForm", parent);
    RegisterOpener<TZosiForm>("TZosiForm", parent);
    RegisterOpener<TBookMarkForm>("TBookMarkForm", parent);
    RegisterOpener<TTextListForm>("TTextListForm", parent);
    RegisterOpener<TMemoForm>("TMemoForm", parent);
    RegisterOpener<TEditMemoForm>("TEditMemoForm", parent);
    RegisterOpener<TChumokuSubForm>("TChumokuSubForm", parent);
    RegisterOpener<TChumokuGyoshuForm>("TChumokuGyoshuForm", parent);
    RegisterOpener<TMeigaraForm>("TMeigaraForm", parent);
    RegisterOpener<TGyoshuForm>("TGyoshuForm", parent);
    RegisterOpener<TShohinListForm>("TShohinListForm", parent);
    RegisterOpener<TPrintForm>("TPrintForm", parent);
    RegisterOpener<TSelectGyoshuForm>("TSelectGyoshuForm", parent);
    RegisterOpener<TSelectReitForm>("TSelectReitForm", parent);
    RegisterOpener<TMotikabuForm>("TMotikabuForm", parent);
    RegisterOpener<TMinnaForm>("TMinnaForm", parent);
    RegisterOpener<TMinSub3Form>("TMinSub3Form", parent);
}

void SearchNameClick() {
    TMainWindowServices& window = MainWindowServices();
    if (Settings.DataKind == 3) {
        // The mode is reset and the chart page shown before the search opens, so the dialog
        // appears over the chart.
        window.ResetStartPointMode();
        window.ShowChartPage();
        MainState.SuppressPaint = 0;
        Settings.DispMode = 8;
        ShowModalForm("TSearchForm");
        // The dialog's outcome is not asked for: this and the following steps run after a
        // cancelled search too.
        Settings.SelectMeigara = 0;
        window.LocateMeigaraInChumoku();
        window.ClearSearchCode();
        window.MarkUserToolButton(0);
        // Cleared a second time, so that a value set during the search or the steps after it does
        // not reach the chart call below.
        MainState.SuppressPaint = 0;
    } else {
        WarningBeep();
    }
    window.ShowMeigaraChart();
}

void SetUserClick() {
    ShowModalForm("TSetJokenForm");
    // Cleared before the repaint, so that a suppression left over from the dialog does not hold it
    // back.
    MainState.SuppressPaint = 0;
    MainWindowServices().RepaintMainWindow();
}

void OpenMemoForm() {
    ShowModalForm("TMemoForm");
    MainWindowServices().ShowMeigaraChart();
}

void EditMemoClick() {
    ShowModalForm("TEditMemoForm");
    MainState.SuppressPaint = 0;
    MainWindowServices().RepaintMainWindow();
}

void ZosijohoClick() {
    ShowModalForm("TZosiForm");
    // The reset and the cleared KigyoIndex must precede the repaint, which loads the data again.
    // They happen even if the dialog changed nothing.
    ResetForIssueChange();
    KigyoIndex = 0;
    MainState.SuppressPaint = 0;
    MainWindowServices().RepaintMainWindow();
}
