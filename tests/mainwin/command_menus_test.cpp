/*
 * Checks that BuildCommandMenus gives menu items to commands whose handlers are registered, and
 * that triggering an item reaches its handler with the item's object name as sender. The first
 * fixture works on a bare menu bar with a short list of recording handlers, so the items to expect
 * follow from that list. Its tests call BuildCommandMenus themselves, after any extra setup,
 * because the build depends on the handlers and items present at that moment. The second fixture
 * creates a whole main window, which brings its own handlers.
 */
#include "mainwin/command_menus.h"

#include "commands/command_handlers.h"
#include "state/settings_record.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_kinds.h"
#include "lists/sector_list.h"
#include "mainwin/main_form.h"
#include "mainwin/main_menu_bar.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

class CommandMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Menu commands write into the global Settings (the sector item below sets SelectMeigara
        // to 17), so a copy is kept and put back in TearDown.
        savedSettings_ = std::make_unique<TSettingsRec>(Settings);
        for (const char* name : {"mnRosokuAshiClick", "sbLeftAllowButtonClick",
                                 "pmWideChumokuAClick", "SelectAllClick",
                                 "mnDispKigyoGraphClick", "DotBtn1Click"}) {
            const std::string handler = name;
            // The name is captured by value because the loop variable is gone when an item is
            // triggered. Each call is stored as a pair of handler name and sender.
            handlers_.Register(handler, [this, handler](const std::string& sender) {
                Recorded.emplace_back(handler, sender);
            });
        }
        bar_ = std::make_unique<QMenuBar>();
        Bar.Build(bar_.get());
    }
    void TearDown() override { Settings = *savedSettings_; }

    QMenu* Menu(const char* name) const { return Bar.Menu(QString::fromLatin1(name)); }

    // Every item of the bar (submenus included) whose caption is the text.
    std::vector<QAction*> ItemsCaptioned(const char* caption) const {
        // findChildren searches recursively, so items owned by a submenu are found as well,
        // whereas actions() lists just a menu's direct entries.
        std::vector<QAction*> found;
        for (QMenu* menu : Bar.Menus)
            for (QAction* action : menu->findChildren<QAction*>())
                if (action->text() == ToQt(std::string(caption))) found.push_back(action);
        return found;
    }
    // Looks at direct entries only and skips a plain item that has the same text. Returns null
    // when no submenu has the title.
    static QMenu* Submenu(QMenu* menu, const char* title) {
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == ToQt(std::string(title))) return action->menu();
        return nullptr;
    }

    TMainMenuBar Bar;
    std::vector<std::pair<std::string, std::string>> Recorded;
    TRecordingMessageHandler Messages;

private:
    std::unique_ptr<TSettingsRec> savedSettings_;
    std::unique_ptr<QMenuBar> bar_;
    TCommandHandlers handlers_;
    // Both scopes follow the objects they point to, so they are destroyed first and neither
    // outlives its target. The handlers are installed while the set is still empty; SetUp fills it
    // afterwards.
    TScopedCommandHandlers scopedHandlers_{&handlers_};
    TScopedMessageHandler scopedMessages_{&Messages};
};

}  // namespace

TEST_F(CommandMenusTest, CommandsWithHandlersAppearInTheMenuOfTheirCategory) {
    BuildCommandMenus(Bar);

    const std::vector<QAction*> candle = ItemsCaptioned("ローソク足");
    ASSERT_EQ(1u, candle.size());
    EXPECT_EQ(QStringLiteral("mnRosokuAshi"), candle[0]->objectName());
    EXPECT_TRUE(Menu("mnChartMenu")->actions().contains(candle[0]));
    candle[0]->trigger();

    QAction* shift = FindMenuAction(Bar, QStringLiteral("cmd036"));
    ASSERT_NE(nullptr, shift);
    EXPECT_EQ(ToQt(std::string("1ページ左シフト")), shift->text());
    EXPECT_TRUE(Menu("mnOptionMenu1")->actions().contains(shift));
    shift->trigger();

    // Dot widths need FormPaint too, which is not there: no item.
    EXPECT_EQ(nullptr, FindMenuAction(Bar, QStringLiteral("mnDotBtn2")));
    // The bar's own mnDispKigyoGraph stays the one item of 62 and 102.
    EXPECT_TRUE(ItemsCaptioned("決算データグラフ表示").empty());
    // Counted by object name, not caption: exactly one means the build neither removed the bar's
    // item nor added a second, although mnDispKigyoGraphClick is registered here.
    EXPECT_EQ(1u, Menu("mnChartMenu")->findChildren<QAction*>(QStringLiteral("mnDispKigyoGraph")).size());

    // The pairs stand in the order of the triggers. The second shows that an item's name need not
    // resemble its handler's: cmd036 runs sbLeftAllowButtonClick.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"mnRosokuAshiClick", "mnRosokuAshi"}, {"sbLeftAllowButtonClick", "cmd036"}}),
              Recorded);
}

