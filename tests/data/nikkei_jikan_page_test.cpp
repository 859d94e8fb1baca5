/*
 * Checks how figures are taken from a saved EUC-JP page into the Values of a record. Cells are
 * read in order after two marker words, six at a time with two passed over between the groups, and
 * a page that breaks off keeps the figures read so far.
 */
#include "data/nikkei_jikan_page.h"

#include "small_file_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NikkeiJikanPageTest : public SmallFileTest {
protected:
    // An EUC-JP page line: a heading, then cells numbered from first.
    static std::string Table(int first, int cells) {
        // "取組高" and "指数" in EUC-JP.
        std::string t = "<tr>\xBC\xE8\xC1\xC8\xB9\xE2</tr><td>\xBB\xD8\xBF\xF4</td>";
        for (int i = 0; i < cells; ++i)
            t += "<td width=\"12%\">" + std::to_string(first + i) + "</td>";
        return t;
    }
    std::string PagePath() const { return DirText() + "/temp.HTML"; }
};

TEST_F(NikkeiJikanPageTest, FiguresOfBothTables) {
    Write("temp.HTML", "<html>" + Table(100, 14) + Table(200, 14) + "\r\nsecond line" + Table(300, 14));
    TNikkeiJikanRec rec;
    ASSERT_TRUE(ParseNikkeiJikanPage(PagePath(), "240105", rec));
    EXPECT_EQ("240105", rec.Date.Str());
    // Table one fills 99 to 104 and 111 to 116, table two 105 to 110 and 117 to 122. Cell 100 goes
    // to 99, and cell 108, the ninth, to 111.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(100.0f + i, rec.Values[99 + i]);
        EXPECT_EQ(108.0f + i, rec.Values[111 + i]);  // after two cells passed over
        EXPECT_EQ(200.0f + i, rec.Values[105 + i]);
        EXPECT_EQ(208.0f + i, rec.Values[117 + i]);
    }
    EXPECT_EQ(0.0f, rec.Values[98]);
}

TEST_F(NikkeiJikanPageTest, PageCutShortKeepsWhatWasRead) {
    struct Case {
        const char* What;
        std::string Page;
        float At99, At104, At111;
    };
    const std::string cut = Table(100, 3) + "<td width=\"12%\">77";  // a cell without its end
    const Case cases[] = {
        {"no markers", "<td width=\"12%\">5</td>", 0, 0, 0},
        {"cell without an end", cut, 100, 0, 0},
        {"only six cells", Table(100, 6), 100, 105, 0},
        {"one table", Table(100, 14), 100, 105, 108},
        {"empty page", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Write("temp.HTML", c.Page);
        TNikkeiJikanRec rec;
        ASSERT_TRUE(ParseNikkeiJikanPage(PagePath(), "240105", rec)) << c.What;
        EXPECT_EQ(c.At99, rec.Values[99]) << c.What;
        EXPECT_EQ(c.At104, rec.Values[104]) << c.What;
        EXPECT_EQ(c.At111, rec.Values[111]) << c.What;
        // Index 105 belongs to the second table, which none of these pages has.
        EXPECT_EQ(0.0f, rec.Values[105]) << c.What;
    }
    TNikkeiJikanRec rec;
    rec.Date = "keep";
    // Only a missing file gives false, and the record then stays untouched; even an empty page
    // gives true.
    EXPECT_FALSE(ParseNikkeiJikanPage(DirText() + "/none.HTML", "240105", rec));
    EXPECT_EQ("keep", rec.Date.Str());
}

}  // namespace
