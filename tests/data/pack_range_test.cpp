/*
 * Checks how pack file names become the range text in Settings.QpacDayFile, first from lists
 * handed in directly, then from files in a folder named by Settings.QpacDir. Both tests also hold
 * that finding no names leaves the text alone.
 */
#include "data/pack_range.h"

#include "state/settings_record.h"
#include "data/small_file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PackRangeTest : public SmallFileTest {};

TEST_F(PackRangeTest, RangeFollowsTheOrderOfTheNames) {
    const struct {
        std::vector<std::string> Names;
        const char* Text;
    } cases[] = {
        {{"Q00", "Q05", "Q12"}, "Q01-Q12"},  // the first sets the lowest, 0 counts as 1
        {{"Q05", "Q00", "Q12"}, "Q05-Q12"},  // a later 0 never lowers it
        {{"Q07"}, "Q07"},
        {{"Q03", "Q01", "Q24"}, "Q01-Q24"},
    };
    for (const auto& c : cases) {
        // A text no case expects, so a call that changes nothing fails.
        Settings.QpacDayFile = "before";
        DetectPackFileRange(c.Names);
        EXPECT_EQ(Settings.QpacDayFile.Str(), c.Text);
    }
    Settings.QpacDayFile = "Q01-Q09";
    DetectPackFileRange(std::vector<std::string>());
    EXPECT_EQ(Settings.QpacDayFile.Str(), "Q01-Q09");
}

TEST_F(PackRangeTest, FolderNamesAreListedSorted) {
    Settings.QpacDir = DirText();
    Settings.QpacDayFile = "Q01-Q09";
    DetectPackFileRange();  // empty folder: left as it was
    EXPECT_EQ(Settings.QpacDayFile.Str(), "Q01-Q09");
    // Written out of order on purpose: only sorting puts Q00 first, where it counts as 1.
    for (const char* name : {"Q12", "Q00", "Q05", "Q05.bak", "Kabu.lst"}) Write(name, "x");
    EXPECT_EQ(ListQpacPackNames(), (std::vector<std::string>{"Q00", "Q05", "Q12"}));
    DetectPackFileRange();
    EXPECT_EQ(Settings.QpacDayFile.Str(), "Q01-Q12");
}

}  // namespace
