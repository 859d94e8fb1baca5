#include "mainwin/main_form.h"

#include "core/ranking_menus.h"
#include "macro/biml.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QEvent>
#include <QMenu>

#include <functional>

namespace {

void BuildRankingMenu(QMenu* menu, const std::vector<TRankingMenuItem>& items,
                      const std::function<void(int)>& click) {
    menu->clear();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].ColumnBreak) menu->addSeparator();
        QAction* action = menu->addAction(ToQt(items[i].Caption));
        const int index = static_cast<int>(i);
        QObject::connect(action, &QAction::triggered, menu, [click, index] { click(index); });
    }
}

// Loads the menu's captions the first time it is opened.
void LoadOnFirstShow(QMenu* menu, std::vector<TRankingMenuItem>& items, void (*load)(),
                     const std::function<void(int)>& click) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &items, load, click] {
        if (menu->property("loaded").toBool()) return;
        menu->setProperty("loaded", true);
        if (items.empty()) load();
        BuildRankingMenu(menu, items, click);
    });
}

}  // namespace

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), BiMLp1(std::make_unique<TBiMLp>()) {
    InitMainState();
    setWindowTitle(QStringLiteral("Quelba for Windows"));
    resize(1024, 720);
    SetMainWindowServices(this);
    MainForm = this;

    PopupMenuRankUp = new QMenu(this);
    PopupMenuRankDn = new QMenu(this);
    LoadOnFirstShow(PopupMenuRankUp, MainState.PopupMenuRankUp, &LoadRankingUpMenu,
                    [this](int i) { RankingUpClick(i); });
    LoadOnFirstShow(PopupMenuRankDn, MainState.PopupMenuRankDn, &LoadRankingDnMenu,
                    [this](int i) { RankingDnClick(i); });
}

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
    if (&MainWindowServices() == this) SetMainWindowServices(nullptr);
    FreeMainState();
}

void TMainForm::RankingUpClick(int) {}
void TMainForm::RankingDnClick(int) {}

void TMainForm::EndLineEdit() {}
void TMainForm::SyncChartMenus() {}
void TMainForm::SetGrayColorScheme() {}
void TMainForm::ApplyMainColors() {}
void TMainForm::LayoutMainWindow(bool, int32_t) {}
void TMainForm::RepaintMainWindow() { update(); }
void TMainForm::RepaintCommentPanel() {}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) MainState.Active = isActiveWindow();
    QMainWindow::changeEvent(event);
}
