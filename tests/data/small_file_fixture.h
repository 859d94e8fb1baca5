/*
 * Gives file tests a private folder, a known global state and small helpers to write, read and
 * count files in it. SetUp points both the settings and the environment at the folder, so code
 * that looks up its own paths lands there too. The helpers take names relative to that folder.
 */
#pragma once
// A fresh temporary folder per test that serves as the program folder ($QUELBA_HOME) and
// the data folder (Settings.DataDir), with the master list and the main state's lists
// cleared. Settings and the environment are restored afterwards.
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "fixtures/scoped_env.h"
#include "state/main_state.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class SmallFileTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this must call it first, because it replaces the whole of
    // Settings and would wipe anything set earlier.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        savedSettings_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
        Settings.DataDir = DirText();
        // Held in an optional so that the variable stays set from here until TearDown resets it,
        // not just for this function.
        programFolder_.emplace("QUELBA_HOME", Dir().string());
        AllocateListBlocks();
        ClearMeigaraTables();
        MainState.KenriList.Clear();
        MainState.CommentList.Clear();
    }
    void TearDown() override {
        ClearMeigaraTables();
        MainState.KenriList.Clear();
        MainState.CommentList.Clear();
        programFolder_.reset();
        Settings = *savedSettings_;
    }

    std::filesystem::path Dir() const { return std::filesystem::path(tmp_.path().toStdString()); }
    std::string DirText() const { return PathText(Dir()); }

    void Write(const std::filesystem::path& file, const std::string& contents) const {
        std::filesystem::create_directories((Dir() / file).parent_path());
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(WriteFileAtomically(Dir() / file, contents));
    }
    std::string Read(const std::filesystem::path& file) const {
        std::string contents;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(ReadWholeFile(Dir() / file, contents)) << file;
        return contents;
    }
    bool Exists(const std::filesystem::path& file) const {
        return std::filesystem::exists(Dir() / file);
    }
    // Counts direct entries only: a subfolder counts as one and its contents are not visited.
    std::size_t FileCount() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Dir())) ++n;
        return n;
    }

private:
    QTemporaryDir tmp_;
    std::unique_ptr<TSettingsRec> savedSettings_;
    std::optional<TScopedEnv> programFolder_;
};
