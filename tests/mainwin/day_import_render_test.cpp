/*
 * Checks that a day text file imported for the date of the last bar replaces that bar in the price
 * data. The test builds the sample folder, loads the start issue, writes one line of prices for
 * that date, imports it and loads the issue again. These steps work on the globals Settings,
 * KabukaData, KabukaCount and KabukaDataState, so the folder must stand before the form and the
 * import state must be set before the import.
 */
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "download/day_import.h"
#include "download/kabuka_data_state.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "mainwin/main_form.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class DayImportRender : public RegistryFolderTest {};

// A made-up day imported over the last day of the sample folder's last pack file (its
// slots are all used): the issue loads again with that day's prices as its last bar.
TEST_F(DayImportRender, ImportedDayIsTheLastBar) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = TSettingsRec{};
    {
        TMainForm form;
        form.LoadStartIssue();
        form.resize(900, 700);
        form.grab();
        const int32_t count = KabukaCount;
        const TKabukaRec last = KabukaData->Rec[count];
        const std::string yymmdd = last.Date.Str();
        ASSERT_EQ(yymmdd.size(), 6u);

        // The bar's date has six digits, so the century is put in front for the file name and for
        // the line's first field alike.
        const std::string name = "20" + yymmdd + ".txt";
        const float low = last.Close * 0.9f, high = last.Close * 1.1f;
        // The casts cut the fraction: a close of 1005 gives 904 and 1105. Open and low take the
        // lower price, high and close the upper one, so the new bar differs clearly from the old.
        const std::string line = "20" + yymmdd + "," + std::to_string(MeigaraList->Rec[1].Code) +
                                 ",t1," + std::to_string(static_cast<int>(low)) + "," +
                                 std::to_string(static_cast<int>(high)) + "," +
                                 std::to_string(static_cast<int>(low)) + "," +
                                 std::to_string(static_cast<int>(high)) + ",123000\r\n";
        std::filesystem::create_directories(Program() / "day");
        ASSERT_TRUE(WriteFileAtomically(Program() / "day" / name, line));
        KabukaDataState = TKabukaDataState{};
        KabukaDataState.SourceNo = 1;
        KabukaDataState.DayFolder = PathText(Program() / "day");
        ASSERT_TRUE(ImportDayFile(name, error, false)) << KabukaDataState.RunMessage;

        // The arrays still hold the bars read before the import; loading again reads the changed
        // pack file.
        form.LoadStartIssue();
        form.grab();
        // The same count shows that the day was written over its bar and not added after it.
        ASSERT_EQ(KabukaCount, count);
        EXPECT_EQ(KabukaData->Rec[count].Date.Str(), yymmdd);
        EXPECT_FLOAT_EQ(KabukaData->Rec[count].Open, static_cast<int>(low));
        EXPECT_FLOAT_EQ(KabukaData->Rec[count].Close, static_cast<int>(high));
        form.close();
    }
    KabukaDataState = TKabukaDataState{};
    Settings = saved;
}

}  // namespace
