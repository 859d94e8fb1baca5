#pragma once
// A small program folder whose prices are text series (data kind 7, daily bars) read
// from DirText(), first page; the price blocks allocated and the loaded bars cleared
// afterwards.
#include "state/settings_record.h"
#include "data/price_model.h"
#include "data/text_series_loader.h"
#include "small_file_fixture.h"

class TextSeriesTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        AllocatePriceBlocks();
        Settings.TextDir = DirText();
        Settings.DataKind = 7;
        Settings.AshiKind = 0;
        TextPageNo = 0;
    }
    void TearDown() override {
        ClearBlock(*KabukaData);
        KabukaCount = 0;
        TextPageNo = 0;
        SmallFileTest::TearDown();
    }
};
