/*
 * Tests the main window as a whole: creation and closing, its stored place, its menus and tool
 * buttons, the dialogs its items open and the settings it saves. Most tests build a TMainForm,
 * trigger an action or button, and compare MainState, Settings, recorded messages or written
 * files. Modal dialogs are answered by scoped runners or a queued timer, so nothing waits for a
 * user. Settings, MainState and the period table are globals that outlive a window, so it matters
 * whether a value is set before the form is built or after.
 */
#include "mainwin/main_form.h"

#include "controls/dialog_runner.h"
#include "controls/sisu_form.h"
#include "controls/text_entry_dialog.h"
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/data_kind_switch.h"
#include "data/price_model.h"
#include "data/small_file_fixture.h"
#include "data/state_queries.h"
#include "data/system_queries.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "fixtures/scoped_env.h"
#include "indicators/sisu_settings.h"
#include "macro/biml.h"
#include "commands/command_handlers.h"
#include "mainwin/about_form.h"
#include "platform/message_handler.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSysInfo>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The window reads and writes its settings in a temporary program folder only.
class MainFormTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // Settings is a global that the windows and the tests overwrite. The copy is taken after
        // the base set-up and put back before the base tear-down, so the two nest in reverse
        // order.
        saved_ = std::make_unique<TSettingsRec>(Settings);
    }
    void TearDown() override {
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

private:
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(MainFormTest, OpensAsTheMainWindowAndClosesCleanly) {
    // The fake is installed before the form so that the form has to take its place. Its call list
    // must still be empty at the end, which shows that neither the repaint with the window open
    // nor the one after it reached the fake.
    TRecordingMainWindowServices fake;
    TScopedMainWindowServices scope(&fake);
    MainState.MeigaraIndex = 7;
    MainState.KenriList.Add("1301=20200101:1:200");
    {
        TMainForm form;
        EXPECT_EQ(MainForm, &form);
        EXPECT_EQ(&MainWindowServices(), static_cast<TMainWindowServices*>(&form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Quelba for Linux"));
        // Creating the window starts from a fresh state; the shown issue is the remembered
        // position of the settings, not the stale one.
        EXPECT_EQ(MainState.MeigaraIndex, 1);
        EXPECT_TRUE(MainState.KenriList.Empty());
        // The window's macro interpreter speaks the Pascal-style syntax.
        ASSERT_NE(form.BiMLp1, nullptr);
        form.BiMLp1->AllowPause = false;
        // A run has succeeded when it returns 0 and leaves ErrorText empty, so both are checked
        // after each script.
        EXPECT_EQ(form.BiMLp1->Run("var x; begin x := Copy('abcdef', 3, 3) end"), 0);
        EXPECT_EQ(form.BiMLp1->ErrorText, "");
        // It knows the chart built-ins, and its runs start with the bar count handed over.
        EXPECT_EQ(form.BiMLp1->Run("var x; begin x := NowE(0) + MaxDataNum end"), 0);
        EXPECT_EQ(form.BiMLp1->ErrorText, "");

        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        MainWindowServices().RepaintMainWindow();

        QPixmap shot = form.grab();
        EXPECT_FALSE(shot.isNull());
        EXPECT_GT(shot.width(), 0);
        // The picture is saved only when the variable names a folder; a normal run skips this
        // step.
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/main_window.png"));

        // Closing hides the window while the object lives on to the end of the block. MainForm is
        // therefore checked for null after the block, once the destructor has run.
        EXPECT_TRUE(form.close());
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(MainForm, nullptr);
    // The window hands the services back; a later call reaches the no-op default.
    EXPECT_NE(&MainWindowServices(), static_cast<TMainWindowServices*>(&fake));
    MainWindowServices().RepaintMainWindow();
    EXPECT_TRUE(fake.Calls.empty());
}

// A first start fills the screen within its margins; the next start reopens the window
// where and as large as it was left.
TEST_F(MainFormTest, ReopensWhereItWasLeft) {
    // Without an ini file the form takes the first-start path; a stored place would otherwise
    // decide the geometry checked below.
    ASSERT_FALSE(std::filesystem::exists(Program() / "Quelba.ini"));
    {
        TMainForm form;
        const QSize screen = form.screen()->geometry().size();
        // The margins must be equal on opposite sides. QRect::right() is left + width - 1, hence
        // the + 1: on a screen 1000 wide with a left margin of 20, the right edge has to be at
        // 980.
        EXPECT_EQ(form.geometry().right() + 1, screen.width() - form.geometry().left());
        EXPECT_EQ(form.geometry().bottom() + 1, screen.height() - form.geometry().top());
        form.setGeometry(60, 70, 500, 400);
    }
    // The stored right edge is left plus width, 60 + 500 = 560, one more than the 559 that
    // QRect::right() gives. The window was never shown or closed, so leaving the block is enough
    // to have its place stored.
    EXPECT_EQ(TIniFile(MainIniFileName()).ReadInteger("MainForm", "PlaceNormalPos.Right", 0), 560);
    TMainForm form;
    EXPECT_EQ(form.geometry(), QRect(60, 70, 500, 400));
}

TEST_F(MainFormTest, DataMenuOpensTheTextEntryDialog) {
    TSampleDataInfo info;
    std::string error;
    // The state is reset and the sample folder built before the form, which reads that folder
    // while it is being created.
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    TMainForm form;
    ASSERT_NE(form.EditTextData, nullptr);
    EXPECT_EQ(FromQt(form.EditTextData->text()), "データ管理（テキスト）");
    EXPECT_TRUE(form.mnDataMenu->actions().contains(form.EditTextData));
    // The text entry is for the text series: shares leave it disabled.
    EXPECT_FALSE(form.EditTextData->isEnabled());
    // The enabled state is kept in MainState under the item's name; ShowDisplayState carries it
    // over to the action.
    MainState.MenuItemStates.SetEnabled("EditTextData", true);
    form.ShowDisplayState();
    EXPECT_TRUE(form.EditTextData->isEnabled());

    std::string firstSeries;
    bool seen = false;
    // trigger() does not return while the dialog is open, so the dialog has to be read and closed
    // from inside its own event loop. The timer is queued here and fires once, when events are
    // next processed. If that happened before the dialog was up, the callback would find no
    // TTextForm, return early and leave seen false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TTextForm*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        // item() gives null for a cell without an item; firstSeries then stays empty and the last
        // check fails instead of the callback crashing.
        if (const QTableWidgetItem* item = dialog->TextDataGrid->item(1, 0))
            firstSeries = FromQt(item->text());
        dialog->TextInCancelBtn->click();
    });
    // Outside the text series it only says what it is for.
    {
        // The recording handler takes the message in place of a message box, so no event loop runs
        // here and the queued timer is still waiting for the dialog.
        TRecordingMessageHandler messages;
        TScopedMessageHandler scope(&messages);
        form.EditTextData->trigger();
        EXPECT_FALSE(seen);
        EXPECT_EQ(std::vector<std::string>{"テキストファイル専用です。"}, messages.Texts());
    }
    // With kind 7 the same action opens the dialog. The waiting timer presses cancel there, and
    // only then does trigger() return, so seen and firstSeries can be read right after it.
    ASSERT_TRUE(ChangeDataKind(7, Settings.AshiKind));
    form.EditTextData->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(firstSeries, "NIKKEI");
}

}  // namespace

class MainFormMenuTest : public SmallFileTest {};

// "指数条件の設定" opens the indicator settings dialog modally; closing it writes the periods.
TEST_F(MainFormMenuTest, SetSisuItemOpensTheIndicatorSettingsDialog) {
    TMainForm form;
    ASSERT_NE(form.mnSetSisu, nullptr);
    EXPECT_EQ(form.mnSetSisu->text(), ToQt(std::string("指数条件の設定")));
    EXPECT_TRUE(form.mnSetteiMenu->actions().contains(form.mnSetSisu));
    QString title;
    // The runner replaces the modal loop: it gets the dialog, accepts it at once and hands back
    // the result. SisuForm has to point at the dialog during the run and be null once trigger()
    // has returned. The second argument answers file requests, which this test does not make.
    TScopedDialogRunners runners(
        [&title](QDialog& d) {
            EXPECT_EQ(SisuForm, &d);
            title = d.windowTitle();
            d.show();
            d.accept();
            return d.result();
        },
        nullptr);
    form.mnSetSisu->trigger();
    EXPECT_EQ(title, ToQt(std::string("指数条件の設定")));
    EXPECT_EQ(SisuForm, nullptr);  // released after closing
    EXPECT_TRUE(Exists("Priod.ini"));
}

// The program on the sample folder: the dialog opens on the stored panes and periods of
// the current data kind, closing writes them back, and a saved set loads back.
TEST_F(MainFormMenuTest, IndicatorSettingsRoundTripOnTheSampleFolder) {
    // The dialog overwrites this global table, so a copy is kept and put back by the last
    // statement of the test.
    const TSisuPeriodTable savedTable = SisuPeriodTable;
    TScopedEnv home("QUELBA_HOME", DirText());
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(Dir() / "home", info, error)) << error;
    TMainForm form;
    // The ini is read before kind1 is taken, so kind1 is the choice stored in the sample folder.
    // It must be at least 1, because kind1 - 1 is used as a combo box index below.
    ReadMainIni("");
    const int32_t kind1 = Settings.SisuKinds[1];
    ASSERT_GE(kind1, 1);
    const std::string setName = PathText(Dir() / "home" / "mine");

    // The file request is answered with an upper-case extension, while the check after the dialog
    // looks for mine.sis: saving has to turn the extension to lower case, which matters on a
    // case-sensitive file system.
    std::string chosen = setName + ".SIS";
    TScopedDialogRunners runners(
        [&](QDialog& d) {
            auto& sisu = static_cast<TSisuForm&>(d);
            d.show();
            // Kinds count from 1 and combo box entries from 0, so kind 5 would be entry 4.
            EXPECT_EQ(sisu.Sisu[1]->currentIndex(), kind1 - 1);
            EXPECT_EQ(sisu.Calc[1]->text(), ToQt(GetSisuPeriodText(SisuPeriodTable, kind1)));
            // Two different texts keep the two targets apart. 3,4,5 is in the field when the set
            // is saved to its own file, 6,7,8 when the dialog is accepted. The set file must
            // therefore give back the first and Priod.ini the second.
            sisu.Calc[1]->setText(QStringLiteral("3,4,5"));
            sisu.SaveToDefaltSisuClick();
            sisu.Calc[1]->setText(QStringLiteral("6,7,8"));
            d.accept();
            return d.result();
        },
        [&](const TFileRequest&) { return chosen; });
    form.mnSetSisu->trigger();
    EXPECT_TRUE(std::filesystem::exists(Dir() / "home" / "mine.sis"));
    EXPECT_TRUE(std::filesystem::exists(Dir() / "home" / "Priod.ini"));
    // What a period text becomes once taken into the kind's elements.
    auto taken = [kind1](const char* text) {
        // Works on a copy, so computing the expected text does not alter the table under test.
        TSisuPeriodTable t = SisuPeriodTable;
        SetSisuPeriodText(t, kind1, text);
        return GetSisuPeriodText(t, kind1);
    };
    EXPECT_EQ(GetSisuPeriodText(SisuPeriodTable, kind1), taken("6,7,8"));
    // Emptying the table makes the next check depend on what is read from the file and not on what
    // the dialog left in memory.
    SisuPeriodTable = TSisuPeriodTable{};
    ReadSisuPeriods("", Settings.DataKind, Settings.AshiKind);
    EXPECT_EQ(GetSisuPeriodText(SisuPeriodTable, kind1), taken("6,7,8"));
    // The set is read by its name without the extension, and 3,4,5 must replace the 6,7,8 that was
    // just loaded.
    ReadSisuPeriods(setName, SisuSetFileKind, 4);
    EXPECT_EQ(GetSisuPeriodText(SisuPeriodTable, kind1), taken("3,4,5"));
    SisuPeriodTable = savedTable;
}

