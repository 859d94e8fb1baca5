#pragma once
// A main window's test over the sample program folder: the folder built in a temporary
// place with a fresh main state, and the settings and the redraw hook put back afterwards.
#include "chart/redraw_chart.h"
#include "state/settings_record.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SampleWindowTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        *savedSettings_ = Settings;
        InitMainState();
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), Info, error)) << error;
    }
    void TearDown() override {
        SetRedrawStageHook(nullptr);
        Settings = *savedSettings_;
        RegistryFolderTest::TearDown();
    }

    // Counts the whole-chart redraws in Passes from now on.
    void CountRedraws() {
        SetRedrawStageHook([this](TRedrawStage s) {
            if (s == TRedrawStage::Controls) ++Passes;
        });
    }

    TSampleDataInfo Info;
    int Passes = 0;

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
};