TEST_F(CommandMenusTest, MenusOfSeveralCategoriesHoldOneSubmenuEach) {
    BuildCommandMenus(Bar);
    QMenu* meigara = Menu("mnMeigaraMenu");
    QMenu* sectors = Submenu(meigara, "業種別");
    QMenu* serial = Submenu(meigara, "連続表示");
    QMenu* wide = Submenu(meigara, "複数表示");
    ASSERT_NE(nullptr, sectors);
    ASSERT_NE(nullptr, serial);
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(nullptr, Submenu(meigara, "現表示銘柄の登録"));  // the issue button has no item
    // Exact counts of direct entries: adding a command to either category, or taking one out,
    // changes these numbers.
    EXPECT_EQ(36, sectors->actions().size());
    EXPECT_EQ(16, serial->actions().size());
    EXPECT_EQ(ToQt(std::string("業種別複数銘柄(他金融)")),
              sectors->findChild<QAction*>(QStringLiteral("cmd183"))->text());
    EXPECT_NE(nullptr, serial->findChild<QAction*>(QStringLiteral("mnSelectChumokuA")));

    // The registered handler only records, so the 24 and 17 checked next must be written by the
    // menu code itself. This command shares pmWideChumokuAClick with mnWideChumokuA, and only the
    // sender tells the two calls apart.
    sectors->findChild<QAction*>(QStringLiteral("cmd183"))->trigger();
    EXPECT_EQ(24, SelectGyoshuNo);
    EXPECT_EQ(17, Settings.SelectMeigara);
    wide->findChild<QAction*>(QStringLiteral("mnWideChumokuA"))->trigger();
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"pmWideChumokuAClick", "cmd183"}, {"pmWideChumokuAClick", "mnWideChumokuA"}}),
              Recorded);
}

TEST_F(CommandMenusTest, PlacedItemsStayAndASecondBuildAddsNothingTwice) {
    // An item that its own feature placed already.
    QAction* placed = Menu("mnChartMenu")->addAction(ToQt(std::string("ローソク足")));
    // The name has to be set before the build runs, so that the item already looks placed under
    // its command's name.
    placed->setObjectName(QStringLiteral("mnRosokuAshi"));
    BuildCommandMenus(Bar);
    const auto itemCount = [this] {
        int n = 0;
        for (QMenu* menu : Bar.Menus) n += static_cast<int>(menu->findChildren<QAction*>().size());
        return n;
    };
    const int count = itemCount();
    BuildCommandMenus(Bar);
    EXPECT_EQ(count, itemCount());
    const std::vector<QAction*> candle = ItemsCaptioned("ローソク足");
    ASSERT_EQ(1u, candle.size());
    // Compares pointers, because a replacement with the same caption would pass the count above.
    EXPECT_EQ(placed, candle[0]);
}

TEST_F(CommandMenusTest, AFaultOfAMenuCommandEndsWithABeep) {
    // This set takes the place of the fixture's handlers until the test ends. It must be installed
    // before the build, which would otherwise work from the recording handlers.
    TCommandHandlers throwing;
    throwing.Register("sbLeftAllowButtonClick",
                      [](const std::string&) { throw std::runtime_error("x"); });
    TScopedCommandHandlers scoped(&throwing);
    BuildCommandMenus(Bar);
    QAction* shift = FindMenuAction(Bar, QStringLiteral("cmd036"));
    ASSERT_NE(nullptr, shift);
    // trigger() calls directly connected slots before it returns, so an exception that the menu
    // code let through would surface here. The one beep shows that the fault was caught and
    // reported.
    EXPECT_NO_THROW(shift->trigger());
    EXPECT_EQ(1, Messages.BeepCount());
}

namespace {

// Saves Settings after the base fixture is set up and restores it before the base is torn down, so
// the two are undone in reverse order.
class MainFormCommandTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
    }
    void TearDown() override {
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

private:
    std::unique_ptr<TSettingsRec> saved_;
};

}  // namespace

TEST_F(MainFormCommandTest, TheWindowRegistersItsHandlersAndMenusShowTheirCommands) {
    {
        TMainForm form;
        // Compares addresses: while the window lives, the global lookup must return the window's
        // own registry and not a copy of it.
        EXPECT_EQ(&form.CommandHandlerRegistry, &CommandHandlers());
        EXPECT_TRUE(CommandHandlers().Has("FormPaint"));
        // Commands the window can run now: the program end and the history list.
        QAction* close = FindMenuAction(form.MenuBar, QStringLiteral("cmd054"));
        QAction* history = FindMenuAction(form.MenuBar, QStringLiteral("cmd125"));
        ASSERT_NE(nullptr, close);
        ASSERT_NE(nullptr, history);
        EXPECT_EQ(ToQt(std::string("Quelbaの終了")), close->text());
        EXPECT_EQ(ToQt(std::string("表示銘柄履歴")), history->text());
        QMenu* option = form.MenuBar.Menu(QStringLiteral("mnOptionMenu1"));
        EXPECT_TRUE(option->actions().contains(close));
        // The display commands run the window's own handlers; handlers of features still
        // to come have no items.
        EXPECT_TRUE(CommandHandlers().Has("mnRosokuAshiClick"));
        EXPECT_NE(nullptr, FindMenuAction(form.MenuBar, QStringLiteral("mnRosokuAshi")));
        EXPECT_TRUE(CommandHandlers().Has("AddBookMark1Click"));
        EXPECT_TRUE(CommandHandlers().Has("mnGetNikkeiJikanChartClick"));
        EXPECT_NE(nullptr, FindMenuAction(form.MenuBar, QStringLiteral("mnGetNikkeiJikanChart")));
        EXPECT_FALSE(form.CanMakeWindowTranslucent());  // offscreen
    }
    // The inner block has destroyed the window by now, so its handlers must be gone from the
    // global lookup too.
    EXPECT_FALSE(CommandHandlers().Has("FormPaint"));
}
