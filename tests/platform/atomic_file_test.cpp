#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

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
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

TEST_F(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFile) {
    fs::path target = dir / "Kabu.lst";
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
    EXPECT_EQ(0u, FileCount());
}

TEST_F(AtomicFile, MissingFileCannotBeRead) {
    std::string contents = "keep";
    EXPECT_FALSE(ReadWholeFile(dir / "none", contents));
    EXPECT_EQ("keep", contents);
}
