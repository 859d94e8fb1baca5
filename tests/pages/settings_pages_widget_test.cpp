/*
 * Drives the settings page and the flag page as live widgets. A test installs a page on the shared
 * parent widget, presets Settings and MainState, enters the page through PageControl1Change,
 * clicks controls found by object name and reads the state back. On the settings page a press
 * takes effect at once; on the flag page the boxes are only carried over when PageControl1Changing
 * reports that the page is being left. Messages and commands go to recorders owned by the fixture.
 */
#include "pages/settings_pages_widget.h"

#include "chart/chart_fixture.h"
#include "chart/page_handlers.h"
#include "commands/command_handlers.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

class SettingsPagesWidgetTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // The check states are globals, so they are emptied here to keep one test's clicks from
        // showing up in the next.
        SetteiChecks = {};
        FlagChecks = TFlagChecks();
        Sheet = std::make_unique<QWidget>();
        Sheet->resize(1200, 800);
    }
    void TearDown() override {
        // Deleting the sheet also deletes the page widgets on it, as Qt parents own their
        // children. This happens before the base fixture takes its state down.
        Sheet.reset();
        ClearPageHooks();
        ChartFixture::TearDown();
    }
    template <class W>
    W* Find(const char* name) {
        // findChild searches the whole tree and needs both the type and the object name to match.
        // The EXPECT only records a failure and null is still returned, hence the separate ASSERT
        // before a pointer is clicked.
        W* w = Sheet->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(nullptr, w) << name;
        return w;
    }

    std::unique_ptr<QWidget> Sheet;
    int Actions = 0;
    TRecordingMessageHandler Messages;
    // Declared after Messages so that it is destroyed first, while the recorder it was given still
    // exists. RegistryScope and Registry follow the same order.
    TScopedMessageHandler MessagesScope{&Messages};
    TCommandHandlers Registry;
    TScopedCommandHandlers RegistryScope{&Registry};
};

TEST_F(SettingsPagesWidgetTest, SettingsPagePressesActAtOnce) {
    InstallSetteiPage(Sheet.get(), [this] { ++Actions; });
    Sheet->show();
    Settings.ChartKind = 0;
    // The setting and its menu state are kept as a pair, so both are preset, and before the page
    // is entered, because the radio items are read right after that.
    Settings.KabukaIdoFlag = MainState.mnKabukaido = true;
    PageControl1Change(TMainPage::Settei);
    auto* candles = Find<QRadioButton>("chRosokuAshi");
    auto* average = Find<QRadioButton>("crKabukaIdo");
    auto* bands = Find<QRadioButton>("crBollinger");
    ASSERT_TRUE(candles && average && bands);
    EXPECT_TRUE(candles->isChecked() && average->isChecked());

    // Pressing the bands item must also switch the moving average off in both places, and must
    // call the page's action once.
    QTest::mouseClick(bands, Qt::LeftButton);
    EXPECT_TRUE(Settings.BollingerFlag && MainState.mnBollinger);
    EXPECT_FALSE(Settings.KabukaIdoFlag || MainState.mnKabukaido);
    EXPECT_TRUE(bands->isChecked());
    EXPECT_FALSE(average->isChecked());
    EXPECT_EQ(1, Actions);

    // A refused press leaves the radio items as they were.
    Settings.DispMode = 4;
    auto* kagi = Find<QRadioButton>("chKagiAshi");
    ASSERT_NE(nullptr, kagi);
    QTest::mouseClick(kagi, Qt::LeftButton);
    // The whole message list is compared, so this also shows that the earlier Bollinger press gave
    // no message.
    EXPECT_EQ(std::vector<std::string>{"カギ足の複数表示は非サポートです。"}, Messages.Texts());
    EXPECT_FALSE(kagi->isChecked());
    EXPECT_TRUE(candles->isChecked());

    // The check boxes of signs show the switch they set; a label runs its command.
    Settings.DispMode = 8;
    auto* sign = Find<QCheckBox>("op3tencharge");
    ASSERT_NE(nullptr, sign);
    QTest::mouseClick(sign, Qt::LeftButton);
    EXPECT_TRUE(sign->isChecked() && Settings.ThreeChargFlag && MainState.mn3Charg);
    std::string ran;
    // The command is registered under the name ending in Click, while the handler receives the
    // item name without it. The lambda refers to a local, so the command must not run after this
    // test body ends.
    Registry.Register("mnSinneAshiNumClick", [&ran](const std::string& from) { ran = from; });
    auto* label = Find<QLabel>("prSinneAshi");
    ASSERT_NE(nullptr, label);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ("mnSinneAshiNum", ran);
}

TEST_F(SettingsPagesWidgetTest, FlagPageAppliesWhenLeft) {
    TFlagPageWidget* page = InstallFlagPage(Sheet.get(), [this] { ++Actions; });
    ASSERT_NE(nullptr, page);
    Sheet->show();
    MainState.mnReverse = Settings.ReverseChartFlag = true;
    Settings.DataKind = 3;
    PageControl1Change(TMainPage::Flag);
    auto* reverse = Find<QCheckBox>("pcReverse");
    auto* zigzag = Find<QCheckBox>("pcZigZag");
    auto* spread = Find<QCheckBox>("pcDispSayaInGraph");
    ASSERT_TRUE(reverse && zigzag && spread);
    EXPECT_TRUE(reverse->isChecked());
    // This box is disabled because DataKind was 3 when the page was entered.
    EXPECT_FALSE(spread->isEnabled());

    QTest::mouseClick(reverse, Qt::LeftButton);
    QTest::mouseClick(zigzag, Qt::LeftButton);
    EXPECT_FALSE(reverse->isChecked());
    EXPECT_TRUE(zigzag->isChecked());
    EXPECT_TRUE(Settings.ReverseChartFlag && MainState.mnReverse);  // not before the page is left
    EXPECT_FALSE(Settings.ZigzagFlag);
    // Takes the page being left, whereas PageControl1Change takes the page being entered. Here the
    // two pending clicks finally reach both the settings and the menu states.
    PageControl1Changing(TMainPage::Flag);
    EXPECT_FALSE(Settings.ReverseChartFlag || MainState.mnReverse);
    EXPECT_TRUE(Settings.ZigzagFlag && MainState.mnZigZag);

    // The data font: a chosen size reaches the settings and the captions.
    page->ChooseFontSize = [](int size) -> std::optional<int> { return size == 9 ? std::optional<int>(14) : std::nullopt; };
    auto* button = Find<QPushButton>("FontSanshoBtn");
    ASSERT_NE(nullptr, button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(14, Settings.FontSize);
    // Expected at 12 while the chosen size is 14, so this size is not a plain copy of the data
    // font size.
    EXPECT_EQ(12, Settings.SisuMemoriFontSize);
    EXPECT_EQ("ﾃﾞｰﾀ･ﾌｫﾝﾄ･ｻｲｽﾞ(14)", FromQt(Find<QLabel>("DataFont")->text()));
    EXPECT_EQ("ﾁｬｰﾄ目盛･ﾌｫﾝﾄ･ｻｲｽﾞ(14)", FromQt(Find<QLabel>("ChartMemoriFont")->text()));
    QTest::mouseClick(button, Qt::LeftButton);  // cancelled
    EXPECT_EQ(14, Settings.FontSize);
}
