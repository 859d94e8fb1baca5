/*
 * Checks that the items of the internet menu are present, that the right ones are visible, and
 * that three of them open the acquisition window on their own tab. A dialog runner takes the place
 * of the user: it shows the window, copies what it displays into a TSeen and presses the end
 * button, after which the triggered command returns and the test compares the copy. The window
 * works on the globals KabukaDataState and KabukaDataView, which the fixture resets before and
 * after each test.
 */
#include "mainwin/main_form.h"

#include "controls/dialog_runner.h"
#include "controls/kabuka_data_form.h"
#include "download/kabuka_data_state.h"
#include "mainwin/command_menus.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InternetMenuTest : public SampleWindowTest {
protected:
    void SetUp() override {
        SampleWindowTest::SetUp();
        // With no parameters passed, the developer items must stay hidden, as the test expects.
        SetCommandLineParams({});
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
    }
    void TearDown() override {
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SampleWindowTest::TearDown();
    }
    // What the acquisition window showed when it came up; it is then closed by "終り".
    struct TSeen {
        // Strings are copied out because the window is already closed when the test looks at them.
        // FirstDate stays empty when the grid has no first cell.
        std::string Tab;
        std::string Capacity;
        std::string FirstDate;
        int Opened = 0;
    };
    // The runner writes into seen by reference, so seen must outlive it. A dialog of another class
    // is answered with 0 and not counted, which leaves Opened at 0 and makes the test fail.
    TScopedDialogRunners Runner(TSeen& seen) {
        return TScopedDialogRunners(
            [&seen](QDialog& d) {
                auto* form = qobject_cast<TKabukaDataForm*>(&d);
                if (form == nullptr) return 0;
                ++seen.Opened;
                form->show();
                // The fields are read after this call, since the window does part of its work when
                // it is activated.
                QApplication::processEvents();  // the activation
                seen.Tab = FromQt(form->PageControl1->tabText(form->PageControl1->currentIndex()));
                seen.Capacity = FromQt(form->QpacFileSize->text());
                if (const QTableWidgetItem* item = form->AddFnameGrid->item(0, 0))
                    seen.FirstDate = FromQt(item->text());
                form->EndBtn->click();
                return d.result();
            },
            nullptr);
    }
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(InternetMenuTest, ItemsOpenTheAcquisitionWindowOnTheirTabs) {
    TMainForm form;
    form.LoadStartIssue();
    QMenu* menu = form.MenuBar.Menu(QStringLiteral("mnInternetMenu"));
    ASSERT_NE(menu, nullptr);
    auto item = [&form](const char* name) {
        return FindMenuAction(form.MenuBar, QString::fromLatin1(name));
    };
    for (const char* name : {"mnAutoKabukaData", "mnAutoTextData", "mnDLSinyoPDF", "mnVersionUp",
                             "mnKyoseiCutoffInternet"}) {
        ASSERT_NE(item(name), nullptr) << name;
        EXPECT_TRUE(item(name)->isVisible()) << name;
        EXPECT_TRUE(menu->actions().contains(item(name))) << name;
    }
    // The maker's tools only with the developer switch.
    for (const char* name : {"mnInternetInfo1", "mnNikkei225sakimono"}) {
        ASSERT_NE(item(name), nullptr) << name;
        EXPECT_FALSE(item(name)->isVisible()) << name;
    }
    EXPECT_EQ(FromQt(item("mnAutoKabukaData")->text()), "株価・日々データの自動追加");

    TSeen seen;
    {
        // The block ends this runner before the loop below sets up its own.
        auto runner = Runner(seen);
        item("mnAutoKabukaData")->trigger();
    }
    EXPECT_EQ(seen.Opened, 1);
    EXPECT_EQ(seen.Tab, "株価");
    EXPECT_EQ(seen.Capacity, " Q03(500/520)");
    // The state counts its date rows from 1 and the grid from 0, so row 1 is compared with cell
    // (0, 0).
    EXPECT_EQ(seen.FirstDate, KabukaDataState.DateRows[1]);
    EXPECT_EQ(KabukaDataState.DateRowCount, 31);
    // Back at 0, the counter shows that the command left no hold on painting behind.
    EXPECT_EQ(MainState.SuppressPaint, 0);

    // Each command gets a fresh TSeen, so a window that failed to open leaves Tab empty and can't
    // pass on the earlier tab's name.
    for (const auto& [name, tab] : {std::pair{"mnAutoTextData", "ﾃｷｽﾄ"}, std::pair{"mnDLSinyoPDF", "信用"}}) {
        TSeen again;
        auto runner = Runner(again);
        item(name)->trigger();
        EXPECT_EQ(again.Tab, tab) << name;
    }
    // The same window is kept between the commands.
    EXPECT_NE(KabukaDataForm, nullptr);
    EXPECT_TRUE(messages_.Texts().empty());
}

}  // namespace
