#pragma once
// Macro runs on the sample program folder, built in a temporary place: its settings, issue
// list, rights-off records and pack series loaded through the program's readers, and 7203
// shown with daily bars. The settings and the main state are put back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "chart_builtins_fixture.h"
#include "core/main_ini.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "state/main_state.h"
#include "state/settings_record.h"

class SampleMacroTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        *savedSettings_ = Settings;
        InitMainState();
        AllocatePriceBlocks();
        AllocateListBlocks();
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), Info, error)) << error;
        Settings = TSettingsRec{};
        ReadMainIni("");
        ASSERT_EQ(3, Settings.DataKind);
        ASSERT_EQ(Info.IssueCount, LoadMeigaraList());
        ASSERT_TRUE(LoadKenriIni());
        LoadPackList();
        Show(7203);
    }
    void TearDown() override {
        FreeMainState();
        if (KabukaData) ClearBlock(*KabukaData);
        KabukaCount = 0;
        NowMeigaraNo = 0;
        Settings = *savedSettings_;
        RegistryFolderTest::TearDown();
    }

    static int32_t IndexOf(int32_t code) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            if (MeigaraList->Rec[i].Code == code) return i;
        return 0;
    }
    // Loads the issue with the code as the chart does and draws all its bars.
    static void Show(int32_t code) {
        const int32_t index = IndexOf(code);
        ASSERT_GT(index, 0) << code;
        MainState.MeigaraIndex = index;
        bool ok = false;
        ASSERT_GT(LoadKabukaData(1, "", index, ok), 0);
        MainState.DispStartDno = 1;
        MainState.DispEndDno = KabukaCount;
    }

    TSampleDataInfo Info;

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
};
