/*
 * Checks that RemoveZeroRows rewrites a day file in place without the lines whose fifth value is
 * missing or comes down to zero, 0.4 included.
 */
#include "data/day_file_filter.h"

#include "small_file_fixture.h"

#include <gtest/gtest.h>

class DayFileFilterTest : public SmallFileTest {};

TEST_F(DayFileFilterTest, DropsLinesWithoutAFifthValue) {
    Write("d0401.csv",
          "1301,a,100,110,-5\r\n"
          "1332,b,100,110,\r\n"
          "1333,c,100,110,0\r\n"
          "short,line\r\n"
          "1334,d,100,110,12,extra\n"
          "1335,e,100,110,0.4\r\n"
          "1336,f,100,110,3");
    ASSERT_TRUE(RemoveZeroRows(DirText(), "d0401.csv"));
    // Kept lines all end in CR LF, even the 1334 line with a bare LF and the unterminated 1336
    // line.
    EXPECT_EQ("1301,a,100,110,-5\r\n1334,d,100,110,12,extra\r\n1336,f,100,110,3\r\n",
              Read("d0401.csv"));
    EXPECT_FALSE(Exists("Dd0401.csv"));
}

TEST_F(DayFileFilterTest, MissingFileChangesNothing) {
    EXPECT_FALSE(RemoveZeroRows(DirText(), "none.csv"));
    EXPECT_EQ(0u, FileCount());
    Write("x.csv", "1,2,3,4,5\r\n");
    EXPECT_FALSE(RemoveZeroRows(DirText() + "/nofolder", "x.csv"));
}
