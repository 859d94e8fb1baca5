/*
 * Drives the indicator settings page on two levels: as a plain form of texts, filled by
 * ShowSisuPage and taken back by ApplySisuPage, and as a real widget reached through the
 * page-change calls. Typed text stays in the form until the page is left; then it goes to
 * SisuPeriodTable and Settings and, for stock daily bars, to the files. The period table outlives
 * a test, so the fixture saves and restores it, and the widget fixture builds on that one.
 */
#include "pages/sisu_page.h"
#include "pages/sisu_page_widget.h"

#include "chart/page_handlers.h"
#include "controls/dialog_runner.h"
#include "controls/sisu_form.h"
#include "core/color_table.h"
#include "data/small_file_fixture.h"
#include "fixtures/recording_main_window_services.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh program folder with the stock daily settings read from their defaults; the
// period table, the menu state and the page hooks are restored afterwards.
class SisuPageTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        savedTable_ = SisuPeriodTable;
        savedCaption_ = MainState.MenuItemStates.Caption("mnTenzokoRatio");
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        ReadSisuSelect("", 3, 0);
        ReadSisuPeriods("", 3, 0);
    }
    void TearDown() override {
        ClearPageHooks();
        SetCommandLineParams({});
        SisuPeriodTable = savedTable_;
        MainState.MenuItemStates.Caption("mnTenzokoRatio") = savedCaption_;
        SmallFileTest::TearDown();
    }
    // Panes count from 1, so the first kind goes to SisuKinds[1]; panes beyond the list keep the
    // kind they had.
    void SetKinds(std::initializer_list<int32_t> kinds) {
        int p = 1;
        for (int32_t k : kinds) Settings.SisuKinds[p++] = k;
    }
    // The page entered, edited by change, and left, as the window does it.
    TSisuFormTexts Shown() {
        TSisuFormTexts f;
        ShowSisuPage(f);
        return f;
    }

    TSisuPeriodTable savedTable_{};
    std::string savedCaption_;
    // Members are built top down and destroyed bottom up, so each recorder exists before its scope
    // object takes the address and outlives it.
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scopedWindow_{&window_};
};

TEST_F(SisuPageTest, LeavingStoresPeriodsLevelsAndCountsAndTheNextVisitShowsThem) {
    SetKinds({7, 15, 8, 10, 11, 2});
    Settings.MaxSisu = 4;
    TSisuFormTexts f = Shown();
    f.Rows[1].Calc = "14";
    f.Rows[1].Tenkan = "-0.1,0.1";
    f.Rows[2].Calc = "12";
    f.TenkanTotalSign = "50.5,-50";
    f.SisuNum = "8";
    ApplySisuPage(f);

    const TSisuPeriodTable& t = SisuPeriodTable;
    // A single number sets the first period and makes the other two 0, which is why the next visit
    // shows 14,0,0.
    EXPECT_EQ(t.RsiPeriods[0], 14);
    EXPECT_EQ(t.RsiPeriods[1], 0);
    EXPECT_EQ(t.RsiPeriods[2], 0);
    // The first number of the pair goes to SisuMarkPara2 and the second to SisuMarkPara1, here and
    // for the total sign below.
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara2[18], -0.1f);
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara1[18], 0.1f);
    EXPECT_FLOAT_EQ(t.SpTenzokoRatio, 12);
    EXPECT_EQ(MainState.MenuItemStates.Caption("mnTenzokoRatio"), "   天底ﾚｼｵの設定( 12％)");
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara2[9], 51);  // whole numbers, half up
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara1[9], -50);
    // The 8 is cut down to 6 in the box as well as in the setting.
    EXPECT_EQ(f.SisuNum, "6");
    EXPECT_EQ(Settings.MaxSisu, 6);
    // The page never repaints, and leaves the user-indicator marks to the chart.
    EXPECT_EQ(window_.Count("RepaintMainWindow"), 0);

    // Written for stock daily bars: read back from the files, the next visit shows them.
    SisuPeriodTable = savedTable_;
    // Table and count are overwritten first, so the values shown next can only come from the
    // files.
    Settings.MaxSisu = 1;
    ReadSisuSelect("", 3, 0);
    ReadSisuPeriods("", 3, 0);
    const TSisuFormTexts again = Shown();
    EXPECT_EQ(again.Rows[1].Calc, "14,0,0");
    EXPECT_EQ(again.Rows[1].Tenkan, "-0.1,0.1");
    EXPECT_EQ(again.Rows[2].Calc, "12");
    EXPECT_EQ(again.TenkanTotalSign, "51,-50");
}

TEST_F(SisuPageTest, AKindChangeTouchesOnlyItsRowAndTheUsNamesCarryTheirPrefix) {
    SetKinds({13, 7, 8, 19});
    TSisuFormTexts f = Shown();
    // Pane 2 has kind 7, whose periods are the RsiPeriods checked below; this text would be lost
    // if a change in pane 1 refilled the other rows.
    f.Rows[2].Calc = "7,8,9";
    f.Itime1 = "10,30";
    ChooseSisuKind(f, 1, 22);
    EXPECT_EQ(Settings.SisuKinds[1], 22);
    EXPECT_EQ(f.Rows[1].Calc, GetSisuPeriodText(SisuPeriodTable, 22));
    EXPECT_EQ(f.Rows[2].Calc, "7,8,9");  // still only typed: nothing taken, nothing refilled
    EXPECT_NE(SisuPeriodTable.RsiPeriods[0], 7);
    EXPECT_EQ(f.Itime1, "10,30");
    EXPECT_TRUE(f.IdoRateHeikatuEnabled);

    Settings.DataKind = 0;
    EXPECT_EQ(Shown().AshiName, "USA/日足用");
    Settings.AshiKind = 2;
    EXPECT_EQ(Shown().AshiName, "USA/週/月足用");
}