TEST_F(MainFormTest, RankingMenuLoadsOnFirstOpenWithASeparatorBeforeItsSecondColumn) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TScopedEnv home("QUELBA_HOME", tmp.path().toStdString());
    std::string text = "[rankingup]\n";
    // Writes 21 entries, one more than the first column holds. The separator then stands at index
    // 20 and r21 at index 21, which makes 22 actions in all.
    for (int k = 1; k <= 21; ++k) text += std::to_string(k) + "=r" + std::to_string(k) + "\n";
    ASSERT_TRUE(WriteFileAtomically(SysPath(tmp.path().toStdString() + "/Quelba2.ini"), text));

    TMainForm form;
    emit form.PopupMenuRankUp->aboutToShow();
    emit form.PopupMenuRankUp->aboutToShow();  // a second opening adds nothing
    const QList<QAction*> actions = form.PopupMenuRankUp->actions();
    ASSERT_EQ(actions.size(), 22);
    EXPECT_TRUE(actions[20]->isSeparator());
    EXPECT_EQ(actions[21]->text(), QStringLiteral("r21"));
    actions[21]->trigger();  // names no issue: the walk is set, the issue stays
    // The file has only a [rankingup] section, so this menu finds nothing to load and stays empty.
    emit form.PopupMenuRankDn->aboutToShow();
    EXPECT_TRUE(form.PopupMenuRankDn->actions().isEmpty());
}

