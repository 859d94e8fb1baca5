/*
 * Installs the page on a plain QWidget and works it as a user would, through table items, key
 * presses and button clicks. The page hooks stand for switching tabs: PageControl1Change fills the
 * tables, and PageControl1Changing saves them to Hyoka.Txt. Results are read from the table items,
 * the painted pixels, the clipboard and the saved file.
 */
#include "pages/toshi_kanri_widget.h"

#include "chart/page_handlers.h"
#include "data/text_lines.h"
#include "fixtures/sample_folder_test.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// The sheet is destroyed before the hooks are cleared and the global state is reset, so the
// widgets are gone before the data behind them is replaced.
class ToshiKanriWidgetTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        if (HasFatalFailure()) return;
        ToshiKanri = TToshiKanriState{};
        // An empty date means no price refresh is on record, so a date left by an earlier test has
        // no influence.
        Settings.ToshiKanriDate = "";
        Sheet = std::make_unique<QWidget>();
        Sheet->resize(1400, 800);
        InstallToshiKanriPage(Sheet.get());
        Sheet->show();
    }
    void TearDown() override {
        Sheet.reset();
        ClearPageHooks();
        ToshiKanri = TToshiKanriState{};
        SampleFolderTest::TearDown();
    }
    // A missing child, or one of another type, fails the test but does not end it, and null is
    // returned. That is why the tests check the grid with ASSERT_NE before using it.
    template <class W>
    W* Find(const char* name) {
        W* w = Sheet->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(nullptr, w) << name;
        return w;
    }
    // Takes the row first, as QTableWidget does, the reverse of the column-first Cell of the
    // state's grids. A cell without an item reads as empty.
    static std::string Text(QTableWidget* grid, int row, int col) {
        const QTableWidgetItem* item = grid->item(row, col);
        return item ? FromQt(item->text()) : std::string();
    }
    std::vector<std::string> HyokaLines() const {
        std::vector<std::string> lines;
        ReadTextLines((Program() / "Data" / "Hyoka.Txt").string(), lines);
        return lines;
    }

    std::unique_ptr<QWidget> Sheet;
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(ToshiKanriWidgetTest, PageShowsTheHoldingsOnBandsAndSavesWhenLeft) {
    PageControl1Change(TMainPage::ToshiKanri);
    auto* grid = Find<QTableWidget>("HyokaGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Text(grid, 0, 2), "  銘柄名");
    EXPECT_EQ(Text(grid, 1, 1), "7203");
    EXPECT_EQ(Text(grid, 8, 2), "評価額");

    // The header row is on the light band, the first data row is not.
    QTest::qWait(10);
    const QImage image = grid->viewport()->grab().toImage();
    const QRect header = grid->visualItemRect(grid->item(0, 13));
    const QRect first = grid->visualItemRect(grid->item(1, 13));
    // Sampled near the corner of the cell, a few pixels inside, to stay clear of the cell's edge.
    const QPoint inHeader = header.bottomRight() - QPoint(4, 3);
    const QPoint inFirst = first.bottomRight() - QPoint(4, 3);
    // The grabbed image is in device pixels while the item rectangles are in logical ones, so the
    // points must be scaled on high-density screens.
    const qreal scale = image.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(inHeader * scale), QColor(0xED, 0xED, 0xED));
    EXPECT_NE(image.pixelColor(inFirst * scale), QColor(0xED, 0xED, 0xED));

    // A code typed into a free row brings its name; leaving the page writes the file.
    grid->item(4, 1)->setText(QStringLiteral("6758"));
    EXPECT_EQ(Text(grid, 4, 2), "架空電子");
    grid->item(4, 5)->setText(QStringLiteral("10000"));
    grid->item(4, 6)->setText(QStringLiteral("100"));
    // A resize lays out again and keeps what was typed.
    Sheet->resize(1200, 700);
    QTest::qWait(10);
    EXPECT_EQ(Text(grid, 4, 1), "6758");
    PageControl1Changing(TMainPage::ToshiKanri);
    const std::vector<std::string> lines = HyokaLines();
    // The three sample holdings and the new one; the total row is not saved.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].rfind("6758,架空電子,", 0), 0u) << lines[3];
}

TEST_F(ToshiKanriWidgetTest, ButtonsRecalculateCopyAndRefuseWithoutSelection) {
    PageControl1Change(TMainPage::ToshiKanri);
    auto* grid = Find<QTableWidget>("HyokaGrid");
    ASSERT_NE(grid, nullptr);
    const std::string total = Text(grid, 8, 12);
    // Without this check, an empty total at the start would let the later inequality pass for the
    // wrong reason.
    ASSERT_FALSE(total.empty());

    Find<QPushButton>("HyokaDelBtn")->click();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"先に削除する行を選んでください。"});

    // A cost typed into the first holding changes the total after Enter.
    grid->item(1, 9)->setText(QStringLiteral("101500"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_NE(Text(grid, 8, 12), total);

    Find<QPushButton>("HyokaToClipBoard")->click();
    const std::string copied = FromQt(QApplication::clipboard()->text());
    EXPECT_EQ(copied.rfind("7203,見本自工,23/09/01,1,2,400,500,", 0), 0u) << copied;
}

}  // namespace
