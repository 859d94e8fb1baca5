/*
 * Checks the printer component against a QPrinter that writes to a PDF file, so no real printer is
 * needed. The list of installed printers is replaced through SetPrinterList. The component keeps
 * its own copy of name, paper and orientation, which follows the printer object when SyncPrinter
 * is called. With an empty list it answers with zeros and empty texts and leaves the printer
 * object alone.
 */
#include "controls/printer_setup.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A printer object that prints to a PDF file, Letter at 300 dpi with half-inch margins, and a
// made-up list of the system's printers.
class PrinterSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(tmp_.filePath(QStringLiteral("out.pdf")));
        printer_->setResolution(300);
        printer_->setPageSize(QPageSize(QPageSize::Letter));
        printer_->setPageOrientation(QPageLayout::Portrait);
        // 36 points are half an inch, which makes 150 pixels at 300 dpi.
        printer_->setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        SetPrinterList({{"Office Laser", "PDF Writer"}, "PDF Writer"});
    }
    // The list is shared outside the fixture, so it is emptied for the tests that follow.
    void TearDown() override { SetPrinterList({}); }

    QTemporaryDir tmp_;
    std::unique_ptr<QPrinter> printer_;
};

TEST_F(PrinterSetupTest, DeviceCapsComeFromThePrinterObject) {
    TplSetPrinter setup(printer_.get());
    // Letter is 8.5 x 11 inches, 2550 x 3300 pixels at 300 dpi; half an inch is 150.
    const struct {
        int32_t Code;
        int32_t Expected;
    } cases[] = {{1, 300},  {2, 300},   {3, 2550}, {4, 3300}, {5, 2250}, {6, 3000},
                 {7, 150},  {8, 3150},  {9, 150},  {10, 2400}, {0, -5}, {11, -5}};
    // Codes 5 and 6 are the page less both margins: 2550 - 300 = 2250 and 3300 - 300 = 3000. Codes
    // 8 and 10 are the far edges: 3300 - 150 = 3150 and 2550 - 150 = 2400. Codes 0 and 11 lie
    // outside the range and return the default passed in, -5.
    for (const auto& c : cases) EXPECT_EQ(setup.GetDeviceCaps(c.Code, -5), c.Expected) << c.Code;
    EXPECT_EQ(setup.PaperSize(), 1);  // the Windows code of Letter
    // rfind from position 0 tests the beginning of the name, so text after "Letter" is allowed.
    EXPECT_EQ(setup.PaperName().rfind("Letter", 0), 0u) << setup.PaperName();
    EXPECT_FALSE(setup.Landscape());
}

TEST_F(PrinterSetupTest, NamesMatchInsideTheGivenNameElseTheDefault) {
    TplSetPrinter setup(printer_.get());
    int changes = 0;
    setup.OnPrinterChange = [&](TplSetPrinter* sender) {
        EXPECT_EQ(sender, &setup);
        ++changes;
    };
    // The installed name is searched inside the given one without regard to case, so a trailing
    // host name does not matter.
    setup.SetPrinterName("office laser on print-host");
    EXPECT_EQ(setup.PrinterName(), "Office Laser");
    EXPECT_EQ(changes, 1);
    setup.SetPrinterName("Office Laser");
    EXPECT_EQ(changes, 1);  // the same printer: no change
    // No match falls back to the default printer. That differs from the current one, so it counts
    // as a change.
    setup.SetPrinterName("Gone Printer");
    EXPECT_EQ(setup.PrinterName(), "PDF Writer");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(FindPrinterIndex("Gone"), -1);
}

// After the printer dialog the component takes over the chosen page layout and source.
TEST_F(PrinterSetupTest, SyncTakesOverThePrinterObjectsSettings) {
    TplSetPrinter setup(printer_.get());
    setup.SyncPrinter(true);
    EXPECT_EQ(setup.PrinterName(), "PDF Writer");  // the printer object's default printer
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Landscape);
    printer_->setPaperSource(QPrinter::Auto);
    // Still Letter, because the printer object's new page has not been taken over yet.
    EXPECT_EQ(setup.PaperSize(), 1);
    setup.SyncPrinter(false);
    EXPECT_EQ(setup.PaperSize(), 9);  // A4
    EXPECT_TRUE(setup.Landscape());
    EXPECT_EQ(setup.PaperSource(), 7);  // automatic
    EXPECT_EQ(printer_->pageLayout().orientation(), QPageLayout::Landscape);
    // 297 / 25.4 * 300 = 3507.9, rounded to 3508. Code 3 gives the width as the page is turned.
    EXPECT_EQ(setup.GetDeviceCaps(3, 0), 3508);  // 297 mm across
}

TEST_F(PrinterSetupTest, WithoutPrintersNothingAnswersAndNothingChanges) {
    SetPrinterList({});
    TplSetPrinter setup(printer_.get());
    int changes = 0;
    setup.OnPrinterChange = [&](TplSetPrinter*) { ++changes; };
    setup.SetPrinterName("Office Laser");
    setup.SyncPrinter(false);
    // Without printers the answer is 0 even for codes outside the range, not the default 42.
    for (int32_t code = 0; code <= 11; ++code) EXPECT_EQ(setup.GetDeviceCaps(code, 42), 0) << code;
    EXPECT_EQ(setup.PrinterName(), "");
    EXPECT_EQ(setup.PaperSize(), 0);
    EXPECT_EQ(setup.PaperName(), "");
    EXPECT_FALSE(setup.Landscape());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(printer_->pageLayout().pageSize().id(), QPageSize::Letter);
}

}  // namespace
