#pragma once
// A main window's test over the sample program folder: the folder built in a temporary
// place with a fresh main state, and the settings and the redraw hook put back afterwards;
// helpers to find a sample issue and to write a CP932 text as a QString.
#include "chart/redraw_chart.h"
#include "data/meigara_list.h"
#include "platform/text_codec.h"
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

    // The master index of the sample issue with the code, 0 when none.
    int32_t IndexOfCode(int code) const {
        for (int32_t i = 1; i <= Info.IssueCount; ++i)
            if (MeigaraList->Rec[i].Code == code) return i;
        return 0;
    }
    static QString Q(const char* text) { return ToQt(std::string(text)); }

    TSampleDataInfo Info;
    int Passes = 0;

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
};
