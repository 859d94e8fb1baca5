// The basic settings dialog and the three small chart dialogs, driven offscreen, and the
// main window's page tabs.
#include "mainwin/chart_dialogs.h"
#include "mainwin/main_form.h"
#include "mainwin/menu_width_captions.h"
#include "mainwin/parameter_form.h"

#include "controls/dialog_runner.h"
#include "core/sisu_periods.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "sample_window_fixture.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// Adds a recording message handler to the sample window fixture, so that beeps and message texts
// can be counted and read. The handler is declared before the scope that points to it and
// therefore outlives it.
class SettingsDialogsTest : public SampleWindowTest {
protected:
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(SettingsDialogsTest, PageTabsStandInOrderAndSwitchingRunsTheHandlers) {
    TMainForm form;
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    QTabWidget* pages = form.Controls.PageControl1;
    // The position in this list is the page index, which the tests pass to setCurrentIndex: 2 is
    // 注目編集 and 7 is ﾃﾞｰﾀ.
    const char* captions[] = {"ﾁｬｰﾄ", "銘柄ﾘｽﾄ", "注目編集", "指標", "設定", "表示ﾌﾗｸﾞ",
                              "指数", "ﾃﾞｰﾀ", "ﾗﾝｷﾝｸﾞ", "財務", "投資管理"};
    ASSERT_EQ(11, pages->count());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Q(captions[i]), pages->tabText(i)) << i;

    Settings.DataKind = 7;
    // Zero is a marker: the 2 read after the switch shows that the page's handler ran, although
    // the page was refused with one beep and the chart page is current again.
    MainPageState.MeigaraGridButton = 0;
    pages->setCurrentIndex(2);  // 注目編集 refuses kind 7
    EXPECT_EQ(2, MainPageState.MeigaraGridButton);
    EXPECT_EQ(form.Controls.ChartPage, pages->currentWidget());
    EXPECT_EQ(1, Messages.BeepCount());
    // The window's own switch back to the chart page runs no handler.
    MainPageState.MeigaraGridButton = 0;
    form.ShowChartPage();
    EXPECT_EQ(0, MainPageState.MeigaraGridButton);
}

// The focus moving from a page to a control outside the page control runs the leaving
// steps of the page shown; moving inside it or leaving the window does not.
TEST_F(SettingsDialogsTest, FocusLeavingThePagesRunsTheShownPagesLeavingSteps) {
    TMainForm form;
    form.resize(1000, 700);
    form.show();
    form.activateWindow();
    // Keyboard focus is only given in an active window, so without this wait the focus checks
    // below could fail for reasons outside the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTabWidget* pages = form.Controls.PageControl1;
    Settings.DataKind = 3;
    pages->setCurrentIndex(7);  // ﾃﾞｰﾀ
    ASSERT_EQ(7, pages->currentIndex());
    pages->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(pages->hasFocus());

    // Both values are markers that the leaving steps set to 0. They are written after the focus
    // has settled on the tabs, so only the moves below can change them: 5 must survive the move
    // inside the pages, and both must be 0 after the move to sbSearchCode.
    NowMeigaraNo = 5;
    MainState.SuppressPaint = 1;
    pages->currentWidget()->setFocus();  // still inside
    QApplication::processEvents();
    EXPECT_EQ(5, NowMeigaraNo);

    form.Controls.sbSearchCode->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, MainState.SuppressPaint);
    // The leaving steps run without switching the page.
    EXPECT_EQ(7, pages->currentIndex());
}

TEST_F(SettingsDialogsTest, ParameterFormFillsItsPagesAndSchemesActAtOnce) {
    // Colour 73 is a marker that the scheme buttons must leave alone, while the scheme chosen
    // below rewrites colour 2.
    Settings.ColorSettings[73] = 0x111111;
    // The dialog opens on the page stored here, so this has to be set before the form is built.
    MainState.ParameterPage = 5;
    TParameterForm form(nullptr);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(6, form.Pages->count());
    EXPECT_EQ(Q("色・ﾌｫﾝﾄ"), form.Pages->tabText(5));
    EXPECT_EQ(5, form.Pages->currentIndex());
    ASSERT_EQ(98, form.SelectColorPos->count());
    // The labels count from 1 and the rows from 0, so row 21 reads 22.
    EXPECT_EQ(Q("22:十字ｶｰｿﾙの色"), form.SelectColorPos->item(21)->text());

    // No entry chosen: the colour only asks for one.
    form.StoreNewColor(0x00FF00);
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("先に色の変更個所を選んで下さい。", Messages.Texts()[0]);

    // The stored scheme number is the button's id plus one: button 2 gives 3, and button 0 gives
    // 1. The values reach Settings on the click, with no need to accept the dialog.
    form.SetDefaltColor->button(2)->click();
    EXPECT_EQ(3, Settings.FormColorNo);
    EXPECT_EQ(0, Settings.ColorSettings[2]);
    EXPECT_EQ(0x111111, Settings.ColorSettings[73]);
    form.SetDefaltColor->button(0)->click();  // white chart background
    form.SelectColorPos->setCurrentRow(21);
    form.StoreNewColor(0x00FF00);
    // The cursor colour is not stored as picked: 0x00FF00 against the white background 0xFFFFFF is
    // kept as 0xFF00FF, the exclusive or of the two.
    EXPECT_EQ(0xFF00FF, Settings.ColorSettings[21]);
    form.reject();
    EXPECT_EQ(1, Settings.FormColorNo) << "cancel keeps the scheme";
}

