/*
 * Checks on real files that a replacement either happens whole or leaves the old file alone, for
 * single writes and for batches. A batch takes its new contents through Add, puts them in place in
 * Commit, and drops what was not committed when it is destroyed. Each test works in its own folder
 * under the system's temporary directory and counts directory entries, since a forgotten temporary
 * file shows up as one entry too many.
 */
#include "platform/atomic_file.h"
#include "platform/batch_file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

// The test's name is part of the folder name, so tests of this fixture do not share files. The
// folder is removed before use as well as after, because leftovers of an aborted run would upset
// the counts.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quelba_atomic_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
    // Counts the direct entries of dir, subfolders included, without descending into them. A
    // default-constructed directory_iterator is the end position.
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

TEST_F(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFile) {
    fs::path target = dir / "Kabu.lst";
    // The explicit length keeps the null byte; built from the literal alone the string would end
    // after old. These 8 bytes are also longer than the 3 that follow, so a file overwritten in
    // place without being cut would show its old tail.
    ASSERT_TRUE(WriteFileAtomically(target, std::string("old\0data", 8)));
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    std::string contents;
    ASSERT_TRUE(ReadWholeFile(target, contents));
    EXPECT_EQ("new", contents);
    EXPECT_EQ(1u, FileCount());
}

TEST_F(AtomicFile, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
    fs::path target = dir / "Kabu.lst";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(
        target, [](std::FILE* f) { std::fputs("half", f); return false; }, &error));
    EXPECT_FALSE(error.empty());
    std::string contents;
    ASSERT_TRUE(ReadWholeFile(target, contents));
    EXPECT_EQ("old", contents);
    EXPECT_EQ(1u, FileCount());
}

TEST_F(AtomicFile, MissingFolderIsReportedNotThrown) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir / "none" / "Kabu.lst", "new", &error));
    EXPECT_FALSE(error.empty());
    // Neither the missing folder nor a temporary file was created along the way.
    EXPECT_EQ(0u, FileCount());
}

TEST_F(AtomicFile, MissingFileCannotBeRead) {
    std::string contents = "keep";
    EXPECT_FALSE(ReadWholeFile(dir / "none", contents));
    // A failed read leaves the caller's string as it was, so it cannot serve as a sign of failure;
    // the return value must be checked.
    EXPECT_EQ("keep", contents);
}

// A batch leaves every old file as it was until Commit, and then replaces them whole.
TEST_F(AtomicFile, BatchReplacesOnlyOnCommitAndCleansUp) {
    const fs::path a = dir / "1301.txt";
    const fs::path b = dir / "1302.txt";
    ASSERT_TRUE(WriteFileAtomically(a, "old"));
    // Set before the batch so that the check after Commit can show that the new file takes over
    // the permissions of the one it replaces.
    fs::permissions(a, fs::perms::owner_read | fs::perms::owner_write);
    std::string contents;
    {
        TBatchFileReplace batch;
        ASSERT_TRUE(batch.Add(a, "new a"));
        ASSERT_TRUE(batch.Add(b, "new b"));
        ASSERT_TRUE(ReadWholeFile(a, contents));
        EXPECT_EQ("old", contents);
        EXPECT_FALSE(fs::exists(b));
        // Dropped without Commit: nothing changes and no temporary file stays.
    }
    ASSERT_TRUE(ReadWholeFile(a, contents));
    EXPECT_EQ("old", contents);
    // Only 1301.txt is there: 1302.txt never existed, and the dropped batch removed what it had
    // prepared.
    EXPECT_EQ(1u, FileCount());

    TBatchFileReplace batch;
    ASSERT_TRUE(batch.Add(a, "new a"));
    ASSERT_TRUE(batch.Add(b, "new b"));
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(2u, batch.Installed());
    ASSERT_TRUE(ReadWholeFile(a, contents));
    EXPECT_EQ("new a", contents);
    ASSERT_TRUE(ReadWholeFile(b, contents));
    EXPECT_EQ("new b", contents);
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(a).permissions() & fs::perms::all);
    // Counted while the batch still exists, so Commit itself must leave no temporary file, without
    // help from the destructor.
    EXPECT_EQ(2u, FileCount());
}

