/*
 * Builds the internet menu from its table and registers the windows and daily-run steps that go
 * with it. A resolved handler is reachable in two ways: from its menu item, which passes its own
 * name as the sender, and from CommandHandlerRegistry, where the caller names the sender.
 */
#include "commands/internet_commands.h"
#include "controls/data_dl_form.h"
#include "controls/dialog_runner.h"
#include "controls/kabuka_data_form.h"
#include "controls/kabuka_data_sub_form.h"
#include "data/data_paths.h"
#include "download/daily_run.h"
#include "download/sinyo_download.h"
#include "mainwin/main_form.h"
#include "mainwin/main_form_pages.h"
#include "packs/keta_files.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include <memory>

void TMainForm::BuildInternetMenu() {
    QMenu* menu = MenuBar.Menu(QStringLiteral("mnInternetMenu"));
    const bool developer = IsDeveloperRun();
    for (int i = 0; i < InternetMenuItemCount; ++i) {
        const TInternetMenuItem& item = InternetMenuItems[i];
        QAction* action = menu->addAction(ToQt(std::string(item.Caption)));
        action->setObjectName(QString::fromLatin1(item.Name));
        // Developer items are hidden, not left out, so their handlers below are registered in
        // every run.
        action->setVisible(developer || !item.DeveloperOnly);
        const TInternetCommand run = InternetCommandHandler(item.Handler);
        // An item without a handler function stays in the menu but does nothing when chosen.
        if (run == nullptr) continue;
        const std::string sender = item.Name;
        connect(action, &QAction::triggered, this, [run, sender] { run(sender); });
        CommandHandlerRegistry.Register(item.Handler, [run](const std::string& from) { run(from); });
    }
    // A window of its own each time: created, shown modally and released.
    RegisterModalForm("TKabukaDataForm", [this] {
        // KabukaDataForm may already hold the instance that OpenKabukaDataForm keeps; it is put
        // back once the temporary form is gone.
        TKabukaDataForm* kept = KabukaDataForm;
        auto form = std::make_unique<TKabukaDataForm>(this);
        KabukaDataForm = form.get();
        RunModal(*form);
        form.reset();
        KabukaDataForm = kept;
    });
    RegisterDataDLForm(this);
    RegisterKabukaDataSubForm(this);
    InstallDailyRun([](const std::string& path) { ReadKetaFile(path); });
    SetDailyRunSinyoStep(RunSinyoDownload);
}

// A nonzero AutoDataGetMode opens a fresh form through the opener registered in BuildInternetMenu,
// which must have run before. With mode 0 the same form is shown each time, so what its controls
// hold carries over.
void TMainForm::OpenKabukaDataForm() {
    if (MainState.AutoDataGetMode != 0) {
        ShowModalForm("TKabukaDataForm");
        return;
    }
    // Made on first use and kept for the run.
    if (KabukaDataForm == nullptr) KabukaDataForm = new TKabukaDataForm(this);
    RunModal(*KabukaDataForm);
}

void TMainForm::ShowChartPage() {
    if (PageWiring != nullptr) PageWiring->ShowChartPageQuietly();
}
