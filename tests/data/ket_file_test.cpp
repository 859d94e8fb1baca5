/*
 * Checks AppendKetEntry, which adds a line of issue code, dash and a number from 1 to 4 to a file
 * that already exists. The file is read back and compared as a whole, so line ends count too.
 */
#include "data/ket_file.h"

#include "small_file_fixture.h"

namespace {

using KetFile = SmallFileTest;

TEST_F(KetFile, PricesOfSevenToTenDigitsAppendTheirDigitCount) {
    // The number is the digit count of the rounded price less six: 12345678 has eight digits and
    // gives 2. Six or eleven digits append nothing.
    const struct {
        float price;
        const char* line;  // nullptr: nothing appended
    } cases[] = {
        {123456.0f, nullptr},
        {1234567.0f, "7203-1\r\n"},
        {12345678.0f, "7203-2\r\n"},
        {123456789.0f, "7203-3\r\n"},
        {1234567890.0f, "7203-4\r\n"},
        {12345678901.0f, nullptr},
        {999999.4f, nullptr},  // rounds to six digits
    };
    for (const auto& c : cases) {
        Write("Yahoo.ket", "1301-1\r\n");
        AppendKetEntry("Yahoo.ket", 7203, c.price);
        EXPECT_EQ(std::string("1301-1\r\n") + (c.line ? c.line : ""), Read("Yahoo.ket"))
            << c.price;
    }
}

TEST_F(KetFile, AppendsOnlyToAnExistingFileAndOnALineOfItsOwn) {
    AppendKetEntry("DataDot.ket", 7203, 1234567.0f);
    EXPECT_FALSE(Exists("DataDot.ket"));

    Write("DataDot.ket", "1301-1");  // no line end after the last line
    AppendKetEntry("DataDot.ket", 7203, 1234567.0f);
    AppendKetEntry("DataDot.ket", 8058, 12345678.0f);
    EXPECT_EQ("1301-1\r\n7203-1\r\n8058-2\r\n", Read("DataDot.ket"));

    // With no last line to end, no line break goes in front of the entry.
    Write("empty.ket", "");
    AppendKetEntry("empty.ket", 1301, 1234567.0f);
    EXPECT_EQ("1301-1\r\n", Read("empty.ket"));
}

TEST_F(KetFile, NamesThatLeaveTheProgramFolderAreRefused) {
    Write("sub/a.ket", "");
    AppendKetEntry("sub/a.ket", 7203, 1234567.0f);
    AppendKetEntry("../a.ket", 7203, 1234567.0f);
    EXPECT_EQ("", Read("sub/a.ket"));
}

}  // namespace
