/*
 * Prepares a small program folder in which price tools can run against known data. SetUp writes
 * the price file to disk and builds the issue tables in memory from one shared table, so the two
 * agree on code, market, name and order. Settings and main state are global: SetUp keeps a copy of
 * the settings before replacing them, and TearDown puts it back. Derived tests read output files
 * with the helpers and shown messages through recorder.
 */
#pragma once
// A program folder with one QPAC file "Q01" of three days (2001-12-28, 2002-01-04,
// 2024-05-10) and four issues: 6758 "ｿﾆｰ" (market 0, its last day 12000/12150/11900/12100
// with 2,345,678 shares), 1301 (market 1), 7203 (market 0, watch list C) and 9984 (market 3,
// watch list A). Data kind 3, daily bars; the state and the settings are put back after.
#include "data/meigara_list.h"
#include "data/pack_series.h"
#include "data/watch_lists.h"
#include "fixtures/pack_fixture.h"
#include "fixtures/registry_fixture.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class PriceToolTest : public RegistryFolderTest {
protected:
    struct TIssue {
        int16_t Code;
        int8_t Sijo;
        const char* Name;
        int32_t WatchList;  // 0 none
    };
    // The order gives the issue numbers from 1, so MeigaraIndex 1 is 6758.
    static constexpr TIssue kIssues[] = {
        {6758, 0, "ｿﾆｰ", 0}, {1301, 1, "ﾆｯｽｲ", 0}, {7203, 0, "ﾄﾖﾀ", 3}, {9984, 3, "SBG", 1}};

    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        Settings = TSettingsRec{};
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        Settings.QpacDir = Text(Program() / "QPAC");
        Settings.TempDir = Text(Program() / "Temp");
        Settings.TextDir = Text(Program() / "TextData");
        Settings.QpacDayFile = "Q01";
        std::filesystem::create_directories(Program() / "QPAC");
        std::filesystem::create_directories(Program() / "Temp");

        TPackFixture pack;
        pack.Dates = {{2001, 12, 28}, {2002, 1, 4}, {2024, 5, 10}};
        for (const TIssue& i : kIssues) {
            TPackFixtureIssue issue;
            issue.Code = i.Code;
            issue.Market = static_cast<uint8_t>(i.Sijo);
            issue.Name = i.Name;
            const float base = static_cast<float>(i.Code / 10);
            // The base is divided in whole numbers before the cast: 7203 gives 720, so its first
            // day is open 720, high 740, low 710 and close 730.
            issue.Days = {{base, base + 20, base - 10, base + 10, 1000},
                          {base + 5, base + 25, base - 5, base + 15, 2000},
                          {base + 10, base + 30, base, base + 20, 3000}};
            if (i.Code == 6758) issue.Days[2] = {12000, 12150, 11900, 12100, 2345678};
            pack.Issues.push_back(issue);
        }
        ASSERT_TRUE(WritePackFixture(Program() / "QPAC" / "Q01", pack));

        ClearMeigaraTables();
        int32_t n = 0;
        for (const TIssue& i : kIssues) {
            ++n;
            MeigaraList->Rec[n].Code = i.Code;
            MeigaraList->Rec[n].Name = i.Name;
            MeigaraInfo->Rec[n].Sijo = i.Sijo;
            if (i.WatchList != 0) SetChumokuFlag(n, i.WatchList);
        }
        MeigaraCount = n;
        // Comes after Q01 is written and after the settings that name its folder and file.
        LoadPackList();
        MainState.MeigaraIndex = 1;
    }
    void TearDown() override {
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    static std::string Text(const std::filesystem::path& p) { return PathText(p); }
    std::string Out() const { return Text(Program() / "Out"); }
    static std::string Read(const std::filesystem::path& p) {
        std::string bytes;
        ReadWholeFile(p, bytes);
        return bytes;
    }
    // The files under a folder, relative, sorted.
    static std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        // With the error code a missing folder gives an empty list and no exception. Sorting is
        // needed because the order of directory entries is not fixed.
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
            if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), folder).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Has to be declared before scoped_: members are destroyed in reverse order, so scoped_ goes
    // first, while the recorder it points to still exists.
    TRecordingMessageHandler recorder;

private:
    std::unique_ptr<TSettingsRec> saved_;
    TScopedMessageHandler scoped_{&recorder};
};