namespace {

// The menu bar holds the sixteen top-level menus in their order; a checkable item and its
// flag in MainState follow each other both ways.
TEST_F(MainFormTest, MenuBarHasTheTopMenusAndChecksFollowTheState) {
    TMainForm form;
    const char* names[] = {"mnFileMenu",    "mnShohinMenu",     "mnDataMenu",        "mnSetteiMenu",
                           "mnChartMenu",   "mnSisuMenu",       "mnFlagMenu",        "mnMeigaraMenu",
                           "mnUtility1",    "mnUtility2",       "mnInternetMenu",    "mnMacroMenu",
                           "mnOptionMenuSign", "mnOptionTankiSign", "mnOptionMenu1", "mnOtherMenu"};
    // The size is asserted first because the loop uses positions in names as indexes into Menus.
    ASSERT_EQ(form.MenuBar.Menus.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(form.MenuBar.Menus[i]->objectName(), QString::fromLatin1(names[i]));
    EXPECT_EQ(form.MenuBar.Menus[0]->title(), ToQt(std::string("ファイル")));
    EXPECT_EQ(form.mnDataMenu, form.MenuBar.Menu(QStringLiteral("mnDataMenu")));
    EXPECT_FALSE(form.MenuBar.Action(QStringLiteral("testA4"))->isVisible());
    EXPECT_FALSE(form.MenuBar.Action(QStringLiteral("mnFukusuPrinterYoko"))->isVisible());
    EXPECT_EQ(form.MenuBar.Action(QStringLiteral("mnRanking"))->text(),
              ToQt(std::string("今日のランキング(なし)")));

    QAction* toolBar = form.MenuBar.Action(QStringLiteral("mnToolBar"));
    ASSERT_TRUE(toolBar->isCheckable());
    // A QAction emits toggled only when its check state changes, so the item is set to the
    // opposite of the flag; setting the same value would test nothing.
    toolBar->setChecked(!MainState.mnToolBar);
    EXPECT_EQ(MainState.mnToolBar, toolBar->isChecked());
    // The other direction: a flag written in code reaches the item through ShowState.
    MainState.mnKasoTrade = true;
    form.MenuBar.ShowState();
    EXPECT_TRUE(form.MenuBar.Action(QStringLiteral("mnKasoTrade"))->isChecked());
    // The chart capture items arm the next drag on the chart.
    for (const char* name : {"mnMouseChartToClip", "mnMouseChartToBMPFile"}) {
        QAction* capture = form.MenuBar.Action(QString::fromLatin1(name));
        ASSERT_TRUE(capture != nullptr && capture->isCheckable()) << name;
        capture->setChecked(true);
    }
    EXPECT_TRUE(MainState.mnMouseChartToClip);
    EXPECT_TRUE(MainState.mnMouseChartToBMPFile);
    // MainState outlives the form, so the two flags are cleared by hand and no capture stays armed
    // after the test.
    MainState.mnMouseChartToClip = false;
    MainState.mnMouseChartToBMPFile = false;
}

// "立" and its menu item share one on-off state; "範" keeps its own; a refused click
// leaves the button up.
TEST_F(MainFormTest, MouseToolButtonsFollowTheirState) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    TMainForm form;
    QToolButton* rate = form.Controls.Button(TMainControl::sbTatiaiRateBtn);
    QToolButton* range = form.Controls.Button(TMainControl::sbMouseSpreadBtn);
    QAction* item = form.findChild<QAction*>(QStringLiteral("mnHigaraAndRate"));
    ASSERT_TRUE(rate != nullptr && range != nullptr && item != nullptr);
    // Building the form may already have beeped, so beeps are counted from here. The accepted
    // clicks that follow must add none.
    const int atStart = messages.BeepCount();
    EXPECT_EQ(rate->text(), ToQt(std::string("立")));
    EXPECT_EQ(range->text(), ToQt(std::string("範")));

    // The button switches the state on and the menu item switches it off again; after each step
    // the flag and both widgets have to agree.
    rate->click();
    EXPECT_TRUE(MainState.sbTatiaiRateBtn);
    EXPECT_TRUE(rate->isChecked());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(MainState.sbTatiaiRateBtn);
    EXPECT_FALSE(rate->isChecked());
    EXPECT_FALSE(item->isChecked());
    range->click();
    EXPECT_TRUE(MainState.sbMouseSpreadBtn);
    EXPECT_TRUE(range->isChecked());
    range->click();
    EXPECT_FALSE(MainState.sbMouseSpreadBtn);

    // In this state both buttons refuse the click. Each refusal beeps once, hence beeps + 2, and
    // the check mark that Qt sets on a click has to be taken back, or the button would stay down
    // with its flag off.
    MainState.mnUserChart[1] = true;
    Settings.FullCanvas1Flag = true;
    const int beeps = messages.BeepCount();
    EXPECT_EQ(atStart, beeps);
    rate->click();
    range->click();
    EXPECT_FALSE(rate->isChecked());
    EXPECT_FALSE(range->isChecked());
    EXPECT_FALSE(MainState.sbTatiaiRateBtn || MainState.sbMouseSpreadBtn);
    EXPECT_EQ(beeps + 2, messages.BeepCount());
    // The fixture restores Settings but not MainState, so this flag is reset here.
    MainState.mnUserChart[1] = false;
}

// "単" and its menu item switch the basis of the company results panel; the button shows
// the basis and the item is checked for the consolidated one.
TEST_F(MainFormTest, BasisButtonAndItemSwitchTheCompanyPanel) {
    TMainForm form;
    QToolButton* button = form.Controls.Button(TMainControl::sbTandoku);
    QAction* item = form.MenuBar.Action(QStringLiteral("mnUseRenketuGraph"));
    ASSERT_TRUE(button != nullptr && item != nullptr);
    EXPECT_EQ(ToQt(std::string("決算データの単独、連結切替")), button->toolTip());
    EXPECT_EQ(ToQt(std::string("  〃  グラフの単独・連決切替")), item->text());
    // The starting basis is remembered and not assumed, so the test holds for either one. Starting
    // from false, the click gives true, KigyoGraphKind 2, a checked item and "連"; the trigger then
    // leads back to false and "単".
    const bool before = MainState.mnUseRenketuGraph;
    button->click();
    EXPECT_NE(before, MainState.mnUseRenketuGraph);
    EXPECT_EQ(MainState.mnUseRenketuGraph ? 2 : 1, Settings.KigyoGraphKind);
    EXPECT_EQ(MainState.mnUseRenketuGraph, item->isChecked());
    EXPECT_EQ(ToQt(std::string(MainState.mnUseRenketuGraph ? "連" : "単")), button->text());
    item->trigger();
    EXPECT_EQ(before, MainState.mnUseRenketuGraph);
    EXPECT_EQ(before, item->isChecked());
    EXPECT_EQ(ToQt(std::string(before ? "連" : "単")), button->text());
}

TEST_F(MainFormTest, PriceFileManagementIsForPackDataOnly) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    TMainForm form;
    messages.Clear();  // the empty folder's missing list
    // The item looks at DataKind when it is triggered, so the value can be changed on a finished
    // form: 7 gets only the message, 3 opens the dialog. Clearing the messages in between lets the
    // last check prove that the second trigger adds none.
    Settings.DataKind = 7;
    form.MenuBar.Action(QStringLiteral("EditDpacData"))->trigger();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"QPAC/DPACフォーマット専用です。"});
    messages.Clear();
    Settings.DataKind = 3;
    QString title;
    // The title is copied inside the runner, while the dialog surely exists. Returning Rejected
    // without showing it ends the dialog as if it had been cancelled.
    TScopedDialogRunners runners(
        [&title](QDialog& d) {
            title = d.windowTitle();
            return static_cast<int>(QDialog::Rejected);
        },
        nullptr);
    form.MenuBar.Action(QStringLiteral("EditDpacData"))->trigger();
    EXPECT_EQ(title, ToQt(std::string("株価ファイル管理")));
    EXPECT_EQ(MainState.DpacFilePage, 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(MainFormTest, PriceAndMarginMaintenanceOpensOnTheAddPageForPackDataOnly) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    TMainForm form;
    messages.Clear();
    Settings.DataKind = 7;
    form.MenuBar.Action(QStringLiteral("EditKabukaData"))->trigger();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"QPAC株価データ専用です。"});
    messages.Clear();
    Settings.DataKind = 3;
    Settings.DispMode = 8;
    MainState.DpacFormPage = 4;  // left by an earlier link command
    QString title;
    TScopedDialogRunners runners(
        [&title](QDialog& d) {
            title = d.windowTitle();
            return static_cast<int>(QDialog::Rejected);
        },
        nullptr);
    form.MenuBar.Action(QStringLiteral("EditKabukaData"))->trigger();
    EXPECT_EQ(title, ToQt(std::string("株価・信用データ管理 （追加、訂正、リンク）")));
    // The item chooses the page itself: 2 has to replace the 4 planted above, or the window would
    // open where another command left it.
    EXPECT_EQ(MainState.DpacFormPage, 2);
    EXPECT_EQ(Settings.RangeStartDno, 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(MainFormTest, DpacToQpacItemOpensTheConversionWindowAndForgetsTheShownIssue) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    TMainForm form;
    QString title;
    TScopedDialogRunners runners(
        [&title](QDialog& d) {
            title = d.windowTitle();
            return static_cast<int>(QDialog::Rejected);
        },
        nullptr);
    // Any number other than 0 would do here. The item has to set it back to 0 even though the
    // runner rejects the dialog.
    NowMeigaraNo = 3;
    form.MenuBar.Action(QStringLiteral("mnMakeQpacFromDpac"))->trigger();
    EXPECT_EQ(title, ToQt(std::string("DPACファイルからQPACファイルを作成します。")));
    EXPECT_EQ(NowMeigaraNo, 0);
}

