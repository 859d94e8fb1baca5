#pragma once
// The state the list tests start from: the settings saved and restored around each test, a
// fresh main state and empty master-list tables, daily data of kind 3. `Base` is the test
// base to build on (the registry-folder fixture for tests that read or write the ini).
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

template <class Base = ::testing::Test>
class TListStateTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        saved_ = Settings;
        InitMainState();
        AllocateListBlocks();
        ClearMeigaraTables();
        Settings.DataKind = 3;
    }
    void TearDown() override {
        ClearMeigaraTables();
        FreeMainState();
        Settings = saved_;
        Base::TearDown();
    }

private:
    TSettingsRec saved_;
};
