/*
 * Writes small workbooks into a temporary folder, opens them through OpenXlsSheet and checks the
 * cells that come back, then does the same for an in-memory sheet without a file. The writer takes
 * its path and texts in UTF-8, while the reader takes the path and sheet name in CP932 and returns
 * CP932 text, so expectations go through Utf8ToCp932 wherever a text is not plain ASCII. Rows and
 * columns count from 1 on both sides.
 */
#include "platform/xls_sheet.h"

#include "fixtures/xls_writer.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>

class XlsSheet : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string Path(const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
};

TEST_F(XlsSheet, ReadsTextNumbersDatesAndTimesOfTheNamedSheet) {
    const std::string book = Path("book.xls");
    std::string why;
    ASSERT_TRUE(WriteTestXls(book,
                             {{u8"1分", {XlsText(1, 1, u8"別")}},
                              {u8"60分",
                               {XlsText(1, 1, u8"日付"), XlsText(2, 1, "2024/03/14"),
                                XlsDate(3, 1, "2024-03-15"), XlsTime(3, 2, "09:05:00"),
                                XlsNumber(3, 3, 1234.5), XlsNumber(4, 3, 40000)}}},
                             &why))
        << why;

    std::string error;
    // The wanted sheet is the second one, so a reader that ignored the name would fail on the
    // counts below.
    auto sheet = OpenXlsSheet(book, Utf8ToCp932(u8"60分"), &error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->RowCount(), 4);
    EXPECT_EQ(sheet->ColCount(), 3);
    EXPECT_EQ(sheet->CellText(1, 1), Utf8ToCp932(u8"日付"));
    // Text that looks like a date stays text; only the real date cell in row 3 is reported as
    // Date.
    EXPECT_EQ(sheet->CellText(2, 1), "2024/03/14");
    EXPECT_EQ(sheet->Cell(2, 1).kind, TSheetCell::Kind::Text);

    const TSheetCell date = sheet->Cell(3, 1);
    EXPECT_EQ(date.kind, TSheetCell::Kind::Date);
    EXPECT_EQ(date.text, "2024/03/15");
    EXPECT_DOUBLE_EQ(date.number, 45366);  // the spreadsheet's serial day of 2024-03-15

    const TSheetCell time = sheet->Cell(3, 2);
    EXPECT_EQ(time.kind, TSheetCell::Kind::Time);
    EXPECT_EQ(time.text, "09:05:00");
    // A time is a fraction of a day: 09:05 is 545 of 1440 minutes, about 0.3785, so it is compared
    // in minutes with a small tolerance.
    EXPECT_NEAR(time.number * 24 * 60, 9 * 60 + 5, 1e-6);

    EXPECT_EQ(sheet->CellText(3, 3), "1234.5");
    // 40000 would also be a valid serial day (2009-07-06), but without a date format it must read
    // as a number.
    EXPECT_EQ(sheet->CellText(4, 3), "40000");
    // Cell (4, 1) lies inside the used area but was not written, and (99, 99) lies outside it;
    // both read as empty.
    EXPECT_TRUE(sheet->Cell(4, 1).IsEmpty());
    EXPECT_TRUE(sheet->Cell(99, 99).IsEmpty());

    // An empty name takes the first sheet.
    auto first = OpenXlsSheet(book, std::string(), &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->CellText(1, 1), Utf8ToCp932(u8"別"));
}

TEST_F(XlsSheet, MissingSheetsAndFilesThatAreNoWorkbookGiveAReason) {
    const std::string book = Path("book.xls");
    ASSERT_TRUE(WriteTestXls(book, {{"Sheet1", {XlsNumber(1, 1, 1)}}}));
    std::string error;
    EXPECT_FALSE(OpenXlsSheet(book, "Sheet2", &error));
    EXPECT_FALSE(error.empty());

    const std::string notBook = Path("text.xls");
    std::ofstream(notBook) << "Date,Open\n2024/03/14,100\n";
    // Cleared before each further attempt, so that a reason left by the previous one cannot
    // satisfy the check.
    error.clear();
    EXPECT_FALSE(OpenXlsSheet(notBook, std::string(), &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(OpenXlsSheet(Path("missing.xls"), std::string(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(MemorySheet, GrowsToTheCellsSetAndFormatsNumbersLikeAGeneralCell) {
    TMemorySheet sheet;
    // In binary the sum is 0.30000000000000004; the cell text must round that away.
    sheet.SetNumber(2, 3, 0.1 + 0.2);
    sheet.SetText(5, 1, "x");
    EXPECT_EQ(sheet.RowCount(), 5);
    EXPECT_EQ(sheet.ColCount(), 3);
    EXPECT_EQ(sheet.CellText(2, 3), "0.3");
    EXPECT_EQ(SheetNumberText(-12), "-12");
    EXPECT_EQ(SheetNumberText(1e20), "1e+20");
}

TEST_F(XlsSheet, AWorkbookInAFolderWithAJapaneseNameOpensByItsProgramPath) {
    const QString folder = dir.filePath(QStringLiteral(u"先物"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string utf8Book = (folder + QStringLiteral("/book.xls")).toStdString();
    ASSERT_TRUE(WriteTestXls(utf8Book, {{"Sheet1", {XlsNumber(1, 1, 7)}}}));
    std::string error;
    auto sheet = OpenXlsSheet(Utf8ToCp932(utf8Book), "Sheet1", &error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->CellText(1, 1), "7");
}