// The end item closes the window; closing saves the settings (a chart kind that is not
// kept turned back to candlesticks), which the next start reads back.
TEST_F(MainFormTest, EndItemClosesAndTheNextStartReadsTheSettingsBack) {
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    {
        TMainForm form;
        form.LoadStartIssue();
        form.show();
        QApplication::processEvents();
        // The two values cover both outcomes of saving: chart kind 8 is not kept and comes back as
        // 0, while 61 comes back unchanged.
        Settings.ChartKind = 8;
        Settings.ChartAreaPercent = 61;
        // The list is reduced to one known entry, so the ini key rireki1, numbered from 1, has a
        // definite value to compare with.
        MainState.PopupMenuRireki.Clear();
        MainState.PopupMenuRireki.Add("1301 sample");
        form.MenuBar.Action(QStringLiteral("ChartEnd"))->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
    // The globals still hold the old window's values, so they are overwritten with 5 and 0, which
    // differ from the expected 0 and 61. The checks below can then pass only if the next window
    // reads the file.
    Settings.ChartKind = 5;
    Settings.ChartAreaPercent = 0;
    TMainForm next;
    EXPECT_EQ(Settings.ChartKind, 0);
    EXPECT_EQ(Settings.ChartAreaPercent, 61);
    EXPECT_EQ(TIniFile(MainIniFileName()).ReadString("meigara_rireki", "rireki1", ""), "1301 sample");
}

TEST(AboutForm, ShowsTheVersionAndTheRunningSystemAndHidesItsButtonAsSplash) {
    std::string version;
    GetVersionText(1, version);
    TAboutForm splash;
    // Called before show(), because Qt hides a visible widget when its window flags are changed,
    // and the splash form is frameless.
    splash.ShowAsSplash();
    splash.show();
    EXPECT_EQ(splash.VerLabel->text(), ToQt("Version " + version));
    EXPECT_EQ(splash.MakeOSVersion->text(), QStringLiteral("Made by Win10"));
    EXPECT_FALSE(splash.OKBtn->isVisible());
    // The platform is the one the program runs on, never a Windows name.
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Quelba for Linux"));
    EXPECT_EQ(splash.Label2->text(), QSysInfo::prettyProductName());
    EXPECT_FALSE(splash.Label2->text().contains(QStringLiteral("Windows")));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // A form without ShowAsSplash shows the other half: the button is there and the "Made by" text
    // is empty.
    TAboutForm about;
    about.show();
    EXPECT_TRUE(about.OKBtn->isVisible());
    EXPECT_TRUE(about.MakeOSVersion->text().isEmpty());
    std::string wow;
    // The answer is false, and the reason comes back through the argument.
    EXPECT_FALSE(CheckWow64(wow));
    EXPECT_EQ(wow, "IsWow64Process not present in kernel32.dll");
    EXPECT_EQ(GetWindowsVersionCode(), 12);
}

}  // namespace

