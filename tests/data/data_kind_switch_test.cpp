/*
 * Drives ChangeDataKind with small list and ini files and reads the outcome from the program's
 * globals. Each test puts a one-entry list and a marked shown state in place, makes the switch,
 * then checks which of Settings, MainState, the list and the indicator tables were replaced and
 * which were kept. The values in the files differ by kind and period, so a number found afterwards
 * tells which section was read. A recording window notes the calls made to it, which shows how far
 * a switch got before it ended.
 */
#include "data/data_kind_switch.h"

#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/chart_units.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "data/small_file_fixture.h"
#include "state/main_state.h"
#include "fixtures/recording_main_window_services.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A window whose menu update fails, as a fault in the last step of a switch.
class TFailingMenuServices : public TRecordingMainWindowServices {
public:
    // The base call comes first so that the attempt is recorded before the throw; the failure test
    // counts it.
    void SyncChartMenus() override {
        TRecordingMainWindowServices::SyncChartMenus();
        throw EInOutError();
    }
};

// The tables and records under test are globals shared by all tests in the program, so whatever
// SetUp or a switch alters has to be put back in TearDown.
class ChangeDataKindTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        InitMainState();
        // Whole copies are kept because a switch overwrites both tables from the ini files and the
        // pack setting.
        savedPeriods_ = SisuPeriodTable;
        savedPacks_ = *PackTable;
        std::memset(ShohinTable, 0, sizeof *ShohinTable);
        KigyoIndex = 0;

        // Two stocks, so a list that was really loaded has a count of 2 and cannot be mistaken for
        // the one-entry fake list.
        Write("Kabu.lst", "7203,トヨタ自動車,0\r\n6758,ソニー,0\r\n");
        Write("Shohin.ini", "[商品銘柄情報]\r\n1=101,金,TOCOM,,0,1000,1\r\n");
        Write("Shohin.lst", "101,金,1\r\n");
        // Each section holds its own dmi: 21 for stocks by day, 23 for stocks with period 2, 22
        // for commodities by day. DmiPeriod alone then shows which section was used.
        Write("Priod.ini",
              "[priod_dpac_day]\r\ndmi=21\r\n[priod_dpac_Tuki]\r\ndmi=23\r\n"
              "[priod_cpac_day]\r\ndmi=22\r\n[mark_cpac_day]\r\nrsi=1,2\r\n");
        // The two rows run in opposite order, so the six pane kinds tell stocks from commodities.
        Write("Quelba.ini", "[指数]\r\ndpac_day=1,2,3,4,5,6\r\ncpac_day=6,5,4,3,2,1\r\n");
        // Two entries separated by a comma: the range Q01-Q03 counts as one, so parsing gives a
        // count of 2.
        Settings.QpacDayFile = "Q01-Q03,Q04";
        Settings.AshiDot = 5;
        Settings.DispMode = 8;
    }
    void TearDown() override {
        CloseKigyoFiles();
        std::memset(ShohinTable, 0, sizeof *ShohinTable);
        *PackTable = savedPacks_;
        SisuPeriodTable = savedPeriods_;
        KigyoIndex = 0;
        InitMainState();
        SmallFileTest::TearDown();
    }

    // Puts a one-entry list of the current kind in place, as a loaded list would be.
    static void FakeLoadedList(const char* name) {
        // Clearing first leaves entry 2 with code 0, which a later test relies on to see that no
        // second stock slipped in.
        ClearBlock(*MeigaraList);
        MeigaraList->Rec[1].Name = name;
        MeigaraCount = 1;
        MainState.MeigaraLastIndex = 1;
        MainState.HasMeigara = true;
    }

    // The shown-issue state a switch of kind resets.
    static void MarkShownState() {
        // Every value differs from what a full switch to stocks leaves behind: the indexes and the
        // range go to 0, ListsChanged to false and PackNo to 2.
        MainState.MeigaraIndex = 1;
        KigyoIndex = 1;
        MainState.ListsChanged = true;
        Settings.RangeStartDno = 5;
        Settings.RangeEndDno = 9;
        Settings.PackNo = 7;
        NowMeigaraNo = 1;
    }

    // Panes count from 1, so element 0 of SisuKinds is left out.
    static std::vector<int32_t> Kinds() {
        std::vector<int32_t> v;
        for (int pane = 1; pane <= 6; ++pane) v.push_back(Settings.SisuKinds[pane]);
        return v;
    }

    TRecordingMainWindowServices window_;
    // Must stay declared after window_: members are built in this order and destroyed in reverse,
    // so the scope never outlives the window it points to.
    TScopedMainWindowServices windowScope_{&window_};

private:
    TSisuPeriodTable savedPeriods_{};
    TPackTable savedPacks_{};
};

