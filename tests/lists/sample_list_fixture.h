#pragma once
// The sample program folder as the list pages start from it: the folder built, its main
// settings read over fresh ones, data kind 3 and its stock list loaded with the watch lists
// counted.
#include "core/main_ini.h"
#include "data/chumoku_members.h"
#include "data/meigara_list_files.h"
#include "data/price_model.h"
#include "fixtures/sample_data.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline void LoadSampleLists(const std::filesystem::path& folder) {
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(folder, info, error)) << error;
    Settings = TSettingsRec{};
    ReadMainIni("");
    Settings.DataKind = 3;
    ASSERT_GT(LoadMeigaraList(), 20);
    MeigaraCount = info.IssueCount;
    CountChumokuMembers();
}