TEST_F(SisuPageTest, ALoadedSetKeepsItsSmoothingPeriodWhenThePageIsLeft) {
    SetKinds({7, 8});
    SisuPeriodTable.SumSisuHeikatu = 9;
    TSisuFormTexts f = Shown();
    // Saved without an extension and loaded as abc.sis, so saving has to add it.
    ASSERT_TRUE(SaveSisuSet(f, DirText() + "/abc"));
    SisuPeriodTable.SumSisuHeikatu = 2;
    f = Shown();
    EXPECT_EQ(f.SumSisuHeikatu, "2");
    ASSERT_TRUE(LoadSisuSet(f, DirText() + "/abc.sis"));
    EXPECT_EQ(f.SumSisuHeikatu, "9");
    // Leaving writes the boxes to the table, so loading must refresh the box too; one still
    // showing 2 would undo the loaded 9.
    ApplySisuPage(f);
    EXPECT_EQ(SisuPeriodTable.SumSisuHeikatu, 9);
}

TEST(SisuPanelPlaceTest, CentresThePanelAndKeepsItInTheBox) {
    // The left edge is (1000 - 600) / 2 = 200. Centring the top would give (900 - 500) / 2 = 200
    // as well, but 50 is expected. The range is the panel plus 50 in width and 35 in height.
    const TSisuPanelPlace wide = PlaceSisuPanel(1000, 900, 600, 500);
    EXPECT_EQ(wide.Left, 200);
    EXPECT_EQ(wide.Top, 50);
    EXPECT_EQ(wide.RangeWidth, 650);
    EXPECT_EQ(wide.RangeHeight, 535);
    // Centring would put the left edge at (500 - 600) / 2 = -50, so it is held at 1, while the top
    // keeps its (540 - 500) / 2 = 20.
    const TSisuPanelPlace tight = PlaceSisuPanel(500, 540, 600, 500);
    EXPECT_EQ(tight.Left, 1);
    EXPECT_EQ(tight.Top, 20);
}

class SisuPageWidgetTest : public SisuPageTest {
protected:
    void SetUp() override {
        SisuPageTest::SetUp();
        Sheet = std::make_unique<QWidget>();
        Sheet->resize(1100, 800);
        Page = InstallSisuPage(Sheet.get());
        Sheet->show();
    }
    void TearDown() override {
        Sheet.reset();
        SisuPageTest::TearDown();
    }
    template <class W>
    W* Find(const QString& name) {
        W* w = Sheet->findChild<W*>(name);
        // An ASSERT works only in functions that return void, so a missing child is reported with
        // EXPECT and its name.
        EXPECT_NE(nullptr, w) << name.toStdString();
        return w;
    }

    std::unique_ptr<QWidget> Sheet;
    TSisuPageWidget* Page = nullptr;
};

TEST_F(SisuPageWidgetTest, EveryVisitFillsTheListsAfreshAndLeavingTakesTheBoxes) {
    SetKinds({7, 8, 10, 11});
    for (int visit = 0; visit < 3; ++visit) PageControl1Change(TMainPage::Sisu);
    // Still 29 after three visits, so filling replaces the old entries instead of adding to them.
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(Find<QComboBox>(QStringLiteral("Sisu%1").arg(p))->count(), 29) << p;
    // The list counts from 0, so kind 7 is entry 6.
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("Sisu1"))->currentIndex(), 6);
    SetCommandLineParams({"qorvamp"});
    PageControl1Change(TMainPage::Sisu);
    // With that word on the command line the list has two more entries, picked up by the next
    // visit.
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("Sisu3"))->count(), 31);

    QLineEdit* calc = Find<QLineEdit>(QStringLiteral("Calc1"));
    calc->clear();
    QTest::keyClicks(calc, QStringLiteral("14"));
    PageControl1Changing(TMainPage::Sisu);
    EXPECT_EQ(SisuPeriodTable.RsiPeriods[0], 14);
    PageControl1Change(TMainPage::Sisu);
    EXPECT_EQ(calc->text(), QStringLiteral("14,0,0"));
}

TEST_F(SisuPageWidgetTest, ColourMarksShowTheirColourTableEntries) {
    // The colour table keeps red in the low byte, qRgb in the highest of the three colour bytes,
    // so 0x0000FF is compared with qRgb(255, 0, 0).
    SetSettingColor(58, 0x0000FF);  // pane 1, short line: red
    SetSettingColor(22, 0x00FF00);  // Ichimoku conversion line: green
    PageControl1Change(TMainPage::Sisu);
    EXPECT_EQ(Page->ColorMarks.size(), 29u);
    for (const auto& [name, rgb] : {std::pair{"Color1s", qRgb(255, 0, 0)}, std::pair{"colorItiTenkan", qRgb(0, 255, 0)}}) {
        TColorMark* mark = Find<TColorMark>(QString::fromLatin1(name));
        const QImage image = mark->grab().toImage();
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF, rgb & 0xFFFFFF) << name;
    }
}

}  // namespace