TEST_F(ChangeDataKindTest, RefusesInvalidKindsAndPeriodsChangingNothing) {
    struct Case {
        int oldKind, oldAshi, newKind, newAshi;
    };
    // The kind and period in effect are checked as well as the new ones. 1/0 to 3/0 is refused
    // although 3/0 is a valid target, and 3/5 to 3/0 fails because of the old period 5.
    const Case cases[] = {
        {3, 0, 2, 0}, {3, 0, 1, 0}, {3, 0, 8, 0}, {3, 0, 9, 0}, {3, 0, 255, 0},
        {3, 0, 3, 4}, {6, 1, 3, 4}, {1, 0, 3, 0}, {2, 0, 6, 0}, {9, 0, 3, 0},
        {3, 5, 3, 0},
    };
    for (const Case& c : cases) {
        Settings.DataKind = static_cast<uint8_t>(c.oldKind);
        Settings.AshiKind = static_cast<uint8_t>(c.oldAshi);
        FakeLoadedList("OLD");
        MarkShownState();
        window_.Clear();
        // No section of Priod.ini holds 99, so any reload of the periods would show.
        SisuPeriodTable.DmiPeriod = 99;

        EXPECT_FALSE(ChangeDataKind(static_cast<uint8_t>(c.newKind), static_cast<uint8_t>(c.newAshi)))
            << c.oldKind << "/" << c.oldAshi << " -> " << c.newKind << "/" << c.newAshi;
        EXPECT_EQ(c.oldKind, Settings.DataKind);
        EXPECT_EQ(c.oldAshi, Settings.AshiKind);
        EXPECT_EQ(1, MeigaraCount);
        EXPECT_EQ(1, MainState.MeigaraIndex);
        EXPECT_EQ(7, Settings.PackNo);
        EXPECT_EQ(99, SisuPeriodTable.DmiPeriod);
        // An edit of a line is ended even when the switch is then refused; the menus are not
        // touched.
        EXPECT_EQ(std::vector<std::string>{"EndLineEdit"}, window_.Calls);
    }
}

// Asking for the pair already in effect counts as success, yet the range and ListsChanged keep
// their marked values.
TEST_F(ChangeDataKindTest, SameKindAndPeriodReloadsNothing) {
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    FakeLoadedList("OLD");
    MarkShownState();
    SisuPeriodTable.DmiPeriod = 99;

    EXPECT_TRUE(ChangeDataKind(3, 0));
    EXPECT_EQ("OLD", MeigaraList->Rec[1].Name.Str());
    EXPECT_EQ(99, SisuPeriodTable.DmiPeriod);
    EXPECT_EQ(5, Settings.RangeStartDno);
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_EQ(std::vector<std::string>{"EndLineEdit"}, window_.Calls);
}

TEST_F(ChangeDataKindTest, SwitchBetweenStocksAndCommoditiesReloadsListTableAndPeriods) {
    Settings.DataKind = 6;
    Settings.AshiKind = 0;
    FakeLoadedList("GOLD");
    MarkShownState();

    ASSERT_TRUE(ChangeDataKind(3, 0));
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_EQ(0, Settings.AshiKind);
    // The stock list.
    EXPECT_EQ(2, MeigaraCount);
    // The unary plus makes a plain value of the field, so the macro binds no reference to the
    // field itself.
    EXPECT_EQ(7203, +MeigaraList->Rec[1].Code);
    EXPECT_EQ(2, MainState.MeigaraLastIndex);
    EXPECT_TRUE(MainState.HasMeigara);
    EXPECT_EQ(0, MainState.MeigaraIndex);
    EXPECT_EQ(0, KigyoIndex);
    EXPECT_FALSE(MainState.KigyoDataOpen);  // no Kigyo.Dat here
    // The shown range and candle widths start afresh.
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(0, Settings.RangeEndDno);
    EXPECT_EQ(0, NowMeigaraNo);
    const uint8_t width = static_cast<uint8_t>(CandleDotWidth());
    EXPECT_EQ(5, width);
    // Both ends of the table and a bar in the middle stand for the whole; the width 5 comes from
    // AshiDot.
    for (int i : {0, 1, 6000, MaxBarCount}) EXPECT_EQ(width, AshiDotTable->Dot[i]) << i;
    // The pack list parsed again, its last entry selected.
    EXPECT_EQ(2, PackTable->Count);
    EXPECT_EQ(2, Settings.PackNo);
    // The indicator settings of stocks.
    EXPECT_EQ(21, SisuPeriodTable.DmiPeriod);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), Kinds());
    EXPECT_FALSE(MainState.ListsChanged);
    EXPECT_EQ((std::vector<std::string>{"EndLineEdit", "SyncChartMenus"}), window_.Calls);

    // And back to commodities.
    MarkShownState();
    // Forgets the calls of the first switch, so the list compared below belongs to the second
    // alone.
    window_.Clear();
    ASSERT_TRUE(ChangeDataKind(6, 0));
    EXPECT_EQ(6, Settings.DataKind);
    EXPECT_EQ("金", ShohinTable->Shohin[1].Name.Str());
    EXPECT_EQ(1000, ShohinTable->Shohin[1].Unit);
    EXPECT_EQ(22, SisuPeriodTable.DmiPeriod);
    EXPECT_FLOAT_EQ(1, Settings.SisuMarkPara2[18]);
    EXPECT_EQ((std::vector<int32_t>{6, 5, 4, 3, 2, 1}), Kinds());
    EXPECT_EQ(0, MainState.MeigaraIndex);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(7, Settings.PackNo);  // commodities have no pack list
    EXPECT_EQ((std::vector<std::string>{"EndLineEdit", "SyncChartMenus"}), window_.Calls);
}

