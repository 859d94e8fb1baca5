/*
 * Installs the page in a real Qt widget on the sample folder and drives it with mouse clicks.
 * PageControl1Change shows the view stored in Settings.OtherDataPageNo, and a click on a view or
 * period button changes the settings and redraws. The results are read from three places: the
 * table widget, the button palettes and the pixel colours of the shared chart image.
 */
#include "pages/sihyo_page_widget.h"

#include "chart/page_handlers.h"
#include "fixtures/sample_folder_test.h"
#include "pages/sihyo_page_state.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

class SihyoPageWidgetTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        if (HasFatalFailure()) return;
        SihyoPageState = TSihyoPageState{};
        Sheet = std::make_unique<QWidget>();
        Sheet->resize(1100, 700);
        InstallSihyoPage(Sheet.get());
        // isVisible is false for a child whose parent is not shown, so the checks on the data
        // button depend on this.
        Sheet->show();
    }
    void TearDown() override {
        // The widgets go first, while the hooks and the page state they were installed with still
        // exist.
        Sheet.reset();
        ClearPageHooks();
        SihyoPageState = TSihyoPageState{};
        SampleFolderTest::TearDown();
    }
    int RedPixels() {
        const QImage& image = MainState.OtherDataImage.Image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000) ++n;
        return n;
    }

    std::unique_ptr<QWidget> Sheet;
    TRecordingMessageHandler Messages;
    // Holds the address of Messages and so has to be declared after it.
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(SihyoPageWidgetTest, TheRatioViewDrawsTheSampleAndThePeriodButtonRedraws) {
    Settings.OtherDataPageNo = 6;
    Settings.MaxOtherDataNum = 200;
    PageControl1Change(TMainPage::Sihyo);

    auto* grid = Sheet->findChild<QTableWidget*>(QStringLiteral("OtherDataGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 4);
    // QTableWidget::item takes the row first and then the column, the reverse of the grid model's
    // Cell.
    EXPECT_EQ(FromQt(grid->item(1, 0)->text()), "東証1部");
    EXPECT_FALSE(grid->item(1, 2)->text().trimmed().isEmpty());   // rising of the last day
    EXPECT_FALSE(grid->item(2, 1)->text().trimmed().isEmpty());   // "騰落店頭.csv" of the sample
    EXPECT_TRUE(grid->item(3, 1)->text().trimmed().isEmpty());    // no "騰落ﾍﾗ.csv"
    EXPECT_EQ(grid->item(1, 0)->foreground().color(), QColor(Qt::red));

    const int wide = RedPixels();
    EXPECT_GT(wide, 100);
    // A deep copy, because the click below redraws the same shared image and a reference would be
    // compared with itself.
    const QImage before = MainState.OtherDataImage.Image().copy();

    auto* fifty = Sheet->findChild<QPushButton*>(QStringLiteral("OtherDataDot4Btn"));
    ASSERT_NE(fifty, nullptr);
    EXPECT_EQ(FromQt(fifty->text()), "50日");
    QTest::mouseClick(fifty, Qt::LeftButton);
    EXPECT_EQ(Settings.MaxOtherDataNum, 50);
    EXPECT_EQ(fifty->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_GT(RedPixels(), 100);
    EXPECT_NE(MainState.OtherDataImage.Image(), before);
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(SihyoPageWidgetTest, TheViewButtonShowsItsViewAndTurnsRed) {
    // An unknown number leaves the chart without red, so the red counted after the click must come
    // from the ratio view.
    Settings.OtherDataPageNo = 99;  // a view nothing shows
    Settings.MaxOtherDataNum = 100;
    PageControl1Change(TMainPage::Sihyo);
    EXPECT_EQ(RedPixels(), 0);

    auto* ratio = Sheet->findChild<QPushButton*>(QStringLiteral("TorakuRatioBtn"));
    ASSERT_NE(ratio, nullptr);
    QTest::mouseClick(ratio, Qt::LeftButton);
    EXPECT_EQ(Settings.OtherDataPageNo, 6);
    EXPECT_TRUE(ratio->isChecked());
    EXPECT_EQ(ratio->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_GT(RedPixels(), 100);
}

// The window's dark colour schemes give buttons a black face with white text; the page's
// black captions must stay readable on its own buttons.
TEST_F(SihyoPageWidgetTest, CaptionsStayReadableUnderADarkWindow) {
    QPalette dark = Sheet->palette();
    dark.setColor(QPalette::Button, Qt::black);
    dark.setColor(QPalette::ButtonText, Qt::white);
    // Set after the page was installed, so the colours reach the existing buttons through Qt's
    // palette inheritance unless a button has its own.
    Sheet->setPalette(dark);
    Settings.OtherDataPageNo = 6;
    Settings.MaxOtherDataNum = 200;
    PageControl1Change(TMainPage::Sihyo);
    for (const char* name : {"OtherDataDot1Btn", "OtherDataDot4Btn", "KawaseBtn", "TorakuRatioBtn"}) {
        auto* button = Sheet->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        const QPalette pal = button->palette();
        EXPECT_NE(pal.color(QPalette::Button), QColor(Qt::black)) << name;
        // A face that is not black could still match its caption, so the two colours are compared
        // as well.
        EXPECT_NE(pal.color(QPalette::Button), pal.color(QPalette::ButtonText)) << name;
    }
}

}  // namespace

namespace {

// Counts exact matches, ignoring alpha: qRgb sets that byte to 255, and the mask removes it on
// both sides. Blended edge pixels of a line are not counted, so the tests ask for a minimum and
// not an exact number.
int PixelsOf(QRgb rgb) {
    const QImage& image = MainState.OtherDataImage.Image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
    return n;
}

TEST_F(SihyoPageWidgetTest, TheUsIndexAndRecommendedListButtonsDrawTheSample) {
    bool ok = false;
    // These two views compare against the shown issue's dates and period, so its bars are loaded
    // before the page is drawn.
    ASSERT_GT(LoadKabukaData(1, "", 1, ok), 100);  // the shown issue
    Settings.OtherDataPageNo = 99;
    Settings.MaxOtherDataNum = 100;
    PageControl1Change(TMainPage::Sihyo);
    auto* grid = Sheet->findChild<QTableWidget*>(QStringLiteral("OtherDataGrid"));
    auto* dataBtn = Sheet->findChild<QPushButton*>(QStringLiteral("OtherDataBtn"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(dataBtn, nullptr);

    auto* usa = Sheet->findChild<QPushButton*>(QStringLiteral("kabukaSisuBtn"));
    ASSERT_NE(usa, nullptr);
    QTest::mouseClick(usa, Qt::LeftButton);
    EXPECT_EQ(Settings.OtherDataPageNo, 13);
    EXPECT_EQ(usa->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(FromQt(grid->item(2, 0)->text()), "MSFT");
    EXPECT_GT(PixelsOf(qRgb(255, 0, 0)), 100);  // the Nikkei average
    EXPECT_GT(PixelsOf(qRgb(0, 0, 255)), 50);   // Microsoft
    EXPECT_TRUE(dataBtn->isVisible());

    auto* buy = Sheet->findChild<QPushButton*>(QStringLiteral("MinnaBuyBtn"));
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(FromQt(buy->text()), "買");
    // The caption is blue before the first click on it, unlike the view buttons, which turn red
    // when chosen.
    EXPECT_EQ(buy->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    QTest::mouseClick(buy, Qt::LeftButton);
    EXPECT_EQ(Settings.OtherDataPageNo, 14);
    EXPECT_EQ(FromQt(grid->item(2, 0)->text()), "見本自工株式会社");
    EXPECT_EQ(grid->item(2, 0)->foreground().color(), QColor(Qt::blue));
    EXPECT_GT(PixelsOf(qRgb(0, 0, 255)), 50);  // the first buy issue
    // The list view hides the data button that the index view above left visible.
    EXPECT_FALSE(dataBtn->isVisible());
    EXPECT_TRUE(Messages.Texts().empty());
}

}  // namespace