TEST_F(AtomicFile, BatchStopsAtAFailedRenameAndLeavesNoTemporary) {
    const fs::path a = dir / "1301.txt";
    const fs::path blocked = dir / "1302.txt";
    fs::create_directories(blocked / "inside");  // a non-empty folder cannot be renamed over
    std::string error;
    {
        TBatchFileReplace batch;
        ASSERT_TRUE(batch.Add(a, "new a"));
        ASSERT_TRUE(batch.Add(blocked, "new b"));
        EXPECT_FALSE(batch.Commit(&error));
        // The files are put in place in the order they were added. The first rename succeeded and
        // is not undone when the second fails, so a failed Commit can leave part of the batch
        // installed; Installed tells how many.
        EXPECT_EQ(1u, batch.Installed());
    }
    EXPECT_NE(std::string::npos, error.find("1302.txt"));
    EXPECT_TRUE(fs::is_regular_file(a));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    // Counted after the batch is destroyed: the installed file and the blocking folder.
    EXPECT_EQ(2u, FileCount());
    // A target whose folder does not exist is refused at once.
    TBatchFileReplace batch;
    EXPECT_FALSE(batch.Add(dir / "missing" / "x.txt", "x"));
}

// A batch over several folders replaces every file and, done or dropped, holds no open
// handle and leaves no temporary file behind.
TEST_F(AtomicFile, BatchOverSeveralFoldersHoldsNoHandleAfterwards) {
    // Linux lists a process's open handles in this folder. The iterator's own handle is counted in
    // both measurements and so cancels out.
    const auto openHandles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    fs::create_directories(dir / "1000");
    fs::create_directories(dir / "2000");
    ASSERT_TRUE(WriteFileAtomically(dir / "2000" / "2001.txt", "old"));
    const auto before = openHandles();
    // The dropped batch runs first, while 2001.txt still has its old text. Each batch is destroyed
    // at the end of its pass, before the handles are counted again.
    for (const bool commit : {false, true}) {
        TBatchFileReplace batch;
        ASSERT_TRUE(batch.Add(dir / "1000" / "1301.txt", "new 1301"));
        ASSERT_TRUE(batch.Add(dir / "2000" / "2001.txt", "new 2001"));
        // Returns to the first folder after another one, so the files of a folder need not be
        // added next to each other.
        ASSERT_TRUE(batch.Add(dir / "1000" / "1302.txt", "new 1302"));
        if (commit) {
            ASSERT_TRUE(batch.Commit());
            EXPECT_EQ(3u, batch.Installed());
        }
    }
    EXPECT_EQ(before, openHandles());
    std::string contents;
    for (const char* name : {"1000/1301.txt", "2000/2001.txt", "1000/1302.txt"}) {
        ASSERT_TRUE(ReadWholeFile(dir / name, contents));
        EXPECT_EQ("new " + fs::path(name).stem().string(), contents);
    }
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir / "1000"), fs::directory_iterator()));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir / "2000"), fs::directory_iterator()));
}

// Past the folders it keeps handles for, a batch goes by whole paths and syncs each file:
// every file is still replaced and no temporary file stays.
TEST_F(AtomicFile, BatchOverManyFoldersReplacesEveryFile) {
    // Must stay above the number of folders a batch keeps handles for, or the test no longer
    // reaches the path it is meant for.
    constexpr int folders = 70;
    TBatchFileReplace batch;
    for (int k = 0; k < folders; ++k) {
        const fs::path folder = dir / std::to_string(k * 1000);
        fs::create_directories(folder);
        ASSERT_TRUE(WriteFileAtomically(folder / "x.txt", "old"));
        // Each file gets its own number as text, so contents that ended up in the wrong folder
        // would be noticed.
        ASSERT_TRUE(batch.Add(folder / "x.txt", "new " + std::to_string(k)));
    }
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(static_cast<std::size_t>(folders), batch.Installed());
    std::string contents;
    for (int k = 0; k < folders; ++k) {
        const fs::path folder = dir / std::to_string(k * 1000);
        ASSERT_TRUE(ReadWholeFile(folder / "x.txt", contents));
        EXPECT_EQ("new " + std::to_string(k), contents);
        EXPECT_EQ(1, std::distance(fs::directory_iterator(folder), fs::directory_iterator())) << folder;
    }
}