// With the kind unchanged the list and the selected issue stay, but the shown range is still
// reset, since bars of another period are counted differently.
TEST_F(ChangeDataKindTest, PeriodSwitchKeepsTheListAndReloadsPeriodsAndPacks) {
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    FakeLoadedList("KEPT");
    MarkShownState();

    ASSERT_TRUE(ChangeDataKind(3, 2));
    EXPECT_EQ(2, Settings.AshiKind);
    EXPECT_EQ("KEPT", MeigaraList->Rec[1].Name.Str());
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(2, Settings.PackNo);
    EXPECT_EQ(23, SisuPeriodTable.DmiPeriod);
    // Quelba.ini was given day keys only, so the kinds for this period match neither of its rows.
    EXPECT_EQ((std::vector<int32_t>{13, 11, 12, 8, 19, 20}), Kinds());
}

TEST_F(ChangeDataKindTest, EmptyListKeepsKindPeriodAndLoadedList) {
    // Neither USA.lst nor TextFile.lst exists; Kabu.lst is emptied for kinds 4 and 5.
    struct Case {
        int newKind, newAshi;
        bool emptyKabu;
    };
    const Case cases[] = {{7, 0, false}, {0, 1, false}, {4, 0, true}, {5, 3, true}};
    for (const Case& c : cases) {
        // The file stays empty for the rows that follow, so rows needing the stocks would have to
        // stand before these.
        if (c.emptyKabu) Write("Kabu.lst", "");
        Settings.DataKind = 6;
        Settings.AshiKind = 0;
        FakeLoadedList("GOLD");
        MarkShownState();
        window_.Clear();
        SisuPeriodTable.DmiPeriod = 99;

        EXPECT_FALSE(ChangeDataKind(static_cast<uint8_t>(c.newKind), static_cast<uint8_t>(c.newAshi)))
            << c.newKind;
        EXPECT_EQ(6, Settings.DataKind);
        EXPECT_EQ(0, Settings.AshiKind);
        // The list still belongs to the kind in effect.
        EXPECT_EQ(1, MeigaraCount) << c.newKind;
        EXPECT_EQ("GOLD", MeigaraList->Rec[1].Name.Str()) << c.newKind;
        // Code 0 here means that nothing of a refused list was left behind the old entry.
        EXPECT_EQ(0, +MeigaraList->Rec[2].Code) << c.newKind;
        EXPECT_EQ(1, MainState.MeigaraLastIndex);
        EXPECT_EQ(1, MainState.MeigaraIndex);
        EXPECT_EQ(1, KigyoIndex);
        EXPECT_EQ(0, MainState.UsaListCount);
        EXPECT_EQ(0, MainState.TextFileCount);
        EXPECT_EQ(99, SisuPeriodTable.DmiPeriod);
        EXPECT_EQ(0, window_.Count("SyncChartMenus"));
    }
}

// The exception from the menu step must come out as false, not escape. Nothing is rolled back: the
// new kind, list and periods remain.
TEST_F(ChangeDataKindTest, FailureAfterTheListSwitchIsNotReportedAsSuccess) {
    TFailingMenuServices failing;
    // Takes the place of the fixture's window for this test, so the calls are counted on failing
    // and not on window_.
    TScopedMainWindowServices scope(&failing);
    Settings.DataKind = 6;
    Settings.AshiKind = 0;
    FakeLoadedList("GOLD");
    MarkShownState();

    EXPECT_FALSE(ChangeDataKind(3, 0));
    // Kind and list stay in step: the stock list belongs to the stock kind now in effect.
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_EQ(2, MeigaraCount);
    EXPECT_EQ(21, SisuPeriodTable.DmiPeriod);
    // A completed switch ends with this flag false; here the throw came before it was cleared.
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_EQ(1, failing.Count("SyncChartMenus"));
}

}  // namespace