TEST_F(SettingsDialogsTest, ParameterFormShowsFoldersAsTyped) {
    // The folder ends in two backslashes, and the box must show it with neither but with its
    // letter case kept. The address, by contrast, is shown in lower case.
    Settings.QpacDir = (Program() / "MyQpac").string() + "\\\\";
    Settings.HpAdrs = "HTTPS://Example.ORG";
    TParameterForm form(nullptr);
    form.FormActivate();
    EXPECT_EQ(ToQt((Program() / "MyQpac").string()), form.QpacDrive->text());
    EXPECT_EQ(QStringLiteral("https://example.org"), form.HPAdrs->text());
}

TEST_F(SettingsDialogsTest, DispPriceBoxesExcludeEachOther) {
    Settings.DispPriceAndDateInChartFlag = true;
    // Entry 3 holds the font size: it starts at 14 so that the 11 typed below is seen to be
    // stored.
    Settings.DispPriceJoken[3] = 14;
    TDispPriceSubForm form(nullptr);
    EXPECT_TRUE(form.CheckInChart->isChecked());
    EXPECT_EQ(0, form.Pages->currentIndex());
    // click() sends the clicked signal as a user would, which setChecked() does not. Each box must
    // clear the other and bring its own page forward.
    form.CheckOutChart->click();
    EXPECT_FALSE(form.CheckInChart->isChecked());
    EXPECT_EQ(Q("欄外表示"), form.Pages->tabText(form.Pages->currentIndex()));
    form.CheckInChart->click();
    EXPECT_FALSE(form.CheckOutChart->isChecked());
    EXPECT_EQ(0, form.Pages->currentIndex());
    form.CheckOutChart->click();
    form.fontSize->setText(QStringLiteral("11"));
    // Closing writes the boxes back to Settings. CheckOutChart was clicked last, so the in-chart
    // flag must end false.
    form.FormClose();
    EXPECT_FALSE(Settings.DispPriceAndDateInChartFlag);
    EXPECT_EQ(11, Settings.DispPriceJoken[3]);
}

TEST_F(SettingsDialogsTest, NValueDialogStoresTwentyForANegativeEntry) {
    // The fixture puts back Settings but not this global table, so the test keeps its own copy and
    // restores it at the end.
    const TSisuPeriodTable saved = SisuPeriodTable;
    MainState.SisuParaPageIndex = 1;
    SisuPeriodTable.NValuePeriod = 9;
    {
        TSisuParameterForm form(nullptr);
        form.FormActivate();
        EXPECT_EQ(QStringLiteral("9"), form.NValue->text());
        // A negative entry is replaced by 20, not refused. Starting from 9 shows that the 20 was
        // really written.
        form.NValue->setText(QStringLiteral("-3"));
        form.accept();
    }
    EXPECT_EQ(20, SisuPeriodTable.NValuePeriod);
    // The menu caption carries the stored period, so it must show 20 and not the -3 that was
    // typed.
    EXPECT_EQ("   〃   ﾊﾟﾗﾒｰﾀｰの設定 (20)", MainState.MenuItemStates.CaptionOf("mnNValueParameter"));
    SisuPeriodTable = saved;
}

TEST_F(SettingsDialogsTest, OwnerDrawnMenuCaptionsFollowTheWidth) {
    EXPECT_EQ("短ｻｲﾝ", OwnerDrawnMenuCaption("mnOptionTankiSign", "", 800));
    EXPECT_EQ("短期ｻｲﾝ", OwnerDrawnMenuCaption("mnOptionTankiSign", "", 900));
    EXPECT_EQ("短期サイン", OwnerDrawnMenuCaption("mnOptionTankiSign", "", 1000));
    // 820 still gets the shortest form, and asking for it after 1000 shows that a wider call
    // leaves nothing behind.
    EXPECT_EQ("短ｻｲﾝ", OwnerDrawnMenuCaption("mnOptionTankiSign", "", 820));
    // This name gives back the caption passed in, even at 700, while an unknown name gives an
    // empty text whatever caption is passed.
    EXPECT_EQ("ﾌｧｲﾙ", OwnerDrawnMenuCaption("mnFileMenu", "ﾌｧｲﾙ", 700));
    EXPECT_EQ("", OwnerDrawnMenuCaption("mnNone", "x", 700));
}

}  // namespace
