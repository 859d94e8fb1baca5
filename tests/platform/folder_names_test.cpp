#include "platform/folder_names.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FolderNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        dir = fs::path(tmp.path().toStdString());
        ForgetFolderNames();
    }
    void TearDown() override {
        SetFolderSettlingTime(savedSettling);
        ForgetFolderNames();
    }

    void Touch(const char* name) const { std::ofstream(dir / name) << "x"; }
    // The folder's modification time an hour back, as a folder untouched for long has it.
    void Age() const {
        fs::last_write_time(dir, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    std::string Found(const char* name) const {
        const auto names = FolderNamesOf(dir);
        if (!names) return "<unreadable>";
        const std::string* found = names->Find(name);
        return found ? *found : "<none>";
    }

    QTemporaryDir tmp;
    fs::path dir;
    int64_t savedSettling = SetFolderSettlingTime(3'000'000'000);
};

TEST_F(FolderNames, FindsTheListedSpellingInAnyCaseAndNothingElse) {
    Touch("Q01");
    Touch("kabu.lst");
    EXPECT_EQ("Q01", Found("Q01"));
    EXPECT_EQ("Q01", Found("q01"));
    EXPECT_EQ("kabu.lst", Found("Kabu.LST"));
    EXPECT_EQ("<none>", Found("Q02"));
    EXPECT_EQ(nullptr, FolderNamesOf(dir / "missing"));
}

// A kept listing never hides a file created, renamed or removed since: each moves the
// folder's times on. The settling time is set aside here, since the test cannot age the
// status-change time of its fresh folder.
TEST_F(FolderNames, ChangesBetweenLooksAreSeenWhileAnUnchangedFolderKeepsItsListing) {
    SetFolderSettlingTime(-3'600'000'000'000);
    Touch("Q01");
    Age();
    const auto first = FolderNamesOf(dir);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, FolderNamesOf(dir));  // unchanged: the same listing, not read again

    Touch("q02");
    EXPECT_EQ("q02", Found("Q02"));
    EXPECT_NE(first, FolderNamesOf(dir));
    Age();
    fs::rename(dir / "q02", dir / "Q03");
    EXPECT_EQ("<none>", Found("Q02"));
    EXPECT_EQ("Q03", Found("q03"));
    Age();
    fs::remove(dir / "Q01");
    EXPECT_EQ("<none>", Found("Q01"));
}

// A folder changed moments before its listing was read may change again within the same
// clock tick without moving its times: such a listing is read afresh at every look.
TEST_F(FolderNames, AListingOfAFolderJustChangedIsNotKept) {
    Touch("Q01");
    const auto first = FolderNamesOf(dir);
    EXPECT_NE(first, FolderNamesOf(dir));
    Touch("Q02");
    EXPECT_EQ("Q02", Found("Q02"));
}

// Within one scope a folder is looked at once; the next scope sees what changed.
TEST_F(FolderNames, AScopeLooksAtEachFolderOnce) {
    Touch("Q01");
    {
        const TFolderLookScope scope;
        const auto first = FolderNamesOf(dir);
        Touch("Q02");
        EXPECT_EQ(first, FolderNamesOf(dir));
        EXPECT_EQ("<none>", Found("Q02"));
    }
    EXPECT_EQ("Q02", Found("Q02"));
}

}  // namespace