// The items are in their menus; "複" on a kagi chart is refused and stays up, from the
// button and from command 43 alike.
TEST_F(MainFormTest, MultiIssueItemsAndButton) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    TMainForm form;
    QAction* free = form.findChild<QAction*>(QStringLiteral("mnwidenumXy1"));
    ASSERT_TRUE(free != nullptr);
    EXPECT_EQ(free->text(), ToQt(std::string("任意設定(x,y)")));
    EXPECT_TRUE(free->isCheckable());
    // The items are searched by object name anywhere below the form; the name is added to the
    // failure text to tell which one is absent.
    for (const char* name : {"mnChartToBMPFile", "mnMEMOdelete", "mnZigZag", "mnMoveRight1Rosoku", "mnUtil"})
        EXPECT_TRUE(form.findChild<QAction*>(QString::fromLatin1(name)) != nullptr) << name;

    Settings.ChartKind = 8;
    QToolButton* wide = form.Controls.Button(TMainControl::sbWide);
    ASSERT_TRUE(wide != nullptr);
    // Drops whatever building the form reported, so the list compared below holds just the two
    // refusals.
    messages.Clear();
    wide->click();
    EXPECT_FALSE(wide->isChecked());
    // The command returns true even though the chart refuses it, so the refusal shows in the
    // message and not in the result.
    EXPECT_TRUE(CommandHandlers().Run("sbWideClick", "sbWide"));
    EXPECT_EQ((std::vector<std::string>{"このチャートは複数表示に対応していません。",
                                        "このチャートは複数表示に対応していません。"}),
              messages.Texts());
    EXPECT_EQ(8, Settings.DispMode);
}
